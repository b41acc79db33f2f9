// The clipboard role on a desktop, through the application's QClipboard.
//
//  [X] Unicode text: the desktop's plain text, offered as text/plain (which Qt serves as the X11
//      targets UTF8_STRING, STRING and TEXT) and as text/plain;charset=utf-8.
//  [X] Rich text: offered under text/rtf only, the type desktop word processors read for RTF.
//      Read back from text/rtf, or from application/rtf or text/richtext when another program
//      offered only those.
//  [X] Each put replaces the clipboard's content with the formats of one copy, in one
//      QMimeData: rich text and its plain text together, or plain text alone.
//  [X] Pasteable after exit where the desktop runs a clipboard manager: Qt hands the content
//      over when the application ends.
//  [X] The X11 primary selection (QClipboard::Selection), plain text; false where the desktop
//      has none.
//  [ ] No clipboard without a Qt application: every call then fails and says so.
#pragma once

#include "platform/clipboard.h"

namespace vaelo::platform::qt {

// The MIME type the rich-text format is offered under.
inline constexpr const char* kRtfMimeType = "text/rtf";
// The typed form of the plain text, beside text/plain.
inline constexpr const char* kUtf8TextMimeType = "text/plain;charset=utf-8";

class QtClipboard final : public Clipboard {
  public:
    using Clipboard::Put;
    std::optional<std::vector<std::uint8_t>> Get(ClipboardFormat format) override;
    bool Put(std::span<const ClipboardItem> items) override;
    bool Empty() override;
    bool PutPrimary(std::u16string_view text) override;
};

}  // namespace vaelo::platform::qt
