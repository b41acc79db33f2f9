// The font settings a text view draws with: face, size and letter base. One global instance
// holds the user's choice; every view keeps its own copy.
#pragma once

#include <cstdint>

namespace vaelo {

// The sizes the reader draws with: 0 for the platform's default, else a height of at most
// kMaxFontSize pixels (negative: a character height of that many). A stored size beyond that
// comes from a damaged or hand-edited settings file; the reader falls back to 0 for it, and
// the style sizes derived from it (five quarters, three quarters) cannot overflow.
constexpr std::int32_t kMaxFontSize = 200;
constexpr bool IsUsableFontSize(std::int32_t size) {
    return size >= -kMaxFontSize && size <= kMaxFontSize;
}

struct FontSpec {
    static constexpr int kFaceUnits = 32;  // terminator included
    char16_t faceName[kFaceUnits] = {};
    std::int32_t fontSize = 0;       // font height handed to font creation; 0: platform default
    std::int32_t fontAsciiBase = 0;  // 97, 224 or 1488

    bool HasFace() const { return faceName[0] != 0; }
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

}  // namespace vaelo
