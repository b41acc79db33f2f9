#include "app/panes.h"

#include <algorithm>

#include "app/accessible_panes.h"
#include "app/article_loading.h"
#include "app/commands.h"
#include "app/desktop.h"
#include "app/reader_state.h"
#include "app/wayfinding.h"
#include "app/view_options.h"
#include "content/article_store.h"
#include "platform/modal.h"
#include "platform/platform.h"
#include "view/layout.h"
#include "view/paint.h"

namespace vaelo {
namespace {

constexpr const char* kResourceNotFound = "Resource not found";

int ScrollBarWidth() {
    auto* system = platform::Current().system;
    return system ? system->ScrollBarWidth() : 0;
}

int Gutter() { return static_cast<int>(Reader().options.surroundingGutter); }

int ReportMissing(platform::WindowId window) {
    return platform::ShowMessage(window, kResourceNotFound, std::string("Error"),
                                 platform::mb::kIconWarning | platform::mb::kOk);
}

// The stored article for the main pane. One that cannot be loaded gives way to the first page,
// with one message: the store's own for a damaged article, else "Resource not found". Until the
// stored article is in hand the reader stands on the first page, so a reader ended while a box
// is open saves a page that can be shown, not the one that failed at every start.
content::Document LoadStoredArticle(platform::WindowId window) {
    ReaderState& s = Reader();
    const std::uint16_t stored = s.currentArticle;
    const std::uint16_t storedRow = s.lastPosition, storedBottomRow = s.commentaryLastRow;
    s.currentArticle = content::kFirstArticle;
    s.lastPosition = 0;
    s.commentaryLastRow = 0;
    int status = 0;
    content::Document page = LoadArticleOrReport(stored, &status);
    if (page) {
        s.currentArticle = stored;
        s.lastPosition = storedRow;
        s.commentaryLastRow = storedBottomRow;
        return page;
    }
    if (s.shutDownDone) return {};
    if (status != content::LoadBufferError) ReportMissing(window);  // a damaged one had its own box
    if (s.shutDownDone || stored == content::kFirstArticle) return {};
    return LoadArticleOrReport(s.currentArticle);
}

// The letter options as the reader holds them at each use, so a change applies at once.
view::LetterSource ReaderLetters() {
    return [] { return Reader().LetterOptions(); };
}

// Sizes the bottom pane and both scroll bars, and gives the main pane's size.
Size Split(int w, int height) {
    ReaderState& s = Reader();
    const int g = Gutter();
    const int sb = ScrollBarWidth();
    const int T = s.mainView->top;
    const int b = BottomHeight(height);
    const int a = height - b;
    s.bottomRect.right = s.bottomRect.left + w - sb;
    s.bottomRect.bottom = T + height - g;
    s.bottomRect.top = T + a + 1;
    auto* windows = platform::Current().windows;
    if (s.bottomView) {
        s.bottomView->top = s.bottomRect.top + g / 2;
        // The text in a centred column; the pane's paper and frame stay the pane's width.
        const int column = TextColumnWidth(*s.bottomView, w - sb);
        s.bottomView->left = s.bottomRect.left + (w - sb - column) / 2;
        view::ResizeTextView(s.bottomView.get(), column, b - 1);
    }
    if (s.mainScrollBar) {
        const int x = s.bottomRect.right + g, y = T - g - 2;
        windows->Move(s.mainScrollBar, {x, y, x + sb, y + a + g}, true);
    }
    if (s.bottomScrollBar && s.bottomView) {
        const int x = s.bottomRect.right + g, y = s.bottomRect.top - 2;
        windows->Move(s.bottomScrollBar, {x, y, x + sb, y + s.bottomView->height + g + 2}, true);
    }
    return {w - sb, a - 2};
}

}  // namespace

bool IsProportionCode(std::uint32_t code) {
    switch (code) {
        case 1: case 12: case 13: case 14: case 23: case 34: return true;
    }
    return false;
}

int BottomHeight(int height) {
    const ReaderState& s = Reader();
    const std::uint32_t code = s.commentaryProportion;
    // A height dragged with the mouse holds until a proportion is chosen again.
    if (code != 1 && s.way.commentaryPermille != 0) return height * s.way.commentaryPermille / 1000;
    const int numerator = static_cast<int>(code / 10 % 10);
    const int denominator = static_cast<int>(code % 10);
    // Only the menu's codes reach here (the start-up replaces any other), but a zero
    // denominator must never divide.
    if (denominator == 0) return 0;
    return height * numerator / denominator;
}

void SetProportion(platform::WindowId window, std::uint32_t code) {
    ReaderState& s = Reader();
    if (code == s.commentaryProportion && s.way.commentaryPermille == 0) return;
    if (s.commentaryProportion != 1) {
        s.lastShownProportion = s.commentaryProportion;
        s.way.lastShownPermille = s.way.commentaryPermille;
    }
    s.commentaryProportion = code;
    s.way.commentaryPermille = 0;
    LayoutPanes(window, ReLayoutMarker);
    RequestRepaint(window, RepaintAfterSplit);
    CheckProportionMark(window);
}

void ShowBottomPaneAgain(platform::WindowId window) {
    ReaderState& s = Reader();
    if (s.commentaryProportion != 1) return;
    const int permille = s.way.lastShownPermille;
    SetProportion(window, s.lastShownProportion);
    if (permille != 0) SetCommentaryPermille(window, permille);
}

void SetCommentaryPermille(platform::WindowId window, int permille) {
    ReaderState& s = Reader();
    permille = std::clamp(permille, kSmallestPermille, kLargestPermille);
    if (s.commentaryProportion == 1 || permille == s.way.commentaryPermille) return;
    s.way.commentaryPermille = permille;
    LayoutPanes(window, ReLayoutMarker);
    RequestRepaint(window, RepaintAfterSplit);
    CheckProportionMark(window);
}

void CheckProportionMark(platform::WindowId window) {
    const ReaderState& s = Reader();
    if (!s.hasMenuBar) return;
    // A dragged height is none of the menu's proportions: no item is marked then.
    const unsigned marked = s.way.commentaryPermille != 0 ? 0 : command::kProportionBase + s.commentaryProportion;
    platform::Current().menus->CheckRadio(window, command::kProportionFirst, command::kProportionLast, marked);
}

int CreatePanes(platform::WindowId window) {
    ReaderState& s = Reader();
    auto& p = platform::Current();
    s.surface = p.windows->GetSurface(window);
    if (!s.surface) return 1;
    Rect pane = p.windows->ClientRect(window);
    if (s.options.usesShellMenuBar) pane.bottom -= s.menuBarHeight;
    else pane.top += s.menuBarHeight;
    const int g = Gutter();
    if (pane.bottom - pane.top > 2 * g) {
        pane.top += g;
        pane.bottom -= 2 * g;
    }
    if (pane.right - pane.left > 2 * g) {
        pane.left += g;
        pane.right -= 2 * g;
    }
    s.bottomRect.left = pane.left;
    s.bottomRect.right = pane.right;
    pane.bottom -= StatusLineHeight();
    CheckProportionMark(window);
    s.bottomView = view::CreateTextView(s.surface, &s.bottomRect, s.fontSpec, 100, ReaderLetters(), &s.conversion);
    if (s.bottomView) {
        s.bottomScrollBar = p.windows->CreateScrollBar(window, s.bottomRect.right, s.bottomRect.top, u"Commentary");
        s.mainScrollBar = p.windows->CreateScrollBar(window, s.bottomRect.right, s.bottomRect.top, u"Page");
        s.activeScrollBar = s.mainScrollBar;
    }
    s.mainView = view::CreateTextView(s.surface, &pane, s.fontSpec, 100, ReaderLetters(), &s.conversion);
    if (!s.mainView) return 1;
    content::Document page = LoadStoredArticle(window);
    // A box may have been open above: when the reader was ended meanwhile, the views are gone.
    if (s.shutDownDone || !page) return 0;
    view::LayoutDocument(s.mainView.get(), std::move(page), false);
    s.mainView->topRow = s.lastPosition;
    if (s.bottomView) {
        LoadCommentary(window);
        if (s.shutDownDone || !s.bottomView) return 0;
        s.bottomView->topRow = s.commentaryLastRow;
    }
    KeepStoredRows();
    UpdateScrollBars();
    return 0;
}

void LayoutPanes(platform::WindowId, std::uint32_t size) {
    ReaderState& s = Reader();
    int width, height;
    if (size == ReLayoutMarker) {
        width = s.lastClientSize.cx;
        height = s.lastClientSize.cy;
    } else {
        width = static_cast<int>(size & 0xFFFF);
        height = static_cast<int>(size >> 16);
        s.lastClientSize = {width, height};
    }
    const int g = Gutter();
    const int w = width > 2 * g ? width - 2 * g : width;
    const int h = height > 2 * g ? height - 2 * g : height;
    if (!s.mainView) return;
    PlaceStatusLine(width, height);
    const Size main = Split(w, h - s.menuBarHeight - StatusLineHeight());
    const int column = TextColumnWidth(*s.mainView, main.cx);
    s.mainView->left = s.bottomRect.left + (main.cx - column) / 2;
    view::ResizeTextView(s.mainView.get(), column, main.cy);
    UpdateScrollBars();
}

void DrawBottomPane(platform::Surface& dc) {
    ReaderState& s = Reader();
    if (!s.bottomView) return;
    const int g = Gutter();
    const Rect& r = s.bottomRect;
    const view::ColourSet& colours = *s.bottomView->colours;
    platform::SurfaceObject pen(dc, dc.CreatePen(colours.commentaryPaper));
    platform::SurfaceObject brush(dc, dc.CreateSolidBrush(colours.commentaryPaper));
    if (pen && brush) {
        platform::SelectScope keepBrush(dc, brush.Get());
        {
            platform::SelectScope keepPen(dc, pen.Get());
            dc.DrawRectangle({r.left - g, r.top - 2, r.right + g, r.bottom + 2 * g});
        }
        platform::SurfaceObject red(dc, dc.CreatePen(colours.separator));
        if (red) {
            platform::SelectScope keepPen(dc, red.Get());
            dc.DrawRectangle({r.left - g, r.top - 3, r.right + ScrollBarWidth() + g, r.top - 2});
        }
    }
    const auto mode = dc.SetBackgroundMode(platform::BackgroundMode::Transparent);
    view::PaintView(s.bottomView.get(), false);
    dc.SetBackgroundMode(mode);
}

void PaintPanes(platform::Surface* surface, platform::WindowId window, unsigned bits) {
    ReaderState& s = Reader();
    if (!surface) surface = s.surface ? s.surface : platform::Current().windows->GetSurface(window);
    if (!surface) return;
    if ((bits & RepaintMain) && s.mainView) {
        if (bits & RepaintErase) ClearBesideColumn(*surface);
        view::PaintView(s.mainView.get(), (bits & RepaintErase) != 0);
        DrawBookmarkMark();
    }
    if (bits & RepaintBottom) DrawBottomPane(*surface);
    DrawActiveMark();
    PublishPanes(window);
}

void RequestRepaint(platform::WindowId window, unsigned bits) {
    ReaderState& s = Reader();
    if (window == platform::kNoWindow) window = s.mainWindow;
    PaintPanes(s.surface, window, bits);
    UpdateScrollBars();
}

namespace {

// The bar shows the active view's range and place.
void ShowPlace(platform::WindowId bar) {
    ReaderState& s = Reader();
    UpdateStatusLine();  // the status line follows every move the bars follow
    if ((s.flags & flags::kScrollBarsLive) == 0 || bar == platform::kNoWindow) return;
    view::TextView* v = s.activeView ? s.activeView : s.mainView.get();
    if (!v) return;
    auto* windows = platform::Current().windows;
    windows->SetScrollRange(bar, 0, v->maxTopRow, true);
    windows->SetScrollPosition(bar, v->topRow, true);
}

}  // namespace

void UpdateScrollBar(platform::WindowId bar) {
    ShowPlace(bar);
    // Every scroll ends here, also one that painted on the view alone (a tap).
    PublishPanes(Reader().mainWindow);
}

void UpdateScrollBars() {
    ReaderState& s = Reader();
    view::TextView* remembered = s.activeView;
    s.activeView = s.mainView.get();
    ShowPlace(s.mainScrollBar);
    if (s.bottomView) {
        s.activeView = s.bottomView.get();
        ShowPlace(s.bottomScrollBar);
    }
    s.activeView = remembered;
    UpdateStatusLine();
    // Told once the pane the keys act on is the active one again.
    PublishPanes(s.mainWindow);
}

int LoadCommentary(platform::WindowId window) {
    ReaderState& s = Reader();
    content::Document commentary = LoadArticleOrReport(s.currentArticle + 1);
    if (!commentary) return ReportMissing(window);
    if (!s.bottomView) return 0;
    view::LayoutDocument(s.bottomView.get(), std::move(commentary), true);
    s.bottomView->topRow = 0;
    return 0;
}

}  // namespace vaelo
