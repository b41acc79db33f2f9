#include "app/font_choice.h"

#include <optional>

#include "app/panes.h"
#include "app/reader_state.h"
#include "dialogs/font_dialog.h"
#include "view/line_walk.h"
#include "view/scroll.h"
#include "view/text_view.h"

namespace vaelo {
namespace {

// The document offset of the first byte the view shows at the top, if it shows any.
std::optional<std::uint16_t> TopOffset(const view::TextView& v) {
    if (!v.document || !v.lines || v.lineCount == 0) return std::nullopt;
    const view::TopLine top = view::FindTopLine(v, v.topRow);
    if (top.index >= v.lineCount) return std::nullopt;
    return view::ReadLine(v.document.data(), v.lines[top.index]).begin;
}

// The new font on one view; true when keeping its place moved it after its own repaint.
bool Refont(view::TextView* v, const FontSpec& spec) {
    if (!v) return false;
    const std::optional<std::uint16_t> place = TopOffset(*v);
    view::SetViewFontSpec(v, &spec);
    if (!place) return false;
    const std::uint16_t before = v->topRow;
    return view::ScrollToOffset(v, *place) == 1 && v->topRow != before;
}

}  // namespace

void ApplyFontSpec(platform::WindowId window) {
    ReaderState& s = Reader();
    // The bottom view repaints on white; its pane's background and frame come back with it.
    unsigned again = RepaintBottom;
    if (Refont(s.mainView.get(), s.fontSpec)) again |= RepaintMainErased;
    Refont(s.bottomView.get(), s.fontSpec);
    RequestRepaint(window, again);
}

int ChooseFont(platform::WindowId window, unsigned) {
    if (FontDialog(window, Reader().fontSpec) == 1) ApplyFontSpec(window);
    return 0;
}

void FirstStartFontChoice(platform::WindowId window) {
    if (Reader().fontSpec.HasFace()) return;
    FontDialog(window, Reader().fontSpec);
    ApplyFontSpec(window);
}

}  // namespace vaelo
