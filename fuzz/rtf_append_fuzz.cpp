// Whatever another program left on the clipboard, as rich text or as plain text, with a new
// body appended: the result is one document, its braces balanced outside escapes, ended by one
// closing brace and the zero byte. The first byte splits the input into the old bytes and the
// new text (UTF-16 from pairs of bytes, surrogates and all); the old bytes are tried as RTF and,
// read as UTF-16 units, as plain text, with a font face made of the text's first units.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "clipboard/rtf.h"
#include "platform/platform.h"

namespace {

void CheckDocument(const vaelo::clipboard::RtfDocument& doc) {
    using namespace vaelo;
    if (!doc.bytes) return;
    const std::uint8_t* b = doc.bytes.get();
    // The trailer: the closing brace, then a line end.
    const std::size_t trailer = clipboard::kRtfTrailer.size();
    if (b[doc.length] != 0 || doc.length < trailer + 1 ||
        std::string_view(reinterpret_cast<const char*>(b) + doc.length - trailer, trailer) != clipboard::kRtfTrailer)
        std::abort();
    const std::size_t closing = doc.length - trailer + 1;  // one past the closing brace
    long depth = 0;
    bool opened = false;
    for (std::size_t i = 0; i < closing; ++i) {
        if (b[i] == '\\' && i + 1 < doc.length) {
            ++i;  // an escaped brace or backslash is text
            continue;
        }
        if (b[i] == '{') ++depth, opened = true;
        if (b[i] == '}' && --depth < 0) std::abort();
        // One document, closed only at its end; white space kept from before the old
        // document's first brace is harmless to every reader.
        const bool leadingSpace = !opened && (b[i] == ' ' || b[i] == '\r' || b[i] == '\n' || b[i] == '\t');
        if (depth == 0 && !leadingSpace && i + 1 != closing) std::abort();
    }
    if (depth != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vaelo;
    if (size < 1 || size > (1u << 20)) return 0;
    const std::size_t split = std::min<std::size_t>(size - 1, static_cast<std::size_t>(data[0]) * (size - 1) / 255);
    const std::span<const std::uint8_t> old(data + 1, split);
    std::u16string text;
    for (std::size_t i = 1 + split; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    CheckDocument(clipboard::BuildRtfDocument(old, text));

    std::u16string previous;
    for (std::size_t i = 0; i + 1 < old.size(); i += 2)
        previous.push_back(static_cast<char16_t>(old[i] | (old[i + 1] << 8)));
    const clipboard::RtfFont font = clipboard::RtfFontFor(std::u16string_view(text).substr(0, 40),
                                                          static_cast<int>(split) - 512);
    CheckDocument(clipboard::BuildRtfDocumentAfterText(previous, text, font));
    return 0;
}
