#include "search/keyboard.h"

#include <algorithm>

#include "search/pattern.h"

namespace vaelo::search {

int KeyFromPoint(int x, int y, int horizontalUnit, int verticalUnit) {
    const int dx = x - kKeyboardLeftUnits * horizontalUnit / 4;
    const int dy = y - kKeyboardTopUnits * verticalUnit / 8;
    if (dx < 0 || dy < 0 || dx >= kKeyboardWidth || dy >= kKeyboardHeight) return kNoKey;
    const int row = dy / kKeyHeight;
    const int column = dx / kKeyWidth;
    if (row < 3) return column <= 8 ? 9 * (row + 1) - column : kNoKey;
    return column >= 2 && column <= 6 ? kSpaceBar : kNoKey;
}

KeyPlace KeyRect(int position, int horizontalUnit, int verticalUnit) {
    const int left = kKeyboardLeftUnits * horizontalUnit / 4;
    const int top = kKeyboardTopUnits * verticalUnit / 8;
    if (position == kSpaceBar)
        return {left + 2 * kKeyWidth, top + 3 * kKeyHeight, left + 7 * kKeyWidth, top + kKeyboardHeight};
    if (position < 1 || position > kLetterKeys) return {};
    const int row = (position - 1) / 9;
    const int column = 9 * (row + 1) - position;
    // A letter row's rightmost pixel column belongs to no key.
    const int right = std::min(left + (column + 1) * kKeyWidth, left + kKeyboardWidth - 1);
    return {left + column * kKeyWidth, top + row * kKeyHeight, right, top + (row + 1) * kKeyHeight};
}

std::optional<char16_t> KeyCharacter(int position, std::int32_t fontAsciiBase) {
    if (position == kSpaceBar) return u' ';
    if (position < 1 || position > kLetterKeys) return std::nullopt;
    return static_cast<char16_t>(fontAsciiBase + kKeyLetters[position - 1] - 0x61);
}

std::optional<char16_t> TypedCharacter(char32_t typed, std::int32_t fontAsciiBase) {
    if (typed >= 0x05D0 && typed <= 0x05EA) return static_cast<char16_t>(fontAsciiBase + (typed - 0x05D0));
    if (typed > 0xFFFF) return std::nullopt;
    const auto c = static_cast<char16_t>(typed);
    // A small Latin letter under a Hebrew base would search for the Hebrew letter of its byte
    // while the field shows the Latin one.
    if (fontAsciiBase != 97 && c >= 'a' && c <= '{') return std::nullopt;
    if (!PatternByte(c, fontAsciiBase)) return std::nullopt;
    return c;
}

namespace {

// The selection, kept inside the text.
std::pair<std::size_t, std::size_t> Selection(const FieldText& f) {
    const std::size_t end = std::min(f.selectionEnd, f.text.size());
    return {std::min(f.selectionStart, end), end};
}

bool DigitAt(const std::u16string& text, std::size_t i) { return i < text.size() && RunsLeftToRight(text[i]); }

bool Apply(FieldText& field, const std::optional<FieldEdit>& edit) {
    if (!edit) return false;
    field.text.replace(edit->start, edit->end - edit->start, edit->text);
    field.selectionStart = field.selectionEnd = edit->caret;
    return true;
}

}  // namespace

std::optional<FieldEdit> TypingEdit(const FieldText& field, char16_t c) {
    const auto [start, end] = Selection(field);
    if (field.text.size() - (end - start) + 1 > kFieldMax) return std::nullopt;
    if (RunsLeftToRight(c)) return FieldEdit{start, end, std::u16string(1, c), start + 1};
    // A letter after a number reads after all of it: it goes to the left of the number.
    std::size_t at = start;
    if (!DigitAt(field.text, end))
        while (at > 0 && DigitAt(field.text, at - 1)) --at;
    if (at == start) return FieldEdit{start, end, std::u16string(1, c), start};
    // The selection goes and the letter stands at the number's left: one change over both.
    std::u16string text(1, c);
    text.append(field.text, at, start - at);
    return FieldEdit{at, end, std::move(text), at};
}

std::optional<FieldEdit> ErasingEdit(const FieldText& field) {
    const auto [start, end] = Selection(field);
    std::size_t from = start, to = end;
    if (from == to) {
        if (DigitAt(field.text, from - 1) && from > 0) {
            --from;
        } else if (to < field.text.size()) {
            ++to;
        } else {
            return std::nullopt;
        }
    }
    // At the left edge of a number the caret goes to its right edge: a digit typed next
    // continues that number, and a letter still goes to its left.
    std::size_t caret = from;
    if (caret == 0 || !DigitAt(field.text, caret - 1))
        while (DigitAt(field.text, to + (caret - from))) ++caret;
    return FieldEdit{from, to, std::u16string(), caret};
}

bool TypeCharacter(FieldText& field, char16_t c) { return Apply(field, TypingEdit(field, c)); }

bool EraseTyped(FieldText& field) { return Apply(field, ErasingEdit(field)); }

}  // namespace vaelo::search
