// The plain-text rendition of a document: one line per record, every line ended by CR LF, in
// the wide characters of the letter options. Copy and Append to ClipBoard hand this text to
// the clipboard as it stands, or rewritten as rich text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "content/letter_code.h"

namespace vaelo::clipboard {

// The letter options a copy converts with: with a Unicode letter base (above 256) the Reverse
// option is inverted, so a text the screen shows unreversed goes out in reading order and the
// other way round. The settings themselves are never touched.
content::LetterOptions CopyLetterOptions(const content::LetterOptions& settings);

// The block size in bytes for the rendition of a document of `length` bytes, terminator
// included. Always enough: see RenderPlainText.
std::size_t MeasurePlainText(const std::uint8_t* doc, std::uint32_t length);

enum class RenderResult {
    Fitted,    // the rendition and its zero unit are in the block
    Overflow,  // the block was too small; nothing was written past it
    NoMemory,  // no storage for a conversion
};

// Writes the rendition into `block` of `sizeBytes` bytes (an odd last byte is not used):
// a rule record becomes hyphens (RuleLength of them up to 160, 2 × (RuleLength − 160) above),
// a text record its converted text followed by IndentWidth spaces; each record a line end, and
// one more for ParaBlankAfter. A zero unit ends the text. When `options` reverse the text, the
// number and Latin runs that reversal turned around are put back in reading order.
RenderResult RenderPlainText(const std::uint8_t* doc, std::uint32_t length,
                             const content::LetterOptions& options, char16_t* block,
                             std::size_t sizeBytes);

}  // namespace vaelo::clipboard
