#include "tools/book/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/link_target.h"

namespace vaelo::booktool {
namespace {

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The mode a new file gets: what the umask leaves of 0666. Read from the process's status, as
// setting the umask to learn it would change it for every other thread meanwhile.
mode_t NewFileMode() {
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) {
            mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
            break;
        }
    return 0666 & ~mask;
}

// Writes into something that is not a regular file (a device, a FIFO) as it stands. False with
// *regularAfterAll set when the path had turned into a regular file meanwhile: the caller then
// replaces it whole instead.
bool WriteInPlace(const std::string& path, std::string_view bytes, bool* regularAfterAll,
                  std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot open " + path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISREG(st.st_mode)) {
        ::close(fd);
        *regularAfterAll = true;
        return false;
    }
    const bool ok = WriteAll(fd, bytes);
    const int savedErrno = errno;
    if (::close(fd) != 0 || !ok) {
        if (!ok) errno = savedErrno;
        return Fail(error, "cannot write " + path);
    }
    return true;
}

bool ReplaceWhole(const std::string& path, std::string_view bytes, std::string* error) {
    struct stat old {};
    const bool existed = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // A name of its own: mkstemp creates the file exclusively, so neither a file nor a link
    // planted under a guessable name is ever opened.
    std::string name = path + ".tmp.XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot create a file beside " + path);
    const mode_t mode = existed ? (old.st_mode & 07777) : NewFileMode();
    bool ok = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(name.c_str(), path.c_str()) != 0) {
        savedErrno = errno;
        ::unlink(name.c_str());
        errno = savedErrno;
        return Fail(error, "cannot replace " + path);
    }
    if (!ok) {
        ::unlink(name.c_str());
        errno = savedErrno;
        return Fail(error, "cannot write " + name);
    }
    return true;
}

}  // namespace

bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string* error) {
    if (path == "-") {
        if (!WriteAll(STDOUT_FILENO, bytes)) return Fail(error, "cannot write to standard output");
        return true;
    }
    if (path.empty()) {
        errno = ENOENT;
        return Fail(error, "no output file named");
    }
    // A link the user named is theirs to follow; its target is what gets written.
    std::string target;
    if (!platform::FollowLinks(path, target, error)) return false;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return Fail(error, "cannot write " + target);
        }
        bool regularAfterAll = false;
        if (WriteInPlace(target, bytes, &regularAfterAll, error)) return true;
        if (!regularAfterAll) return false;
    }
    return ReplaceWhole(target, bytes, error);
}

}  // namespace vaelo::booktool
