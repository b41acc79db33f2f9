/*
 * Passes a pane's document, with ClipboardOrNone's clipboard, to CopyDocument, and turns the
 * copy's result into the one message box the reader shows.
 */
#include "clipboard/copy_command.h"

#include "platform/optional.h"

namespace vaelo::clipboard {

CopyResult CopyView(const view::TextView* view, const content::LetterOptions& settings, bool append,
                    const RtfFont& font, Allocator allocate) {
    if (view == nullptr) return CopyResult::NothingToCopy;
    return CopyDocument(platform::ClipboardOrNone(), &view->document, settings, append, font,
                        allocate);
}

std::optional<platform::Message> CopyResultMessage(CopyResult result) {
    if (result == CopyResult::Overflow) return kOverflowMessage;
    return std::nullopt;
}

}  // namespace vaelo::clipboard
