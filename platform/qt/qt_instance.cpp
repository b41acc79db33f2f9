#include "platform/qt/qt_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <QDir>
#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

// Out of descriptors, a sanitizer's check of an object's type cannot open the pipe it reads
// memory through and takes any object for a bad one: the functions that run in that state go
// without the check.
#if defined(__clang__)
#define VAELO_OUT_OF_DESCRIPTORS_SAFE __attribute__((no_sanitize("vptr")))
#else
#define VAELO_OUT_OF_DESCRIPTORS_SAFE
#endif

namespace vaelo::platform::qt {
namespace {

// What a later start says, and what the first one answers.
constexpr char kHello[] = "vaelo second start\n";
constexpr char kAnswer[] = "ok\n";

// Keeps a name to letters, digits and a few marks: the name becomes a file name.
std::string FileSafe(const std::string& name) {
    std::string out;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        out += plain ? c : '_';
    }
    return out.empty() ? std::string("vaelo") : out;
}

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), std::min(path.size() + 1, sizeof address.sun_path));
    return address;
}

// Connects to the socket at `path`, trying again while the listener's queue is full (EAGAIN:
// it is busy, not gone) until the deadline. -1 when no one listens or the time is up.
int ConnectTo(const std::string& path, Clock::time_point deadline) {
    const sockaddr_un address = AddressOf(path);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return -1;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd;
        const int error = errno;
        ::close(fd);
        if ((error != EAGAIN && error != EINTR) || MsLeft(deadline) == 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, MsLeft(deadline));
        if (n > 0) return true;
        if (n == 0 || errno != EINTR) return false;
    }
}

// Tells a running first instance of this start. True when one answered the connection.
bool TellFirst(const std::string& path, int connectTimeoutMs, int answerTimeoutMs) {
    const int fd = ConnectTo(path, Clock::now() + std::chrono::milliseconds(connectTimeoutMs));
    if (fd < 0) return false;
    // Only a reader of this user counts: in a shared temporary folder another user could
    // listen on the name to keep this one from starting.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) {
        ::close(fd);
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(answerTimeoutMs);
    std::size_t sent = 0;
    while (sent < sizeof kHello - 1) {
        const ssize_t n = ::send(fd, kHello + sent, sizeof kHello - 1 - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if ((n < 0 && errno != EAGAIN && errno != EINTR) || !WaitFor(fd, POLLOUT, deadline))
            break;
    }
    // The answer only tells this start that the message was read; a first instance that is busy
    // still reads it later from the socket, so a missing answer changes nothing.
    char answer[sizeof kAnswer];
    if (WaitFor(fd, POLLIN, deadline)) {
        [[maybe_unused]] const ssize_t n = ::recv(fd, answer, sizeof answer, 0);
    }
    ::close(fd);
    return true;
}

// The socket this process listens on, while it does. A process that ends through exit() with the
// instance still standing (Qt ends it so when the display connection breaks) removes it on the
// way out, so that no stale socket is left behind.
std::string& ListeningPath() {
    static std::string path;
    return path;
}

void RemoveListeningSocket() {
    if (!ListeningPath().empty()) ::unlink(ListeningPath().c_str());
}

}  // namespace

QtInstance::QtInstance() = default;

QtInstance::~QtInstance() {
    for (Caller& caller : callers_) Close(caller);
    host_.reset();  // the notifiers, before the descriptors they watch are gone
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        RemoveListeningSocket();
        ListeningPath().clear();
    }
    if (lockFd_ >= 0) ::close(lockFd_);  // the name is free for the next start
}

namespace {

// Room for a socket's path, its terminating zero included.
constexpr std::size_t kSocketPathRoom = sizeof(sockaddr_un{}.sun_path);

// A folder only this user can write: a real folder (no link), owned by the user, with no
// rights for group or others.
bool IsPrivateFolder(const std::string& dir) {
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

// `<base>/vaelo-<uid>`, made private to the user when it is the user's own; "" with the reason
// when the folder belongs to someone else, is a link, or cannot be made.
std::string PrivateFolderIn(const std::string& base, std::string* why) {
    if (base.empty() || base[0] != '/') {
        *why = "no absolute temporary folder";
        return {};
    }
    const std::string dir = base + (base.back() == '/' ? "" : "/") + "vaelo-" +
                            std::to_string(static_cast<unsigned long>(::getuid()));
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        *why = dir + ": " + std::strerror(errno);
        return {};
    }
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        *why = dir + " is not a folder of this user";
        return {};
    }
    // The user's own folder with loose rights (made by hand, or by an old umask) is tightened.
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) {
        *why = dir + ": " + std::strerror(errno);
        return {};
    }
    return dir;
}

}  // namespace

std::string QtInstance::SocketPathIn(const std::string& name, const std::string& runtimeDir,
                                     const std::string& tempDir, std::string* why) {
    std::string reason;
    const std::string file =
        FileSafe(name) + "-" + std::to_string(static_cast<unsigned long>(::getuid()));
    // The socket's path with its terminating zero must fit the address.
    auto fits = [&](const std::string& dir) { return dir.size() + 1 + file.size() < kSocketPathRoom; };
    // The runtime folder when it is private and short enough; else a private folder of the
    // user's own in the temporary folder, then in /tmp (a long TMPDIR).
    if (!runtimeDir.empty() && runtimeDir[0] == '/' && IsPrivateFolder(runtimeDir) && fits(runtimeDir))
        return runtimeDir + (runtimeDir.back() == '/' ? "" : "/") + file;
    for (const std::string& base : {tempDir, std::string("/tmp")}) {
        const std::string dir = PrivateFolderIn(base, &reason);
        if (dir.empty()) continue;
        if (fits(dir)) return dir + "/" + file;
        reason = dir + ": the path is too long for a socket name";
    }
    if (why) *why = reason;
    return {};
}

std::string QtInstance::SocketPath(const std::string& name, std::string* why) {
    return SocketPathIn(name, qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString(),
                        QDir::tempPath().toStdString(), why);
}

namespace {

// Clears what holds a path that must be free: a file or socket goes; a folder goes when it is
// empty, else it is moved aside (it may hold something of the user's). False when the path
// stays taken.
bool ClearPath(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
    if (::rmdir(path.c_str()) == 0) return true;
    const std::string aside = path + ".moved-" + std::to_string(::getpid());
    if (::rename(path.c_str(), aside.c_str()) != 0) return false;
    std::fprintf(stderr, "vaelo: a folder stood where the reader keeps its socket; it is now %s\n",
                 aside.c_str());
    return true;
}

// The lock file, opened without following a link; what stands at its path and is no lock
// file of the user's is cleared away once. -1 when there is none to be had.
int OpenLockFile(const std::string& path) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid()) return fd;
        if (fd >= 0) ::close(fd);
        if (!ClearPath(path)) return -1;
    }
    return -1;
}

}  // namespace

bool QtInstance::Claim(const std::string& name, void (*onSecondStart)()) {
    std::string why;
    const std::string where = SocketPath(name, &why);
    if (where.empty()) {
        // The rule cannot be kept safely: run, and say so rather than open a second window
        // without a word.
        std::fprintf(stderr, "vaelo: no single instance for this start: %s\n", why.c_str());
        return true;
    }
    const int lock = OpenLockFile(where + ".lock");
    if (lock < 0) {
        std::fprintf(stderr, "vaelo: no single instance for this start: cannot lock %s.lock: %s\n",
                     where.c_str(), std::strerror(errno));
        return true;
    }
    // The lock says whether the owner lives; a connection that fails says nothing (its queue may
    // be full, it may be busy, or it is between taking the lock and listening). So a start that
    // cannot have the lock tells the owner, trying again until its time is up, and never takes
    // the name; the lock comes free only when the owner has ended.
    const Clock::time_point started = Clock::now();
    while (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            std::fprintf(stderr,
                         "vaelo: no single instance for this start: cannot lock %s.lock: %s\n",
                         where.c_str(), std::strerror(errno));
            ::close(lock);
            return true;
        }
        const int left = connectTimeoutMs + answerTimeoutMs -
                         static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              Clock::now() - started)
                                              .count());
        if (TellFirst(where, std::max(left, 1), answerTimeoutMs)) {
            ::close(lock);
            return false;
        }
        if (left <= 0) {
            std::fprintf(
                stderr,
                "vaelo: a reader of this user is running but does not answer; this start ends\n");
            ::close(lock);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // Ours: whatever holds the name was left by a reader that has ended.
    if (!ClearPath(where)) {
        std::fprintf(stderr, "vaelo: no single instance for this start: cannot clear %s: %s\n",
                     where.c_str(), std::strerror(errno));
        ::close(lock);
        return true;
    }
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_un address = AddressOf(where);
    // Private to the user: the folder already is, and so is the socket file itself, made before
    // anyone can connect (the queue opens with listen).
    if (listener < 0 ||
        ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(where.c_str(), 0600) != 0 || ::listen(listener, 64) != 0) {
        // The name cannot be taken here (no such folder, no room): run without the lock rather
        // than refuse to start, and say so.
        std::fprintf(stderr, "vaelo: no single instance for this start: cannot listen on %s: %s\n",
                     where.c_str(), std::strerror(errno));
        if (listener >= 0) ::close(listener);
        ::close(lock);
        return true;
    }
    lockFd_ = lock;
    listenFd_ = listener;
    ListeningPath() = where;
    static const bool removedAtExit = std::atexit(RemoveListeningSocket) == 0;
    (void)removedAtExit;
    onSecondStart_ = onSecondStart;
    host_ = std::make_unique<QObject>();
    listener_ = new QSocketNotifier(listener, QSocketNotifier::Read, host_.get());
    QObject::connect(listener_, &QSocketNotifier::activated, host_.get(),
                     [this] { AcceptCallers(); });
    return true;
}

VAELO_OUT_OF_DESCRIPTORS_SAFE void QtInstance::AcceptCallers() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            Serve(fd);
            continue;
        }
        // Out of descriptors: the oldest caller makes room, else the next try waits for one to
        // come free; the queued caller stays queued meanwhile.
        if (errno == EMFILE || errno == ENFILE) {
            if (!callers_.empty()) {
                Drop(callers_.front().id);
                continue;
            }
            // Nothing of ours to let go: the queue stays readable, and listening on at once
            // would spin. The next look is a moment later.
            listener_->setEnabled(false);
            QTimer::singleShot(100, listener_, [this] { ListenAgain(); });
            return;
        }
        if (errno == EINTR) continue;
        return;
    }
}

VAELO_OUT_OF_DESCRIPTORS_SAFE void QtInstance::ListenAgain() { listener_->setEnabled(true); }

void QtInstance::Serve(int fd) {
    // A flood of callers that say nothing must not take every descriptor: the oldest goes when
    // the room is full (a later start has just connected and speaks at once), and each one has
    // a while to say its line.
    while (!callers_.empty() && static_cast<int>(callers_.size()) >= std::max(maxConnections, 1))
        Drop(callers_.front().id);
    Caller& caller = callers_.emplace_back();
    caller.id = nextCaller_++;
    caller.fd = fd;
    caller.notifier = new QSocketNotifier(fd, QSocketNotifier::Read, host_.get());
    const std::uint64_t id = caller.id;
    QObject::connect(caller.notifier, &QSocketNotifier::activated, caller.notifier,
                     [this, id] { Read(id); });
    QTimer::singleShot(lineTimeoutMs, caller.notifier, [this, id] { Drop(id); });
}

void QtInstance::Read(std::uint64_t id) {
    auto it = std::find_if(callers_.begin(), callers_.end(),
                           [id](const Caller& c) { return c.id == id; });
    if (it == callers_.end()) return;
    char buffer[128];
    const ssize_t n = ::recv(it->fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) {  // the caller went, or its socket failed
        Drop(id);
        return;
    }
    it->said.append(buffer, static_cast<std::size_t>(n));
    const std::size_t end = it->said.find('\n');
    if (end == std::string::npos) {
        // A caller that never ends its line is not a reader; do not let it grow.
        if (it->said.size() > 64) Drop(id);
        return;
    }
    if (it->said.compare(0, end + 1, kHello) != 0) {
        Drop(id);
        return;
    }
    [[maybe_unused]] const ssize_t sent = ::send(it->fd, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
    Drop(id);
    // After the answer is on its way: the handling may run a modal dialog.
    void (*callback)() = onSecondStart_;
    if (callback)
        QMetaObject::invokeMethod(
            host_.get(), [callback] { callback(); }, Qt::QueuedConnection);
}

VAELO_OUT_OF_DESCRIPTORS_SAFE void QtInstance::Close(Caller& caller) {
    if (caller.notifier) {
        // Possibly from the notifier's own signal: it goes once that has returned.
        caller.notifier->setEnabled(false);
        caller.notifier->deleteLater();
        caller.notifier = nullptr;
    }
    if (caller.fd >= 0) ::close(caller.fd);
    caller.fd = -1;
}

void QtInstance::Drop(std::uint64_t id) {
    auto it = std::find_if(callers_.begin(), callers_.end(),
                           [id](const Caller& c) { return c.id == id; });
    if (it == callers_.end()) return;
    Close(*it);
    callers_.erase(it);
}

}  // namespace vaelo::platform::qt
