/*
 * Maps reading positions onto the units of the whole document's plain rendition and cuts the
 * selection's text out of that rendition. SelectionText renders the entire article through
 * RenderDocumentText. RenditionUnit then turns the range's two ends into unit offsets by replaying
 * the record sizes the renderer writes. CopySelection and OfferPrimarySelection take the range in
 * the reading direction the settings imply and hand the resulting text on.
 */
#include "clipboard/selection_copy.h"

#include "content/paragraphs.h"
#include "platform/optional.h"
#include "view/reading_order.h"

namespace vaelo::clipboard {
namespace {

// The units a record takes in the rendition, its line ends included.
std::size_t RecordUnits(const content::Paragraph& p) {
    // Every record ends with CR LF (2 units), and ParaBlankAfter adds a second line end.
    std::size_t units = 2;
    if (p.flags & content::ParaBlankAfter) units += 2;
    // A rule's hyphen count comes from its indent field: indent 100 gives 100 hyphens, indent 200
    // gives 2 × 40 = 80. A text record is its textLength units followed by IndentWidth spaces.
    if (p.IsRule())
        units += p.indent <= 160 ? p.indent : 2u * (p.indent - 160u);
    else
        units += p.textLength + static_cast<std::size_t>(content::IndentWidth(p.indent));
    return units;
}

}  // namespace

std::size_t RenditionUnit(const std::uint8_t* doc, std::uint32_t length, std::uint32_t position) {
    std::size_t units = 0;
    // Records are walked in order, summing each one's units until the record that holds position.
    // A position past every record gives the rendition's full length.
    for (const content::Paragraph& p : content::Paragraphs(doc, length)) {
        if (position < p.textOffset) return units;
        // At the end of the text (textOffset + textLength) the unit falls before the trailing
        // indent spaces, and inside a rule it is the line's start. For example, textOffset 10,
        // position 14 and 30 earlier units give unit 34.
        if (position <= static_cast<std::uint32_t>(p.textOffset) + p.textLength)
            return p.IsRule() ? units : units + (position - p.textOffset);
        units += RecordUnits(p);
    }
    return units;
}

std::u16string SelectionText(const content::Document& document,
                             const content::LetterOptions& settings, view::ReadingRange range,
                             CopyResult* result, Allocator allocate) {
    CopyResult made = CopyResult::Copied;
    std::u16string text =
        RenderDocumentText(document.data(), document.length, settings, &made, allocate);
    // The result is set even on failure, so a caller can tell a failed rendition from an empty
    // selection.
    if (result) *result = made;
    if (made != CopyResult::Copied || range.empty()) return {};
    const std::size_t a = RenditionUnit(document.data(), document.length, range.begin);
    const std::size_t b = RenditionUnit(document.data(), document.length, range.end);
    // A b beyond the text is allowed, because substr clamps the count to what remains.
    if (a >= text.size() || b <= a) return {};
    return text.substr(a, b - a);
}

CopyResult CopySelection(const view::TextView* view, const content::LetterOptions& settings,
                         bool append, const RtfFont& font, Allocator allocate) {
    if (view == nullptr || !view->document || !view->selection.active)
        return CopyResult::NothingToCopy;
    const view::ReadingRange range =
        view::SelectedRange(view->document, view->selection, view::ReadsBackwards(settings));
    CopyResult made = CopyResult::Copied;
    const std::u16string text = SelectionText(view->document, settings, range, &made, allocate);
    if (made != CopyResult::Copied) return made;
    if (text.empty()) return CopyResult::NothingToCopy;
    platform::Clipboard& clipboard = platform::ClipboardOrNone();
    // The primary selection gets the text before the clipboard write, and its outcome does not
    // change the returned result.
    clipboard.PutPrimary(text);
    return PutCopiedText(clipboard, text, settings.fontAsciiBase, append, font, allocate);
}

void OfferPrimarySelection(const view::TextView* view, const content::LetterOptions& settings) {
    if (view == nullptr || !view->document || !view->selection.active) return;
    const view::ReadingRange range =
        view::SelectedRange(view->document, view->selection, view::ReadsBackwards(settings));
    CopyResult made = CopyResult::Copied;
    // No allocator is passed, so HeapAllocator is used. A failed rendition leaves the primary
    // selection untouched.
    const std::u16string text = SelectionText(view->document, settings, range, &made);
    if (!text.empty()) platform::ClipboardOrNone().PutPrimary(text);
}

}  // namespace vaelo::clipboard
