#include "app/main_window.h"

#include <cstdlib>

#include "app/accessible_panes.h"
#include "app/article_loading.h"
#include "app/commands.h"
#include "app/desktop.h"
#include "app/divider.h"
#include "app/menu_bar.h"
#include "app/panes.h"
#include "app/settings.h"
#include "app/reader_state.h"
#include "app/view_options.h"
#include "app/search_commands.h"
#include "app/selection_input.h"
#include "app/wayfinding.h"
#include "bookmarks/bookmark_list.h"
#include "content/article_store.h"
#include "platform/platform.h"
#include "view/layout.h"
#include "view/scroll.h"

namespace vaelo {
namespace {

view::TextView* KeyView() {
    ReaderState& s = Reader();
    // A hidden bottom pane is no pane to scroll: the keys go to the main pane then.
    if (s.activeView == s.bottomView.get() && s.commentaryProportion == 1) return s.mainView.get();
    return s.activeView ? s.activeView : s.mainView.get();
}

// Half a page for the modes 2 and 4 of a page-mode field, else a page less one row.
int PageRows(const view::TextView& v, std::uint32_t mode) {
    return (mode == 2 || mode == 4) ? v.paintedRows / 2 : v.paintedRows - 1;
}

std::intptr_t OnKey(platform::WindowId window, std::uintptr_t value) {
    ReaderState& s = Reader();
    // A key of the command table runs its command as the menu item does, through the window's
    // own command message; the pane's keys below count with or without modifiers.
    if (const CommandRow* row = CommandForKey(value)) {
        platform::Current().windows->Send(window, platform::msg::kCommand, row->id, 0);
        return 0;
    }
    const unsigned key = static_cast<unsigned>(value & platform::kKeyCodeMask);
    view::TextView* v = KeyView();
    if (!v) return 1;
    const std::uint32_t mode = (s.flags & flags::kKeyPageModeMask) >> flags::kKeyPageModeShift;
    const int page = PageRows(*v, mode);
    int rows;
    switch (key) {
        case platform::key::kPageUp: rows = -page; break;
        case platform::key::kPageDown: rows = page; break;
        case platform::key::kEnd: rows = v->maxTopRow != 0 ? v->maxTopRow : page; break;
        case platform::key::kHome: rows = -(v->topRow != 0 ? v->topRow : page); break;
        case platform::key::kUp: rows = -1; break;
        case platform::key::kDown: rows = 1; break;
        default: return 1;
    }
    if (view::ScrollView(v, rows, false, true) == view::ViewResult::Moved)
        RequestRepaint(window, v == s.mainView.get() ? RepaintMainErased : RepaintBottomErased);
    UpdateScrollBar(s.activeScrollBar);
    return 0;
}

std::intptr_t OnScroll(platform::WindowId window, unsigned message, std::uintptr_t value, std::intptr_t extra) {
    ReaderState& s = Reader();
    const auto bar = static_cast<platform::WindowId>(extra);
    unsigned bits;
    if (bar == s.bottomScrollBar && s.bottomView) {
        s.activeScrollBar = s.bottomScrollBar;
        s.activeView = s.bottomView.get();
        bits = RepaintBothPanes;
    } else {
        s.activeScrollBar = s.mainScrollBar;
        s.activeView = s.mainView.get();
        bits = RepaintMainErased;
    }
    view::TextView* v = s.activeView;
    int rows = 0;
    if (v) {
        switch (value & 0xFFFF) {
            case platform::scroll::kLineUp: rows = -1; break;
            case platform::scroll::kLineDown: rows = 1; break;
            case platform::scroll::kPageUp: rows = 1 - v->paintedRows; break;
            case platform::scroll::kPageDown: rows = v->paintedRows - 1; break;
            case platform::scroll::kThumbPosition:
            case platform::scroll::kThumbTrack:
                rows = static_cast<std::int16_t>((value >> 16) & 0xFFFF) - v->topRow;
                break;
            case platform::scroll::kTop: rows = -v->topRow; break;
            case platform::scroll::kBottom: rows = 1; break;
        }
    }
    if (rows != 0 && view::ScrollView(v, rows, false, true) == view::ViewResult::Moved)
        RequestRepaint(window, bits);
    const std::intptr_t result = platform::Current().windows->DefaultHandling(window, message, value, extra);
    if (rows != 0) UpdateScrollBar(s.activeScrollBar);
    return result;
}

}  // namespace

std::intptr_t MainWindowProc(platform::WindowId window, unsigned message, std::uintptr_t value,
                             std::intptr_t extra) {
    ReaderState& s = Reader();
    auto& p = platform::Current();
    switch (message) {
        case platform::msg::kCreate:
            s.mainWindow = window;
            CreateMenuBar(window);
            CreateStatusLine(window);  // before the panes: they take the room above it
            CreatePanes(window);
            ListenForTools();
            ApplyViewOptionsAtStart(window);
            SetReverseCheck(window, true);
            RefreshBookmarkCheck(window, true);
            RefreshViewChecks(window);
            return 0;
        case platform::msg::kDestroy:
            WithdrawPanes(window);
            if (s.mainView) s.surface = nullptr;  // the views die in ShutDown; the surface is the window's
            if (s.hasMenuBar && p.menus) p.menus->DestroyMenuBar(window);
            s.hasMenuBar = false;
            ShutDown();
            return 0;
        case platform::msg::kSize: {
            PlaceKeeper keep;  // the character at the top of each pane stays there
            LayoutPanes(window, static_cast<std::uint32_t>(value));
            return 0;
        }
        case platform::msg::kActivate:
            // Leaving the window (switching away, minimising): save, as the display or the
            // session may go before the reader hears of it again.
            if ((value & 0xFFFF) == 0) SaveReaderState();
            if (s.options.ignoreActivate) return p.windows->DefaultHandling(window, message, value, extra);
            // Being activated: full screen hides the desktop's panels again. There is no input
            // panel button on a desktop to hide otherwise.
            if ((value & 0xFFFF) != 0 && s.options.fullScreen) p.windows->SetFullScreen(window, true);
            return 0;
        case platform::msg::kPaint:
            PaintPanes(nullptr, window, RepaintAll);
            return 0;
        case platform::msg::kEndSession:
            SaveReaderState();
            return 0;
        case platform::msg::kSettingChange:
            FollowDesktopColours(window);
            return 0;
        case platform::msg::kKeyDown:
            return OnKey(window, value);
        case platform::msg::kCommand:
            if (HandleCommand(window, value) == 1) return p.windows->DefaultHandling(window, message, value, extra);
            return 0;
        case platform::msg::kVScroll: {
            const std::intptr_t result = OnScroll(window, message, value, extra);
            DrawActiveMark();  // the bar's pane is the active one now
            return result;
        }
        case platform::msg::kPenDown:
            if (DividerPress(window, platform::PointX(extra), platform::PointY(extra))) return 0;
            PanePress(window, platform::PointX(extra), platform::PointY(extra), platform::ClickCount(value),
                      value & (platform::kKeyShift | platform::kKeyControl | platform::kKeyAlt));
            DrawActiveMark();
            return 0;
        case platform::msg::kPenMove:
            if (DividerMove(window, value, platform::PointX(extra), platform::PointY(extra))) {
                ForgetPointerShape();
                return 0;
            }
            PaneMove(window, platform::PointX(extra), platform::PointY(extra), (value & platform::kPenButtonHeld) != 0);
            return 0;
        case platform::msg::kPenUp:
            if (DividerRelease(window, platform::PointX(extra), platform::PointY(extra))) return 0;
            PaneRelease(window, platform::PointX(extra), platform::PointY(extra));
            DrawActiveMark();
            return 0;
        case platform::msg::kMouseWheel:
            OnWheel(window, value, extra);
            DrawActiveMark();
            return 0;
        case platform::msg::kMemoryShortage:
            p.windows->Destroy(window);
            return 0;
    }
    return p.windows->DefaultHandling(window, message, value, extra);
}

int HandleCommand(platform::WindowId window, std::uintptr_t value) {
    const unsigned id = static_cast<unsigned>(value & 0xFFFF);
    const CommandRoute* route = FindCommand(id);
    return route ? route->run(window, id) : 1;
}

int SwitchArticle(platform::WindowId window, std::uint32_t article) {
    ReaderState& s = Reader();
    // The article is loaded before it becomes current: a reader ended while the store's box
    // about a damaged article is open saves the page the user is reading, not that one.
    const auto wanted = static_cast<std::uint16_t>(article);
    const std::uint16_t target = (article == ReloadMarker || wanted == 0) ? s.currentArticle : wanted;
    content::Document page = LoadArticleOrReport(target);
    if (!page || !s.mainView || s.shutDownDone) return 1;
    if (article != ReloadMarker) SetCurrentArticle(target);
    view::LayoutDocument(s.mainView.get(), std::move(page), true);
    s.mainView->topRow = 0;
    if (article != ReloadMarker) LoadCommentary(window);
    if (s.shutDownDone) return 0;
    RequestRepaint(window, RepaintAll);
    RefreshBookmarkCheck(window, true);
    // Written at each article change, in case the end comes unannounced; once the new page is
    // on the screen, which the writing would only hold up.
    SaveReaderStateSoon();
    UpdateTitle(window);
    return 0;
}

void StepArticle(platform::WindowId window, int delta) {
    int n = Reader().currentArticle + delta;
    if (n > content::kLastArticle) n = 1;
    if (n < 1) n = content::kLastArticle - 1;
    SwitchArticle(window, static_cast<std::uint32_t>(n));
}

void NextArticle(platform::WindowId window) { StepArticle(window, 2); }
void PreviousArticle(platform::WindowId window) { StepArticle(window, -2); }

bool HitPane(const view::TextView& v, int x, int y) {
    const int g = static_cast<int>(Reader().options.surroundingGutter);
    return v.left - g <= x && x <= v.left + v.width + g && v.top - g <= y && y <= v.top + v.height;
}

int TapPage(platform::WindowId, view::TextView* v, int x, int y, bool repaintNow) {
    ReaderState& s = Reader();
    if (!v || !HitPane(*v, x, y)) return 0;
    s.activeView = v;
    s.activeScrollBar = v == s.bottomView.get() ? s.bottomScrollBar : s.mainScrollBar;
    if ((s.flags & flags::kTapPaging) == 0) return 0;
    int c, middle;
    if (s.flags & flags::kTapSplitVertical) {
        c = y;
        middle = v->top + v->height / 2;
    } else {
        c = x;
        middle = v->left + v->width / 2;
    }
    const std::uint32_t mode = (s.flags & flags::kTapPageModeMask) >> flags::kTapPageModeShift;
    const int page = std::abs(PageRows(*v, mode));
    view::ScrollView(v, c < middle ? -page : page, repaintNow, true);
    UpdateScrollBar(s.activeScrollBar);
    return 1;
}

int SetMenuCheck(platform::WindowId window, bool set, unsigned command, int state) {
    auto* menus = platform::Current().menus;
    const bool hasMenu = menus && Reader().hasMenuBar;
    bool on;
    if (set) {
        on = state != 0;
    } else {
        // Toggle: the menu holds the mark. Without a menu there is none to read.
        std::optional<bool> now = hasMenu ? menus->GetCheck(window, command) : std::nullopt;
        on = !now.value_or(false);
    }
    if (hasMenu) menus->SetCheck(window, command, on);
    return on ? 1 : 0;
}

void RefreshBookmarkCheck(platform::WindowId window, bool set) {
    ReaderState& s = Reader();
    SetMenuCheck(window, set, command::kBookmark, IsBookmarked(s.bookmarks, s.currentArticle) ? 1 : 0);
}

void SetReverseCheck(platform::WindowId window, bool set) {
    ReaderState& s = Reader();
    if (!set && !s.hasMenuBar) {
        // No menu to hold the mark: the flag itself is what toggles.
        s.flags ^= flags::kReverse;
        return;
    }
    if (SetMenuCheck(window, set, command::kReverse, (s.flags & flags::kReverse) ? 1 : 0) == 1)
        s.flags |= flags::kReverse;
    else
        s.flags &= ~flags::kReverse;
}

}  // namespace vaelo
