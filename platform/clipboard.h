// The desktop clipboard: the one place the copy commands leave their text. Two formats matter
// to the reader, Unicode text and rich text. Every put replaces whatever was there with the
// renditions of one copy, all of the same content, so a paste never picks up a stale
// rendition of an earlier copy beside a new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vaelo::platform {

enum class ClipboardFormat {
    // UTF-16 code units in the machine's byte order, ended by a zero unit.
    UnicodeText,
    // The bytes of a rich-text (RTF) document, ended by a zero byte.
    RichText,
};

// One rendition of a put: its format and its data (with the format's terminator).
struct ClipboardItem {
    ClipboardFormat format;
    std::span<const std::uint8_t> data;
};

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // A copy of the data the clipboard holds in `format`, as the desktop gave it (a terminator
    // may or may not be there). nullopt when it holds nothing in that format or cannot be
    // opened.
    virtual std::optional<std::vector<std::uint8_t>> Get(ClipboardFormat format) = 0;
    // Empties the clipboard and puts every item there, in one change: a paste target sees all
    // of them or none. Each format at most once. false when the clipboard cannot be opened;
    // it is then left as it was.
    virtual bool Put(std::span<const ClipboardItem> items) = 0;
    // Empties the clipboard. false when it cannot be opened.
    virtual bool Empty() = 0;
    // The primary selection, which a middle click pastes (X11): plain text, apart from the
    // clipboard. Optional: false where the desktop has none, and then nothing happens.
    virtual bool PutPrimary(std::u16string_view text) {
        (void)text;
        return false;
    }

    // A put of one format alone.
    bool Put(ClipboardFormat format, std::span<const std::uint8_t> data) {
        const ClipboardItem item{format, data};
        return Put(std::span<const ClipboardItem>(&item, 1));
    }
};

}  // namespace vaelo::platform
