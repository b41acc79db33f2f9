#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/resources.h"

namespace vaelo::platform {
namespace {

using Map = std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::uint8_t>>;

TEST(ResourceContainer, WritesAndFindsByTypeAndId) {
    const Map resources{{{10, 1001}, {1, 2, 3}}, {{10, 32767}, {}}, {{2, 1001}, {9}}};
    auto c = ResourceContainer::Own(WriteResourceContainer(resources), nullptr);
    ASSERT_TRUE(c);
    auto a = c->Find(ResourceType::RawData, 1001);
    ASSERT_TRUE(a);
    EXPECT_EQ(std::vector<std::uint8_t>(a->begin(), a->end()), (std::vector<std::uint8_t>{1, 2, 3}));
    auto empty = c->Find(ResourceType::RawData, 32767);
    ASSERT_TRUE(empty);  // present, and empty
    EXPECT_EQ(empty->size(), 0u);
    EXPECT_EQ(c->Find(ResourceType::Bitmap, 1001)->size(), 1u);
    EXPECT_FALSE(c->Find(ResourceType::RawData, 1002));
    EXPECT_EQ(c->Entries().size(), 3u);
}

TEST(ResourceContainer, RejectsDamagedContainersWithAReason) {
    const auto good = WriteResourceContainer({{{10, 1}, {1, 2, 3, 4}}});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + n); };
    auto bigSize = good;
    bigSize[16] = 0xFF;  // size of the one entry
    auto badMagic = good;
    badMagic[0] = 'X';
    const Case cases[] = {
        {"empty", {}},
        {"bad signature", badMagic},
        {"table cut short", cut(12)},
        {"data cut short", cut(good.size() - 1)},
        {"size beyond the end", bigSize},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ResourceContainer::Own(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(ResourceContainer, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(ResourceContainer::ReadFile("/nonexistent/book.vres", &error));
    EXPECT_NE(error.find("/nonexistent/book.vres"), std::string::npos);
}

// What --book may be handed: every file that is not a regular container of a sane size is
// refused with its reason before its bytes are read, so none of these hangs or fills memory.
TEST(ResourceContainer, ReadFileRefusesWhatIsNoContainerFileBeforeReadingIt) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("vaelo-readfile-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return (dir / name).string();
    };
    const auto good = WriteResourceContainer({{{10, 1001}, {1, 2, 3, 4}}});
    // A header that names more bytes than the file holds: the file is cut short.
    auto claimsMore = good;
    claimsMore[16] = 0x00;
    claimsMore[17] = 0x10;  // size 4096
    // A huge file costs nothing: it is sparse, and refused by its size alone.
    const std::string huge = write("huge.vrsc", good);
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(kMaxContainerFileSize + 1)), 0);
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* says;
    } const cases[] = {
        {dir.string(), "a folder"},
        {"/dev/zero", "a character device"},
        {fifo, "a pipe"},
        {huge, "at most"},
        {write("cut.vrsc", claimsMore), "cut short"},
        {write("text.vrsc", {'h', 'e', 'l', 'l', 'o', ' ', 'b', 'o', 'o', 'k'}), "bad signature"},
        {write("tiny.vrsc", {'V', 'R'}), "bad signature"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ResourceContainer::ReadFile(c.path, &error)) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // Bytes after the last resource are allowed, and the good file reads.
    auto trailing = good;
    trailing.push_back(0xEE);
    for (const auto& bytes : {good, trailing}) {
        std::string error;
        auto c = ResourceContainer::ReadFile(write("good.vrsc", bytes), &error);
        ASSERT_TRUE(c) << error;
        EXPECT_EQ(c->Find(ResourceType::RawData, 1001)->size(), 4u);
    }
    fs::remove_all(dir);
}

// A large book is read into large pages, rounded up to whole ones: every byte of it comes back,
// the last ones too, whether the file ends short of a large page, just past one or past two.
TEST(ResourceContainer, ReadFileReadsALargeBookWhole) {
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("vaelo-readfile-large-" + std::to_string(::getpid()));
    for (const std::size_t total : {std::size_t{600} << 10, (std::size_t{2} << 20) + 5, (std::size_t{4} << 20) + 1}) {
        SCOPED_TRACE(total);
        // Two resources of distinct bytes; the second ends at the file's last byte.
        Map resources{{{10, 1001}, std::vector<std::uint8_t>(total / 2)}, {{10, 1002}, {}}};
        for (std::size_t i = 0; i < resources[{10, 1001}].size(); ++i)
            resources[{10, 1001}][i] = static_cast<std::uint8_t>(i * 7 + 1);
        const std::size_t head = WriteResourceContainer(resources).size();
        resources[{10, 1002}].resize(total - head);
        for (std::size_t i = 0; i < resources[{10, 1002}].size(); ++i)
            resources[{10, 1002}][i] = static_cast<std::uint8_t>(i * 13 + 5);
        const auto bytes = WriteResourceContainer(resources);
        ASSERT_EQ(bytes.size(), total);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

        std::string error;
        const auto c = ResourceContainer::ReadFile(file.string(), &error);
        ASSERT_TRUE(c) << error;
        for (const std::uint16_t id : {1001, 1002}) {
            const auto r = c->Find(ResourceType::RawData, id);
            ASSERT_TRUE(r);
            EXPECT_TRUE(std::ranges::equal(*r, resources[{10, id}])) << id;
        }
    }
    fs::remove(file);
}

}  // namespace
}  // namespace vaelo::platform
