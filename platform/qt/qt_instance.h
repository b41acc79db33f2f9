// One running reader per user, on a local socket. The first start holds a lock on a file beside
// the socket for as long as it runs, and listens; a later start that cannot have the lock knows
// the first one lives, connects, says so, waits briefly for the answer and ends. Only the lock
// decides who owns the name: a start that gets it (the owner is gone, the kernel released its
// lock) clears whatever the crashed reader left at the socket's path and listens there.
//
//  [X] First start listens; later starts reach it and get an acknowledgement.
//  [X] onSecondStart runs on the GUI thread, after the acknowledgement is on its way.
//  [X] A stale socket file (its owner's lock released) is removed and claimed.
//  [X] A socket whose owner holds the lock is never removed, even when it does not answer (a
//      flood filled it, or it is busy): the later start says so and ends, no second reader.
//  [X] The lock is a lock on the file (flock), not its contents: a garbage lock file costs no
//      time, and anything that is no lock file at its path (a folder) is cleared away.
//  [X] A folder or file at the socket's path is cleared by the start that holds the lock.
//  [X] A flood is held off: at most maxConnections callers at a time (the oldest one goes when
//      a new one comes), and a caller that has not sent its line within lineTimeoutMs is cut.
//  [X] The socket is private to the user (file mode, and the name carries the user id); a
//      socket another user listens on under the name is not obeyed.
//  [X] The socket lives in a folder only the user can write, at a path that fits a socket
//      name; a runtime folder that is not private or too long gives way to a private folder of
//      the user's in the temporary folder.
//  [X] When no such place exists, or the name cannot be listened on, the start runs on its own
//      and says so on stderr.
//  [X] A process that ends through exit() while it listens (the display went away) removes its
//      socket on the way out.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/single_instance.h"

class QObject;
class QSocketNotifier;

namespace vaelo::platform::qt {

class QtInstance final : public SingleInstance {
  public:
    QtInstance();
    ~QtInstance() override;
    QtInstance(const QtInstance&) = delete;
    QtInstance& operator=(const QtInstance&) = delete;

    bool Claim(const std::string& name, void (*onSecondStart)()) override;

    // Where the socket for `name` lives: a folder only the user can write, and a path that fits
    // a socket name (with the lock file's ".lock"). The user's runtime folder (XDG_RUNTIME_DIR)
    // when it is private and short enough, else `vaelo-<uid>` in the temporary folder, made
    // private (then the same in /tmp). "" with the reason in *why when there is no such place;
    // the start then runs on its own and says so on stderr. The file name carries the user id.
    static std::string SocketPath(const std::string& name, std::string* why = nullptr);
    static std::string SocketPathIn(const std::string& name, const std::string& runtimeDir,
                                    const std::string& tempDir, std::string* why);

    // How long a later start waits for the first one, in milliseconds.
    int connectTimeoutMs = 1000;
    int answerTimeoutMs = 1000;
    // How many callers the first start serves at a time, and how long one may take to send its
    // line before it is cut.
    int maxConnections = 16;
    int lineTimeoutMs = 2000;

  private:
    // A later start that has connected and not yet said its line.
    struct Caller {
        std::uint64_t id = 0;
        int fd = -1;
        QSocketNotifier* notifier = nullptr;  // a child of host_
        std::string said;
    };
    void AcceptCallers();
    void ListenAgain();  // after a pause out of descriptors
    void Serve(int fd);
    void Read(std::uint64_t id);
    void Drop(std::uint64_t id);
    void Close(Caller& caller);

    // Parent of the notifiers: they go with the instance, even those dropped from their own
    // signal and still waiting for their deletion.
    std::unique_ptr<QObject> host_;
    int listenFd_ = -1;
    QSocketNotifier* listener_ = nullptr;  // a child of host_
    void (*onSecondStart_)() = nullptr;
    int lockFd_ = -1;             // held for as long as this start owns the name
    std::deque<Caller> callers_;  // oldest first
    std::uint64_t nextCaller_ = 1;
};

}  // namespace vaelo::platform::qt
