#include "clipboard/plain_text.h"

#include "content/ltr_runs.h"
#include "content/paragraphs.h"

namespace vaelo::clipboard {
namespace {

// Hyphens a rule record becomes.
int RuleHyphens(std::uint8_t ruleLength) {
    return ruleLength <= 160 ? ruleLength : 2 * (ruleLength - 160);
}

// A bounded writer: it stops at the block's end and remembers that it had to.
struct Writer {
    char16_t* out;
    std::size_t capacity;  // units
    std::size_t used = 0;
    bool overflow = false;

    void Put(char16_t c, std::size_t count = 1) {
        for (; count > 0; --count) {
            if (used >= capacity) {
                overflow = true;
                return;
            }
            out[used++] = c;
        }
    }
    void Put(const char16_t* s, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) Put(s[i]);
    }
};

}  // namespace

content::LetterOptions CopyLetterOptions(const content::LetterOptions& settings) {
    content::LetterOptions options = settings;
    if (options.fontAsciiBase > 256) options.reverse = !options.reverse;
    return options;
}

std::size_t MeasurePlainText(const std::uint8_t* doc, std::uint32_t length) {
    std::size_t units = 1;  // the terminator
    auto p = content::Paragraphs(doc, length).begin();
    for (; p; ++p) {
        units += 2;
        if (p->flags & content::ParaBlankAfter) units += 2;
        if (p->IsRule())
            units += static_cast<std::size_t>(RuleHyphens(p->indent));
        else
            units += static_cast<std::size_t>(content::IndentWidth(p->indent));
    }
    // The walk stopped at the end marker. No record converts to more characters than it has
    // bytes, so L + L / 2 leaves room to spare.
    const std::uint32_t end = p.Position();
    units += end + end / 2;
    return units * 2;
}

RenderResult RenderPlainText(const std::uint8_t* doc, std::uint32_t length,
                             const content::LetterOptions& options, char16_t* block,
                             std::size_t sizeBytes) {
    Writer w{block, sizeBytes / 2};
    content::ConversionBuffer buffer;
    const bool reversing = options.reverse && options.fontAsciiBase != content::kBaseLatin;
    for (auto p = content::Paragraphs(doc, length).begin(); p && !w.overflow; ++p) {
        if (p->IsRule()) {
            w.Put(u'-', static_cast<std::size_t>(RuleHyphens(p->indent)));
        } else {
            const std::uint8_t* text = doc + p->textOffset;
            const int n = p->textLength;
            const char16_t* converted = content::ConvertLetterCode(text, &buffer, n, options);
            if (converted == nullptr) return RenderResult::NoMemory;
            if (reversing && n > 0) content::RestoreLeftToRightRuns(text, buffer.chars.get(), n);
            w.Put(converted, static_cast<std::size_t>(n));
            w.Put(u' ', static_cast<std::size_t>(content::IndentWidth(p->indent)));
        }
        w.Put(u"\r\n", 2);
        if (p->flags & content::ParaBlankAfter) w.Put(u"\r\n", 2);
    }
    // The terminator must sit below the block's end, as every unit before it did.
    w.Put(u'\0');
    return w.overflow ? RenderResult::Overflow : RenderResult::Fitted;
}

}  // namespace vaelo::clipboard
