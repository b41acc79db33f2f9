#include "view/colours.h"

#include <algorithm>
#include <cmath>

#include "content/document.h"

namespace vaelo::view {
namespace {

// Written as 0xRRGGBB, the way colours are picked; stored in the platform's 0x00BBGGRR.
constexpr Color Rgb(std::uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

constexpr ColourSet kLight = {
    .paper = kWhite,
    .text = kBlack,
    .title = kBlue,
    .smallText = kNavy,
    .rule = kBlack,
    .matchText = kBlue,
    .matchPaper = kYellow,
    .commentaryPaper = Rgb(0xEEFFFF),
    .separator = kRed,
    .titleBoxText = kRed,
    .titleBoxPaper = kYellow,
    .titleBoxOuter = kRed,
    .titleBoxMiddle = kWhite,
    .titleBoxInner = kBlue,
    .activeMark = Rgb(0x9CB8D8),
    .cursorFrame = Rgb(0x0078D7),
    .currentText = kBlack,
    .currentPaper = Rgb(0xCCE4F7),
    .selectionText = kWhite,
    .selectionPaper = Rgb(0x0078D7),
    .dark = false,
};

// Every text colour reaches 4.5:1 on the paper it is drawn on (the commentary's too); the
// match and the title box stay light boxes on the dark page, so they are found at a glance.
constexpr ColourSet kDark = {
    .paper = Rgb(0x1C1D21),
    .text = Rgb(0xDCDCDC),
    .title = Rgb(0x8AB4F8),
    .smallText = Rgb(0xA9C1E6),
    .rule = Rgb(0x9A9A9A),
    .matchText = Rgb(0x0B2D8C),
    .matchPaper = Rgb(0xF2C94C),
    .commentaryPaper = Rgb(0x1B262B),
    .separator = Rgb(0xE06666),
    .titleBoxText = Rgb(0x8F1A1A),
    .titleBoxPaper = Rgb(0xF2C94C),
    .titleBoxOuter = Rgb(0xE06666),
    .titleBoxMiddle = Rgb(0x1C1D21),
    .titleBoxInner = Rgb(0x8AB4F8),
    .activeMark = Rgb(0x4C6E96),
    .cursorFrame = Rgb(0x4DA3FF),
    .currentText = Rgb(0xF0F0F0),
    .currentPaper = Rgb(0x2A4D73),
    .selectionText = Rgb(0xFFFFFF),
    .selectionPaper = Rgb(0x2F5F93),
    .dark = true,
};

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

const ColourSet& LightColours() { return kLight; }
const ColourSet& DarkColours() { return kDark; }

Color StyleTextColour(const ColourSet& colours, std::uint8_t styleKey) {
    if (styleKey & content::ParaSizeSmall) return colours.smallText;
    if ((styleKey & content::ParaSizeLarge) && (styleKey & content::ParaBold)) return colours.title;
    return colours.text;
}

double RelativeLuminance(Color colour) {
    return 0.2126 * Linear(ColorRed(colour)) + 0.7152 * Linear(ColorGreen(colour)) +
           0.0722 * Linear(ColorBlue(colour));
}

double ContrastRatio(Color a, Color b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace vaelo::view
