#include "platform/link_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vaelo::platform {
namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool Fail(std::string* why, const std::string& path, int error) {
    if (why) *why = path + ": " + std::strerror(error);
    return false;
}

}  // namespace

bool FollowLinks(const std::string& path, std::string& target, std::string* why) {
    target = path;
    // As many links as the system itself follows before it calls a chain a loop.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) return true;  // a file still to be made
            return Fail(why, target, errno);
        }
        if (!S_ISLNK(st.st_mode)) return true;
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(target.c_str(), buffer.data(), buffer.size());
        if (n < 0) return Fail(why, target, errno);
        // A link that grew between the two looks is read again on the next round.
        if (static_cast<std::size_t>(n) >= buffer.size()) continue;
        const std::string next(buffer.data(), static_cast<std::size_t>(n));
        if (next.empty()) return Fail(why, target, ENOENT);
        target = next[0] == '/' ? next : FolderOf(target) + "/" + next;
    }
    return Fail(why, path, ELOOP);
}

}  // namespace vaelo::platform
