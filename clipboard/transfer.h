// The transfer: the plain text of a copy goes to the clipboard as Unicode text (letter bases
// up to 256), or as a right-to-left RTF document with the same text beside it as Unicode text
// (the Unicode base), replacing the clipboard's content or joined to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "clipboard/rtf.h"
#include "content/document.h"
#include "content/letter_code.h"
#include "platform/clipboard.h"
#include "platform/heap.h"

namespace vaelo::clipboard {

// Where the blocks a copy needs for itself come from. The reader passes the allocation that
// ends the program in order when memory runs out; tests and tools the plain heap.
using Allocator = platform::HeapBytes (*)(std::size_t size);
platform::HeapBytes HeapAllocator(std::size_t size);

// A copy of the clipboard's data in `format`: for Unicode text the units before the first zero
// unit, for rich text the bytes before the first zero byte; no terminator. `bytes` is null and
// `length` 0 when the clipboard holds nothing in that format (or cannot be opened).
struct ClipboardCopy {
    platform::HeapBytes bytes;
    std::size_t length = 0;
};
ClipboardCopy ReadClipboardCopy(platform::Clipboard& clipboard, platform::ClipboardFormat format,
                                Allocator allocate = HeapAllocator);

enum class TransferResult {
    Put,          // the clipboard holds the text (alone, or after what it held)
    Unavailable,  // the clipboard could not be opened; it is as it was
    NoMemory,     // no memory for the clipboard's block; the clipboard was emptied
};

// What an Append at the Unicode base puts between the old plain text and the new one, beside
// the RTF separator: the asterisks on a line of their own, an empty line before and after
// them. An old text that does not end with a line end gets one first.
inline constexpr std::u16string_view kPlainAppendSeparator = u"\r\n*  *  *  *  *\r\n\r\n";

// The plain path for `fontAsciiBase` up to 256: Unicode text alone, an append joined to the
// clipboard's text directly. The rich-text path above: an RTF document naming `font`, and its
// text as Unicode text beside it in reading order. An append keeps the clipboard's RTF
// document, or, when it holds none, the plain text another program left there as the
// document's first part; the Unicode text beside it is the old text, kPlainAppendSeparator and
// the new one. `text` holds no terminator.
TransferResult PutTextOnClipboard(platform::Clipboard& clipboard, std::u16string_view text,
                                  std::int32_t fontAsciiBase, bool append, const RtfFont& font = {},
                                  Allocator allocate = HeapAllocator);

enum class CopyResult {
    NothingToCopy,  // no document
    Copied,
    Overflow,     // the rendition did not fit its block: the clipboard was left alone
    NoMemory,     // a block could not be had
    Unavailable,  // the clipboard could not be opened
};

// PutTextOnClipboard, its outcome told as a copy's.
CopyResult PutCopiedText(platform::Clipboard& clipboard, std::u16string_view text,
                         std::int32_t fontAsciiBase, bool append, const RtfFont& font = {},
                         Allocator allocate = HeapAllocator);

// Copy (append false) and Append to ClipBoard (append true) of a whole document with the
// letter options of the settings; the settings are not changed. An RTF document names `font`.
// The message for Overflow is the caller's to show.
CopyResult CopyDocument(platform::Clipboard& clipboard, const content::Document* document,
                        const content::LetterOptions& settings, bool append,
                        const RtfFont& font = {}, Allocator allocate = HeapAllocator);

// The text Copy would hand to the clipboard for a document: its rendition with the copy's
// letter options, without the terminator. Empty with `result` Overflow or NoMemory when it
// could not be made.
std::u16string RenderDocumentText(const std::uint8_t* doc, std::uint32_t length,
                                  const content::LetterOptions& settings, CopyResult* result,
                                  Allocator allocate = HeapAllocator);

}  // namespace vaelo::clipboard
