/*
 * Checks that the text sources for menus, dialogs and bitmaps parse into the expected structures.
 * Each parser returns an empty result on damaged input and writes a message to the error string,
 * which names the bad line or the missing part. Bitmaps are also encoded to bytes and decoded
 * again, and the decoder rejects bytes whose length disagrees with the size.
 */
#include <gtest/gtest.h>

#include "platform/ui_resources.h"

namespace vaelo::platform {
namespace {

TEST(UiResources, MenuWithShortcutsAndSeparators) {
    // The "#" line is skipped, each POPUP runs to its END, and an ITEM holds a command number, a
    // title and an optional shortcut.
    auto menu = ParseMenu(
        "# comment\nPOPUP \"&Go\"\nITEM 40004 \"&About\"\nSEPARATOR\nITEM 40006 \"F&ont\" \"Ctrl+F\"\nEND\n"
        "POPUP \"&Gelmo\"\nITEM 401 \"&None\"\nEND\n",
        nullptr);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->popups.size(), 2u);
    const auto& go = menu->popups[0];
    EXPECT_EQ(go.title, "&Go");
    ASSERT_EQ(go.items.size(), 3u);
    // The SEPARATOR takes a slot in items, so "F&ont" is at index 2 and the popup has three items.
    EXPECT_TRUE(go.items[1].Separator());
    EXPECT_EQ(go.items[2].command, 40006u);
    EXPECT_EQ(go.items[2].shortcut, "Ctrl+F");
}

TEST(UiResources, DamagedSourcesSayWhereAndWhy) {
    struct Case {
        const char* text;
        const char* where;
    };
    // Each case gives text the error must contain: the number of the offending line, or a phrase
    // for a missing END or POPUP.
    const Case menus[] = {
        {"ITEM 1 \"x\"\n", "line 1"},
        {"POPUP \"a\"\nITEM x \"y\"\nEND\n", "line 2"},
        {"POPUP \"a\"\nITEM 1 \"unclosed\nEND\n", "line 2"},
        {"POPUP \"a\"\nITEM 1 \"y\"\n", "no END"},
        {"", "no POPUP"},
    };
    for (const auto& c : menus) {
        std::string error;
        EXPECT_FALSE(ParseMenu(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
    const Case dialogs[] = {
        {"CONTROL static -1 1 1 1 1 \"x\"\n", "line 1"},
        {"DIALOG 10 10 \"x\"\nCONTROL slider 1 1 1 1 1 \"x\"\n", "line 2"},
        {"DIALOG 10 10 \"x\"\nCONTROL picture 1 1 1 1 1 logo\n", "line 2"},
    };
    for (const auto& c : dialogs) {
        std::string error;
        EXPECT_FALSE(ParseDialog(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
    // An undefined palette letter, too few rows and a colour without "#" each fail at the line
    // given or with the phrase given.
    const Case bitmaps[] = {
        {"size 2 1\n. #FFFFFF\nrows\n.x\n", "line 4"},
        {"size 2 2\n. #FFFFFF\nrows\n..\n", "fewer rows"},
        {"size 2 1\n. FFFFFF\n", "line 2"},
        {"width 2\n", "line 1"},
        // No size line at all is no bitmap (it would be stored as a 0 by 0 one nobody reads).
        {"# only a comment", "size WIDTH HEIGHT expected"},
        {"", "size WIDTH HEIGHT expected"},
    };
    for (const auto& c : bitmaps) {
        std::string error;
        EXPECT_FALSE(ParseBitmapSource(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
}

TEST(UiResources, DialogTemplate) {
    auto d = ParseDialog(
        "DIALOG 130 85 \"Vaelo\"\nSTYLE caption centered\nFONT 8 \"System\"\n"
        "CONTROL picture -1 88 7 47 20 113\nCONTROL ownerbutton 1025 7 58 100 8 \"https://a.example.org/\" tabstop\n",
        nullptr);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->width, 130);
    EXPECT_TRUE(d->Has("centered"));
    EXPECT_EQ(d->fontFace, "System");
    ASSERT_EQ(d->controls.size(), 2u);
    // For a picture the last field, 113, becomes imageId.
    EXPECT_EQ(d->controls[0].imageId, 113);
    // x 7, y 58, width 100 and height 8 give corners 7, 58, 107, 66.
    EXPECT_EQ(d->controls[1].units, (Rect{7, 58, 107, 66}));
    EXPECT_EQ(d->controls[1].kind, ControlKind::OwnerDrawnButton);
    EXPECT_TRUE(d->controls[1].Has("tabstop"));
}

TEST(UiResources, ListBoxesAndRadioButtons) {
    auto d = ParseDialog(
        "DIALOG 152 167 \"Choose Font\"\nCONTROL listbox 1001 7 7 107 94 \"\" vscroll notify\n"
        "CONTROL radiobutton 1004 116 19 29 10 \"224\"\n",
        nullptr);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->controls.size(), 2u);
    EXPECT_EQ(d->controls[0].kind, ControlKind::ListBox);
    EXPECT_TRUE(d->controls[0].Has("notify"));
    EXPECT_EQ(d->controls[1].kind, ControlKind::RadioButton);
    EXPECT_EQ(d->controls[1].text, "224");
}

TEST(UiResources, BitmapsRoundTripInColourOrder) {
    auto b = ParseBitmapSource("size 3 1\nr #FF0000\nb #0000FF\nw #FFFFFF\nrows\nrbw\n", nullptr);
    ASSERT_TRUE(b);
    // Each row letter maps through the palette, so "rbw" gives red, blue, white.
    EXPECT_EQ(b->pixels, (std::vector<Color>{kRed, kBlue, kWhite}));
    auto bytes = EncodeBitmap(*b);
    auto back = DecodeBitmap(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, b->pixels);
    // Without the last byte the data no longer fits 3 by 1 pixels.
    bytes.pop_back();
    EXPECT_FALSE(DecodeBitmap(bytes));  // size and pixels disagree
}

}  // namespace
}  // namespace vaelo::platform
