/*
 * Keeps the two View options in the reader state, reads and writes them under the desktop key, and
 * applies them. A colour choice is turned into a colour set by ColoursInForce, spread to both
 * panes, the window background and the platform's controls, and checked in the menu. The measure
 * option narrows each pane's text column through TextColumnWidth, and ClearBesideColumn wipes the
 * strips left beside it. SetColourChoice and SetCapMeasure re-mark the menu and ask for a full
 * repaint.
 */
#include "app/view_options.h"

#include <algorithm>

#include "app/commands.h"
#include "app/desktop.h"
#include "app/panes.h"
#include "app/reader_state.h"
#include "content/letter_code.h"
#include "platform/platform.h"
#include "view/paint.h"

namespace vaelo {
namespace {

// Gives nothing when there is no store, no such value, or a value that is not a number, so callers
// fall back to their default.
std::optional<std::uint32_t> ReadDesktopValue(const char* name) {
    auto* store = platform::Current().settings;
    if (!store) return std::nullopt;
    const auto v = store->Read(kDesktopKey, name);
    if (!v || v->type != platform::ValueType::Number) return std::nullopt;
    return v->number;
}

void WriteDesktopValue(const char* name, std::uint32_t n) {
    if (auto* store = platform::Current().settings)
        store->Write(kDesktopKey, name, platform::SettingValue::Number(n));
}

void MarkMenu(platform::WindowId window) {
    ReaderState& s = Reader();
    auto* menus = platform::Current().menus;
    if (!menus || !s.hasMenuBar) return;
    // The checked radio item is the first colour command plus the choice: choice 2, following the
    // desktop, checks kColoursFirst + 2.
    menus->CheckRadio(window, command::kColoursFirst, command::kColoursLast,
                      command::kColoursFirst + s.colourChoice);
    menus->SetCheck(window, command::kComfortableMeasure, s.capMeasure);
}

// The set in force onto everything that draws with it.
void Spread(platform::WindowId window) {
    ReaderState& s = Reader();
    const view::ColourSet& colours = ColoursInForce();
    if (s.mainView) s.mainView->colours = &colours;
    if (s.bottomView) s.bottomView->colours = &colours;
    auto& p = platform::Current();
    if (p.windows && window != platform::kNoWindow) p.windows->SetBackground(window, colours.paper);
    if (p.system) p.system->UseDarkControls(colours.dark);
}

// The letter codes of the alphabet, finals included: what an average character is taken over.
constexpr char kAlphabetText[] = "abcdefghijklmnopqrstuvwxyz{";
// sizeof counts the terminating zero, so this is the 27 letter codes.
constexpr int kAlphabetSize = sizeof kAlphabetText - 1;

}  // namespace

void LoadViewOptions() {
    ReaderState& s = Reader();
    const std::uint32_t colours = ReadDesktopValue("Colours").value_or(0);
    // A missing Colours value, or one above 2, gives 0, light. For CapMeasure, 0 turns the measure
    // off, while 1, a missing value or any other number leaves it on.
    s.colourChoice = colours <= 2 ? colours : 0;
    const std::uint32_t cap = ReadDesktopValue("CapMeasure").value_or(1);
    s.capMeasure = cap <= 1 ? cap == 1 : true;
}

void SaveViewOptions() {
    const ReaderState& s = Reader();
    // A default that was never changed is not written: the file holds what the user chose.
    auto save = [](const char* name, std::uint32_t value, std::uint32_t byDefault) {
        if (value != byDefault || ReadDesktopValue(name)) WriteDesktopValue(name, value);
    };
    save("Colours", s.colourChoice, 0);
    save("CapMeasure", s.capMeasure ? 1 : 0, 1);
}

const view::ColourSet& ColoursInForce() {
    // A number outside the three choices falls out of the switch to the light set.
    switch (static_cast<ColourChoice>(Reader().colourChoice)) {
        case ColourChoice::kDark:
            return view::DarkColours();
        case ColourChoice::kFollowDesktop: {
            auto* system = platform::Current().system;
            const auto dark = system ? system->DesktopIsDark() : std::nullopt;
            return view::Colours(dark.value_or(false));
        }
        case ColourChoice::kLight:
            break;
    }
    return view::LightColours();
}

void ApplyViewOptionsAtStart(platform::WindowId window) {
    Spread(window);
    MarkMenu(window);
}

void SetColourChoice(platform::WindowId window, ColourChoice choice) {
    ReaderState& s = Reader();
    s.colourChoice = static_cast<std::uint32_t>(choice);
    Spread(window);
    MarkMenu(window);
    // The whole client: the margins and the gap beside the scroll bars are the page's colour too.
    if (s.surface && s.lastClientSize.cx > 0) {
        view::FillViewRect(*s.surface, 0, 0, s.lastClientSize.cx, s.lastClientSize.cy,
                           ColoursInForce().paper);
    }
    RequestRepaint(window, RepaintAll);
}

void SetCapMeasure(platform::WindowId window, bool on) {
    ReaderState& s = Reader();
    s.capMeasure = on;
    MarkMenu(window);
    {
        PlaceKeeper keep;  // the character at the top of each pane stays there
        LayoutPanes(window, ReLayoutMarker);
    }
    RequestRepaint(window, RepaintAll);
}

void FollowDesktopColours(platform::WindowId window) {
    const ReaderState& s = Reader();
    if (static_cast<ColourChoice>(s.colourChoice) != ColourChoice::kFollowDesktop || !s.mainView)
        return;
    // Only a real turn: setting the controls' palette is itself a change the desktop reports.
    if (s.mainView->colours != &ColoursInForce())
        SetColourChoice(window, ColourChoice::kFollowDesktop);
}

int TextColumnWidth(view::TextView& v, int paneWidth) {
    // Without the cap, with no width, or with no surface to measure on, the pane's width is used
    // as it is.
    if (!Reader().capMeasure || paneWidth <= 0 || !v.surface) return paneWidth;
    platform::Surface& surface = *v.surface;
    int measure = 0;
    {
        view::StyleSelection fonts(v);
        fonts.Select(content::ParaSizeNormal);
        const view::Letters letters = view::ViewLetters(v);
        const char16_t* text = content::ConvertLetterCode(
            reinterpret_cast<const std::uint8_t*>(kAlphabetText), letters.buffer, kAlphabetSize,
            content::LetterOptions{letters.options.fontAsciiBase, false});
        // Worked: if the 27 codes measure 270 px, the column is 270 × 80 / 27 = 800 px. A pane
        // 1000 wide gets 800, and a pane 600 wide keeps 600. A failed conversion or a zero extent
        // leaves the pane's width.
        if (text)
            measure =
                surface.TextExtent(text, kAlphabetSize).cx * kMeasureCharacters / kAlphabetSize;
    }
    return measure > 0 ? std::min(paneWidth, measure) : paneWidth;
}

void ClearBesideColumn(platform::Surface& surface) {
    const ReaderState& s = Reader();
    const view::TextView* v = s.mainView.get();
    if (!v) return;
    const Color paper = v->colours->paper;
    const int left = s.bottomRect.left, right = s.bottomRect.right;
    // The strips run between the bottom rectangle's left and right edges, over the main view's top
    // and height. With edges 0 and 1000 and a column from 100 to 900, they are 0 to 100 and 900 to
    // 1000.
    if (v->left > left) view::FillViewRect(surface, left, v->top, v->left - left, v->height, paper);
    if (v->left + v->width < right)
        view::FillViewRect(surface, v->left + v->width, v->top, right - v->left - v->width,
                           v->height, paper);
}

int ViewOptionCommand(platform::WindowId window, unsigned id) {
    if (id >= command::kColoursFirst && id <= command::kColoursLast) {
        SetColourChoice(window, static_cast<ColourChoice>(id - command::kColoursFirst));
        return 0;
    }
    if (id == command::kComfortableMeasure) {
        SetCapMeasure(window, !Reader().capMeasure);
        return 0;
    }
    return 1;
}

}  // namespace vaelo
