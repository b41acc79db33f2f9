/*
 * Replaces a file by writing a private temporary beside it and renaming that over it, and removes
 * the temporaries whose writer process has died. CreateOwnTemporary makes the `TARGET.PID.N.tmp`
 * name that WriterOf parses back, so the two must keep the same shape. WritableTarget yields the
 * target path that the other two take.
 */
#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/link_target.h"

namespace vaelo::platform {
namespace {

// write may take fewer bytes than asked, so this loops until all are written; an interrupted call
// is retried, and any other failure leaves errno for the caller.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Creates a file of this writer's own beside `base`: a name no other writer uses, opened only
// when it did not exist, so no two writers ever write into one file.
int CreateOwnTemporary(const std::string& base, std::string& name) {
    static unsigned counter = 0;
    // O_EXCL fails with EEXIST on a taken name, so the next counter is tried, up to 100 times; any
    // other error returns -1 at once with errno set.
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = base + "." + std::to_string(::getpid()) + "." + std::to_string(++counter) + ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The process id in `name` when it is `prefix` + "PID.N.tmp", else 0.
pid_t WriterOf(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
        return 0;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    const auto dot = middle.find('.');
    // The PID part must be 1 to 9 digits and N must not be empty; a second dot fails the digit
    // check. With prefix "rc.", "rc.1234.7.tmp" gives 1234.
    if (dot == 0 || dot == std::string::npos || dot + 1 == middle.size() || dot > 9) return 0;
    for (std::size_t i = 0; i < middle.size(); ++i)
        if (i != dot && (middle[i] < '0' || middle[i] > '9')) return 0;
    return static_cast<pid_t>(std::stol(middle.substr(0, dot)));
}

}  // namespace

bool WritableTarget(const std::string& path, std::string& target, std::string* why) {
    if (!FollowLinks(path, target, why)) return false;
    if (target == path) return true;
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) return true;  // the link names a file still to be made
    // A link that ends at anything other than a regular file owned by the real user is refused.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        if (why)
            *why = "it is a link to " + target + ", which is not a file of this user's own";
        return false;
    }
    return true;
}

bool ReplaceFile(const std::string& target, const std::string& text, std::string& error, bool toDisk) {
    std::string tmp;
    const int fd = CreateOwnTemporary(target, tmp);
    if (fd < 0) {
        error = "cannot create a file beside " + target + ": " + std::strerror(errno);
        return false;
    }
    struct stat old {};
    // The mode is copied only from an existing regular file; otherwise the temporary keeps 0600.
    const bool keepMode = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    bool ok = WriteAll(fd, text) && (!keepMode || ::fchmod(fd, old.st_mode & 07777) == 0) &&
              (!toDisk || ::fsync(fd) == 0);
    if (!ok) error = std::string("cannot write ") + tmp + ": " + std::strerror(errno);
    // A close failure is reported only when nothing failed before, so the first error's message
    // stands.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = std::string("cannot write ") + tmp + ": " + std::strerror(errno);
    }
    // The temporary lies in the target's own folder, so rename replaces the target in one step.
    if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = "cannot rename " + tmp + " to " + target + ": " + std::strerror(errno);
    }
    // On any failure the temporary is removed and the target stays as it was.
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

void RemoveDeadWritersTemporaries(const std::string& target) {
    const auto slash = target.rfind('/');
    // "/home/u/rc" gives folder "/home/u" and prefix "rc."; a bare name looks in the current
    // folder.
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const pid_t writer = WriterOf(name, prefix);
        // kill(pid, 0) fails with ESRCH only when no such process exists; a writer of another
        // user that is alive answers EPERM and keeps its file.
        if (writer <= 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
        const std::string full = folder + "/" + name;
        struct stat st {};
        // lstat keeps a link or other non-regular file under a matching name from being removed.
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(full.c_str());
    }
    ::closedir(dir);
}

}  // namespace vaelo::platform
