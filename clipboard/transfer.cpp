/*
 * Puts text on the clipboard as plain Unicode text, or as an RTF document with Unicode text beside
 * it when the letter base is above 256, and renders whole documents for copying. CopyDocument and
 * RenderDocumentText go through Render, which measures, allocates with the caller's allocator and
 * fills the plain-text block. PutCopiedText picks the plain or rich path and maps its
 * TransferResult to a CopyResult. For Append, both paths first read the old clipboard contents
 * through ReadClipboardCopy and release those copies before the final Put.
 */
#include "clipboard/transfer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "clipboard/plain_text.h"
#include "clipboard/rtf.h"

namespace vaelo::clipboard {
namespace {

using platform::ClipboardFormat;

// A rendition in a block of its own: `units` characters, then a zero unit.
struct Rendition {
    platform::HeapBytes block;
    // Counts units before the zero unit. It stays 0 unless rendering fitted, so Text() is empty on
    // any failure.
    std::size_t units = 0;
    CopyResult result = CopyResult::Copied;

    std::u16string_view Text() const {
        return {reinterpret_cast<const char16_t*>(block.get()), units};
    }
};

Rendition Render(const std::uint8_t* doc, std::uint32_t length,
                 const content::LetterOptions& settings, Allocator allocate) {
    Rendition r;
    const std::size_t size = MeasurePlainText(doc, length);
    r.block = allocate(size);
    if (!r.block) {
        r.result = CopyResult::NoMemory;
        return r;
    }
    auto* text = reinterpret_cast<char16_t*>(r.block.get());
    // CopyLetterOptions inverts Reverse at a Unicode letter base, so the copy comes out in reading
    // order while the settings stay unchanged.
    switch (RenderPlainText(doc, length, CopyLetterOptions(settings), text, size)) {
        case RenderResult::Fitted:
            // The length is counted up to the zero unit the renderer writes after the text.
            r.units = std::char_traits<char16_t>::length(text);
            break;
        case RenderResult::Overflow:
            r.result = CopyResult::Overflow;
            break;
        case RenderResult::NoMemory:
            r.result = CopyResult::NoMemory;
            break;
    }
    return r;
}

TransferResult PutPlain(platform::Clipboard& clipboard, std::u16string_view text, bool append,
                        Allocator allocate) {
    ClipboardCopy old;
    if (append) old = ReadClipboardCopy(clipboard, ClipboardFormat::UnicodeText, allocate);
    // The old text and the new one back to back, nothing between them, one zero unit at the end.
    const std::size_t size = old.length + 2 * (text.size() + 1);
    auto block = platform::HeapAllocArray<std::uint8_t>(size);
    // Which failure is reported depends on clipboard.Empty(): NoMemory when it returns true,
    // Unavailable when it does not.
    if (!block) return clipboard.Empty() ? TransferResult::NoMemory : TransferResult::Unavailable;
    if (old.length > 0) std::memcpy(block.get(), old.bytes.get(), old.length);
    std::memcpy(block.get() + old.length, text.data(), text.size() * 2);
    std::memset(block.get() + old.length + text.size() * 2, 0, 2);
    // The old copy is released before the Put, so it is not held while the clipboard takes the new
    // block.
    old.bytes.reset();
    return clipboard.Put(ClipboardFormat::UnicodeText, {block.get(), size})
               ? TransferResult::Put
               : TransferResult::Unavailable;
}

// Whether a text holds anything but white space: an old text of nothing else is not kept.
bool HasContent(std::u16string_view text) {
    return text.find_first_not_of(u" \t\r\n") != std::u16string_view::npos;
}

std::u16string_view UnitsOf(const ClipboardCopy& copy) {
    // copy.length is even for UnicodeText reads, which keep whole units only.
    return {reinterpret_cast<const char16_t*>(copy.bytes.get()), copy.length / 2};
}

// The Unicode text beside an RTF document: `previous` (when there is one), the separator and
// `text`, then a zero unit. Null when there was no memory for it.
platform::HeapBytes JoinPlain(std::u16string_view previous, std::u16string_view text,
                              std::size_t* bytes) {
    // A CR LF is added only when previous ends without a line end. An empty previous gets neither
    // that nor the separator, which leaves the text alone. For example, previous "ab" and a text
    // of 3 units take 1 + 2 + 2 + separator + 3 units.
    const bool lineEnd = previous.empty() || previous.back() == u'\n' || previous.back() == u'\r';
    const std::u16string_view parts[] = {
        previous,
        lineEnd ? std::u16string_view() : std::u16string_view(u"\r\n"),
        previous.empty() ? std::u16string_view() : kPlainAppendSeparator,
        text,
    };
    std::size_t units = 1;
    for (std::u16string_view part : parts) units += part.size();
    // Guards units * 2 against wrapping. A null result leaves *bytes unset.
    if (units > SIZE_MAX / 2) return nullptr;
    auto block = platform::HeapAllocArray<std::uint8_t>(units * 2);
    if (!block) return block;
    auto* out = reinterpret_cast<char16_t*>(block.get());
    for (std::u16string_view part : parts) {
        if (!part.empty()) std::memcpy(out, part.data(), part.size() * 2);
        out += part.size();
    }
    *out = u'\0';
    *bytes = units * 2;
    return block;
}

TransferResult PutRich(platform::Clipboard& clipboard, std::u16string_view text, bool append,
                       const RtfFont& font, Allocator allocate) {
    ClipboardCopy oldRtf, oldText;
    if (append) {
        oldRtf = ReadClipboardCopy(clipboard, ClipboardFormat::RichText, allocate);
        oldText = ReadClipboardCopy(clipboard, ClipboardFormat::UnicodeText, allocate);
    }
    const std::span<const std::uint8_t> rtf{oldRtf.bytes.get(), oldRtf.length};
    std::u16string_view previous = UnitsOf(oldText);
    // Old text made only of white space is dropped, so it starts neither the RTF document nor the
    // joined plain text.
    if (!HasContent(previous)) previous = {};
    // An RTF document on the clipboard is appended to; without one, the plain text another
    // program left there becomes the new document's first part instead of being lost.
    const bool keepRtf = PlanRtfAppend(rtf).kind != RtfAppendPlan::Kind::NewDocument;
    // OldAsText counts as keeping: BuildRtfDocument turns those bytes into the new document's
    // first text, and previous then appears only on the Unicode side.
    RtfDocument doc = keepRtf ? BuildRtfDocument(rtf, text, font)
                              : BuildRtfDocumentAfterText(previous, text, font);
    // Each old copy is released once its bytes have been used, before the Put.
    oldRtf.bytes.reset();
    std::size_t plainBytes = 0;
    const platform::HeapBytes plain = JoinPlain(previous, text, &plainBytes);
    oldText.bytes.reset();
    // If either part is missing, the whole transfer fails and neither format is put.
    if (!doc.bytes || !plain)
        return clipboard.Empty() ? TransferResult::NoMemory : TransferResult::Unavailable;
    // Both lengths include the terminator: doc.length + 1 takes in the RTF's zero byte, and
    // plainBytes includes the zero unit.
    const platform::ClipboardItem items[] = {
        {ClipboardFormat::RichText, {doc.bytes.get(), doc.length + 1}},
        {ClipboardFormat::UnicodeText, {plain.get(), plainBytes}},
    };
    return clipboard.Put(items) ? TransferResult::Put : TransferResult::Unavailable;
}

}  // namespace

platform::HeapBytes HeapAllocator(std::size_t size) {
    return platform::HeapAllocArray<std::uint8_t>(size);
}

ClipboardCopy ReadClipboardCopy(platform::Clipboard& clipboard, ClipboardFormat format,
                                Allocator allocate) {
    // A missing format, empty content and a failed allocation all give the same empty copy (length
    // 0), so callers carry on as if nothing was there.
    ClipboardCopy copy;
    auto data = clipboard.Get(format);
    if (!data) return copy;
    std::size_t length = 0;
    if (format == ClipboardFormat::UnicodeText) {
        // Whole units only, up to the first zero unit.
        const std::size_t units = data->size() / 2;
        while (length < units && ((*data)[2 * length] | (*data)[2 * length + 1]) != 0) ++length;
        // Length counts units first and then becomes bytes, so an odd trailing byte is never
        // counted.
        length *= 2;
    } else {
        // Other formats stop at the first zero byte.
        length = static_cast<std::size_t>(std::find(data->begin(), data->end(), 0) - data->begin());
    }
    if (length == 0) return copy;
    copy.bytes = allocate(length);
    if (!copy.bytes) return copy;
    std::memcpy(copy.bytes.get(), data->data(), length);
    copy.length = length;
    return copy;
}

TransferResult PutTextOnClipboard(platform::Clipboard& clipboard, std::u16string_view text,
                                  std::int32_t fontAsciiBase, bool append, const RtfFont& font,
                                  Allocator allocate) {
    // Above 256 the letter base is Unicode and the rich path runs. At 256 or below, only plain
    // text is put.
    return fontAsciiBase > 256 ? PutRich(clipboard, text, append, font, allocate)
                               : PutPlain(clipboard, text, append, allocate);
}

CopyResult PutCopiedText(platform::Clipboard& clipboard, std::u16string_view text,
                         std::int32_t fontAsciiBase, bool append, const RtfFont& font,
                         Allocator allocate) {
    switch (PutTextOnClipboard(clipboard, text, fontAsciiBase, append, font, allocate)) {
        case TransferResult::Put:
            return CopyResult::Copied;
        case TransferResult::Unavailable:
            return CopyResult::Unavailable;
        case TransferResult::NoMemory:
            return CopyResult::NoMemory;
    }
    // Reached only with a TransferResult outside the three listed values.
    return CopyResult::Copied;
}

CopyResult CopyDocument(platform::Clipboard& clipboard, const content::Document* document,
                        const content::LetterOptions& settings, bool append, const RtfFont& font,
                        Allocator allocate) {
    // A document that is present but converts to false counts as nothing to copy.
    if (document == nullptr || !*document) return CopyResult::NothingToCopy;
    const Rendition r = Render(document->data(), document->length, settings, allocate);
    // Overflow and NoMemory from rendering return before the clipboard is touched.
    if (r.result != CopyResult::Copied) return r.result;
    return PutCopiedText(clipboard, r.Text(), settings.fontAsciiBase, append, font, allocate);
}

std::u16string RenderDocumentText(const std::uint8_t* doc, std::uint32_t length,
                                  const content::LetterOptions& settings, CopyResult* result,
                                  Allocator allocate) {
    const Rendition r = Render(doc, length, settings, allocate);
    if (result) *result = r.result;
    // On failure the text is empty and only result tells why.
    if (r.result != CopyResult::Copied) return {};
    return std::u16string(r.Text());
}

}  // namespace vaelo::clipboard
