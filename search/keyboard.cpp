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

bool TypeCharacter(FieldText& field, char16_t c) {
    auto& f = field;
    f.selectionEnd = std::min(f.selectionEnd, f.text.size());
    f.selectionStart = std::min(f.selectionStart, f.selectionEnd);
    const std::size_t selected = f.selectionEnd - f.selectionStart;
    if (f.text.size() - selected + 1 > kFieldMax) return false;
    f.text.replace(f.selectionStart, selected, 1, c);
    f.selectionEnd = f.selectionStart;
    return true;
}

bool EraseTyped(FieldText& field) {
    auto& f = field;
    f.selectionEnd = std::min(f.selectionEnd, f.text.size());
    f.selectionStart = std::min(f.selectionStart, f.selectionEnd);
    if (f.selectionStart == f.selectionEnd) {
        if (f.selectionStart >= f.text.size()) return false;
        f.text.erase(f.selectionStart, 1);
    } else {
        f.text.erase(f.selectionStart, f.selectionEnd - f.selectionStart);
        f.selectionEnd = f.selectionStart;
    }
    return true;
}

}  // namespace vaelo::search
