// The search dialog (template 115): the pattern's edit field and, under it, the letter
// keyboard. OK takes the field as the new pattern and hands it to the caller's search at once;
// the dialog closes when a match is shown and stays open, its text selected, when nothing is
// found. It holds no reader state: the pattern comes in as a value and goes back as one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "content/letter_code.h"
#include "platform/window.h"
#include "search/keyboard.h"
#include "search/pattern.h"
#include "view/font_spec.h"

namespace vaelo::search {

constexpr std::uint16_t kSearchTemplate = 115;
constexpr int kSearchField = 1013;
constexpr int kSearchLabel = 1012;  // the caption line, "Search", or one of the notes
constexpr int kFoldFinalsBox = 1014;   // final letters match their regular ones
constexpr int kFindAllButton = 1015;   // takes the pattern, as OK does, and asks for every hit
constexpr int kFindAllCode = 3;        // the end code after Find All
// The note shown in the caption line for a key that no pattern byte stands for.
inline constexpr const char16_t* kRefusedNote = u"Letters, digits, ? and * only";
inline constexpr const char16_t* kSearchCaption = u"Search";
// The note shown in the caption line while the field's pattern has `?` or `*` at an end.
inline constexpr const char16_t* kEdgeWildcardNote = u"? and * only between letters";

struct SearchDialogSetup {
    Pattern pattern;                 // the pattern in force: the field opens with it
    content::LetterOptions letters;  // FontAsciiBase and Reverse in force
    FontSpec fieldFont;              // the main pane's: face and size of the field's font
    // Searches for a pattern OK took (never an empty one), with the dialog as the owner of
    // "Not Found!": true when a match was shown. The caller puts the pattern in force first.
    std::function<bool(platform::WindowId owner, const Pattern& pattern)> search;
    bool foldFinals = false;  // the check box opens so
    // Told of every click on the check box, with its new state, before any search runs.
    std::function<void(bool foldFinals)> foldChanged;
};

struct SearchDialogResult {
    int code = -1;  // 1: OK, 2: Cancel, kFindAllCode: Find All, -1 without the template
    // The pattern the last OK took, an empty one included (OK on an empty field clears the
    // pattern); nullopt when no OK took one. It stays taken when the user cancels afterwards.
    std::optional<Pattern> pattern;
};

// Runs the dialog over the owner.
SearchDialogResult SearchDialog(platform::WindowId owner, const SearchDialogSetup& setup);
std::intptr_t SearchDialogProc(platform::WindowId dialog, unsigned message, std::uintptr_t value,
                               std::intptr_t extra);

// Types the character of a key position into the field: it replaces the selection and the
// caret stays in front of it. Other positions do nothing.
void TypeKey(platform::WindowId dialog, int position);
// A tap at the dialog's client pixels: the key under it is typed.
void KeyFromPoint(platform::WindowId dialog, int x, int y);

}  // namespace vaelo::search
