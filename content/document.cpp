/*
 * Helpers over the record format: a rule's pixel length, a single-record read through the
 * paragraph iterator, the title records at a document's head, and the blank-text test.
 */
#include "content/document.h"

#include "content/paragraphs.h"

namespace vaelo::content {

int RulePixels(std::uint8_t ruleLength, int width) {
    // A length of 200 in a view 300 wide gives (200 − 160) × 300 × 2 / 100 = 240 pixels.
    int pixels = ruleLength <= 160 ? ruleLength : (ruleLength - 160) * width * 2 / 100;
    if (pixels > width) pixels = width;
    return pixels < 0 ? 0 : pixels;
}

std::optional<Paragraph> ReadParagraph(const std::uint8_t* doc, std::uint32_t length,
                                       std::uint32_t offset) {
    const ParagraphIterator record(doc, length, offset);
    if (!record) return std::nullopt;
    return *record;
}

TitleRecords FindTitleRecords(const std::uint8_t* doc, std::uint32_t length) {
    TitleRecords titles;
    auto first = ReadParagraph(doc, length, 0);
    if (!first) return titles;
    // Without a first title, the first record itself may be the second title.
    std::optional<Paragraph> candidate = first;
    if (first->flags == TitleFlagsFirst) {
        titles.first = first;
        candidate = ReadParagraph(doc, length, first->next);
    }
    if (candidate && candidate->flags == TitleFlagsSecond) titles.second = candidate;
    return titles;
}

bool IsBlankText(const std::uint8_t* doc, const Paragraph& p) {
    for (std::uint32_t i = 0; i < p.textLength; ++i)
        if (doc[p.textOffset + i] != ' ') return false;
    return true;
}

}  // namespace vaelo::content
