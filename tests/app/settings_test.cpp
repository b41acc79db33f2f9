/*
 * Tests how the reader's settings are loaded and saved: LoadSettings and ReadDeviceOptions fill
 * ReaderState from stored values, ShutDown writes chosen values back in a fixed order, ReadNumber
 * turns stored values of any type into numbers, and AllocOrAbort handles a failed allocation.
 * RecordingStore sits under the code being tested and logs each write before passing it on to the
 * in-memory store. The fixture sends the settings calls to that store, and Put seeds values
 * without logging them, so each test's write log holds only what the code under test wrote.
 */
#include <gtest/gtest.h>

#include "app/settings.h"
#include "app/reader_state.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_surface.h"

namespace vaelo {
namespace {

using platform::SettingValue;

// Records every write in order, as "Name=value".
class RecordingStore : public platform::MemorySettingsStore {
public:
    // Strings and bytes are logged by length only, so the expected lists depend on how much was
    // written, not on the bytes themselves.
    bool Write(const std::string& key, const std::string& name, const SettingValue& v) override {
        std::string text;
        switch (v.type) {
            case platform::ValueType::Number: text = std::to_string(v.number); break;
            case platform::ValueType::String: text = "string(" + std::to_string(v.text.size()) + ")"; break;
            case platform::ValueType::Bytes: text = "bytes(" + std::to_string(v.bytes.size()) + ")"; break;
        }
        // Writes under kProgramKey are logged as the bare name and writes under any other key get
        // a "key:" prefix, which keeps the common case short.
        writes.push_back((key == kProgramKey ? "" : key + ":") + name + "=" + text);
        // Passing the write on to the base store lets later reads in the same test see the value.
        return MemorySettingsStore::Write(key, name, v);
    }
    std::vector<std::string> writes;
};

// A view that shows nothing, standing at a given row.
view::TextViewPtr ViewAt(platform::Surface& surface, std::uint16_t row) {
    // Only topRow matters here: ShutDown saves the main view's row as LastPosition and the bottom
    // view's row as BottomSectionLastPosition (7 and 3 below).
    auto v = view::CreateTextView(&surface, nullptr, FontSpec{}, 0);
    v->topRow = row;
    return v;
}

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() {
        // The reader is reset on construction and on destruction, so no state from one test
        // reaches the next.
        ResetReader();
        platform::Current().settings = &store_;
    }
    ~SettingsTest() override { ResetReader(); }
    void Put(const char* name, SettingValue v, const char* key = kProgramKey) {
        // The qualified call goes straight to the base store and skips the logging override, so
        // seeded values never appear in writes.
        store_.MemorySettingsStore::Write(key, name, v);
    }
    platform::headless::HeadlessPlatform platform_;
    RecordingStore store_;
};

TEST_F(SettingsTest, FirstStartTakesDefaultsAndFirstExitWritesTheListedValuesInOrder) {
    ReadDeviceOptions();
    LoadSettings();
    SetCurrentArticle(0);
    const ReaderState& s = Reader();
    EXPECT_FALSE(s.fontSpec.HasFace());
    EXPECT_EQ(s.fontSpec.fontSize, 0);
    EXPECT_EQ(s.fontSpec.fontAsciiBase, 1488);
    // 0xD1140040 is 3507748928 in decimal, which is how the Flags write appears in the log below.
    EXPECT_EQ(s.flags, 0xD1140040u);
    EXPECT_EQ(s.commentaryProportion, 12u);
    EXPECT_EQ(s.currentArticle, 1);
    EXPECT_EQ(s.lastPosition, 0);
    EXPECT_EQ(s.options.fullScreen, 0u);
    EXPECT_EQ(s.searchString[0], 0);
    EXPECT_EQ(s.bookmarks.count, 0);
    // The first start writes only Program Path, a string of 16 units.
    EXPECT_EQ(store_.writes, (std::vector<std::string>{"Program Path=string(16)"}));

    store_.writes.clear();
    platform::headless::HeadlessSurface surface(240, 320);
    Reader().mainView = ViewAt(surface, 7);
    Reader().bottomView = ViewAt(surface, 3);
    ShutDown();
    EXPECT_EQ(store_.writes, (std::vector<std::string>{
                                 "FontAsciiBase=1488", "LastPosition=7", "Flags=3507748928",
                                 "Lesson=1", "BottomSection=12", "BottomSectionLastPosition=3",
                                 "Bookmarks=bytes(2)"}));
    EXPECT_FALSE(Reader().mainView);
    EXPECT_FALSE(Reader().bottomView);
    EXPECT_TRUE(Reader().quitRequested);
    EXPECT_EQ(Reader().exitCode, 0);
    // The options key is only ever read.
    for (const auto& k : store_.Keys()) EXPECT_EQ(platform::FoldKeyPath(k.path), "software\\tarvenco\\vaelo");

    store_.writes.clear();
    // A second ShutDown writes nothing, because the first one already ran.
    ShutDown();  // once only
    EXPECT_TRUE(store_.writes.empty());
}

TEST_F(SettingsTest, ChosenFontAndSearchAreWrittenOnlyWhenSet) {
    LoadSettings();
    store_.writes.clear();
    ReaderState& s = Reader();
    std::u16string face = u"David";
    std::copy(face.begin(), face.end(), s.fontSpec.faceName);
    s.fontSpec.fontSize = 18;
    s.searchString[0] = 'a';
    s.searchString[1] = 'b';
    ShutDown();
    // SearchString is bytes(3), the two letters and a terminating zero, and FontName is string(5)
    // for "David". There are no position writes because no views were set.
    EXPECT_EQ(store_.writes, (std::vector<std::string>{
                                 "SearchString=bytes(3)", "FontName=string(5)", "FontSize=18",
                                 "FontAsciiBase=1488", "Flags=3507748928", "BottomSection=12",
                                 "Bookmarks=bytes(2)"}));
}

TEST_F(SettingsTest, NumbersStoredAsTextFollowTheDecimalRule) {
    struct Case {
        SettingValue stored;
        std::uint32_t want;
    };
    // Each unit adds its code minus '0' to ten times the total so far. For "-1", '-' (45) gives -3
    // and then -3 × 10 + 1 = -29, wrapped to unsigned. For the bytes, 16-bit units are read up to
    // the first zero unit, so the '9' after it is ignored.
    const Case cases[] = {
        {SettingValue::String(u"12"), 12},
        {SettingValue::String(u"1a"), 59},  // 1 × 10 + ('a' − 48)
        {SettingValue::String(u""), 0},
        {SettingValue::String(u"-1"), static_cast<std::uint32_t>(-3 * 10 + 1)},  // no sign
        {SettingValue::Bytes({'4', 0, '2', 0, 0, 0, '9', 0}), 42},  // units up to the zero unit
        {SettingValue::Number(65537), 65537},
    };
    for (const auto& c : cases) {
        Put("FontSize", c.stored);
        EXPECT_EQ(ReadNumber(kProgramKey, "FontSize", 5), c.want);
    }
    // A missing name, or a key that does not exist, yields the default passed in.
    EXPECT_EQ(ReadNumber(kProgramKey, "Missing", 5), 5u);
    EXPECT_EQ(ReadNumber("Software\\Nobody", "FontSize", 6), 6u);
}

TEST_F(SettingsTest, StoredValuesAreTakenAsTheyComeWithinTheirFields) {
    // Oversized values are cut to their fields: 65537 becomes 1 in 16 bits, 0x12345 becomes
    // 0x2345, the 40-letter face name keeps 31 letters, and the 50-byte search string keeps 33.
    Put("Lesson", SettingValue::Number(65537));
    Put("LastPosition", SettingValue::Number(0x12345));
    Put("BottomSection", SettingValue::Number(40));  // not a code the menu makes: kept as stored
    Put("FontName", SettingValue::String(std::u16string(40, u'x')));
    Put("SearchString", SettingValue::Bytes(std::vector<std::uint8_t>(50, 'c')));
    Put("FullScreen", SettingValue::Number(1), kOptionsKey);
    Put("SurroundingGutter", SettingValue::String(u"4"), kOptionsKey);
    ReadDeviceOptions();
    LoadSettings();
    const ReaderState& s = Reader();
    EXPECT_EQ(s.currentArticle, 1);  // held in 16 bits
    EXPECT_EQ(s.lastPosition, 0x2345);
    EXPECT_EQ(s.commentaryProportion, 40u);
    EXPECT_EQ(std::u16string(s.fontSpec.faceName), std::u16string(31, u'x'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.searchString)), std::string(33, 'c'));
    EXPECT_EQ(s.options.fullScreen, 1u);
    EXPECT_EQ(s.options.surroundingGutter, 4u);

    // Switching articles: a new article starts at its first row; 0 keeps what is there.
    Reader().lastPosition = 9;
    // Passing 0 or the current article keeps lastPosition; a different article starts at row 0.
    SetCurrentArticle(0);
    EXPECT_EQ(Reader().currentArticle, 1);
    EXPECT_EQ(Reader().lastPosition, 9);
    SetCurrentArticle(1);
    EXPECT_EQ(Reader().lastPosition, 9);
    SetCurrentArticle(5);
    EXPECT_EQ(Reader().currentArticle, 5);
    EXPECT_EQ(Reader().lastPosition, 0);
}

TEST_F(SettingsTest, ExhaustedMemorySaysSoAndEndsInOrder) {
    LoadSettings();
    Reader().currentArticle = 9;
    store_.writes.clear();
    // With the heap failing from the next allocation on, AllocOrAbort returns null, shows one
    // error box, requests quit and saves the settings; Lesson=9 among the writes proves the save
    // happened.
    platform_.heap.FailAllocationsAfter(0);
    EXPECT_FALSE(AllocOrAbort(64));
    // The heap is reset before the checks so they can allocate normally.
    platform_.heap.Reset();
    ASSERT_EQ(platform_.messageBoxes.Log().size(), 1u);
    EXPECT_EQ(platform_.messageBoxes.Log()[0],
              "MessageBox owner=0 caption=\"Error\" text=\"There is not enough memory, aborting\" "
              "style=0x10 -> 1");
    EXPECT_TRUE(Reader().quitRequested);
    EXPECT_NE(std::find(store_.writes.begin(), store_.writes.end(), "Lesson=9"), store_.writes.end());

    // A read that cannot get its buffer yields nothing (and the default for a number).
    Put("FontName", SettingValue::String(u"David"));
    platform_.heap.FailAllocationsAfter(0);
    // ReadString cannot get its buffer under the failing heap, so it yields nothing.
    EXPECT_FALSE(ReadString("FontName"));
    platform_.heap.Reset();
}

}  // namespace
}  // namespace vaelo
