// The settings file where it lies on disk: links, modes, what killed writers left, and a
// quitting signal while it is read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/quit_at_once.h"
#include "platform/settings_file.h"

namespace vaelo::platform {
namespace {

namespace fs = std::filesystem;

// Key path used throughout this file; it is the same path as the section header in kStored, so
// reads of Lesson find the stored value.
constexpr const char* kVaelo = "Software\\Tarvenco\\Vaelo";

// Reads the whole file byte for byte in binary mode, so the text can be compared exactly with what
// was written.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode keeps the text as given, with no newline translation; the temporary stream is
// flushed and closed at the end of the statement.
void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Uses lstat so that a symbolic link is described itself rather than the file it points to; a
// failing call is recorded as a test failure naming the path, and the zeroed stat is returned.
struct stat Lstat(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st;
}

// One section holding Lesson as 7; tests read 7 back to know the original file was found, and look
// for 9 afterwards to know the save landed.
const std::string kStored = "[Software\\Tarvenco\\Vaelo]\n\"Lesson\"=number:7\n";

class SettingsPlaceTest : public ::testing::Test {
protected:
    // The folder name joins the process id and the test name, so concurrent runs and tests do not
    // share files; remove_all first clears anything an interrupted run left.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vaelo-place-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Vaelo");
        // Nothing is created at this path here; each test decides what lies there: a file, a link
        // or a chain of links.
        path_ = dir_ / "Vaelo" / "settings.vreg";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_, path_;
};

// For each case the folder is rebuilt, prepare puts a file or link chain at the settings path and
// returns the real file a save must land in. After writing 9, the settings path must still be a
// link exactly when it was one, and the real file must keep its mode and hold the new value.
TEST_F(SettingsPlaceTest, ASaveKeepsTheLinkAndTheModeOfTheUsersFile) {
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path& dir, const fs::path& path)> prepare;  // the file written
        mode_t mode;
    };
    const Case cases[] = {
        {"a file made read-only stays read-only",
         [](const fs::path&, const fs::path& path) {
             WriteText(path, kStored);
             ::chmod(path.c_str(), 0444);
             return path;
         },
         0444},
        {"a link to the user's own file (a dotfile manager's) stays a link",
         [](const fs::path& dir, const fs::path& path) {
             fs::create_directories(dir / "dotfiles");
             WriteText(dir / "dotfiles" / "vaelo.vreg", kStored);
             ::chmod((dir / "dotfiles" / "vaelo.vreg").c_str(), 0640);
             // A relative target is resolved from the link's own folder, so this points up and
             // across into dotfiles.
             fs::create_symlink("../dotfiles/vaelo.vreg", path);
             return dir / "dotfiles" / "vaelo.vreg";
         },
         0640},
        {"a link to a link to the user's file",
         [](const fs::path& dir, const fs::path& path) {
             WriteText(dir / "kept.vreg", kStored);
             ::chmod((dir / "kept.vreg").c_str(), 0600);
             // Two hops: the store has to follow path to middle and middle to kept.vreg to find
             // the file it saves.
             fs::create_symlink(dir / "kept.vreg", dir / "middle");
             fs::create_symlink(dir / "middle", path);
             return dir / "kept.vreg";
         },
         0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Vaelo");
        const fs::path written = c.prepare(dir_, path_);
        // Recorded before the save so the check after it can tell whether the link was replaced by
        // a plain file.
        const bool link = fs::is_symlink(path_);
        {
            // The store is destroyed at the closing brace, before the file on disk is inspected.
            FileSettingsStore store(path_.string());
            EXPECT_EQ(store.Read(kVaelo, "Lesson")->number, 7u);
            ASSERT_TRUE(store.Write(kVaelo, "Lesson", SettingValue::Number(9))) << store.LastError();
        }
        EXPECT_EQ(fs::is_symlink(path_), link);
        // Masking with 07777 drops the file type bits and keeps the permission and special bits to
        // compare with the case's mode.
        EXPECT_EQ(Lstat(written).st_mode & 07777, c.mode);
        EXPECT_EQ(FileSettingsStore(path_.string()).Read(kVaelo, "Lesson")->number, 9u);
        EXPECT_NE(ReadText(written).find("number:9"), std::string::npos);
    }
}

// Runs only as root, since giving a file to another owner needs it. The link points at a file
// owned by the id 65534; the store must refuse to save and say why, leave the target's bytes and
// the link as they were, and make no .damaged copy even though the target's text is not valid
// settings.
TEST_F(SettingsPlaceTest, ALinkToAFileNotTheUsersIsNeitherReadNorCopiedNorWritten) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    const fs::path other = dir_ / "theirs";
    const std::string secret = "[Software\\Tarvenco\\Vaelo]\nnot a settings line: a secret\n";
    WriteText(other, secret);
    ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);
    fs::create_symlink(other, path_);

    FileSettingsStore store(path_.string());
    EXPECT_FALSE(store.CanSave());
    EXPECT_FALSE(store.Write(kVaelo, "Lesson", SettingValue::Number(9)));
    ASSERT_FALSE(store.Report().empty());
    EXPECT_NE(store.Report()[0].find("not a file of this user's own"), std::string::npos) << store.Report()[0];
    EXPECT_EQ(ReadText(other), secret);
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_FALSE(fs::exists(path_.string() + ".damaged"));
}

// A child that has exited and been reaped leaves an id that names no running process. Opening a
// store must delete the temporary carrying that id, keep the one carrying process 1's id and keep
// a name that does not have the id form, then read the settings file normally.
TEST_F(SettingsPlaceTest, AStartRemovesOnlyTheTemporariesOfDeadWriters) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // its id now names no process
    WriteText(path_, kStored);
    const std::string base = path_.string();
    const std::string dead = base + "." + std::to_string(child) + ".3.tmp";
    const std::string live = base + ".1.4.tmp";  // process 1 always runs
    const std::string other = base + ".notes.tmp";
    for (const auto& name : {dead, live, other}) WriteText(name, "half a file");

    FileSettingsStore store(base);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(store.Read(kVaelo, "Lesson")->number, 7u);
}

// Set only by Record; the child's wait loop polls it, and the final check reads it after raise.
int gRecorded = 0;
// Has C linkage, as handlers passed to std::signal expect; it only records that a signal came.
extern "C" void Record(int) { gRecorded = 1; }

// For each signal a child installs Record, enters QuitAtOnceScope and tells the parent through the
// pipe. The parent then sends the signal; the child must be ended by that signal rather than exit
// with 4 (Record ran inside the scope) or 3 (nothing arrived in time).
TEST(QuitAtOnceScopeTest, AQuittingSignalEndsTheProcessAtOnceInsideTheScopeOnly) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As the reader does from its first line: the signal is only recorded, to be acted on
            // by the loop that has not started yet.
            std::signal(signal, Record);
            QuitAtOnceScope scope;
            [[maybe_unused]] const auto n = ::write(ready[1], "r", 1);
            // Waits at most 500 rounds of 10 ms, five seconds in all, before giving up.
            for (int i = 0; i < 500 && !gRecorded; ++i) ::usleep(10000);
            ::_exit(gRecorded ? 4 : 3);
        }
        char byte = 0;
        // Blocks until the child has written, so the signal cannot arrive before the scope is
        // entered.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Ending by the very signal sent, not by a normal exit, shows the scope replaced the
        // recording handler.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    }
    // Outside the scope the handler in place before it is back.
    auto* previous = std::signal(SIGHUP, Record);
    { QuitAtOnceScope scope; }
    // Cleared so the check below sees only the effect of this raise.
    gRecorded = 0;
    // raise does not return until the handler has run, so the value can be checked at once.
    std::raise(SIGHUP);
    EXPECT_EQ(gRecorded, 1);
    // Puts back whatever handler was installed before this test.
    std::signal(SIGHUP, previous);
}

}  // namespace
}  // namespace vaelo::platform
