/*
 * Maps a requested face name to an installed family by case-blind comparison. Fold lowers one
 * UTF-16 unit. ResolveFace takes an exact case-blind match first, then the least prefix match
 * under FaceNameLess, then the default.
 */
#include "platform/font_families.h"

#include <algorithm>

namespace vaelo::platform {
namespace {

char16_t Fold(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
    // 0xC0..0xDE are Latin-1 capitals, with 0xD7 being the multiplication sign; each capital lies
    // 0x20 below its small letter.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
    return c;
}

std::u16string UpToZero(const std::u16string& s) { return s.substr(0, s.find(char16_t{0})); }

}  // namespace

bool StartsWithNoCase(const std::u16string& a, const std::u16string& b) {
    if (b.size() > a.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

bool FaceNameLess(const std::u16string& a, const std::u16string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = Fold(a[i]);
        const char16_t y = Fold(b[i]);
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Only names that differ in case alone reach here, so "AB" < "ab" because u'A' < u'a'.
    return a < b;
}

std::u16string ResolveFace(const std::vector<FontFamily>& installed, const std::u16string& face,
                           const std::u16string& defaultFace) {
    const std::u16string wanted = UpToZero(face);
    if (wanted.empty()) return defaultFace;
    const FontFamily* prefix = nullptr;
    for (const FontFamily& family : installed) {
        // A case-blind prefix of equal length is an exact match and wins at once. Among prefixes,
        // "headless" picks "Headless David" over the other headless families.
        if (family.faceName.size() == wanted.size() && StartsWithNoCase(family.faceName, wanted))
            return family.faceName;
        if (StartsWithNoCase(family.faceName, wanted) &&
            (!prefix || FaceNameLess(family.faceName, prefix->faceName)))
            prefix = &family;
    }
    return prefix ? prefix->faceName : defaultFace;
}

}  // namespace vaelo::platform
