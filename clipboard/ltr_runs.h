// Right-to-left records are stored in display order: the letters run left to right as drawn,
// and a number or Latin word inside them keeps its own left-to-right order. Reversing such a
// text gives reading order for the letters but turns every number around ("17" becomes "71").
// This finds those runs again in the reversed text and turns them back.
#pragma once

#include <cstdint>

namespace vaelo::clipboard {

// `stored` holds the n stored bytes of a record; `reversed` its n display characters in
// reverse order (character i shows stored byte n − 1 − i), brackets mirrored. Each run that
// was left to right is put back in its order, its brackets mirrored back.
//
// The runs are found the way the reordering of the text found them, on the stored bytes:
// digits with the separators and signs that join them ("1871-1961", "3.5", "50%") form a
// number, and a Latin word takes the numbers and neutral characters that follow it in reading
// order into its run. Between Hebrew letters, numbers separated by spaces or punctuation stay
// separate runs.
void RestoreLeftToRightRuns(const std::uint8_t* stored, char16_t* reversed, int n);

}  // namespace vaelo::clipboard
