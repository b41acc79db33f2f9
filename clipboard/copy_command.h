// Copy (40007) and Append to ClipBoard (40009) as the menu runs them: the whole document of a
// pane onto the desktop's clipboard. The reader hands in the pane, its letter settings, the
// font it draws with and its allocation; nothing here reaches the reader's state.
#pragma once

#include <optional>

#include "clipboard/transfer.h"
#include "platform/message_box.h"
#include "view/text_view.h"

namespace vaelo::clipboard {

// The message for a rendition that did not fit its block (a broken size rule).
inline constexpr const char* kOverflowText = "(obuf > (start + size))";
inline constexpr platform::Message kOverflowMessage{kOverflowText};

// Copies the view's document (append false) or appends it to the clipboard (append true).
// Nothing happens without a view or a document, and nothing changes without a clipboard role
// (the result says Unavailable). A rendition that does not fit leaves the clipboard alone and
// says Overflow, whose CopyResultMessage the caller shows. An RTF document names `font`.
CopyResult CopyView(const view::TextView* view, const content::LetterOptions& settings, bool append,
                    const RtfFont& font, Allocator allocate);

// The message box the reader shows for a copy's result: kOverflowMessage for Overflow, nothing
// for the others.
std::optional<platform::Message> CopyResultMessage(CopyResult result);

}  // namespace vaelo::clipboard
