/*
 * Sets up the state the views share, gives the letter settings for conversions and picks style
 * fonts. SelectStyle is the one path from a style to the cached font and, optionally, its text
 * colour. StyleSelection wraps it so that the font current before a drawing step comes back
 * afterwards. ApplyFontSpec remakes or drops the cache.
 */
#include "view/view_core.h"

#include <utility>

namespace vaelo::view {

void InitViewCore(ViewCore& view, platform::Surface& surface, const Rect* rect,
                  const FontSpec& spec, StyleColours colours, LetterSource letters,
                  content::ConversionBuffer* buffer) {
    view.surface = &surface;
    view.fontSpec = spec;
    view.styleColours = colours;
    view.letters = std::move(letters);
    // When the view has its own buffer, conversion points into the view record itself.
    view.conversion = buffer != nullptr ? buffer : &view.ownConversion;
    if (rect != nullptr) {
        view.left = rect->left;
        view.top = rect->top;
        // For example, left 10 and right 110 give width 100. Without a rect the fields keep their
        // values, which are zero in a new ViewCore.
        view.width = rect->right - rect->left;
        view.height = rect->bottom - rect->top;
    }
}

Letters ViewLetters(const ViewCore& view) {
    Letters letters;
    letters.options =
        view.letters ? view.letters() : content::LetterOptions{view.fontSpec.fontAsciiBase, false};
    letters.buffer = view.conversion;
    return letters;
}

platform::ObjectHandle SelectStyle(ViewCore* view, unsigned style) {
    bool selected = false;
    return SelectStyle(view, style, &selected);
}

platform::ObjectHandle SelectStyle(ViewCore* view, unsigned style, bool* selected) {
    *selected = false;
    if (view == nullptr) return platform::kNoObject;
    platform::Surface& surface = *view->surface;
    // Only the low 8 bits form the key, so StyleSetsColour (0x100) never changes which font is
    // picked.
    const auto key = content::StyleKey(static_cast<std::uint8_t>(style));
    const platform::ObjectHandle font = view->fonts.Font(surface, view->fontSpec, key);
    // The colour is set even when no font can be selected.
    if ((style & StyleSetsColour) && view->styleColours != nullptr)
        surface.SetTextColor(view->styleColours(*view->colours, key));
    // Without a font nothing is selected and the current font stays.
    if (font == platform::kNoObject) return platform::kNoObject;
    *selected = true;
    return surface.Select(font);
}

StyleSelection::~StyleSelection() {
    // When nothing was current before, nothing is reselected.
    if (selected_ && saved_ != platform::kNoObject) view_.surface->Select(saved_);
}

void StyleSelection::Select(unsigned style) {
    bool selected = false;
    const platform::ObjectHandle previous = SelectStyle(&view_, style, &selected);
    // A failed select saves nothing, so a later successful one still records the font current
    // before it.
    if (selected && !selected_) {
        saved_ = previous;
        selected_ = true;
    }
}

void ApplyFontSpec(ViewCore& view, const FontSpec* spec) {
    if (spec == nullptr) {
        // The spec the view holds stays as it was.
        view.fonts.Release();
        return;
    }
    view.fontSpec = *spec;
    view.fonts.Remake(*view.surface, *spec);
}

}  // namespace vaelo::view
