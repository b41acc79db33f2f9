#include "platform/resources.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vaelo::platform {
namespace {

constexpr std::uint8_t kMagic[4] = {'V', 'R', 'S', 'C'};
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kEntrySize = 12;

std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

}  // namespace

bool ResourceContainer::Parse(ResourceBytes bytes, std::string* error) {
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0)
        return Fail(error, "not a resource container (bad signature)");
    const std::uint8_t* base = bytes.data();
    if (Get16(base + 4) != kVersion) return Fail(error, "unsupported resource container version");
    const std::size_t count = Get16(base + 6);
    if (bytes.size() < kHeaderSize + count * kEntrySize)
        return Fail(error, "resource container is cut short in its table");
    entries_.clear();
    entries_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = base + kHeaderSize + i * kEntrySize;
        const std::uint64_t offset = Get32(e + 4);
        const std::uint64_t size = Get32(e + 8);
        if (offset > bytes.size() || size > bytes.size() - offset)
            return Fail(error, "resource " + std::to_string(Get16(e + 2)) + " of type " +
                                   std::to_string(Get16(e)) + " lies outside the container");
        entries_.push_back({Get16(e), Get16(e + 2), bytes.subspan(offset, size)});
    }
    auto key = [](const Entry& a) { return std::pair(a.type, a.id); };
    std::sort(entries_.begin(), entries_.end(),
              [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
    for (std::size_t i = 1; i < entries_.size(); ++i)
        if (key(entries_[i - 1]) == key(entries_[i]))
            return Fail(error, "resource " + std::to_string(entries_[i].id) + " of type " +
                                   std::to_string(entries_[i].type) + " appears twice");
    return true;
}

std::optional<ResourceContainer> ResourceContainer::View(ResourceBytes bytes, std::string* error) {
    ResourceContainer c;
    if (!c.Parse(bytes, error)) return std::nullopt;
    return c;
}

std::optional<ResourceContainer> ResourceContainer::Own(std::vector<std::uint8_t> bytes,
                                                        std::string* error) {
    ResourceContainer c;
    c.owned_ = std::move(bytes);
    // The entries view owned_, whose buffer stays put when the container is moved.
    if (!c.Parse(c.owned_, error)) return std::nullopt;
    return c;
}

namespace {

// Reads exactly n bytes at the file's current position; false on an error or an early end.
bool ReadExactly(int fd, std::uint8_t* to, std::size_t n) {
    while (n > 0) {
        const ssize_t got = ::read(fd, to, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        to += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

const char* KindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// From this size on a file's bytes go into large pages: below it the zeroing of a whole large
// page costs more than the faults it saves.
constexpr std::size_t kLargePagesFrom = std::size_t{512} << 10;

// Pages for `size` bytes of a file, present before the file is read into them (a fault during
// the read, one for each page, costs more than the read itself). From kLargePagesFrom bytes on
// they are pages of 2 MiB where the system has them: a book of a megabyte then costs one fault
// and one TLB entry instead of 256 of each. On a virtual machine, where a fault and the first
// touch of a page each go through the host, the small pages took a fifth of a whole
// `vaelo-book search` (bench/book_tool.sh). The mapping is rounded up to whole large pages and
// starts on one. *mapped gets the length to unmap; nullptr when no pages can be had.
std::uint8_t* MapPagesFor(std::size_t size, std::size_t* mapped) {
#if defined(MADV_HUGEPAGE) && defined(MADV_POPULATE_WRITE)
    if (size >= kLargePagesFrom) {
        const std::size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
        // One large page more than the rounded size, so that a stretch of it starts on one.
        void* reserved =
            ::mmap(nullptr, rounded + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (reserved != MAP_FAILED) {
            const auto from = reinterpret_cast<std::uintptr_t>(reserved);
            const auto start = (from + kLargePage - 1) & ~std::uintptr_t{kLargePage - 1};
            if (start > from) ::munmap(reserved, start - from);
            ::munmap(reinterpret_cast<void*>(start + rounded), from + kLargePage - start);
            auto* pages = reinterpret_cast<std::uint8_t*>(start);
            // A kernel without either piece of advice gets the pages the ordinary way below.
            if (::madvise(pages, rounded, MADV_HUGEPAGE) == 0 &&
                ::madvise(pages, size, MADV_POPULATE_WRITE) == 0) {
                *mapped = rounded;
                return pages;
            }
            ::munmap(pages, rounded);
        }
    }
#endif
    void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pages == MAP_FAILED) return nullptr;
    *mapped = size;
    return static_cast<std::uint8_t*>(pages);
}

}  // namespace

std::optional<ResourceContainer> ResourceContainer::ReadFile(const std::string& path,
                                                             std::string* error) {
    // Nothing is read before the file is known to be a regular file of a size a container can
    // have, and its header and table agree with that size: a folder, a device that never ends,
    // a pipe that never delivers or a huge file of something else costs nothing. O_NONBLOCK
    // keeps the open itself from waiting for a writer when the path is a pipe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        Fail(error, "cannot open " + path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    FileCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        Fail(error, "cannot read " + path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        Fail(error, path + ": " + KindOfFile(st.st_mode) + ", not a book file");
        return std::nullopt;
    }
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);
    if (fileSize > kMaxContainerFileSize) {
        Fail(error, path + ": " + std::to_string(fileSize) + " bytes; a resource container is at most " +
                        std::to_string(kMaxContainerFileSize) + " bytes");
        return std::nullopt;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

    std::vector<std::uint8_t> bytes(kHeaderSize);
    if (fileSize < kHeaderSize || !ReadExactly(fd, bytes.data(), kHeaderSize) ||
        std::memcmp(bytes.data(), kMagic, 4) != 0) {
        Fail(error, path + ": not a resource container (bad signature)");
        return std::nullopt;
    }
    if (Get16(bytes.data() + 4) != kVersion) {
        Fail(error, path + ": unsupported resource container version");
        return std::nullopt;
    }
    const std::size_t count = Get16(bytes.data() + 6);
    const std::uint64_t tableEnd = kHeaderSize + std::uint64_t{count} * kEntrySize;
    if (fileSize < tableEnd) {
        Fail(error, path + ": cut short in its table (" + std::to_string(count) + " entries need " +
                        std::to_string(tableEnd) + " bytes, the file has " + std::to_string(fileSize) + ")");
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(tableEnd));
    if (!ReadExactly(fd, bytes.data() + kHeaderSize, bytes.size() - kHeaderSize)) {
        Fail(error, "cannot read " + path);
        return std::nullopt;
    }
    std::uint64_t extent = tableEnd;  // where the last resource the table names ends
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = bytes.data() + kHeaderSize + i * kEntrySize;
        extent = std::max(extent, std::uint64_t{Get32(e + 4)} + Get32(e + 8));
    }
    if (extent > fileSize) {
        Fail(error, path + ": cut short (its table names " + std::to_string(extent) +
                        " bytes, the file has " + std::to_string(fileSize) + ")");
        return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(fileSize);
    ResourceContainer c;
    // A private copy, not a mapping of the file itself: a book truncated by someone else
    // while it is open would otherwise end the program with SIGBUS.
    std::size_t mapped = 0;
    std::uint8_t* pages = MapPagesFor(size, &mapped);
    if (pages == nullptr) {
        Fail(error, "cannot read " + path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    c.read_ = std::unique_ptr<std::uint8_t[], UnmapPages>(pages, UnmapPages{mapped});
    std::memcpy(c.read_.get(), bytes.data(), bytes.size());
    if (!ReadExactly(fd, c.read_.get() + tableEnd, size - static_cast<std::size_t>(tableEnd))) {
        Fail(error, "cannot read " + path + " (it changed while it was read?)");
        return std::nullopt;
    }
    // The entries view read_, whose buffer stays put when the container is moved.
    std::string why;
    if (!c.Parse(ResourceBytes(c.read_.get(), size), &why)) {
        Fail(error, path + ": " + why);
        return std::nullopt;
    }
    return c;
}

void UnmapPages::operator()(std::uint8_t* p) const {
    ::munmap(p, size);
}

std::optional<ResourceBytes> ResourceContainer::Find(ResourceType type, std::uint16_t id) const {
    const auto want = std::pair(static_cast<std::uint16_t>(type), id);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), want,
                               [](const Entry& e, const auto& k) { return std::pair(e.type, e.id) < k; });
    if (it == entries_.end() || std::pair(it->type, it->id) != want) return std::nullopt;
    return it->bytes;
}

std::vector<std::uint8_t> WriteResourceContainer(
    const std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::uint8_t>>& resources) {
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    Put16(out, kVersion);
    Put16(out, static_cast<std::uint32_t>(resources.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(kHeaderSize + resources.size() * kEntrySize);
    for (const auto& [key, bytes] : resources) {
        Put16(out, key.first);
        Put16(out, key.second);
        Put32(out, offset);
        Put32(out, static_cast<std::uint32_t>(bytes.size()));
        offset += static_cast<std::uint32_t>(bytes.size());
    }
    for (const auto& [key, bytes] : resources) out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

}  // namespace vaelo::platform
