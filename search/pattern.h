// The search pattern: up to 33 LetterCode bytes, with `?` standing for any one byte and `*` for
// any run of bytes wherever they do not stand last. The pattern reaches the program from the
// search dialog's edit field (display characters), from the settings (stored bytes) or from
// the command line (either form).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vaelo::search {

constexpr std::size_t kPatternMax = 33;  // bytes, the closing zero not counted
constexpr std::uint8_t kAnyByte = '?';
constexpr std::uint8_t kAnyRun = '*';

class Pattern {
public:
    Pattern() = default;

    // The bytes as they stand: nullopt when there are more than 33 or one of them is zero.
    static std::optional<Pattern> FromBytes(std::span<const std::uint8_t> bytes);
    // A stored value read the safe way: its bytes up to the first zero, at most 33 of them,
    // whatever the value's length and whether or not it holds a zero at all.
    static Pattern FromStored(std::span<const std::uint8_t> stored);

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    const std::uint8_t* data() const { return bytes_.data(); }
    // Zero-terminated, as the settings store keeps it.
    const std::uint8_t* c_str() const { return bytes_.data(); }
    std::span<const std::uint8_t> bytes() const { return {bytes_.data(), size_}; }

    // The longest stretch of bytes that every match holds side by side in the text: a run of
    // bytes that are neither `?` nor `*`, the last byte counted in whatever it is (it is always
    // compared as itself). A document without it holds no match at all.
    std::span<const std::uint8_t> RequiredRun() const { return {bytes_.data() + runStart_, runSize_}; }

    friend bool operator==(const Pattern& a, const Pattern& b) {
        return std::ranges::equal(a.bytes(), b.bytes());
    }

private:
    void FindRequiredRun();

    std::array<std::uint8_t, kPatternMax + 1> bytes_{};
    std::uint8_t size_ = 0;
    std::uint8_t runStart_ = 0;
    std::uint8_t runSize_ = 0;
};

// The pattern byte of one character of the edit field, with the letters counted from
// fontAsciiBase: a letter's display code becomes its LetterCode byte, printable ASCII keeps its
// code. nullopt for every other character: one whose low 8 bits are zero would end the pattern
// early, and the rest would turn into control or stray bytes the text never holds.
std::optional<std::uint8_t> PatternByte(char16_t c, std::int32_t fontAsciiBase);

struct TextPattern {
    Pattern pattern;
    // The index of the first character that no pattern byte stands for; the pattern is then
    // empty and must not replace the one in force.
    std::optional<std::size_t> refused;
};

// The edit field's text (at most its first 33 characters are read, as the field holds no
// more) as a pattern: each character's PatternByte, in field order, and every run of spaces
// as one space. No reversal is undone.
TextPattern PatternFromText(std::u16string_view text, std::int32_t fontAsciiBase);

// Whether the edit field's text has a `?` or `*` at either end. Such a pattern finds nothing
// a reader would expect: the last byte is always compared as itself, a first `*` makes the
// whole pattern match nowhere, and a first `?` still wants a byte before the rest. The field
// holds the stored order, so its two ends are the two reading ends.
bool WildcardAtAnEnd(std::u16string_view text);

}  // namespace vaelo::search
