/*
 * Handles the reader's wayfinding: the status line and its fields, full screen, a kept text size,
 * the commentary height, the history of places, and the mark on a bookmarked page. LoadWayfinding
 * and SaveWayfinding move the stored ones between the reader state and the desktop values.
 * UpdateStatusLine rebuilds the fields and sends them only when they changed. A size notice is
 * tied to the place where it was given. Places are held as each pane's top character, so going
 * back shows the same text at the top.
 */
#include "app/wayfinding.h"

#include <algorithm>
#include <string>

#include "app/commands.h"
#include "app/desktop.h"
#include "app/font_choice.h"
#include "app/main_window.h"
#include "app/panes.h"
#include "app/reader_state.h"
#include "app/settings.h"
#include "bookmarks/bookmark_list.h"
#include "content/article_store.h"
#include "content/document.h"
#include "content/letter_code.h"
#include "content/ltr_runs.h"
#include "platform/platform.h"
#include "view/font_spec.h"
#include "view/scroll.h"

namespace vaelo {
namespace {

constexpr const char* kStatusLineValue = "StatusLine";
constexpr const char* kFullScreenValue = "FullScreen";
constexpr const char* kChosenSizeValue = "ChosenFontSize";
constexpr const char* kCommentaryHeightValue = "CommentaryHeight";

// The ribbon that marks a bookmarked page.
constexpr Color kBookmarkMarkColor = 0x003C3CDC;
constexpr int kMarkWidth = 8;

// Widens each byte to one UTF-16 unit, which gives the right text only for ASCII; the strings
// built here hold only digits, letters, spaces and the percent sign.
std::u16string Ascii(const std::string& text) { return {text.begin(), text.end()}; }

// Where the size notice was given: it stays until the reader moves from here.
struct SizeNoticePlace {
    std::uint16_t article = 0;
    std::uint16_t mainRow = 0;
    std::uint16_t bottomRow = 0;
    friend bool operator==(const SizeNoticePlace&, const SizeNoticePlace&) = default;
};
SizeNoticePlace g_noticeAt;

SizeNoticePlace NoticePlaceNow() {
    const ReaderState& s = Reader();
    return {s.currentArticle, s.mainView ? s.mainView->topRow : std::uint16_t{0},
            s.bottomView ? s.bottomView->topRow : std::uint16_t{0}};
}

std::uint16_t TopOffset(const view::TextView* v) {
    if (!v) return 0;
    return TopCharacter(*v).value_or(0);
}

}  // namespace

void LoadWayfinding() {
    ReaderState& s = Reader();
    s.way.statusLineShown = ReadDesktopNumber(kStatusLineValue).value_or(1) != 0;
    s.way.fullScreen = ReadDesktopNumber(kFullScreenValue).value_or(0) != 0;
    // No size chosen yet: the size in force before the first step is the one to return to.
    const auto chosen = ReadDesktopNumber(kChosenSizeValue);
    // A stored size outside the usable bounds counts as none chosen, so the first size step
    // records the size in force.
    s.way.hasChosenFontSize = chosen && IsUsableFontSize(*chosen);
    s.way.chosenFontSize = s.way.hasChosenFontSize ? *chosen : 0;
    // A height in thousandths that leaves each pane some room; anything else is no height.
    const std::int32_t permille = ReadDesktopNumber(kCommentaryHeightValue).value_or(0);
    s.way.commentaryPermille = (permille >= kSmallestPermille && permille <= kLargestPermille) ? permille : 0;
}

void SaveWayfinding() {
    const ReaderState& s = Reader();
    // A value still at what a missing one means is written only over one stored before: the
    // settings file of a reader that never used these stays as it was.
    const auto write = [](const char* name, std::int32_t n, std::int32_t meansMissing) {
        if (n != meansMissing || ReadDesktopNumber(name)) WriteDesktopNumber(name, n);
    };
    write(kStatusLineValue, s.way.statusLineShown ? 1 : 0, 1);
    write(kFullScreenValue, s.way.fullScreen ? 1 : 0, 0);
    // The chosen size has no value that means missing: once held, it is written every time.
    if (s.way.hasChosenFontSize) WriteDesktopNumber(kChosenSizeValue, s.way.chosenFontSize);
    write(kCommentaryHeightValue, s.way.commentaryPermille, 0);
}

void CreateStatusLine(platform::WindowId window) {
    ReaderState& s = Reader();
    auto* windows = platform::Current().windows;
    s.way.statusLine = windows->CreateStatusLine(window);
    // Emptied so the first UpdateStatusLine after creation sends its fields, whatever they are.
    s.way.shownFields.clear();
    if (s.way.statusLine != platform::kNoWindow && !s.way.statusLineShown)
        windows->SetVisible(s.way.statusLine, false);
}

int StatusLineHeight() {
    const ReaderState& s = Reader();
    if (s.way.statusLine == platform::kNoWindow || !s.way.statusLineShown) return 0;
    return std::max(0, platform::Current().windows->StatusLineHeight());
}

void PlaceStatusLine(int width, int height) {
    const ReaderState& s = Reader();
    const int h = StatusLineHeight();
    if (h == 0) return;
    // Above a menu bar that stands at the bottom, else along the bottom edge.
    const int bottom = height - (s.options.usesShellMenuBar ? s.menuBarHeight : 0);
    platform::Current().windows->Move(s.way.statusLine, {0, bottom - h, width, bottom}, true);
}

std::u16string ReadingOrderText(const std::uint8_t* stored, std::size_t length) {
    if (!stored || length == 0) return {};
    // Turned around (brackets mirrored) by the conversion, its numbers and Latin words turned
    // back, as a copy to the clipboard does.
    platform::HeapArray<char16_t> owned;
    const char16_t* text = content::ConvertLetterCode(stored, nullptr, static_cast<int>(length),
                                                      content::LetterOptions{content::kBaseUnicode, true}, &owned);
    if (!text) return {};
    std::u16string out(text);
    // Left-to-right runs are restored only when the conversion gave one unit per stored byte,
    // since both texts go to the restorer with a single count.
    if (out.size() == length) content::RestoreLeftToRightRuns(stored, out.data(), static_cast<int>(out.size()));
    return out;
}

std::u16string PageTitle() {
    const ReaderState& s = Reader();
    if (!s.mainView || !s.mainView->document) return {};
    const content::Document& doc = s.mainView->document;
    const content::TitleRecords titles = content::FindTitleRecords(doc.data(), doc.length);
    // The first title record when present, else the second; a missing title or one with no text
    // gives an empty string.
    const auto& first = titles.first ? titles.first : titles.second;
    if (!first || first->textLength == 0) return {};
    std::u16string title = ReadingOrderText(doc.data() + first->textOffset, first->textLength);
    while (!title.empty() && title.back() == u' ') title.pop_back();
    while (!title.empty() && title.front() == u' ') title.erase(0, 1);
    return title;
}

std::vector<std::u16string> StatusFields() {
    const ReaderState& s = Reader();
    std::vector<std::u16string> fields;
    const int pages = content::kLastArticle / 2;
    // Worked: articles 5 and 6 both give (n + 1) / 2 = page 3. The clamp keeps any article number
    // between page 1 and the page count.
    const int page = std::clamp((s.currentArticle + 1) / 2, 1, pages);
    fields.push_back(Ascii("page " + std::to_string(page) + " of " + std::to_string(pages)));
    // How far down: the share of the page's rows down to the pane's last one.
    int percent = 100;
    if (s.mainView && s.mainView->rowCount > 0) {
        const int seen = s.mainView->topRow + std::max(0, static_cast<int>(s.mainView->paintedRows));
        // Worked: top row 40, with 20 rows painted out of 120, gives 60 × 100 / 120 = 50%. With no
        // view or no rows the value stays at 100, and painting past the last row is held at 100.
        percent = std::clamp(seen * 100 / s.mainView->rowCount, 0, 100);
    }
    fields.push_back(Ascii(std::to_string(percent) + "%"));
    if (s.way.sizeNotice) {
        // Size 0 is shown as kDefaultTextSize, and a negative size by its magnitude.
        const std::int32_t size = s.fontSpec.fontSize == 0 ? kDefaultTextSize : std::abs(s.fontSpec.fontSize);
        fields.push_back(Ascii("text size " + std::to_string(size) + " px"));
    }
    fields.push_back(PageTitle());
    return fields;
}

void UpdateStatusLine() {
    ReaderState& s = Reader();
    if (s.way.statusLine == platform::kNoWindow || !s.way.statusLineShown || s.shutDownDone) return;
    // The notice is dropped before the fields are built once the article or either pane's top row
    // differs from where it was given.
    if (s.way.sizeNotice && NoticePlaceNow() != g_noticeAt) s.way.sizeNotice = false;
    std::vector<std::u16string> fields = StatusFields();
    if (fields == s.way.shownFields) return;
    platform::Current().windows->SetStatusFields(s.way.statusLine, fields);
    s.way.shownFields = std::move(fields);
}

void NoticeTextSize() {
    Reader().way.sizeNotice = true;
    // Recorded before the update, so the update that follows keeps the notice rather than dropping
    // it.
    g_noticeAt = NoticePlaceNow();
    UpdateStatusLine();
}

Place CurrentPlace() {
    const ReaderState& s = Reader();
    Place p;
    p.article = s.currentArticle;
    p.mainOffset = TopOffset(s.mainView.get());
    p.bottomOffset = TopOffset(s.bottomView.get());
    p.bottomActive = s.activeView && s.activeView == s.bottomView.get();
    return p;
}

void RememberPlaceBeforeJump() {
    ReaderState& s = Reader();
    if (!s.mainView || s.currentArticle == 0) return;
    s.history.Jumped(CurrentPlace());
}

void GoToPlace(platform::WindowId window, const Place& place) {
    ReaderState& s = Reader();
    if (!s.mainView) return;
    if (place.article != s.currentArticle && SwitchArticle(window, place.article) != 0) return;
    // Checked again after the switch, which may have ended the program or left no main view.
    if (s.shutDownDone || !s.mainView) return;
    ShowAtTop(*s.mainView, place.mainOffset);
    if (s.bottomView) ShowAtTop(*s.bottomView, place.bottomOffset);
    s.activeView = place.bottomActive && s.bottomView ? s.bottomView.get() : s.mainView.get();
    s.activeScrollBar = s.activeView == s.bottomView.get() ? s.bottomScrollBar : s.mainScrollBar;
    // Both panes' marks are set to 0 to 0, so nothing marked before the jump stays marked.
    s.mainView->markStart = s.mainView->markEnd = 0;
    if (s.bottomView) s.bottomView->markStart = s.bottomView->markEnd = 0;
    RequestRepaint(window, RepaintAll);
    // Saved at once, so the place reached survives a reader that is killed later.
    SaveReaderState();
}

int BackCommand(platform::WindowId window, unsigned id) {
    ReaderState& s = Reader();
    if (!s.mainView) return 0;
    const Place here = CurrentPlace();
    // The current place goes in with the request; when the history gives nothing back, nothing
    // moves.
    const auto there = id == command::kForward ? s.history.Forward(here) : s.history.Back(here);
    if (there) GoToPlace(window, *there);
    return 0;
}

void DrawBookmarkMark() {
    ReaderState& s = Reader();
    const view::TextView* v = s.mainView.get();
    // Drawn only when the main pane shows its first row, where the title is, and only for a
    // bookmarked article.
    if (!s.surface || !v || !v->lines || v->lineCount == 0 || v->topRow != 0) return;
    if (!IsBookmarked(s.bookmarks, s.currentArticle)) return;
    const view::ViewLine& first = v->lines[0];
    const int height = std::clamp(static_cast<int>(first.height) - 4, 8, 18);
    // Beside the title's start (its right end, as the page reads), else before its end, else
    // in the pane's corner.
    int x = first.x + first.width + kMarkWidth;
    // Worked: with the pane from 0 to 800 and the title line from 500 to 790, x = 798 leaves no
    // room for 8 more, so x = 500 − 16 = 484. Only if that falls left of the pane does the mark go
    // to 792, the right corner.
    if (x + kMarkWidth > v->left + v->width) x = first.x - 2 * kMarkWidth;
    if (x < v->left) x = v->left + v->width - kMarkWidth;
    const int y = v->top + std::max(0, (static_cast<int>(first.height) - height) / 2);
    platform::Surface& dc = *s.surface;
    platform::SurfaceObject ribbon(dc, dc.CreateSolidBrush(kBookmarkMarkColor));
    platform::SurfaceObject paper(dc, dc.CreateSolidBrush(v->colours->paper));  // the notch shows the page
    if (!ribbon || !paper) return;
    // The ribbon is filled first; the notch then paints paper over its last three rows, 6, 4 and 2
    // pixels wide from the bottom up, centred, which makes a V.
    dc.FillRect({x, y, x + kMarkWidth, y + height}, ribbon.Get());
    // A notch cut into its lower end makes it a ribbon, not a block.
    for (int j = 0; j < 3; ++j)
        dc.FillRect({x + 1 + j, y + height - 1 - j, x + kMarkWidth - 1 - j, y + height - j}, paper.Get());
}

int StatusLineCommand(platform::WindowId window, unsigned) {
    ReaderState& s = Reader();
    s.way.statusLineShown = !s.way.statusLineShown;
    if (s.way.statusLine != platform::kNoWindow) {
        platform::Current().windows->SetVisible(s.way.statusLine, s.way.statusLineShown);
        // Emptied so the line, once shown again, gets its fields on the next update even when they
        // match those sent before.
        s.way.shownFields.clear();
        PlaceKeeper keep;
        LayoutPanes(window, ReLayoutMarker);
    }
    RequestRepaint(window, RepaintAll);
    RefreshViewChecks(window);
    return 0;
}

int FullScreenCommand(platform::WindowId window, unsigned) {
    ReaderState& s = Reader();
    auto* windows = platform::Current().windows;
    // The new state is the opposite of what the window reports, not of the stored flag, so the
    // toggle follows what is on the screen.
    s.way.fullScreen = !windows->IsFullScreen(window);
    windows->SetFullScreen(window, s.way.fullScreen);
    RefreshViewChecks(window);
    return 0;
}

void RestoreFullScreen(platform::WindowId window) {
    if (Reader().way.fullScreen) platform::Current().windows->SetFullScreen(window, true);
}

void RefreshViewChecks(platform::WindowId window) {
    const ReaderState& s = Reader();
    auto* menus = platform::Current().menus;
    if (!menus || !s.hasMenuBar) return;
    menus->SetCheck(window, command::kStatusLine, s.way.statusLineShown);
    menus->SetCheck(window, command::kFullScreen, s.way.fullScreen);
}

void KeepChosenTextSize() {
    ReaderState& s = Reader();
    s.way.chosenFontSize = s.fontSpec.fontSize;
    s.way.hasChosenFontSize = true;
}

void KeepSizeBeforeFirstStep() {
    // Only the first step records the size, so the size to return to is the one in force before
    // any stepping.
    if (!Reader().way.hasChosenFontSize) KeepChosenTextSize();
}

int ChosenTextSizeCommand(platform::WindowId window, unsigned) {
    ReaderState& s = Reader();
    if (s.way.hasChosenFontSize && s.fontSpec.fontSize != s.way.chosenFontSize) {
        s.fontSpec.fontSize = s.way.chosenFontSize;
        ApplyFontSpec(window);  // each pane keeps the character on its top line
    }
    NoticeTextSize();
    return 0;
}

}  // namespace vaelo
