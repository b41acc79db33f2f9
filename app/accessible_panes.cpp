/*
 * Publishes the main pane and, while it shows, the bottom pane to the platform's accessibility
 * role. Each is published as named text with its rectangle, its line starts, a reading position
 * and a callback that boxes a character. Each slot caches its last read text in gPublished and
 * reads the pane again only when its document, line count, width or font key changes. The
 * republish callback that ListenForTools sets runs PublishPanes. WithdrawPanes empties the cache,
 * drops that callback and takes both slots back from the window.
 */
#include "app/accessible_panes.h"

#include <memory>

#include "app/reader_state.h"
#include "clipboard/pane_text.h"
#include "platform/optional.h"
#include "platform/platform.h"

namespace vaelo {
namespace {

constexpr int kMainSlot = 0;
constexpr int kBottomSlot = 1;

// Shown only with a view, a proportion other than 1 (no bottom pane), a non-empty rectangle and a
// positive height; otherwise PublishPanes withdraws the bottom slot.
bool BottomShown() {
    const ReaderState& s = Reader();
    return s.bottomView && s.commentaryProportion != 1 && !s.bottomRect.Empty() &&
           s.bottomView->height > 0;
}

// What each slot last published: its text stays readable to the box callback until the next.
struct Published {
    std::shared_ptr<const clipboard::PaneText> pane;
    const std::uint8_t* document = nullptr;
    std::uint16_t lineCount = 0;
    std::int32_t width = 0;
    std::uint8_t fontKey = 0;
};
// Indexed by kMainSlot and kBottomSlot; the shared_ptr keeps a read text alive for character-box
// callbacks already handed out, even after a new read replaces it here.
Published gPublished[2];

void Publish(platform::Accessibility& accessibility, platform::WindowId window, int slot,
             view::TextView& pane, const char16_t* name) {
    const ReaderState& s = Reader();
    Published& last = gPublished[slot];
    // A scroll keeps the text: only a new document or layout reads it again.
    const std::uint8_t fontKey =
        static_cast<std::uint8_t>(s.fontSpec.fontSize ^ s.fontSpec.fontAsciiBase);
    // topRow is not part of this test, so after a scroll the cached text is reused and only the
    // reading position below is worked out again.
    if (!last.pane || last.document != pane.document.data() || last.lineCount != pane.lineCount ||
        last.width != pane.width || last.fontKey != fontKey) {
        last.pane = std::make_shared<const clipboard::PaneText>(
            clipboard::ReadPaneText(pane, s.LetterOptions()));
        last.document = pane.document.data();
        last.lineCount = pane.lineCount;
        last.width = pane.width;
        last.fontKey = fontKey;
    }
    platform::AccessibleText text;
    text.name = name;
    text.rect = {pane.left, pane.top, pane.left + pane.width, pane.top + pane.height};
    text.text = last.pane->text;
    text.lineStarts.reserve(last.pane->lines.size());
    for (const clipboard::PaneLine& line : last.pane->lines) text.lineStarts.push_back(line.start);
    text.readingPosition = clipboard::ReadingPosition(pane, *last.pane);
    // The caret is reported as an empty selection at the reading position.
    text.selectionStart = text.selectionEnd = text.readingPosition;
    // The pane marked active counts, or the main pane when none is marked.
    text.active = (s.activeView ? s.activeView : s.mainView.get()) == &pane;
    // The pane is captured by pointer, so the callback relies on the view staying alive until
    // WithdrawPanes takes the slots back.
    text.characterBox = [view = &pane, read = last.pane](int offset) {
        return clipboard::PaneCharacterBox(*view, *read, offset);
    };
    accessibility.PublishText(window, slot, text);
}

}  // namespace

void ListenForTools() {
    // Registers nothing without an accessibility role; kNoWindow makes PublishPanes use the
    // reader's main window.
    if (platform::Accessibility* accessibility = platform::Current().accessibility)
        accessibility->SetRepublish([] { PublishPanes(platform::kNoWindow); });
}

void PublishPanes(platform::WindowId window) {
    platform::Accessibility* accessibility = platform::ListeningAccessibility();
    if (!accessibility) return;
    ReaderState& s = Reader();
    if (window == platform::kNoWindow) window = s.mainWindow;
    // Nothing is published before a main window exists or once shutdown has run.
    if (window == platform::kNoWindow || s.shutDownDone) return;
    if (s.mainView) Publish(*accessibility, window, kMainSlot, *s.mainView, u"Page");
    if (BottomShown())
        Publish(*accessibility, window, kBottomSlot, *s.bottomView, u"Commentary");
    else
        accessibility->WithdrawText(window, kBottomSlot);
}

void WithdrawPanes(platform::WindowId window) {
    // Emptied even without an accessibility role, so the next publish reads both panes again.
    for (Published& last : gPublished) last = {};
    platform::Accessibility* accessibility = platform::Current().accessibility;
    if (!accessibility) return;
    accessibility->SetRepublish(nullptr);
    if (window == platform::kNoWindow) return;
    accessibility->WithdrawText(window, kMainSlot);
    accessibility->WithdrawText(window, kBottomSlot);
}

}  // namespace vaelo
