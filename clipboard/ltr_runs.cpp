#include "clipboard/ltr_runs.h"

#include <utility>
#include <vector>

namespace vaelo::clipboard {
namespace {

enum class Kind : std::uint8_t { Hebrew, Latin, Digit, Sign, Separator, Terminator, Neutral };

Kind KindOf(std::uint8_t b) {
    if (b >= 0x61 && b <= 0x7B) return Kind::Hebrew;  // the letter code's letters
    if (b >= 'A' && b <= 'Z') return Kind::Latin;
    if (b >= '0' && b <= '9') return Kind::Digit;
    if (b == '+' || b == '-') return Kind::Sign;
    if (b == ',' || b == '.' || b == '/' || b == ':') return Kind::Separator;
    if (b == '#' || b == '$' || b == '%') return Kind::Terminator;
    return Kind::Neutral;
}

char16_t Mirror(char16_t c) {
    switch (c) {
        case u'(':
            return u')';
        case u')':
            return u'(';
        case u'[':
            return u']';
        case u']':
            return u'[';
        case u'{':
            return u'}';
        case u'}':
            return u'{';
    }
    return c;
}

// Reverses [first, last) in place with brackets mirrored: undoes what the whole-text reversal
// did to this stretch.
void TurnBack(char16_t* s, int first, int last) {
    for (int i = first, j = last - 1; i <= j; ++i, --j) {
        const char16_t a = Mirror(s[i]);
        s[i] = Mirror(s[j]);
        s[j] = a;
    }
}

// Whether turning [first, last) around would put a digit next to what joins numbers: a
// terminator, or a single sign or separator with a digit beyond it. Such a neighbour would
// become part of the number and the copy would no longer display as the stored text.
bool Disturbs(const std::vector<Kind>& kind, int first, int last) {
    const int n = static_cast<int>(kind.size());
    auto at = [&](int i) { return i >= 0 && i < n ? kind[i] : Kind::Neutral; };
    auto joins = [&](int next, int beyond) {
        return at(next) == Kind::Terminator ||
               ((at(next) == Kind::Sign || at(next) == Kind::Separator) &&
                at(beyond) == Kind::Digit);
    };
    const bool newLastIsDigit = at(first) == Kind::Digit;      // lands at last - 1
    const bool newFirstIsDigit = at(last - 1) == Kind::Digit;  // lands at first
    const bool wasLastDigit = at(last - 1) == Kind::Digit;
    const bool wasFirstDigit = at(first) == Kind::Digit;
    return (newLastIsDigit && !wasLastDigit && joins(last, last + 1)) ||
           (newFirstIsDigit && !wasFirstDigit && joins(first - 1, first - 2));
}

}  // namespace

void RestoreLeftToRightRuns(const std::uint8_t* stored, char16_t* reversed, int n) {
    // Most records hold neither digits nor Latin letters: nothing to find there.
    bool any = false;
    for (int i = 0; i < n; ++i)
        any |= (stored[i] >= '0' && stored[i] <= '9') | (stored[i] >= 'A' && stored[i] <= 'Z');
    if (!any) return;
    // Kinds in the order of the reversed text. The joining rules below look at both
    // neighbours alike, so reversing the order changes nothing they decide.
    std::vector<Kind> kind(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) kind[i] = KindOf(stored[n - 1 - i]);
    auto at = [&](int i) { return i >= 0 && i < n ? kind[i] : Kind::Neutral; };
    // One sign or separator between two digits belongs to the number.
    std::vector<Kind> joined = kind;
    for (int i = 1; i + 1 < n; ++i)
        if ((kind[i] == Kind::Sign || kind[i] == Kind::Separator) && kind[i - 1] == Kind::Digit &&
            kind[i + 1] == Kind::Digit)
            joined[i] = Kind::Digit;
    kind = std::move(joined);
    // Terminators (%, $, #) next to a number belong to it, however many there are.
    for (int i = 0; i < n; ++i) {
        if (kind[i] != Kind::Terminator) continue;
        int j = i;
        while (j < n && kind[j] == Kind::Terminator) ++j;
        if (at(i - 1) == Kind::Digit || at(j) == Kind::Digit)
            for (int t = i; t < j; ++t) kind[t] = Kind::Digit;
        i = j - 1;
    }
    auto strongLeft = [&](int i) { return kind[i] == Kind::Latin || kind[i] == Kind::Digit; };

    // Walk the stretches between Hebrew letters.
    int i = 0;
    while (i < n) {
        if (kind[i] == Kind::Hebrew) {
            ++i;
            continue;
        }
        int end = i;
        while (end < n && kind[end] != Kind::Hebrew) ++end;
        // The atoms of the stretch: unbroken runs of digits and Latin letters.
        struct Atom {
            int first, last;
            bool latin;
        };
        std::vector<Atom> atoms;
        for (int a = i; a < end;) {
            if (!strongLeft(a)) {
                ++a;
                continue;
            }
            Atom atom{a, a, false};
            while (a < end && strongLeft(a)) atom.latin |= kind[a++] == Kind::Latin;
            atom.last = a;
            atoms.push_back(atom);
        }
        int firstLatin = -1, lastLatin = -1;
        for (int a = 0; a < static_cast<int>(atoms.size()); ++a)
            if (atoms[a].latin) {
                if (firstLatin < 0) firstLatin = a;
                lastLatin = a;
            }
        // A Latin word takes the numbers and neutral characters after it in reading order
        // into its own run; in the reversed text they stand before it. So with a Latin word
        // in the stretch, everything from its first atom to its last Latin atom is one run.
        // A number read before the Latin word would display the same way (the stored text
        // cannot tell the two apart) and this reading keeps "Windows 10" together; but when
        // turning the longer run back would bring a digit next to a sign or a % that it did
        // not touch before, the number is read before the word instead.
        int a = 0;
        if (lastLatin >= 0) {
            const int from = Disturbs(kind, atoms[0].first, atoms[lastLatin].last) &&
                                     !Disturbs(kind, atoms[firstLatin].first, atoms[lastLatin].last)
                                 ? firstLatin
                                 : 0;
            for (; a < from; ++a) TurnBack(reversed, atoms[a].first, atoms[a].last);
            TurnBack(reversed, atoms[from].first, atoms[lastLatin].last);
            a = lastLatin + 1;
        }
        for (; a < static_cast<int>(atoms.size()); ++a)
            TurnBack(reversed, atoms[a].first, atoms[a].last);
        i = end;
    }
}

}  // namespace vaelo::clipboard
