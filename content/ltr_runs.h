// Right-to-left records are stored in display order: the letters run left to right as drawn,
// and a number or Latin word inside them keeps its own left-to-right order. Reversing such a
// text gives reading order for the letters but turns every number around ("17" becomes "71").
// This finds those runs in the reversed text, for the two readers that need them: the line
// layout, which must never let a line end cut one (its parts would be read in the wrong
// order), and every rendition that turns a record back into reading order (the clipboard, the
// window caption, the book tool), which turns each run back.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vaelo::content {

// A left-to-right run as it stands in the reversed text: [first, last), where reversed index i
// holds stored byte n − 1 − i. The run's stored bytes are [n − last, n − first), in reading
// order.
struct LeftToRightRun {
    int first = 0;
    int last = 0;
};

// The runs are found the way the reordering of the text found them, on the stored bytes:
// digits with the separators and signs that join them ("1871-1961", "3.5", "50%") form a
// number, and a Latin word takes the numbers and neutral characters that follow it in reading
// order into its run (so a Latin phrase with spaces in it is one run). Between Hebrew letters,
// numbers separated by spaces or punctuation stay separate runs.
//
// The finder keeps its working storage from one call to the next, so a walk over many records
// allocates only for a stretch longer than any before.
class LeftToRightRunFinder {
  public:
    // The runs of the n stored bytes, in increasing order and apart from each other; empty for
    // a text with neither digits nor Latin letters. Valid until the next call.
    const std::vector<LeftToRightRun>& Find(const std::uint8_t* stored, int n);

    // The run a line ending before reversed byte `end` would cut (one that holds both end − 1
    // and end), or nullopt. It looks only at the stretch between Hebrew letters around `end`,
    // where the runs are decided, so asking at every line end costs little.
    std::optional<LeftToRightRun> RunAcross(const std::uint8_t* stored, int n, int end);

  private:
    // Appends the runs of the reversed stretch [from, to), which holds no Hebrew letter and
    // has a Hebrew letter or the text's end on each side.
    void FindInStretch(const std::uint8_t* stored, int n, int from, int to);

    struct Atom {
        int first, last;
        bool latin;
    };
    std::vector<std::uint8_t> kind_;
    std::vector<Atom> atoms_;
    std::vector<LeftToRightRun> runs_;
};

// `stored` holds the n stored bytes of a record; `reversed` its n display characters in
// reverse order (character i shows stored byte n − 1 − i), brackets mirrored. Each run that
// was left to right is put back in its order, its brackets mirrored back.
void RestoreLeftToRightRuns(const std::uint8_t* stored, char16_t* reversed, int n);

}  // namespace vaelo::content
