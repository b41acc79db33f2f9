// The clipboard role on a desktop, through the application's QClipboard.
//
//  [X] Unicode text: the desktop's plain text (text/plain, which Qt offers as UTF-8 and in the
//      legacy X11 text targets).
//  [X] Rich text: offered under text/rtf only, the type desktop word processors read for RTF.
//      Read back from text/rtf, or from application/rtf or text/richtext when another program
//      offered only those.
//  [X] Each put replaces the clipboard's content with the one format.
//  [X] Pasteable after exit where the desktop runs a clipboard manager: Qt hands the content
//      over when the application ends.
//  [ ] No clipboard without a Qt application: every call then fails and says so.
#pragma once

#include "platform/clipboard.h"

namespace vaelo::platform::qt {

// The MIME type the rich-text format is offered under.
inline constexpr const char* kRtfMimeType = "text/rtf";

class QtClipboard final : public Clipboard {
  public:
    std::optional<std::vector<std::uint8_t>> Get(ClipboardFormat format) override;
    bool Put(ClipboardFormat format, std::span<const std::uint8_t> data) override;
    bool Empty() override;
};

}  // namespace vaelo::platform::qt
