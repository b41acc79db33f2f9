// The letter keyboard of the search dialog and the rule by which characters enter its edit
// field. The picture (bitmap 119) is 154 × 95 pixels: three rows of nine letter keys, each cell
// 17 × 25 pixels from the picture's top left corner, and below them a band whose columns 2 to
// 6 are the space bar. Position 0 is the space bar; positions 1 to 9 run right to left along
// the top row, 10 to 18 along the second and 19 to 27 along the third.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vaelo::search {

// The LetterCode byte each of the positions 1 to 27 types: position p types byte p − 1. The
// final forms follow their letters, which is not the order of the bytes.
inline constexpr char kKeyLetters[] = "abcdefghijlkmonqprsutwvxyz{";
constexpr int kLetterKeys = 27;
constexpr int kSpaceBar = 0;
constexpr int kNoKey = -1;

constexpr int kKeyboardWidth = 154;
constexpr int kKeyboardHeight = 95;
constexpr int kKeyWidth = 17;
constexpr int kKeyHeight = 25;
// The picture's place in the dialog, in dialog units.
constexpr int kKeyboardLeftUnits = 7;
constexpr int kKeyboardTopUnits = 71;

// The edit field holds at most this many characters.
constexpr std::size_t kFieldMax = 33;

// The key under a tap at (x, y) in the dialog's client pixels, with the dialog's base units
// (the horizontal one counts 4 dialog units, the vertical one 8): a position 0 to 27, or
// kNoKey beside the keys, on the picture's rightmost pixel column of a letter row, beside the
// space bar, or off the picture.
int KeyFromPoint(int x, int y, int horizontalUnit, int verticalUnit);

// The place of a key position (0 to 27) in the dialog's client pixels, the inverse of
// KeyFromPoint: {left, top, right, bottom}; all zero for any other position.
struct KeyPlace {
    int left = 0, top = 0, right = 0, bottom = 0;
};
KeyPlace KeyRect(int position, int horizontalUnit, int verticalUnit);
// The character a key position types: the space for 0, the display code of its letter for
// 1 to 27 (the letters counted from fontAsciiBase); nullopt for any other position.
std::optional<char16_t> KeyCharacter(int position, std::int32_t fontAsciiBase);

// The field character for a character typed on the computer's keyboard. A Hebrew letter
// (U+05D0 to U+05EA) becomes the display code of that letter under fontAsciiBase, as its key
// would type it; a character that is already a pattern character (a letter's display code or
// printable ASCII) stays as it is; anything else (controls, a character whose low 8 bits are
// zero, other scripts, a small Latin letter while the letters are Hebrew) is refused.
std::optional<char16_t> TypedCharacter(char32_t typed, std::int32_t fontAsciiBase);

// The edit field: its text in field order and its selection (start ≤ end; equal: the caret).
struct FieldText {
    std::u16string text;
    std::size_t selectionStart = 0;
    std::size_t selectionEnd = 0;
};

// Digits keep their left-to-right order inside right-to-left text: a number stands in the
// stored text as it reads, while everything else stands reversed.
constexpr bool RunsLeftToRight(char16_t c) { return c >= u'0' && c <= u'9'; }

// One change to the field: the characters [start, end) give way to `text`, and the caret then
// stands at `caret` (counted in the changed text).
struct FieldEdit {
    std::size_t start = 0;
    std::size_t end = 0;
    std::u16string text;
    std::size_t caret = 0;
};

// The change a character typed in reading order makes. It replaces the selection. The field
// holds display order, the first character in reading order last, so a letter (or a space,
// '?' or '*') goes in front of the caret and the caret stays before it; a digit goes after the
// caret and the caret follows it, so a number reads left to right; a letter typed just after
// a number goes in front of the whole number. nullopt, with nothing to change, when the field
// is full.
std::optional<FieldEdit> TypingEdit(const FieldText& field, char16_t c);
// The change Backspace makes: the selection goes; without one, the character typed last (the
// digit before the caret, or else the character after it). After it the caret stands where
// the next digit typed continues a number it touches. nullopt when there is nothing to erase.
std::optional<FieldEdit> ErasingEdit(const FieldText& field);

// The two above, applied to the field (false: nothing changed). Letters typed in reading
// order, on the picture or on the computer's keyboard alike, give the stored order.
bool TypeCharacter(FieldText& field, char16_t c);
bool EraseTyped(FieldText& field);

}  // namespace vaelo::search
