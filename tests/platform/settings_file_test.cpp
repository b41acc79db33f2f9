/*
 * Tests FileSettingsStore as it reads, saves and keeps a settings file of bracketed key sections
 * and typed values. Each test works in a folder of its own under the temp directory. It builds the
 * file's text by hand or through one store, then opens a second store on the same path to see what
 * actually reached disk. FileSizeLimit lowers the process's file size limit for a scope, so writes
 * fail as they would on a full disk; this exercises the Hold, Write and Commit sequence, the
 * .damaged copy of an unreadable original and the temporaries. The last tests cover how PathFor
 * and DefaultPath pick the file's place from the environment.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "platform/settings_file.h"

namespace vaelo::platform {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
protected:
    // The folder name joins the run's random seed with the test name so tests do not share files;
    // the settings file lies one level down in sub, which is not created here.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vaelo-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // Tests that write without WriteAll rely on the store creating the missing sub folder on
        // its first save.
        path_ = (dir_ / "sub" / "settings.vreg").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Reads the whole file as text; a missing file gives an empty string.
    std::string ReadAll(const std::string& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Creates sub first, since SetUp leaves it absent.
    void WriteAll(const std::string& text) {
        fs::create_directories(fs::path(path_).parent_path());
        std::ofstream(path_) << text;
    }
    // Sorted so the listing can be compared with a fixed list regardless of directory order.
    std::vector<std::string> FilesInFolder() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(path_).parent_path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir_;
    std::string path_;
};

// Files may grow to `bytes` while it lives, as on a disk that is nearly full; going past the
// limit fails the write instead of ending the test.
class FileSizeLimit {
public:
    // Saves the current limit, then ignores SIGXFSZ: with the default action, passing the limit
    // would kill the test process, while ignored it makes the write call fail instead. Only the
    // soft limit is lowered, so the saved limit can be put back.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Lifts the limit before restoring the old handler, so no write in between can end the
    // process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

constexpr const char* kVaelo = "Software\\Tarvenco\\Vaelo";

// The values cover a number with the top bit set, a string with quotes, backslash, non-ASCII
// letters, newline and tab, a string with a lone high surrogate, bytes including zero and 0xFF,
// and empty bytes. Each is saved under v0 to v4 and must come back equal through a second store,
// looked up with the path and names in different case.
TEST_F(SettingsFileTest, ValuesRoundTripWithTheirTypes) {
    const SettingValue values[] = {
        SettingValue::Number(0xD1140040),
        SettingValue::String(u"Frank \"Ruehl\" \\ \u05D0\u05D1 \n tab\t"),
        SettingValue::String(std::u16string(u"lone \xD800 surrogate")),
        SettingValue::Bytes({0x61, 0x00, 0xFF}),
        SettingValue::Bytes({}),
    };
    {
        FileSettingsStore store(path_);
        int i = 0;
        // The write happens with no Hold in force; Write's result is checked, and the second store
        // later checks that the values reached disk.
        for (const auto& v : values) EXPECT_TRUE(store.Write("Software\\Tarvenco\\Vaelo", "v" + std::to_string(i++), v));
    }
    FileSettingsStore again(path_);
    EXPECT_TRUE(again.Problems().empty());
    int i = 0;
    for (const auto& v : values) {
        auto got = again.Read("SOFTWARE\\tarvenco\\vaelo", "V" + std::to_string(i++));
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, v);
    }
    // A successful save leaves no temporary named path plus .tmp beside the file.
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
    // The file is text a person can read.
    EXPECT_NE(ReadAll(path_).find("\"v0\"=number:3507748928"), std::string::npos);
}

// Key paths and value names match without regard to case. KeyExists is true for a prefix made of
// whole components but not for a cut component, a parent key does not hold its child's values, and
// the write under differently cased names replaces the same value, so Keys still reports one
// entry.
TEST_F(SettingsFileTest, KeyPathsCompareWithoutCase) {
    FileSettingsStore store(path_);
    store.Write("Software\\Tarvenco\\Vaelo", "Lesson", SettingValue::Number(5));
    EXPECT_TRUE(store.KeyExists("software\\tarvenco"));
    EXPECT_TRUE(store.KeyExists("SOFTWARE\\TARVENCO\\VAELO"));
    EXPECT_FALSE(store.KeyExists("software\\tarv"));
    EXPECT_FALSE(store.Read("software\\Tarvenco", "Lesson"));  // a parent does not hold the value
    store.Write("software\\tarvenco\\vaelo", "LESSON", SettingValue::Number(7));
    EXPECT_EQ(store.Read("Software\\Tarvenco\\Vaelo", "lesson")->number, 7u);
    EXPECT_EQ(store.Keys().size(), 1u);
}

TEST_F(SettingsFileTest, DamagedFileKeepsEveryReadableValue) {
    const std::string damaged =
        "; written by hand\n"
        "\"orphan\"=number:1\n"
        "[Software\\Tarvenco\\Vaelo]\n"
        "\"Lesson\"=number:17\n"
        "\"Flags\"=number:12x\n"
        "\"FontName\"=string:\"Dav\n"
        "garbage line\n"
        "\"SearchString\"=bytes:61 62 00\n"
        "\"Big\"=number:4294967296\n"
        "[broken\n"
        "\"Lost\"=number:3\n"
        "[\\\\\\]\n"  // names no key: the trailing backslashes go
        "\"Gone\"=number:4\n"
        "[software\\tarvenco]\n"
        "\"FullScreen\"=number:1\n"
        "\"FontSize\"=string:\"12\"\n"
        "\xff\xfe\n";
    WriteAll(damaged);
    FileSettingsStore store(path_);
    EXPECT_EQ(store.Read("Software\\Tarvenco\\Vaelo", "Lesson")->number, 17u);
    EXPECT_EQ(store.Read("Software\\Tarvenco\\Vaelo", "SearchString")->bytes,
              (std::vector<std::uint8_t>{0x61, 0x62, 0x00}));
    EXPECT_EQ(store.Read("software\\tarvenco", "FullScreen")->number, 1u);
    EXPECT_EQ(store.Read("software\\tarvenco", "FontSize")->text, u"12");
    for (const char* lost : {"Flags", "FontName", "Big"})
        EXPECT_FALSE(store.Read("Software\\Tarvenco\\Vaelo", lost)) << lost;
    EXPECT_EQ(store.DamagedLines(), 10u);
    EXPECT_EQ(store.Problems().size(), FileSettingsStore::kShownProblems);
    EXPECT_NE(store.Problems()[0].find("settings.vreg:2:"), std::string::npos);

    // The first write keeps the damaged original beside the new file.
    store.Write("Software\\Tarvenco\\Vaelo", "Lesson", SettingValue::Number(19));
    // The .damaged copy holds the original byte for byte, and the new file keeps only readable
    // values, so a fresh store finds no problems.
    EXPECT_EQ(ReadAll(path_ + ".damaged"), damaged);
    FileSettingsStore again(path_);
    EXPECT_TRUE(again.Problems().empty());
    EXPECT_EQ(again.Read("Software\\Tarvenco\\Vaelo", "Lesson")->number, 19u);
    EXPECT_EQ(again.Read("software\\tarvenco", "FullScreen")->number, 1u);
}

// With a 64-byte limit, the save with 80 x's fails: LastError says it cannot write, the old file
// is unchanged and no temporary is left. The failed value stays in memory, and the later Hold,
// Write and Commit save it even though that Write changes nothing.
TEST_F(SettingsFileTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const std::string before = "[Software\\Tarvenco\\Vaelo]\n\"Lesson\"=number:5\n";
    WriteAll(before);
    FileSettingsStore store(path_);
    {
        FileSizeLimit full(64);  // the new text is longer than this
        EXPECT_FALSE(store.Write(kVaelo, "FontName", SettingValue::String(std::u16string(80, u'x'))));
        EXPECT_NE(store.LastError().find("cannot write"), std::string::npos) << store.LastError();
    }
    EXPECT_EQ(ReadAll(path_), before);
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"settings.vreg"});
    // Still held in memory for the rest of the run, and written by the next save with room,
    // even one that changes no value (the end of a run after a failed checkpoint).
    EXPECT_EQ(store.Read(kVaelo, "Lesson")->number, 5u);
    // Under Hold a Write changes only memory; Commit then saves everything held, including the
    // value the failed save left unwritten.
    store.Hold();
    store.Write(kVaelo, "Lesson", SettingValue::Number(5));
    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(FileSettingsStore(path_).Read(kVaelo, "FontName")->text, std::u16string(80, u'x'));
}

// Files named path plus .tmp and path plus .damaged.tmp already exist, as another writer's halves.
// Three saves must succeed without touching either, so the store's own temporaries use other
// names, and the last value must reach the file.
TEST_F(SettingsFileTest, EachWriterWritesThroughATemporaryFileOfItsOwn) {
    // Another reader is half way through its own write beside us.
    WriteAll("");
    for (const char* name : {"settings.vreg.tmp", "settings.vreg.damaged.tmp"})
        std::ofstream(fs::path(path_).parent_path() / name) << "another writer's half";
    FileSettingsStore store(path_);
    for (std::uint32_t n = 1; n <= 3; ++n) EXPECT_TRUE(store.Write(kVaelo, "Lesson", SettingValue::Number(n)));
    EXPECT_EQ(ReadAll(path_ + ".tmp"), "another writer's half");
    EXPECT_EQ(FileSettingsStore(path_).Read(kVaelo, "Lesson")->number, 3u);
    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"settings.vreg", "settings.vreg.damaged.tmp",
                                                         "settings.vreg.tmp"}));
}

// 400 unreadable lines make the original large; a limit of half its size leaves room for the new
// file but not for the .damaged copy. Both saves fail and leave the original and no partial copy.
// With the limit lifted, Commit makes the copy whole before replacing the file.
TEST_F(SettingsFileTest, DamagedFileIsReplacedOnlyOnceItsCopyIsWhole) {
    std::string damaged = "[Software\\Tarvenco\\Vaelo]\n\"Lesson\"=number:17\n";
    for (int i = 0; i < 400; ++i) damaged += "\"Note" + std::to_string(i) + "\"=note:a line the reader cannot read\n";
    WriteAll(damaged);
    FileSettingsStore store(path_);
    {
        // Room for the new file, not for the copy of the damaged one.
        FileSizeLimit nearlyFull(damaged.size() / 2);
        EXPECT_FALSE(store.Write(kVaelo, "Lesson", SettingValue::Number(19)));
        EXPECT_FALSE(store.Write(kVaelo, "Lesson", SettingValue::Number(21)));
    }
    EXPECT_EQ(ReadAll(path_), damaged);
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"settings.vreg"});
    // With room again the copy is made whole, and then the file is replaced.
    store.Hold();
    store.Write(kVaelo, "Lesson", SettingValue::Number(21));
    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(ReadAll(path_ + ".damaged"), damaged);
    EXPECT_EQ(FileSettingsStore(path_).Read(kVaelo, "Lesson")->number, 21u);
}

// The file gets mode 0. As root, the folder is given to the id 65534 and the child drops to it, so
// the child may write the folder but not read the file. The child ORs a bit into its exit code for
// each breach: 1 if it may save, 2 or 4 if a save succeeded, 8 unless the report is one line
// naming the denial and that nothing is saved.
TEST_F(SettingsFileTest, FileThatCannotBeReadIsNeverWrittenOver) {
    const std::string stored = "[Software\\Tarvenco\\Vaelo]\n\"Lesson\"=number:17\n\"Flags\"=number:7\n";
    WriteAll(stored);
    ::chmod(path_.c_str(), 0);
    const fs::path folder = fs::path(path_).parent_path();
    // Root reads every file: the store runs in a child as a user who may write the folder but
    // not read the file.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed before the user, since after giving up root the process could no
        // longer change it; exit 3 marks that failure.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        FileSettingsStore store(path_);
        int failed = 0;
        failed |= store.CanSave() ? 1 : 0;
        failed |= store.Write(kVaelo, "Program Path", SettingValue::String(u"/opt/vaelo")) ? 2 : 0;
        store.Hold();
        store.Write(kVaelo, "Lesson", SettingValue::Number(1));
        failed |= store.Commit() ? 4 : 0;
        const auto report = store.Report();
        failed |= report.size() == 1 && report[0].find("Permission denied") != std::string::npos &&
                          report[0].find("nothing is saved") != std::string::npos
                      ? 0
                      : 8;
        ::_exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::chmod(path_.c_str(), 0600);
    EXPECT_EQ(ReadAll(path_), stored);
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"settings.vreg"});
}

// A folder or a FIFO at the file's path must be refused without being opened as a file: the store
// cannot save, reports not a regular file, and creates nothing beside it.
TEST_F(SettingsFileTest, SomethingElseInTheFilesPlaceIsLeftAlone) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"folder", [](const std::string& p) { fs::create_directories(p); }, "not a regular file"},
        // Opening a FIFO to read would wait for a writer for ever.
        {"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(fs::path(path_).parent_path());
        c.make(path_);
        FileSettingsStore store(path_);
        EXPECT_FALSE(store.CanSave()) << c.what;
        EXPECT_FALSE(store.Write(kVaelo, "Lesson", SettingValue::Number(3))) << c.what;
        ASSERT_FALSE(store.Report().empty()) << c.what;
        EXPECT_NE(store.Report()[0].find(c.reason), std::string::npos) << store.Report()[0];
        EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"settings.vreg"}) << c.what;
    }
}

// A UTF-8 byte order mark before the first section is not counted as damage, and a later save
// keeps Lesson without making a .damaged copy.
TEST_F(SettingsFileTest, ByteOrderMarkBeforeTheFirstKeyIsAccepted) {
    WriteAll("\xEF\xBB\xBF[Software\\Tarvenco\\Vaelo]\n\"Lesson\"=number:17\n");
    FileSettingsStore store(path_);
    EXPECT_EQ(store.DamagedLines(), 0u);
    EXPECT_EQ(store.Read(kVaelo, "Lesson")->number, 17u);
    store.Write(kVaelo, "Flags", SettingValue::Number(1));
    EXPECT_EQ(FileSettingsStore(path_).Read(kVaelo, "Lesson")->number, 17u);
    EXPECT_FALSE(fs::exists(path_ + ".damaged"));
}

TEST_F(SettingsFileTest, ManyDamagedLinesAreReportedAsACountWithTheFirstFew) {
    std::string text = "[Software\\Tarvenco\\Vaelo]\n\"Lesson\"=number:17\n";
    for (int i = 0; i < 20000; ++i) text += "not a value\n";
    WriteAll(text);
    FileSettingsStore store(path_);
    EXPECT_EQ(store.Read(kVaelo, "Lesson")->number, 17u);
    EXPECT_EQ(store.DamagedLines(), 20000u);
    const auto report = store.Report();
    ASSERT_EQ(report.size(), FileSettingsStore::kShownProblems + 1);
    EXPECT_NE(report[0].find("settings.vreg:3: "), std::string::npos) << report[0];
    EXPECT_NE(report.back().find("20000 damaged lines in all (the first 5 above)"), std::string::npos)
        << report.back();
}

// The first Write, made before Hold, saves at once, so the file exists for last_write_time. After
// Hold, a fresh store still reads 1 until Commit writes both values together.
TEST_F(SettingsFileTest, HeldWritesReachTheFileTogetherAtCommit) {
    FileSettingsStore store(path_);
    store.Write("Software\\Tarvenco\\Vaelo", "Lesson", SettingValue::Number(1));
    const auto written = fs::last_write_time(path_);
    store.Hold();
    store.Write("Software\\Tarvenco\\Vaelo", "Lesson", SettingValue::Number(3));
    store.Write("Software\\Tarvenco\\Vaelo", "Flags", SettingValue::Number(7));
    EXPECT_EQ(FileSettingsStore(path_).Read("Software\\Tarvenco\\Vaelo", "Lesson")->number, 1u);
    EXPECT_TRUE(store.Commit());
    FileSettingsStore again(path_);
    EXPECT_EQ(again.Read("Software\\Tarvenco\\Vaelo", "Lesson")->number, 3u);
    EXPECT_EQ(again.Read("Software\\Tarvenco\\Vaelo", "Flags")->number, 7u);
    // A value written again unchanged leaves the file alone.
    fs::last_write_time(path_, written);
    store.Write("Software\\Tarvenco\\Vaelo", "Flags", SettingValue::Number(7));
    EXPECT_EQ(fs::last_write_time(path_), written);
}

// An absolute XDG_CONFIG_HOME is used as the base folder; a relative one is passed over in favour
// of HOME plus .config.
TEST(SettingsFilePath, FollowsXdgConfigHome) {
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(FileSettingsStore::DefaultPath(), "/tmp/xdg-test/Vaelo/settings.vreg");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as XDG says
    ::setenv("HOME", "/home/reader", 1);
    EXPECT_EQ(FileSettingsStore::DefaultPath(), "/home/reader/.config/Vaelo/settings.vreg");
}

// Each row passes XDG_CONFIG_HOME, HOME and a third folder straight to PathFor. Null and empty
// values are passed over silently, a relative value is passed over with a note saying so, and when
// none is usable the path is empty and the note says there is no folder.
TEST(SettingsFilePath, WithoutAUsableHomeFallsBackOrSaysNothingCanBeSaved) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* passwd;
        std::string want;
        const char* note;  // part of the note, or "" for none
    };
    const Case cases[] = {
        {"/x", nullptr, nullptr, "/x/Vaelo/settings.vreg", ""},
        {nullptr, "/h", "/p", "/h/.config/Vaelo/settings.vreg", ""},
        {"", "/h", "/p", "/h/.config/Vaelo/settings.vreg", ""},
        {"conf", "/h", "/p", "/h/.config/Vaelo/settings.vreg", "XDG_CONFIG_HOME is not an absolute path"},
        {nullptr, nullptr, "/p", "/p/.config/Vaelo/settings.vreg", "HOME is not set, so the home folder /p"},
        {nullptr, "", "/p", "/p/.config/Vaelo/settings.vreg", "HOME is not set"},
        {"conf", "here", "/p", "/p/.config/Vaelo/settings.vreg", "HOME is not an absolute path"},
        {nullptr, nullptr, nullptr, "", "no folder for the settings"},
        {"conf", "here", "", "", "no folder for the settings"},
    };
    for (const auto& c : cases) {
        std::string note;
        EXPECT_EQ(FileSettingsStore::PathFor(c.xdg, c.home, c.passwd, &note), c.want)
            << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
        if (*c.note) {
            EXPECT_NE(note.find(c.note), std::string::npos) << note;
        } else {
            EXPECT_EQ(note, "");
        }
    }
    // A store with no place keeps its values in memory and says that nothing is saved.
    FileSettingsStore nowhere("");
    EXPECT_FALSE(nowhere.Write(kVaelo, "Lesson", SettingValue::Number(3)));
    EXPECT_EQ(nowhere.Read(kVaelo, "Lesson")->number, 3u);
    ASSERT_FALSE(nowhere.Report().empty());
    EXPECT_NE(nowhere.Report().back().find("nothing is saved"), std::string::npos);
}

}  // namespace
}  // namespace vaelo::platform
