#include "index/choose_section.h"

#include "platform/modal.h"
#include "platform/platform.h"

namespace vaelo::index {
namespace {

constexpr int kOk = 1;
constexpr int kCancel = 2;

platform::Dialogs& Dialogs() { return *platform::Current().dialogs; }

int ScrollBarWidth() {
    auto* system = platform::Current().system;
    return system != nullptr ? system->ScrollBarWidth() : 0;
}

// The client area less the scroll bar's width at its right edge.
Rect ClientLessBar(platform::WindowId dialog) {
    Rect r = Dialogs().ClientRect(dialog);
    r.right -= ScrollBarWidth();
    return r;
}

// Range 0..maxTopRow and position topRow, in one request.
void UpdateScrollBar(ChooseSectionState& s) {
    if (!s.view) return;
    Dialogs().SetScrollBar(s.window, s.view->maxTopRow, s.view->topRow);
}

void Scroll(ChooseSectionState& s, int delta) {
    ScrollIndex(s.view.get(), delta, true, true);
    UpdateScrollBar(s);
}

std::intptr_t Open(ChooseSectionState& s, platform::WindowId dialog) {
    s.window = dialog;
    s.surface = Dialogs().ClientSurface(dialog);
    s.client = ClientLessBar(dialog);
    const ChooseSectionRequest& request = *s.request;
    // What the source cannot load is simply not shown: the dialog opens with what it has, and
    // OK and Cancel still end it.
    content::Document list = request.source ? request.source() : content::Document{};
    s.view = CreateIndexView(s.surface, &s.client, *s.fontSpec, kChooseSectionCapacity, request.icons,
                             request.letters);
    LayoutIndex(s.view.get(), std::move(list), false);
    RevealArticle(s.view.get(), s.initial);
    UpdateScrollBar(s);
    return 0;
}

void Resize(ChooseSectionState& s, int width, int height) {
    s.client = ClientLessBar(s.window);
    IndexView* view = s.view.get();
    if (view == nullptr) return;
    ExpansionList saved = SaveExpansion(view);
    // The view takes the whole width the notification gives.
    ResizeIndexView(view, width, height);
    RestoreExpansion(view, saved.get());
    saved.reset();
    if (view->maxTopRow == 0) view->topRow = 0;
    PaintIndex(view, true);
    UpdateScrollBar(s);
}

}  // namespace

ChooseSectionState& ChooseSection() {
    static ChooseSectionState state;
    return state;
}

int ScrollDelta(const IndexView& view, unsigned code, int thumb) {
    switch (code) {
        case platform::scroll::kLineUp: return -1;
        case platform::scroll::kLineDown: return 1;
        case platform::scroll::kPageUp: return -view.paintedRows;
        case platform::scroll::kPageDown: return view.paintedRows;
        case platform::scroll::kThumbPosition:
        case platform::scroll::kThumbTrack: return thumb - view.topRow;
        case platform::scroll::kTop: return -view.topRow;
        case platform::scroll::kBottom: return 1;  // one row, not to the end
        default: return 0;
    }
}

std::intptr_t ChooseSectionProc(platform::WindowId dialog, unsigned message, std::uintptr_t value,
                                std::intptr_t extra) {
    ChooseSectionState& s = ChooseSection();
    switch (message) {
        case platform::msg::kInitDialog:
            return Open(s, dialog);
        case platform::msg::kSize:
            Resize(s, static_cast<int>(value & 0xFFFF), static_cast<int>((value >> 16) & 0xFFFF));
            return 0;
        case platform::msg::kPaint:
            PaintIndex(s.view.get(), true);
            return 0;
        case platform::msg::kActivate:
            if ((value & 0xFFFF) == 1 && s.request && s.request->onActivate) s.request->onActivate();
            return 0;
        case platform::msg::kDestroy:
            DestroyIndexView(s.view);  // the list and the fonts go with it
            s.surface = nullptr;
            return 0;
        case platform::msg::kKeyDown:
            // The page keys move by one row, as the arrows do; only the scroll bar pages.
            switch (value) {
                case platform::key::kPageUp:
                case platform::key::kUp: Scroll(s, -1); return 0;
                case platform::key::kPageDown:
                case platform::key::kDown: Scroll(s, 1); return 0;
                default: return 1;
            }
        case platform::msg::kVScroll: {
            if (!s.view) return 1;
            const int thumb = static_cast<std::int16_t>((value >> 16) & 0xFFFF);
            const int delta = ScrollDelta(*s.view, static_cast<unsigned>(value & 0xFFFF), thumb);
            if (delta != 0) Scroll(s, delta);
            return 1;
        }
        case platform::msg::kCommand:
            switch (value & 0xFFFF) {
                case kOk: Dialogs().End(dialog, kOk); return 1;
                case kCancel:
                    s.result = 0;
                    Dialogs().End(dialog, kCancel);
                    return 1;
                default: return 0;
            }
        case platform::msg::kPenDown: {
            const int x = static_cast<int>(extra & 0xFFFF);
            const int y = static_cast<int>((extra >> 16) & 0xFFFF);
            const std::int32_t hit = HitTestIndex(s.view.get(), x, y);
            if (hit > 0) {
                s.result = static_cast<std::uint16_t>(hit);
                Dialogs().End(dialog, kOk);
            } else if (hit < 0) {
                UpdateScrollBar(s);  // a group was toggled, or no row was there
            }
            return 0;
        }
        default:
            return 0;
    }
}

std::uint16_t RunChooseSection(platform::WindowId owner, const ChooseSectionRequest& request) {
    ChooseSectionState& s = ChooseSection();
    s = ChooseSectionState{};
    s.result = request.article;
    s.initial = request.article;
    FontSpec fallback;
    s.fontSpec = request.fontSpec != nullptr ? request.fontSpec : &fallback;
    s.request = &request;
    const int code = platform::RunDialog(kChooseSectionTemplate, owner, ChooseSectionProc, 0);
    // A dialog that could not be shown chooses nothing.
    const std::uint16_t result = code == -1 ? 0 : s.result;
    s.view.reset();
    s.request = nullptr;
    s.fontSpec = nullptr;
    return result;
}

}  // namespace vaelo::index
