// One running reader per user, on a local socket. The first start listens on a socket named
// for the program and the user; a later start connects, says so, waits briefly for the answer
// and ends. A socket file left behind by a crashed reader refuses connections: it is removed
// and the new start takes the name, so no stale lock ever blocks a start.
//
//  [X] First start listens; later starts reach it and get an acknowledgement.
//  [X] onSecondStart runs on the GUI thread, after the acknowledgement is on its way.
//  [X] A stale socket file is removed and claimed.
//  [X] Two starts racing for the name are serialised by a lock file beside the socket.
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

#include <memory>
#include <string>

#include "platform/single_instance.h"

class QLocalServer;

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

  private:
    std::unique_ptr<QLocalServer> server_;
    void (*onSecondStart_)() = nullptr;
};

}  // namespace vaelo::platform::qt
