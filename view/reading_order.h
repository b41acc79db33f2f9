// Reading order: the order in which a record's characters leave the program, the order a copy
// writes them in. Every text record is stored in display order; a copy that reverses it (see
// ReadsBackwards) puts its number and Latin runs back in their own order, so reading order is
// the stored order turned round with those runs kept. A selection is made, measured and cut in
// this order, so what is selected on the screen is exactly what the copy writes.
//
// Positions in reading order share the stored offsets' numbers: the character at reading index
// k of the record whose text starts at offset t has the reading position t + k. Records keep
// their place in the document, so positions still grow through the document in reading order.
#pragma once

#include <cstdint>
#include <vector>

#include "content/document.h"
#include "content/letter_code.h"
#include "content/ltr_runs.h"

namespace vaelo::view {

// Whether a copy with these settings writes a record's stored bytes last to first: with the
// Unicode letter base when the Reverse option is off, with the code-page base when it is on,
// never with the Latin one.
bool ReadsBackwards(const content::LetterOptions& settings);

// One record's text: which stored byte is read at each reading index, and back.
class RecordOrder {
  public:
    void Make(const std::uint8_t* text, int n, bool backwards);
    int size() const { return static_cast<int>(toStored_.size()); }
    int StoredAt(int reading) const { return toStored_[static_cast<std::size_t>(reading)]; }
    int ReadingOf(int stored) const { return toReading_[static_cast<std::size_t>(stored)]; }

  private:
    std::vector<std::uint16_t> toStored_;
    std::vector<std::uint16_t> toReading_;
    content::LeftToRightRunFinder runs_;
};

// The text record holding document offset `offset` (its text bytes and closing zero), or
// nullopt for a rule, a record's header bytes or an offset past the end.
std::optional<content::Paragraph> TextRecordAt(const content::Document& document,
                                               std::uint32_t offset);

}  // namespace vaelo::view
