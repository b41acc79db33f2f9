/*
 * Reads and writes the reader's stored values through the platform settings store, and ends the
 * run. LoadSettings fills the shared ReaderState at start in a fixed order. WriteReaderState
 * writes those values back, either as a checkpoint or with a flush at exit. Any allocation goes
 * through AllocOrAbort, which calls ShutDown on failure. So LoadSettings checks shutDownDone after
 * each allocating step, and settingsLoaded is what lets a later write-back happen.
 */
#include "app/settings.h"

#include <algorithm>
#include <cstring>

#include "app/reader_state.h"
#include "app/wayfinding.h"
#include "app/bookmark_store.h"
#include "app/desktop.h"
#include "app/view_options.h"
#include "platform/modal.h"
#include "platform/platform.h"

namespace vaelo {
namespace {

// Bitmap resource ids of the three index icons, looked up in this order into indexIcons[0..2].
constexpr std::uint16_t kIndexIconIds[3] = {201, 202, 203};

// Without a store every value reads as absent, so each caller falls back to its default.
std::optional<platform::SettingValue> ReadValue(const char* keyPath, const char* name) {
    auto* store = platform::Current().settings;
    if (!store) return std::nullopt;
    return store->Read(keyPath, name);
}

// Always writes under the program key; false when there is no store or its write fails.
bool Write(const char* name, const platform::SettingValue& value) {
    auto* store = platform::Current().settings;
    return store && store->Write(kProgramKey, name, value);
}

// The UTF-16 units of a value that is not a number: a string's own units, or the bytes of a
// bytes value taken two at a time, low byte first. Both end at a zero unit.
std::u16string UnitsOf(const platform::SettingValue& v) {
    if (v.type == platform::ValueType::String) return v.text;
    std::u16string units;
    // An odd trailing byte is dropped: five bytes give two units.
    for (std::size_t i = 0; i + 1 < v.bytes.size(); i += 2)
        units += static_cast<char16_t>(v.bytes[i] | (v.bytes[i + 1] << 8));
    return units;
}

}  // namespace

// A string is read as decimal digits up to its first zero unit, each unit counting as its code
// minus that of '0'. For example, "42" gives 0*10+4 = 4, then 4*10+2 = 42.
std::uint32_t ReadNumber(const char* keyPath, const char* name, std::uint32_t fallback) {
    auto value = ReadValue(keyPath, name);
    if (!value) return fallback;
    if (value->type == platform::ValueType::Number) return value->number;
    // Unsigned arithmetic: a long or odd string wraps instead of overflowing.
    std::uint32_t n = 0;
    for (char16_t unit : UnitsOf(*value)) {
        if (unit == 0) break;
        n = n * 10u + (static_cast<std::uint32_t>(unit) - 48u);
    }
    return n;
}

// Null when the value is absent or the block could not be had (AllocOrAbort has then shut down).
// Otherwise the units are followed by a zero, so an empty value gives a one-unit block holding 0.
platform::HeapArray<char16_t> ReadString(const char* name) {
    auto value = ReadValue(kProgramKey, name);
    if (!value) return nullptr;
    const std::u16string units = UnitsOf(*value);
    auto block = platform::HeapArray<char16_t>(
        reinterpret_cast<char16_t*>(AllocOrAbort((units.size() + 1) * sizeof(char16_t)).release()));
    if (!block) return nullptr;
    std::copy(units.begin(), units.end(), block.get());
    block[units.size()] = 0;
    return block;
}

// Any value type becomes bytes: a number as four bytes, low first, and a string as each unit's low
// then high byte plus two zero bytes. *size is set only when a block is returned.
platform::HeapBytes ReadBytes(const char* name, std::uint32_t* size) {
    auto value = ReadValue(kProgramKey, name);
    if (!value) return nullptr;
    std::vector<std::uint8_t> bytes;
    switch (value->type) {
        case platform::ValueType::Bytes: bytes = value->bytes; break;
        case platform::ValueType::Number:
            // For example, 0x0102 gives 02 01 00 00.
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value->number >> (8 * i)));
            break;
        case platform::ValueType::String:
            for (char16_t u : value->text) {
                bytes.push_back(static_cast<std::uint8_t>(u));
                bytes.push_back(static_cast<std::uint8_t>(u >> 8));
            }
            bytes.push_back(0);
            bytes.push_back(0);
            break;
    }
    platform::HeapBytes block = AllocOrAbort(bytes.size());
    if (!block) return nullptr;
    if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), bytes.size());
    if (size) *size = static_cast<std::uint32_t>(bytes.size());
    return block;
}

platform::HeapBytes ReadBytesSized(const char* name, std::uint32_t* size) {
    return ReadBytes(name, size);
}

bool WriteNumber(const char* name, std::uint32_t number) {
    return Write(name, platform::SettingValue::Number(number));
}

// text must end at a zero unit; the written string stops there.
bool WriteString(const char* name, const char16_t* text) {
    return Write(name, platform::SettingValue::String(std::u16string(text)));
}

// The zero byte is written too, so the stored value keeps its end. For example, "ab" is stored as
// three bytes.
bool WriteByteString(const char* name, const std::uint8_t* bytes) {
    const std::size_t n = std::strlen(reinterpret_cast<const char*>(bytes));
    return Write(name, platform::SettingValue::Bytes({bytes, bytes + n + 1}));
}

// Exactly length bytes, with no end byte added.
bool WriteBytes(const char* name, const std::uint8_t* data, std::uint32_t length) {
    return Write(name, platform::SettingValue::Bytes({data, data + length}));
}

// The gutter falls back to the platform's pane margin, or to 0 when there is no system.
void ReadDeviceOptions() {
    DeviceOptions& o = Reader().options;
    o.ignoreActivate = ReadNumber(kOptionsKey, "IgnoreActivate", 0);
    o.fullScreen = ReadNumber(kOptionsKey, "FullScreen", 0);
    o.usesShellMenuBar = ReadNumber(kOptionsKey, "MenuBarOnBottom", 0);
    auto* system = platform::Current().system;
    o.surroundingGutter = ReadNumber(kOptionsKey, "SurroundingGutter",
                                     static_cast<std::uint32_t>(system ? system->PaneMargin() : 0));
}

void LoadSettings() {
    ReaderState& s = Reader();
    if (auto* system = platform::Current().system) {
        std::u16string path = system->ProgramPath();
        if (path.size() > 259) path.resize(259);  // the path buffer holds 260 units
        // Written at every start when known, before anything else is read.
        if (!path.empty()) WriteString("Program Path", path.c_str());
    }
    // Each step that allocates may run out of memory, which ends the reader at once: the rest
    // is not read, and settingsLoaded stays clear so that nothing is written back.
    if (auto face = ReadString("FontName"); face && face[0] != 0) {
        int i = 0;
        // Longer face names are cut to kFaceUnits-1 units; the result always ends at a zero.
        for (; i < FontSpec::kFaceUnits - 1 && face[i] != 0; ++i) s.fontSpec.faceName[i] = face[i];
        s.fontSpec.faceName[i] = 0;
    }
    // ReadString may have run out of memory, and AllocOrAbort then already ran ShutDown.
    if (s.shutDownDone) return;
    std::uint32_t size = 0;
    // An absent, empty or zero-led value leaves the pattern in the state as it was.
    if (auto bytes = ReadBytes("SearchString", &size); bytes && size > 0 && bytes[0] != 0) {
        std::uint32_t i = 0;
        // At most kSearchStringSize-1 = 33 bytes are copied, stopping at size or a zero. A 40-byte
        // value keeps its first 33, with the zero at index 33.
        for (; i < kSearchStringSize - 1 && i < size && bytes[i] != 0; ++i) s.searchString[i] = bytes[i];
        s.searchString[i] = 0;
    }
    if (s.shutDownDone) return;
    // 0 when absent; a zero size is also never written back, so it stays absent.
    s.fontSpec.fontSize = static_cast<std::int32_t>(ReadNumber(kProgramKey, "FontSize", 0));
    s.fontSpec.fontAsciiBase = static_cast<std::int32_t>(ReadNumber(kProgramKey, "FontAsciiBase", 1488));
    s.lastPosition = static_cast<std::uint16_t>(ReadNumber(kProgramKey, "LastPosition", 0));
    s.flags = ReadNumber(kProgramKey, "Flags", flags::kDefault);
    // 0 when absent; SetCurrentArticle(0) later turns that into article 1.
    s.currentArticle = static_cast<std::uint16_t>(ReadNumber(kProgramKey, "Lesson", 0));
    if (auto* resources = platform::Current().resources)
        for (int i = 0; i < 3; ++i)
            s.indexIcons[i] = resources->Find(platform::ResourceType::Bitmap, kIndexIconIds[i]);
    // Set even when there are no resources to look the icons up in.
    s.indexIconsLoaded = true;
    // 1 is the hidden bottom pane, which the panes and the search test for.
    s.commentaryProportion = ReadNumber(kProgramKey, "BottomSection", 12);
    s.commentaryLastRow =
        static_cast<std::uint16_t>(ReadNumber(kProgramKey, "BottomSectionLastPosition", 0));
    // Read before any layout, for the kept rows to be checked against.
    s.storedClientSize = StoredClientSize();
    LoadWayfinding();
    LoadViewOptions();
    LoadBookmarks(s.bookmarks);
    // Clear when any step above, the Load calls included, ran out of memory.
    s.settingsLoaded = !s.shutDownDone;
}

// A nonzero article is taken unless it is already current. A zero only means "article 1 when none
// is set yet": with current 5, a 0 does nothing. lastPosition goes to 0 only when the article
// really changes.
void SetCurrentArticle(std::uint16_t article) {
    ReaderState& s = Reader();
    if (article != 0) {
        if (s.currentArticle == article) return;
        s.currentArticle = article;
    } else {
        if (s.currentArticle != 0) return;
        s.currentArticle = 1;
    }
    s.lastPosition = 0;
}

namespace {

// Every value, in the order of the end of a run. The end of a run flushes them to disk; a
// checkpoint only has to outlive the program, which saves the flush (see SaveReaderState).
void WriteReaderState(bool toDisk) {
    ReaderState& s = Reader();
    auto* store = platform::Current().settings;
    // Hold opens the batch that Commit closes; toDisk is true only from ShutDown.
    if (store) store->Hold(toDisk);
    SaveWindowPlacement(s.mainWindow);  // while the window still stands
    SaveClientSize();                   // the layout the rows below are counted in
    SaveWayfinding();
    SaveViewOptions();
    // An empty pattern is not written, so the stored one stays.
    if (s.searchString[0] != 0) {
        s.searchString[kSearchStringSize - 1] = 0;  // the write reads up to a zero byte
        WriteByteString("SearchString", s.searchString);
    }
    if (s.fontSpec.HasFace()) {
        s.fontSpec.faceName[FontSpec::kFaceUnits - 1] = 0;
        WriteString("FontName", s.fontSpec.faceName);
    }
    // Zero sizes and bases are skipped, leaving the stored values as they were.
    if (s.fontSpec.fontSize != 0) WriteNumber("FontSize", static_cast<std::uint32_t>(s.fontSpec.fontSize));
    if (s.fontSpec.fontAsciiBase != 0)
        WriteNumber("FontAsciiBase", static_cast<std::uint32_t>(s.fontSpec.fontAsciiBase));
    // The main pane's current top row, not s.lastPosition.
    if (s.mainView) WriteNumber("LastPosition", s.mainView->topRow);
    WriteNumber("Flags", s.flags);
    // Article 0 is not written.
    if (s.currentArticle != 0) WriteNumber("Lesson", s.currentArticle);
    WriteNumber("BottomSection", s.commentaryProportion);
    if (s.bottomView) WriteNumber("BottomSectionLastPosition", s.bottomView->topRow);
    SaveBookmarks(s.bookmarks);
    if (store) store->Commit();
}

}  // namespace

// A checkpoint, without the flush, and only between a complete load and shutdown.
void SaveReaderState() {
    const ReaderState& s = Reader();
    if (s.settingsLoaded && !s.shutDownDone) WriteReaderState(false);
}

// Calls made before the task runs share one save.
void SaveReaderStateSoon() {
    ReaderState& s = Reader();
    if (s.saveQueued) return;
    s.saveQueued = true;
    platform::Current().windows->RunSoon([] {
        // A reader that ended meanwhile saved at its end; a new state (tests) has nothing to save.
        ReaderState& now = Reader();
        if (!now.saveQueued) return;
        // Cleared before the save, so a request made during it queues a new task.
        now.saveQueued = false;
        SaveReaderState();
    });
}

void ShutDown() {
    ReaderState& s = Reader();
    if (s.shutDownDone) return;  // exhausted memory during shutdown must not save twice
    // Set before anything else. A ShutDown reached again through AllocOrAbort during the writes
    // returns at once, and later SaveReaderState calls do nothing.
    s.shutDownDone = true;
    for (auto& icon : s.indexIcons) icon.reset();
    s.indexIconsLoaded = false;
    // The final write, with the flush. It runs before the panes are released because it reads
    // their top rows.
    if (s.settingsLoaded) WriteReaderState(true);
    if (s.mainView) {
        // activeView is cleared first, so it does not keep pointing at the pane being released.
        if (s.activeView == s.mainView.get()) s.activeView = nullptr;
        view::ReleaseTextView(s.mainView);
    }
    if (s.bottomView) {
        if (s.activeView == s.bottomView.get()) s.activeView = nullptr;
        view::ReleaseTextView(s.bottomView);
    }
    FreeBookmarks(s.bookmarks);
    // Exit code 0; the quit is posted only when there is a window system.
    s.quitRequested = true;
    s.exitCode = 0;
    if (auto* windows = platform::Current().windows) windows->PostQuit(0);
}

// On failure the error box comes first (when message boxes exist), then ShutDown, which still
// saves a fully loaded state. The caller gets null and must stop, as LoadSettings does by testing
// shutDownDone.
platform::HeapBytes AllocOrAbort(std::size_t size) {
    platform::HeapBytes block(static_cast<std::uint8_t*>(platform::HeapAllocate(size)));
    if (block) return block;
    if (platform::Current().messageBoxes)
        platform::ShowMessage(platform::kNoWindow, kOutOfMemoryText, std::string("Error"),
                              platform::mb::kIconError | platform::mb::kOk);
    ShutDown();
    return nullptr;
}

}  // namespace vaelo
