#include "platform/qt/qt_instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMetaObject>
#include <QPointer>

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

// Tells a running first instance of this start. True when one answered the connection.
bool TellFirst(const QString& path, int connectTimeoutMs, int answerTimeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(connectTimeoutMs)) return false;
    // Only a reader of this user counts: in a shared temporary folder another user could
    // listen on the name to keep this one from starting.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                   &size) != 0 ||
        peer.uid != getuid())
        return false;
    socket.write(kHello);
    socket.waitForBytesWritten(answerTimeoutMs);
    // The answer only tells this start that the message was read; a first instance that is busy
    // still reads it later from the socket, so a missing answer changes nothing.
    if (socket.bytesAvailable() == 0) socket.waitForReadyRead(answerTimeoutMs);
    socket.disconnectFromServer();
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
    if (server_) {
        server_->close();  // removes the socket file
        ListeningPath().clear();
    }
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

bool QtInstance::Claim(const std::string& name, void (*onSecondStart)()) {
    std::string why;
    const std::string where = SocketPath(name, &why);
    if (where.empty()) {
        // The rule cannot be kept safely: run, and say so rather than open a second window
        // without a word.
        std::fprintf(stderr, "vaelo: no single instance for this start: %s\n", why.c_str());
        return true;
    }
    const QString path = QString::fromStdString(where);
    // Starts that race for the name take turns; a lock left by a dead process is broken by
    // QLockFile itself, and a lock that cannot be had at all does not stop this start.
    QLockFile lock(path + ".lock");
    lock.tryLock(3000);

    if (TellFirst(path, connectTimeoutMs, answerTimeoutMs)) return false;

    // Nobody answers: whatever file holds the name was left by a reader that ended without
    // closing its socket.
    QLocalServer::removeServer(path);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        // The name cannot be taken here (no such folder, no room): run without the lock rather
        // than refuse to start, and say so.
        std::fprintf(stderr, "vaelo: no single instance for this start: cannot listen on %s: %s\n",
                     where.c_str(), server->errorString().toLocal8Bit().constData());
        return true;
    }
    ListeningPath() = where;
    static const bool removedAtExit = std::atexit(RemoveListeningSocket) == 0;
    (void)removedAtExit;
    onSecondStart_ = onSecondStart;
    QLocalServer* raw = server.get();
    QObject::connect(raw, &QLocalServer::newConnection, raw, [this, raw] {
        while (QLocalSocket* socket = raw->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, raw, socket] {
                if (!socket->canReadLine()) {
                    // A caller that never ends its line is not a reader; do not let it grow.
                    if (socket->bytesAvailable() > 64) socket->abort();
                    return;
                }
                const QByteArray line = socket->readLine(64);
                if (line != kHello) {
                    socket->abort();
                    return;
                }
                socket->write(kAnswer);
                socket->flush();
                // After the answer is on its way: the handling may run a modal dialog.
                void (*callback)() = onSecondStart_;
                if (callback)
                    QMetaObject::invokeMethod(
                        raw, [callback] { callback(); }, Qt::QueuedConnection);
            });
        }
    });
    server_ = std::move(server);
    return true;
}

}  // namespace vaelo::platform::qt
