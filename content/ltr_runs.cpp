#include "content/ltr_runs.h"

#include <optional>

namespace vaelo::content {
namespace {

enum Kind : std::uint8_t { Hebrew, Latin, Digit, Sign, Separator, Terminator, Neutral };

constexpr Kind ClassOf(std::uint8_t b) {
    if (b >= 0x61 && b <= 0x7B) return Hebrew;  // the letter code's letters
    if (b >= 'A' && b <= 'Z') return Latin;
    if (b >= '0' && b <= '9') return Digit;
    if (b == '+' || b == '-') return Sign;
    if (b == ',' || b == '.' || b == '/' || b == ':') return Separator;
    if (b == '#' || b == '$' || b == '%') return Terminator;
    return Neutral;
}

// Looked up for every byte of every stretch the layout asks about: a table, not branches.
struct KindTable {
    std::uint8_t kind[256];
    constexpr KindTable() : kind{} {
        for (int b = 0; b < 256; ++b) kind[b] = ClassOf(static_cast<std::uint8_t>(b));
    }
};
constexpr KindTable kKinds;

Kind KindOf(std::uint8_t b) { return static_cast<Kind>(kKinds.kind[b]); }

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
bool Disturbs(const std::vector<std::uint8_t>& kind, int first, int last) {
    const int n = static_cast<int>(kind.size());
    auto at = [&](int i) { return i >= 0 && i < n ? kind[i] : std::uint8_t{Neutral}; };
    auto joins = [&](int next, int beyond) {
        return at(next) == Terminator ||
               ((at(next) == Sign || at(next) == Separator) && at(beyond) == Digit);
    };
    const bool newLastIsDigit = at(first) == Digit;      // lands at last - 1
    const bool newFirstIsDigit = at(last - 1) == Digit;  // lands at first
    const bool wasLastDigit = at(last - 1) == Digit;
    const bool wasFirstDigit = at(first) == Digit;
    return (newLastIsDigit && !wasLastDigit && joins(last, last + 1)) ||
           (newFirstIsDigit && !wasFirstDigit && joins(first - 1, first - 2));
}

}  // namespace

void LeftToRightRunFinder::FindInStretch(const std::uint8_t* stored, int n, int from, int to) {
    // Kinds in the order of the reversed text. The joining rules below look at both
    // neighbours alike, so reversing the order changes nothing they decide. Outside the
    // stretch stand Hebrew letters or the text's ends, which join nothing: the stretch is
    // decided on its own.
    const int m = to - from;
    std::vector<std::uint8_t>& kind = kind_;
    kind.resize(static_cast<std::size_t>(m));
    bool any = false;
    for (int i = 0; i < m; ++i) {
        kind[i] = KindOf(stored[n - 1 - (from + i)]);
        any |= kind[i] == Latin || kind[i] == Digit;
    }
    if (!any) return;
    auto at = [&](int i) { return i >= 0 && i < m ? kind[i] : std::uint8_t{Neutral}; };
    // One sign or separator between two digits belongs to the number. Marking it in place
    // changes no later decision: it is marked only with a digit after it.
    for (int i = 1; i + 1 < m; ++i)
        if ((kind[i] == Sign || kind[i] == Separator) && kind[i - 1] == Digit &&
            kind[i + 1] == Digit)
            kind[i] = Digit;
    // Terminators (%, $, #) next to a number belong to it, however many there are.
    for (int i = 0; i < m; ++i) {
        if (kind[i] != Terminator) continue;
        int j = i;
        while (j < m && kind[j] == Terminator) ++j;
        if (at(i - 1) == Digit || at(j) == Digit)
            for (int t = i; t < j; ++t) kind[t] = Digit;
        i = j - 1;
    }
    auto strongLeft = [&](int i) { return kind[i] == Latin || kind[i] == Digit; };

    // The atoms of the stretch: unbroken runs of digits and Latin letters.
    std::vector<Atom>& atoms = atoms_;
    atoms.clear();
    for (int a = 0; a < m;) {
        if (!strongLeft(a)) {
            ++a;
            continue;
        }
        Atom atom{a, a, false};
        while (a < m && strongLeft(a)) atom.latin |= kind[a++] == Latin;
        atom.last = a;
        atoms.push_back(atom);
    }
    int firstLatin = -1, lastLatin = -1;
    for (int a = 0; a < static_cast<int>(atoms.size()); ++a)
        if (atoms[a].latin) {
            if (firstLatin < 0) firstLatin = a;
            lastLatin = a;
        }
    auto add = [&](int first, int last) { runs_.push_back({from + first, from + last}); };
    // A Latin word takes the numbers and neutral characters after it in reading order into
    // its own run; in the reversed text they stand before it. So with a Latin word in the
    // stretch, everything from its first atom to its last Latin atom is one run. A number
    // read before the Latin word would display the same way (the stored text cannot tell the
    // two apart) and this reading keeps "Windows 10" together; but when turning the longer
    // run back would bring a digit next to a sign or a % that it did not touch before, the
    // number is read before the word instead.
    int a = 0;
    if (lastLatin >= 0) {
        const int first = Disturbs(kind, atoms[0].first, atoms[lastLatin].last) &&
                                  !Disturbs(kind, atoms[firstLatin].first, atoms[lastLatin].last)
                              ? firstLatin
                              : 0;
        for (; a < first; ++a) add(atoms[a].first, atoms[a].last);
        add(atoms[first].first, atoms[lastLatin].last);
        a = lastLatin + 1;
    }
    for (; a < static_cast<int>(atoms.size()); ++a) add(atoms[a].first, atoms[a].last);
}

const std::vector<LeftToRightRun>& LeftToRightRunFinder::Find(const std::uint8_t* stored, int n) {
    runs_.clear();
    // The stretches between Hebrew letters, walked in reversed order.
    int i = 0;
    while (i < n) {
        if (KindOf(stored[n - 1 - i]) == Hebrew) {
            ++i;
            continue;
        }
        int end = i;
        while (end < n && KindOf(stored[n - 1 - end]) != Hebrew) ++end;
        FindInStretch(stored, n, i, end);
        i = end;
    }
    return runs_;
}

std::optional<LeftToRightRun> LeftToRightRunFinder::RunAcross(const std::uint8_t* stored, int n,
                                                              int end) {
    if (end <= 0 || end >= n) return std::nullopt;
    auto hebrew = [&](int i) { return KindOf(stored[n - 1 - i]) == Hebrew; };
    // A run holds no Hebrew letter: an end beside one cuts none. Most line ends are spaces
    // after a Hebrew word, and are settled here.
    if (hebrew(end - 1) || hebrew(end)) return std::nullopt;
    int from = end - 1, to = end + 1;
    while (from > 0 && !hebrew(from - 1)) --from;
    while (to < n && !hebrew(to)) ++to;
    runs_.clear();
    FindInStretch(stored, n, from, to);
    for (const LeftToRightRun& run : runs_)
        if (run.first < end && end < run.last) return run;
    return std::nullopt;
}

void RestoreLeftToRightRuns(const std::uint8_t* stored, char16_t* reversed, int n) {
    LeftToRightRunFinder finder;
    for (const LeftToRightRun& run : finder.Find(stored, n))
        TurnBack(reversed, run.first, run.last);
}

}  // namespace vaelo::content
