#include "app/font_choice.h"

#include "app/desktop.h"
#include "app/panes.h"
#include "app/reader_state.h"
#include "app/wayfinding.h"
#include "dialogs/font_dialog.h"
#include "view/text_view.h"

namespace vaelo {

void ApplyFontSpec(platform::WindowId window) {
    ReaderState& s = Reader();
    {
        // The character first in reading order on each pane's top line stays on top: the
        // keeper that holds a pane's place through a resize holds it through a new font.
        PlaceKeeper keep(PlaceKeeper::Why::kNewFont);
        if (s.mainView) view::SetViewFontSpec(s.mainView.get(), &s.fontSpec);
        if (s.bottomView) view::SetViewFontSpec(s.bottomView.get(), &s.fontSpec);
    }
    RequestRepaint(window, RepaintAll);
}

int ChooseFont(platform::WindowId window, unsigned) {
    if (FontDialog(window, Reader().fontSpec) == 1) {
        KeepChosenTextSize();
        ApplyFontSpec(window);
    }
    return 0;
}

void FirstStartFontChoice(platform::WindowId window) {
    if (Reader().fontSpec.HasFace()) return;
    FontDialog(window, Reader().fontSpec);
    KeepChosenTextSize();
    ApplyFontSpec(window);
}

}  // namespace vaelo
