// The colour sets: every text colour of the dark set stands out from the paper it is drawn on
// by at least 4.5:1 and every line or mark by 3:1, and the light set is the reader's own.
#include "view/colours.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "content/document.h"

namespace vaelo::view {
namespace {

TEST(Colours, ContrastIsCountedAsAccessibilityChecksCountIt) {
    EXPECT_NEAR(ContrastRatio(kBlack, kWhite), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(kWhite, kWhite), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(kBlue, kWhite), 8.59, 0.01);  // order does not matter
    EXPECT_NEAR(ContrastRatio(kWhite, kBlue), 8.59, 0.01);
    EXPECT_NEAR(ContrastRatio(kRed, kWhite), 4.0, 0.01);
}

TEST(Colours, EveryDarkRoleIsReadable) {
    const ColourSet& d = DarkColours();
    struct Pair {
        const char* role;
        Color ink, paper;
        double least;
    };
    const Pair pairs[] = {
        {"text on the page", d.text, d.paper, 4.5},
        {"text on the commentary", d.text, d.commentaryPaper, 4.5},
        {"title blue on the page", d.title, d.paper, 4.5},
        {"title blue on the commentary", d.title, d.commentaryPaper, 4.5},
        {"small text on the page", d.smallText, d.paper, 4.5},
        {"small text on the commentary", d.smallText, d.commentaryPaper, 4.5},
        {"match", d.matchText, d.matchPaper, 4.5},
        {"title box", d.titleBoxText, d.titleBoxPaper, 4.5},
        {"current entry", d.currentText, d.currentPaper, 4.5},
        {"selection", d.selectionText, d.selectionPaper, 4.5},
        {"rule on the page", d.rule, d.paper, 3.0},
        {"rule on the commentary", d.rule, d.commentaryPaper, 3.0},
        {"red line", d.separator, d.paper, 3.0},
        {"red line over the commentary", d.separator, d.commentaryPaper, 3.0},
        {"cursor frame", d.cursorFrame, d.paper, 3.0},
        {"active pane's mark", d.activeMark, d.paper, 3.0},
        {"title box's outer frame", d.titleBoxOuter, d.paper, 3.0},
    };
    for (const Pair& p : pairs) {
        const double ratio = ContrastRatio(p.ink, p.paper);
        std::printf("  %-30s %5.2f:1\n", p.role, ratio);
        EXPECT_GE(ratio, p.least) << p.role;
    }
    EXPECT_TRUE(d.dark);
}

TEST(Colours, TheLightSetIsTheReadersOwnAndStylesPickTheirRole) {
    const ColourSet& l = LightColours();
    EXPECT_FALSE(l.dark);
    EXPECT_EQ(l.paper, kWhite);
    EXPECT_EQ(l.commentaryPaper, 0x00FFFFEEu);
    EXPECT_EQ(l.separator, kRed);
    // Each style key gives the colour the document format names for it.
    for (unsigned key = 0; key < 32; ++key)
        EXPECT_EQ(StyleTextColour(l, static_cast<std::uint8_t>(key)),
                  content::StyleColor(static_cast<std::uint8_t>(key)))
            << key;
    const ColourSet& d = DarkColours();
    EXPECT_EQ(StyleTextColour(d, content::ParaSizeSmall), d.smallText);
    EXPECT_EQ(StyleTextColour(d, content::ParaSizeLarge | content::ParaBold), d.title);
    EXPECT_EQ(StyleTextColour(d, content::ParaSizeLarge), d.text);
}

}  // namespace
}  // namespace vaelo::view
