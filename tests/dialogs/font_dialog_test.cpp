/*
 * Tests the font dialog's logic without a screen, on the headless platform's families. Each test
 * fills a FontSpec, passes it to OpenFontChoice, drives the FontChoice through PickFace, PickSize
 * and PickBase, and then checks the choice's lists, selections and sample. It finally checks what
 * ConfirmFontChoice or CancelFontChoice left in the spec. The spec is the state the steps share:
 * opening may write a fixed base or a missing face into it, picks only preview, and only OK writes
 * the picks. The last tests cover a family list cut short when allocations fail, and the layout at
 * one window size.
 */
#include "dialogs/font_dialog.h"

#include <gtest/gtest.h>

#include "content/letter_code.h"
#include "platform/headless/headless_font_families.h"
#include "platform/headless/headless_platform.h"

namespace vaelo {
namespace {

using namespace fontdialog;

// Copies the face without a terminator, so a FontSpec starting empty is relied on to end the name
// with a zero. An empty face leaves faceName as it was.
FontSpec Spec(const std::u16string& face, std::int32_t size, std::int32_t base) {
    FontSpec spec;
    std::copy(face.begin(), face.end(), spec.faceName);
    spec.fontSize = size;
    spec.fontAsciiBase = base;
    return spec;
}

// A fresh copy of the headless families on each call, so a test cannot change the list the next
// one sees.
std::vector<platform::FontFamily> Families() { return platform::headless::HeadlessFontFamilies{}.families; }

std::u16string Face(const FontSpec& spec) { return spec.faceName; }

// Gives -1 when the face is not listed, the same value the choice uses for no selection.
int IndexOf(const FontChoice& choice, const std::u16string& face) {
    for (std::size_t i = 0; i < choice.faces.size(); ++i)
        if (choice.faces[i] == face) return static_cast<int>(i);
    return -1;
}

// The sample holds 27 letters, from base + 26 down to base. For 1488 that runs from U+05EA down to
// U+05D0. For 97 it starts at 97 + 26, which is '{'. For 224 it starts at 250.
TEST(FontDialog, SampleRunsFromTheLastLetterDownToTheFirst) {
    const std::u16string hebrew = SampleText(content::kBaseUnicode);
    ASSERT_EQ(hebrew.size(), 27u);
    EXPECT_EQ(hebrew.front(), u'\u05EA');
    EXPECT_EQ(hebrew.back(), u'\u05D0');
    EXPECT_EQ(SampleText(content::kBaseLatin), u"{zyxwvutsrqponmlkjihgfedcba");
    EXPECT_EQ(SampleText(content::kBaseCodePage).front(), char16_t{224 + 26});
}

TEST(FontDialog, OpeningFixesAMissingBaseTurnsItsButtonOnAndListsHebrewFacesFirst) {
    struct Case {
        std::int32_t base;
        std::int32_t baseAfter;
        int button;
    };
    // A base of 0 is replaced by 1488. A base that matches no button, such as 5, is kept and
    // leaves button 0 on.
    const Case cases[] = {{0, 1488, kBase1488Button},
                          {97, 97, kBase97Button},
                          {224, 224, kBase224Button},
                          {1488, 1488, kBase1488Button},
                          {5, 5, 0}};
    for (const Case& c : cases) {
        FontSpec spec = Spec(u"", 0, c.base);
        FontChoice choice;
        OpenFontChoice(choice, spec, Families());
        EXPECT_EQ(spec.fontAsciiBase, c.baseAfter) << c.base;
        EXPECT_EQ(choice.baseButton, c.button) << c.base;
        EXPECT_EQ(choice.sample, SampleText(c.baseAfter)) << c.base;
    }
    FontSpec spec = Spec(u"", 0, 1488);
    FontChoice choice;
    OpenFontChoice(choice, spec, Families());
    // The expected list puts the two Hebrew faces first, and faceHebrew marks those same two rows.
    EXPECT_EQ(choice.faces, (std::vector<std::u16string>{u"Headless David", u"Headless Hebrew", u"headless mono",
                                                          u"Headless Sans", u"Headless Serif"}));
    EXPECT_EQ(choice.faceHebrew, (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(choice.faceSelection, -1);  // no stored face, nothing to select
}

TEST(FontDialog, TheStoredFaceIsSelectedByItsBeginning) {
    struct Case {
        std::u16string stored;
        std::u16string selected;  // empty: no selection
    };
    // Matching ignores case and takes the first entry that begins with the stored text. This is
    // why "Headless" selects David, the first row, and why "Courier" selects nothing.
    const Case cases[] = {{u"Headless Hebrew", u"Headless Hebrew"},
                          {u"headless s", u"Headless Sans"},
                          {u"Headless", u"Headless David"},
                          {u"Courier", u""}};
    for (const Case& c : cases) {
        FontSpec spec = Spec(c.stored, 0, 1488);
        FontChoice choice;
        OpenFontChoice(choice, spec, Families());
        EXPECT_EQ(choice.faceSelection, c.selected.empty() ? -1 : IndexOf(choice, c.selected));
    }
}

TEST(FontDialog, SizeListAndItsSelection) {
    const std::vector<std::u16string> plain = SizeEntries(0);
    ASSERT_EQ(plain.size(), 14u);
    EXPECT_EQ(plain.front(), u"10");
    EXPECT_EQ(plain.back(), u"72");
    struct Case {
        std::int32_t stored;
        std::u16string first;
        int selected;
    };
    // The list offers 14 sizes from 10 to 72. A stored size below 10, negative ones included, is
    // put in front of them, making 15. Sizes above 72, sizes between the listed ones, and 0 are
    // not added.
    const Case cases[] = {
        {0, u"10", -1},    // the platform's size: nothing to select
        {5, u"5", 0},      // a small size is listed first, on its own
        {15, u"10", -1},   // not offered, and "15" begins no entry
        {12, u"10", 2},
        {-12, u"-12", 0},  // a character height is small too
        {1, u"1", 0},      // "1" before "10", so the size itself is selected
        {5000, u"10", -1},
    };
    for (const Case& c : cases) {
        FontSpec spec = Spec(u"", c.stored, 1488);
        FontChoice choice;
        OpenFontChoice(choice, spec, Families());
        EXPECT_EQ(choice.sizes.front(), c.first) << c.stored;
        // The list has 15 entries exactly when the stored size was put in front.
        EXPECT_EQ(choice.sizes.size(), c.first == u"10" ? 14u : 15u) << c.stored;
        EXPECT_EQ(choice.sizeSelection, c.selected) << c.stored;
    }
}

TEST(FontDialog, SizeTextFollowsTheDigitRuleAndKeepsItsSign) {
    const std::pair<std::u16string, std::int32_t> cases[] = {
        {u"72", 72}, {u"-12", -12}, {u"", 0}, {u"1x", 10 + ('x' - '0')}, {u"99999999999999", 2000}};
    for (const auto& [text, number] : cases) EXPECT_EQ(SizeFromText(text), number);
}

TEST(FontDialog, PickingAHebrewFaceTurnsTheHebrewBaseOnOnlyWhenItIsOff) {
    struct Case {
        std::int32_t base;
        std::u16string face;
        int buttonAfter;
        std::int32_t sampleBase;
    };
    // A Hebrew face switches an off Hebrew base to 1488 in the choice only. A non-Hebrew face
    // leaves the button and the sample as they were.
    const Case cases[] = {
        {224, u"Headless Hebrew", kBase1488Button, 1488},
        {97, u"Headless David", kBase1488Button, 1488},
        {224, u"Headless Sans", kBase224Button, 224},
        {1488, u"Headless Sans", kBase1488Button, 1488},
        {1488, u"Headless Hebrew", kBase1488Button, 1488},
    };
    for (const Case& c : cases) {
        FontSpec spec = Spec(u"", 0, c.base);
        FontChoice choice;
        OpenFontChoice(choice, spec, Families());
        const int fonts = choice.sampleFonts;
        PickFace(choice, IndexOf(choice, c.face));
        EXPECT_EQ(choice.baseButton, c.buttonAfter) << c.base;
        EXPECT_EQ(choice.sample, SampleText(c.sampleBase)) << c.base;
        EXPECT_EQ(choice.sampleFace, c.face);
        EXPECT_EQ(choice.sampleFonts, fonts + 1);  // every pick previews
        EXPECT_EQ(spec.fontAsciiBase, c.base);     // only OK writes
    }
    // Picked again after the user chose "224" by hand: the Hebrew rule applies again.
    FontSpec spec = Spec(u"", 0, 224);
    FontChoice choice;
    OpenFontChoice(choice, spec, Families());
    PickFace(choice, IndexOf(choice, u"Headless Hebrew"));
    // Picking the same face again keeps the Hebrew base on and does not toggle it.
    PickFace(choice, IndexOf(choice, u"Headless Hebrew"));
    EXPECT_EQ(choice.baseButton, kBase1488Button);
    // A hand choice of 224 still moves the sample to 224 while the Hebrew face stays picked.
    PickBase(choice, kBase224Button);
    EXPECT_EQ(choice.sample, SampleText(224));
    PickSize(choice, 0);  // a size pick keeps the face picked, and with it the Hebrew rule
    EXPECT_EQ(choice.baseButton, kBase1488Button);
}

TEST(FontDialog, OkWritesWhatWasPickedAndKeepsTheRest) {
    {  // a size pick only previews; OK writes it
        FontSpec spec = Spec(u"Headless Sans", 18, 1488);
        FontChoice choice;
        OpenFontChoice(choice, spec, Families());
        PickSize(choice, 0);
        // Picking size entry 0 previews it at height 10, the first listed size, while the spec
        // keeps 18.
        EXPECT_EQ(choice.sampleHeight, 10);
        EXPECT_EQ(spec.fontSize, 18);
        EXPECT_EQ(ConfirmFontChoice(choice), 1);
        EXPECT_EQ(spec, Spec(u"Headless Sans", 10, 1488));
        // OK returns 1, writes the picks into the spec and frees the family list.
        EXPECT_EQ(choice.families.Count(), 0);  // freed
    }
    {  // OK with nothing picked: the stored size and face stay, even a face no family has
        FontSpec spec = Spec(u"Gone Face", 15, 97);
        FontChoice choice;
        OpenFontChoice(choice, spec, Families());
        ConfirmFontChoice(choice);
        EXPECT_EQ(spec, Spec(u"Gone Face", 15, 97));
    }
    {  // a stored character height, listed as "-12", survives OK unchanged
        FontSpec spec = Spec(u"Headless Sans", -12, 1488);
        FontChoice choice;
        OpenFontChoice(choice, spec, Families());
        PickFace(choice, IndexOf(choice, u"Headless Serif"));
        ConfirmFontChoice(choice);
        EXPECT_EQ(spec, Spec(u"Headless Serif", -12, 1488));
    }
    {  // a base with no button stays unless one is turned on
        // Base 5 has no button. Picking a Hebrew face turns on 1488, and OK writes that base along
        // with the face.
        FontSpec spec = Spec(u"", 0, 5);
        FontChoice choice;
        OpenFontChoice(choice, spec, Families());
        PickFace(choice, IndexOf(choice, u"Headless Hebrew"));
        ConfirmFontChoice(choice);
        EXPECT_EQ(spec, Spec(u"Headless Hebrew", 0, 1488));
    }
}

TEST(FontDialog, CancelKeepsTheSpecApartFromTheBaseFix) {
    FontSpec spec = Spec(u"Headless Sans", 12, 0);
    FontChoice choice;
    OpenFontChoice(choice, spec, Families());
    PickFace(choice, IndexOf(choice, u"Headless Hebrew"));
    PickSize(choice, 5);
    PickBase(choice, kBase97Button);
    EXPECT_EQ(CancelFontChoice(choice), 2);
    // Face, size and base picks are all dropped on Cancel, which returns 2. The base stays 1488,
    // because opening already wrote that fix into the spec.
    EXPECT_EQ(spec, Spec(u"Headless Sans", 12, 1488));
    EXPECT_EQ(choice.families.Count(), 0);
}

// Without a stored face the reader draws in the face in use: opening writes it in and selects
// it, so Cancel keeps it as it keeps the base fix; a stored face is never replaced.
TEST(FontDialog, OpeningGivesAMissingFaceTheFaceInUse) {
    FontSpec spec = Spec(u"", 0, 0);
    FontChoice choice;
    OpenFontChoice(choice, spec, Families(), u"Headless Hebrew");
    EXPECT_EQ(choice.faceSelection, IndexOf(choice, u"Headless Hebrew"));
    EXPECT_EQ(CancelFontChoice(choice), 2);
    EXPECT_EQ(spec, Spec(u"Headless Hebrew", 0, 1488));

    FontSpec stored = Spec(u"Headless Serif", 0, 1488);
    // The same choice is opened again for a second spec, here with a stored face, so the face in
    // use must not replace it.
    OpenFontChoice(choice, stored, Families(), u"Headless Hebrew");
    EXPECT_EQ(choice.faceSelection, IndexOf(choice, u"Headless Serif"));
    EXPECT_EQ(Face(stored), u"Headless Serif");
}

TEST(FontDialog, FamiliesComeInBlocksAndStopWhenNoBlockCanBeHad) {
    platform::headless::HeadlessPlatform p;
    std::vector<platform::FontFamily> many;
    // Odd-numbered faces carry the Hebrew charset, so "Face 101" is the first Hebrew family.
    for (int i = 0; i < 60; ++i) many.push_back({u"Face " + DecimalText(100 + i), i % 2 ? platform::kHebrewCharset : 0});
    FontSpec spec = Spec(u"", 0, 1488);
    FontChoice choice;
    // Allocations fail after two, so only two family blocks are had and the list stops there
    // instead of failing whole.
    p.heap.FailAllocationsAfter(2);
    OpenFontChoice(choice, spec, many);
    p.heap.Reset();
    EXPECT_EQ(choice.families.Count(), 2 * kFamilyBlock);
    EXPECT_EQ(choice.faces.size(), 50u);
    EXPECT_EQ(choice.faces.front(), u"Face 101");  // the first Hebrew family
    // A family name longer than a face name holds is cut to 31 units, in the list and in OK.
    FontChoice longName;
    // A 40-unit name is listed and written cut to 31 units.
    OpenFontChoice(longName, spec, {{std::u16string(40, u'x'), 0}});
    PickFace(longName, 0);
    ConfirmFontChoice(longName);
    EXPECT_EQ(Face(spec), std::u16string(31, u'x'));
}

TEST(FontDialog, ResizePlacesTheControlsByThirds) {
    // At 300 × 280 the margin is 7. The face list is 183 wide and the size column 96, so 7 + 183 +
    // 7 + 96 = 293 leaves 7 at the right. The three base buttons are 10 high at tops 7, 24 and 41,
    // 17 apart. The size list starts at 59, below the buttons. The sample spans 286 = 300 − 2 × 7
    // across and fills 177 to 266 in height.
    const FontDialogLayout layout = LayOutFontDialog(300, 280);
    EXPECT_EQ(layout.faceList, (Rect{7, 7, 7 + 183, 7 + 170}));
    EXPECT_EQ(layout.sizeList, (Rect{197, 59, 197 + 96, 59 + 118}));
    EXPECT_EQ(layout.sample, (Rect{7, 177, 7 + 286, 177 + 89}));
    const int tops[] = {7, 24, 41};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(layout.baseButtons[i], (Rect{197, tops[i], 197 + 96, tops[i] + 10}));
}

}  // namespace
}  // namespace vaelo
