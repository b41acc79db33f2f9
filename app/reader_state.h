// The reader's state: one record, one instance, so a test can start from a fresh one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/place_history.h"
#include "bookmarks/bookmark_list.h"
#include "content/letter_code.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "view/font_spec.h"
#include "view/text_view.h"

namespace vaelo {

// Bits of the Flags word.
namespace flags {
constexpr std::uint32_t kDefault = 0xD1140040;
constexpr std::uint32_t kScrollBarsLive = 0x000000C0;
constexpr std::uint32_t kReverse = 0x00000800;
constexpr std::uint32_t kKeyPageModeMask = 0x00700000;
constexpr int kKeyPageModeShift = 20;
constexpr std::uint32_t kTapPageModeMask = 0x07000000;
constexpr int kTapPageModeShift = 24;
constexpr std::uint32_t kTapSplitVertical = 0x10000000;
constexpr std::uint32_t kTapPaging = 0x80000000;
}  // namespace flags

// Options read once from the options key at the very start and never written.
struct DeviceOptions {
    std::uint32_t ignoreActivate = 0;
    std::uint32_t fullScreen = 0;
    std::uint32_t usesShellMenuBar = 0;  // the MenuBarOnBottom value
    std::uint32_t surroundingGutter = 0;
};

constexpr int kSearchStringSize = 34;


struct ReaderState {
    std::uint16_t currentArticle = 0;
    std::uint16_t lastPosition = 0;
    std::uint32_t flags = 0;
    FontSpec fontSpec;
    std::uint8_t searchString[kSearchStringSize] = {};
    std::uint32_t commentaryProportion = 12;
    // The split the bottom pane last showed at, for showing it again (a match found in it
    // while it is hidden); not stored, so a run that starts hidden shows it at half.
    std::uint32_t lastShownProportion = 12;
    std::uint16_t commentaryLastRow = 0;
    DeviceOptions options;
    BookmarkList bookmarks;
    // The View menu's options (app/view_options.h), under the desktop key.
    std::uint32_t colourChoice = 0;  // a ColourChoice
    bool capMeasure = true;

    // The main window and its panes.
    platform::WindowId mainWindow = platform::kNoWindow;
    bool hasMenuBar = false;
    std::int32_t menuBarHeight = 0;
    platform::Surface* surface = nullptr;  // the main window's, shared by both views
    view::TextViewPtr mainView;
    view::TextViewPtr bottomView;
    view::TextView* activeView = nullptr;  // none: the main view
    platform::WindowId mainScrollBar = platform::kNoWindow;
    platform::WindowId bottomScrollBar = platform::kNoWindow;
    platform::WindowId activeScrollBar = platform::kNoWindow;
    Rect bottomRect;
    Size lastClientSize;
    content::ConversionBuffer conversion;  // shared by every conversion for measuring and drawing
    // The three index icons, kept from start to shutdown.
    std::optional<platform::ResourceBytes> indexIcons[3];
    bool indexIconsLoaded = false;

    // Set once every stored value has been read: only then may the values be written back,
    // so a start that ends early (no memory) never writes a half-read state over the file.
    bool settingsLoaded = false;
    // Wheel turns not yet worth a row (in 120ths of a notch times rows a notch) or a text
    // size step, and the pane the rows are for.
    struct WheelRemainder {
        int rows = 0;
        int size = 0;
        const view::TextView* pane = nullptr;
    } wheel;
    // The character each pane keeps at its top through new layouts (main, bottom), with the
    // row and document it was last shown at: until the pane moves, a run of resizes goes back
    // to the same character instead of drifting to the start of whatever line held it.
    // From the start until the panes are laid out at the size they had at the last exit, a
    // pane that has not moved keeps its stored row instead (storedRow): that row was counted
    // in that layout, and the layouts a window passes through on its way there (the normal
    // size of a maximised window) would read another character at it.
    struct KeptPlace {
        std::uint16_t offset = 0;
        std::uint16_t row = 0;
        const std::uint8_t* document = nullptr;
        bool storedRow = false;
    } kept[2];
    // The panes' size when the rows were stored (0 × 0: not known).
    Size storedClientSize;

    // What the desktop adds to find one's way and to read for long: the status line, full
    // screen, the size chosen in the font dialog, a pane height dragged with the mouse, and
    // the places jumped from.
    struct Wayfinding {
        platform::WindowId statusLine = platform::kNoWindow;
        bool statusLineShown = true;
        bool sizeNotice = false;  // the status line names the text size until the next move
        bool fullScreen = false;
        std::int32_t chosenFontSize = 0;  // 0: the platform's default, as FontSize
        bool hasChosenFontSize = false;
        // The bottom pane's height as last dragged, in thousandths of both panes' height;
        // 0: the proportion's. The height it had when last hidden, to show it again.
        int commentaryPermille = 0;
        int lastShownPermille = 0;
        bool dragging = false;  // the divider is held
        bool overDivider = false;  // the pointer shows the splitter
        int dragGrab = 0;       // pixels from the divider's top to where it was grabbed
        std::vector<std::u16string> shownFields;  // what the status line shows now
    } way;
    PlaceHistory history;

    bool saveQueued = false;  // SaveReaderStateSoon's task waits
    bool shutDownDone = false;
    bool quitRequested = false;
    int exitCode = 0;

    // What a letter code conversion reads: the letter base and the Reverse bit in force.
    content::LetterOptions LetterOptions() const {
        return {fontSpec.fontAsciiBase, (flags & flags::kReverse) != 0};
    }
};

// The one instance.
ReaderState& Reader();
// Puts a fresh state in place of the current one (tests; a new run).
void ResetReader();

}  // namespace vaelo
