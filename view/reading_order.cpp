#include "view/reading_order.h"

#include "content/paragraphs.h"

namespace vaelo::view {

bool ReadsBackwards(const content::LetterOptions& settings) {
    if (settings.fontAsciiBase == content::kBaseLatin) return false;
    // The copy inverts the Reverse option at a Unicode base.
    return settings.fontAsciiBase > 256 ? !settings.reverse : settings.reverse;
}

void RecordOrder::Make(const std::uint8_t* text, int n, bool backwards) {
    toStored_.resize(static_cast<std::size_t>(n));
    toReading_.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        toStored_[k] = static_cast<std::uint16_t>(backwards ? n - 1 - k : k);
    if (backwards && n > 0) {
        // A run at reversed [first, last) is read in its stored order: stored n − last on.
        for (const content::LeftToRightRun& run : runs_.Find(text, n))
            for (int k = run.first; k < run.last; ++k)
                toStored_[k] = static_cast<std::uint16_t>(n - run.last + (k - run.first));
    }
    for (int k = 0; k < n; ++k) toReading_[toStored_[k]] = static_cast<std::uint16_t>(k);
}

std::optional<content::Paragraph> TextRecordAt(const content::Document& document,
                                               std::uint32_t offset) {
    for (const content::Paragraph& p : content::Paragraphs(document)) {
        if (offset < p.textOffset) return std::nullopt;
        if (offset <= static_cast<std::uint32_t>(p.textOffset) + p.textLength)
            return p.IsRule() ? std::nullopt : std::optional(p);
    }
    return std::nullopt;
}

}  // namespace vaelo::view
