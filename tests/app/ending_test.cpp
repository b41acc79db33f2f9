// How the reader's runs end and what they leave in the settings: ended while a box is open,
// ended before the settings are read, stored articles that cannot be shown, and the saves that
// come before any end, for the ends nobody announces.
#include <sys/stat.h>

#include <filesystem>

#include "app/main_window.h"
#include "app/settings.h"
#include "platform/settings_file.h"
#include "tests/app/reader_fixture.h"

namespace vaelo::testing {
namespace {

using platform::SettingValue;

// Article n, with a packed text that runs out before its stated length: loading it shows
// "UnCompress() buffer error!".
Bytes DamagedArticle(int n) {
    Bytes r = ArticleResource(DemoArticle(n, 10));
    const unsigned length = ((r[8] << 8) | r[9]) + 40;
    r[8] = static_cast<std::uint8_t>(length >> 8);
    r[9] = static_cast<std::uint8_t>(length);
    return r;
}

// The title of the document a view shows ("abg 5"), or "" without one.
std::string TitleOf(const view::TextViewPtr& v) {
    if (!v || !v->document) return "";
    return reinterpret_cast<const char*>(v->document.block.get() + 2);
}

class EndingTest : public ReaderTest {
protected:
    std::uint32_t Stored(const char* name) {
        auto v = platform::Current().settings->Read(kProgramKey, name);
        return v ? v->number : 0xFFFFFFFFu;
    }
    void Store(const char* name, std::uint32_t n) {
        platform_.settings.Write(kProgramKey, name, SettingValue::Number(n));
    }
    // The reader is ended (a signal, the session closing) while the next message box waits
    // for its answer: its window goes, as the platform ends it.
    void EndWhileTheNextBoxIsOpen() {
        platform_.messageBoxes.WhileShown([this] { platform_.windows.Destroy(Reader().mainWindow); });
    }
    const std::vector<std::string>& Boxes() { return platform_.messageBoxes.Log(); }
    Map WithDamaged(int n) {
        Map book = Book();
        book[{10, static_cast<std::uint16_t>(1000 + n)}] = DamagedArticle(n);
        return book;
    }
};

TEST_F(EndingTest, EndedWhileTheStartUpCommentaryBoxIsOpenSavesAndGoes) {
    // The commentary of the stored page does not exist, so the start shows a box; the reader
    // is ended right then, with the panes half made.
    Store("Lesson", 259);
    Store("LastPosition", 3);
    EndWhileTheNextBoxIsOpen();
    Start(Book({260}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("Resource not found"), std::string::npos);
    EXPECT_TRUE(Reader().quitRequested);
    EXPECT_FALSE(Reader().mainView);
    EXPECT_EQ(Stored("Lesson"), 259u);
}

TEST_F(EndingTest, AMissingStoredArticleStartsOnTheFirstPageWithOneMessage) {
    Store("Lesson", 5);
    Store("LastPosition", 4);
    Start(Book({5}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("Resource not found"), std::string::npos);
    EXPECT_EQ(Reader().currentArticle, 1);
    EXPECT_EQ(Reader().mainView->topRow, 0);
    EXPECT_EQ(TitleOf(Reader().mainView), "abg 1");
    EXPECT_EQ(TitleOf(Reader().bottomView), "abg 2");
}

TEST_F(EndingTest, ADamagedStoredArticleSaysSoOnceAndIsNotSavedAgain) {
    // Ended while the store's own box about the damaged page is open: the next start must
    // not meet the same page again.
    Store("Lesson", 5);
    EndWhileTheNextBoxIsOpen();
    Start(WithDamaged(5));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("UnCompress() buffer error!"), std::string::npos);
    EXPECT_EQ(Stored("Lesson"), 1u);
    EXPECT_EQ(Stored("LastPosition"), 0u);
}

TEST_F(EndingTest, ADamagedStoredArticleLeavesTheReaderOnTheFirstPage) {
    Store("Lesson", 5);
    Start(WithDamaged(5));
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Reader().currentArticle, 1);
    EXPECT_EQ(TitleOf(Reader().mainView), "abg 1");
}

TEST_F(EndingTest, EndedWhileADamagedArticleIsReportedSavesThePageOnScreen) {
    Start(WithDamaged(3));
    EndWhileTheNextBoxIsOpen();
    Key(platform::key::kRight);  // to article 3, which cannot be unpacked
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Reader().quitRequested);
    EXPECT_EQ(Stored("Lesson"), 1u);
}

TEST_F(EndingTest, MemoryExhaustedWhileTheSettingsAreReadWritesNothing) {
    Store("Flags", 7);
    Store("BottomSection", 13);
    platform_.settings.Write(kProgramKey, "FontName", SettingValue::String(u"David"));
    platform_.settings.Write(kProgramKey, "Bookmarks", SettingValue::Bytes({5, 0, 0, 0}));
    const auto before = platform_.settings.Keys();
    Install(Book());
    platform_.heap.FailAllocationsAfter(0);  // the first buffer read fails: FontName's
    EXPECT_EQ(RunReader({}), 0);
    platform_.heap.Reset();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("There is not enough memory, aborting"), std::string::npos);
    EXPECT_EQ(Reader().mainWindow, platform::kNoWindow);  // no window for a reader that is ending
    // Only the program path, written before anything was read, is new.
    auto after = platform_.settings.Keys();
    ASSERT_EQ(after.size(), 1u);
    std::erase_if(after[0].values, [](const auto& v) { return v.name == "Program Path"; });
    ASSERT_EQ(after[0].values.size(), before[0].values.size());
    for (std::size_t i = 0; i < before[0].values.size(); ++i)
        EXPECT_EQ(after[0].values[i].value, before[0].values[i].value) << before[0].values[i].name;
}

TEST_F(EndingTest, ArticleChangesAndLeavingTheWindowAreSavedAtOnceEachChangeOnce) {
    // The real file: each save that changes something replaces it (a new inode); one that
    // changes nothing leaves it alone.
    const auto dir = std::filesystem::temp_directory_path() / ("vaelo-ending-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    platform::FileSettingsStore file((dir / "settings.vreg").string());
    platform::Current().settings = &file;
    auto inode = [&] {
        struct stat st {};
        ::stat(file.Path().c_str(), &st);
        return st.st_ino;
    };
    Start();
    const auto started = inode();
    Key(platform::key::kRight);
    EXPECT_EQ(Stored("Lesson"), 3u);
    EXPECT_NE(inode(), started);
    const auto afterSwitch = inode();
    Send(platform::msg::kActivate, 0);  // nothing changed since
    EXPECT_EQ(inode(), afterSwitch);

    Key(platform::key::kPageDown);
    ASSERT_GT(Reader().mainView->topRow, 0);
    Send(platform::msg::kActivate, 0);
    EXPECT_EQ(Stored("LastPosition"), Reader().mainView->topRow);
    Key(platform::key::kPageDown);
    Send(platform::msg::kEndSession);
    EXPECT_EQ(Stored("LastPosition"), Reader().mainView->topRow);
    EXPECT_FALSE(Reader().quitRequested);  // saving is all the session's end asks

    ResetReader();
    platform::Current().settings = &platform_.settings;
    std::filesystem::remove_all(dir);
}

TEST_F(EndingTest, AnExitFromInsideTheLoopSavesThePlace) {
    // The display connection breaks and the platform calls exit() between two messages.
    const auto dir = std::filesystem::temp_directory_path() / ("vaelo-exit-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string path = (dir / "settings.vreg").string();
    EXPECT_EXIT(
        {
            platform::FileSettingsStore file(path);
            platform::Current().settings = &file;
            Start();
            Key(platform::key::kRight);
            Key(platform::key::kPageDown);
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "");
    platform::FileSettingsStore saved(path);
    EXPECT_EQ(saved.Read(kProgramKey, "Lesson"), SettingValue::Number(3));
    auto row = saved.Read(kProgramKey, "LastPosition");
    ASSERT_TRUE(row);
    EXPECT_GT(row->number, 0u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vaelo::testing
