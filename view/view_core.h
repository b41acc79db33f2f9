// What the text view and the index view are both made of: a rectangle of a drawing surface
// that belongs to the view's owner and outlives the view, the document the view owns and
// shows, where it is scrolled to, the fonts it made for its styles, and the letter settings
// with the buffer its text is converted through for measuring and drawing. Each view adds a
// line table of its own line type (view/line_table.h) and what only it needs.
#pragma once

#include <cstdint>
#include <functional>

#include "content/document.h"
#include "content/letter_code.h"
#include "platform/surface.h"
#include "platform/types.h"
#include "view/colours.h"
#include "view/font_cache.h"
#include "view/font_spec.h"

namespace vaelo::view {

// The letter settings in force (the shell's FontAsciiBase and Reverse bit), asked afresh at
// every conversion: a font change or a Reverse toggle shows at the next measurement or draw,
// whatever the view's own copy of the FontSpec says.
using LetterSource = std::function<content::LetterOptions()>;

// What a conversion for measuring or drawing needs: the settings and the buffer to convert
// through. MeasureFit clears `options.reverse` for its own conversion.
struct Letters {
    content::LetterOptions options;
    content::ConversionBuffer* buffer = nullptr;
};

// The text colour a view gives a style key, in a colour set.
using StyleColours = Color (*)(const ColourSet& colours, std::uint8_t styleKey);

// SelectStyle: also set the style's text colour.
constexpr unsigned StyleSetsColour = 0x100;

struct ViewCore {
    ViewCore() = default;
    ViewCore(const ViewCore&) = delete;  // `conversion` may point into the record itself
    ViewCore& operator=(const ViewCore&) = delete;

    platform::Surface* surface = nullptr;  // not owned
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    content::Document document;  // owned from the layout that installs it

    // Scroll state, in rows as each view counts them.
    std::uint16_t topRow = 0;
    std::uint16_t maxTopRow = 0;
    std::int32_t paintedRows = 0;  // rows (blank ones included) of the last paint: a page

    FontSpec fontSpec;  // the view's own copy
    FontCache fonts;
    StyleColours styleColours = nullptr;
    const ColourSet* colours = &LightColours();  // the shell's set in force; never null

    LetterSource letters;                             // empty: the view's letter base, not reversed
    content::ConversionBuffer* conversion = nullptr;  // the shared one, or ownConversion
    content::ConversionBuffer ownConversion;
};

// Sets up a new view on `surface`: rect may be null (an empty rectangle); colours gives each
// style its text colour; letters tells the view the letter settings in force; buffer is a
// conversion buffer shared by several views, or null for one of the view's own.
void InitViewCore(ViewCore& view, platform::Surface& surface, const Rect* rect,
                  const FontSpec& spec, StyleColours colours, LetterSource letters,
                  content::ConversionBuffer* buffer);

// The letter settings in force for this view, with its conversion buffer.
Letters ViewLetters(const ViewCore& view);

// Selects the font of style's StyleKey (creating it on first use) and, with StyleSetsColour,
// sets the style's text colour. Returns the font selected before; kNoObject without a view or
// when no font could be selected (the current font then stays).
platform::ObjectHandle SelectStyle(ViewCore* view, unsigned style);
// The same, telling through *selected whether a font was selected at all: kNoObject alone
// cannot tell "nothing was current before" from "nothing could be selected".
platform::ObjectHandle SelectStyle(ViewCore* view, unsigned style, bool* selected);

// Selects styles for one drawing step and, when the step ends, selects again the font that was
// current before its first style: every step leaves the surface's font as it found it.
class StyleSelection {
  public:
    explicit StyleSelection(ViewCore& view) : view_(view) {}
    ~StyleSelection();
    StyleSelection(const StyleSelection&) = delete;
    StyleSelection& operator=(const StyleSelection&) = delete;
    void Select(unsigned style);

  private:
    ViewCore& view_;
    platform::ObjectHandle saved_ = platform::kNoObject;
    bool selected_ = false;
};

// With a spec: takes it and makes every cached font again from it (the caller lays out again).
// Without one: deletes every cached font; the nodes stay.
void ApplyFontSpec(ViewCore& view, const FontSpec* spec);

}  // namespace vaelo::view
