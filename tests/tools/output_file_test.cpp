/*
 * Tests WriteOutputFile against the kinds of path a user may name: a new file, a read-only file, a
 * symbolic link, a link planted at "out.tmp", a character device, a FIFO, a folder and a path
 * under missing folders, plus twenty threads writing one name at once. Every test works in a
 * per-process folder under the temporary directory, which SetUp empties and recreates and TearDown
 * removes. After a write, Leftovers lists any name in that folder containing ".tmp" other than the
 * planted "out.tmp", so a case fails if a temporary file stays behind. Refused writes must return
 * false and name the path in the reason string.
 */
#include "tools/book/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

namespace vaelo::booktool {
namespace {

namespace fs = std::filesystem;

// Reads every byte through the stream buffer; on a FIFO this blocks until a writer opens the other
// end and returns once it closes.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& p, const std::string& text) {
    // The unnamed ofstream is written and closed at the end of this statement, so the text is on
    // disk before the caller goes on.
    std::ofstream(p, std::ios::binary) << text;
}

// Uses lstat, so for a symbolic link the mode is the link's own; that is what lets S_ISLNK checks
// tell a kept link from one replaced by a file. A failed lstat is a test failure, and the zeroed
// mode is still returned.
mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode;
}

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder.
        dir_ = fs::temp_directory_path() / ("vaelo-out-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Nothing is left beside the output but what the case put there.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        // Any name with ".tmp" in it counts as a leftover; the exact name "out.tmp" is skipped
        // because one case plants a link there on purpose.
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find(".tmp") != std::string::npos &&
                e.path().filename() != "out.tmp")
                names.push_back(e.path().filename().string());
        return names;
    }

    fs::path dir_;
};

// Each case prepares the folder, writes "new text" to `out`, and checks what it left.
TEST_F(OutputFileTest, WritesOnlyWhereTheUserPointed) {
    // what labels the case through SCOPED_TRACE; prepare builds the folder before the write and
    // check inspects it after.
    struct Case {
        const char* what;
        std::function<void(const fs::path& dir)> prepare;
        std::function<void(const fs::path& dir)> check;
    };
    const Case cases[] = {
        {"a new file gets the umask's mode",
         [](const fs::path&) {},
         [](const fs::path& d) {
             EXPECT_EQ(ReadText(d / "out"), "new text");
             // The umask can only be read by setting it, so the old mask is put back at once; with
             // a mask of 022 the expected mode is 0666 & ~022 = 0644.
             const mode_t mask = ::umask(022);
             ::umask(mask);
             EXPECT_EQ(ModeOf(d / "out") & 0777, 0666 & ~mask);
         }},
        {"a read-only file is replaced and keeps its mode",
         [](const fs::path& d) {
             // The old text is longer than the new one, so a write in place without truncation
             // would leave a tail and fail the comparison.
             WriteText(d / "out", "old text that is longer");
             ::chmod((d / "out").c_str(), 0444);
         },
         [](const fs::path& d) {
             EXPECT_EQ(ReadText(d / "out"), "new text");
             // The 07777 mask takes in the setuid, setgid and sticky bits too, so those must come
             // through unchanged as well.
             EXPECT_EQ(ModeOf(d / "out") & 07777, 0444u);
         }},
        {"a link the user named: its target is replaced, the link stays",
         [](const fs::path& d) {
             fs::create_directories(d / "real");
             WriteText(d / "real" / "book", "old");
             ::chmod((d / "real" / "book").c_str(), 0640);
             // The link's target is relative and resolves against the folder the link stands in.
             fs::create_symlink("real/book", d / "out");
         },
         [](const fs::path& d) {
             EXPECT_TRUE(S_ISLNK(ModeOf(d / "out")));
             EXPECT_EQ(ReadText(d / "real" / "book"), "new text");
             EXPECT_EQ(ModeOf(d / "real" / "book") & 07777, 0640u);
         }},
        {"a link planted under the old temporary name is never followed",
         [](const fs::path& d) {
             WriteText(d / "victim", "private");
             // The link under the temporary name points at a file that must stay untouched, and
             // the link itself must still be there afterwards.
             fs::create_symlink(d / "victim", d / "out.tmp");
         },
         [](const fs::path& d) {
             EXPECT_EQ(ReadText(d / "victim"), "private");
             EXPECT_TRUE(S_ISLNK(ModeOf(d / "out.tmp")));
             EXPECT_EQ(ReadText(d / "out"), "new text");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's SetUp runs once for the whole loop, so each case rebuilds an empty folder
        // itself.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.prepare(dir_);
        std::string why;
        ASSERT_TRUE(WriteOutputFile((dir_ / "out").string(), "new text", &why)) << why;
        c.check(dir_);
        EXPECT_TRUE(Leftovers().empty());
    }
}

TEST_F(OutputFileTest, ADeviceIsWrittenAsItIsNeverReplaced) {
    const fs::path node = dir_ / "null";
    // Creating a device node needs privilege, so the test is skipped wherever mknod fails.
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "mknod refused here: " << std::strerror(errno);
    // On a filesystem mounted nodev the node can be created but not opened, so a probe open
    // decides whether the test can run.
    const int probe = ::open(node.c_str(), O_WRONLY);
    if (probe < 0) GTEST_SKIP() << "device nodes cannot be opened in " << dir_ << " (nodev)";
    ::close(probe);
    std::string why;
    ASSERT_TRUE(WriteOutputFile(node.string(), "into nothing", &why)) << why;
    // The node must still be a character device, written into rather than replaced by a regular
    // file.
    EXPECT_TRUE(S_ISCHR(ModeOf(node)));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(OutputFileTest, AFifoIsWrittenThroughToItsReader) {
    const fs::path fifo = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Without a reader, opening the FIFO for writing would block; 100000 bytes is more than a
    // default Linux pipe buffer holds, so the write only finishes while this thread drains it.
    std::thread reader([&] { received = ReadText(fifo); });
    std::string why;
    const bool written = WriteOutputFile(fifo.string(), std::string(100000, 'p'), &why);
    // The reader is joined before any assertion, so an early return from ASSERT never leaves the
    // thread running.
    reader.join();
    ASSERT_TRUE(written) << why;
    EXPECT_EQ(received, std::string(100000, 'p'));
    EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
}

TEST_F(OutputFileTest, ParallelWritersToOneNameAllSucceedAndLeaveOneWholeFile) {
    constexpr int kWriters = 20;
    const fs::path out = dir_ / "book";
    std::vector<std::thread> writers;
    // vector<int> rather than vector<bool>, so each thread writes an element of its own instead of
    // bits packed into a shared word.
    std::vector<int> ok(kWriters, 0);
    for (int i = 0; i < kWriters; ++i)
        writers.emplace_back([&, i] {
            std::string why;
            // Each writer's text differs in length (50000 + i) and in letter, so the final file
            // can be traced back to exactly one writer.
            ok[i] = WriteOutputFile(out.string(), std::string(50000 + i, static_cast<char>('a' + i)), &why);
        });
    for (auto& t : writers) t.join();
    for (int i = 0; i < kWriters; ++i) EXPECT_TRUE(ok[i]) << "writer " << i;
    const std::string text = ReadText(out);
    ASSERT_GE(text.size(), 50000u);
    // The first byte names the writer whose file won; for example 'c' gives i = 2, so the file
    // must be exactly 50002 'c's, and any mix or truncated write fails.
    const int i = text[0] - 'a';
    EXPECT_EQ(text, std::string(50000 + i, static_cast<char>('a' + i)));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(OutputFileTest, AFolderOrAnUnwritablePlaceIsRefusedWithItsName) {
    std::string why;
    // Naming the folder itself must be refused, and the reason must contain its path.
    EXPECT_FALSE(WriteOutputFile(dir_.string(), "x", &why));
    EXPECT_NE(why.find(dir_.string()), std::string::npos) << why;
    // Every folder above this path is missing.
    const std::string missing = (dir_ / "no" / "such" / "out").string();
    EXPECT_FALSE(WriteOutputFile(missing, "x", &why));
    EXPECT_NE(why.find(missing), std::string::npos) << why;
}

}  // namespace
}  // namespace vaelo::booktool
