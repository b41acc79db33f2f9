/*
 * Keeps one process-wide count of open modal boxes and runs every dialog and message box inside a
 * ModalScope, so the count is raised for exactly as long as the backend's modal call runs.
 * RunDialog and ShowMessage look up the installed services anew on each call.
 */
#include "platform/modal.h"

#include "platform/platform.h"

namespace vaelo::platform {
namespace {

int depth = 0;

}  // namespace

int ModalDepth() { return depth; }

ModalScope::ModalScope() { ++depth; }
ModalScope::~ModalScope() { --depth; }

int RunDialog(std::uint16_t templateId, WindowId owner, WindowProc handler, std::intptr_t parameter) {
    Dialogs* dialogs = Current().dialogs;
    // Returns before the scope is made, so a missing dialog role never changes the depth.
    if (!dialogs) return -1;
    ModalScope modal;
    return dialogs->RunModal(templateId, owner, handler, parameter);
}

int ShowMessage(WindowId owner, const std::string& text, const std::optional<std::string>& caption,
                unsigned style) {
    ModalScope modal;
    return Current().messageBoxes->Show(owner, text, caption, style);
}

int ShowMessage(WindowId owner, const Message& message) {
    return ShowMessage(owner, message.text,
                       message.caption ? std::optional<std::string>(message.caption) : std::nullopt,
                       message.style);
}

}  // namespace vaelo::platform
