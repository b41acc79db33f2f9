#include "clipboard/copy_command.h"

#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/optional.h"

namespace vaelo::clipboard {

CopyResult CopyView(platform::WindowId owner, const view::TextView* view,
                    const content::LetterOptions& settings, bool append, Allocator allocate) {
    if (view == nullptr) return CopyResult::NothingToCopy;
    const CopyResult result =
        CopyDocument(platform::ClipboardOrNone(), &view->document, settings, append, allocate);
    if (result == CopyResult::Overflow)
        platform::ShowMessage(owner, kOverflowText, std::nullopt, platform::mb::kOk);
    return result;
}

}  // namespace vaelo::clipboard
