// Every modal dialog and message box of the program opens through these helpers. They keep
// the modal depth: while it is above 0 the user is answering one of the reader's own boxes,
// and a second start of the program must change nothing (bringing the main window forward
// would put it over the box that is waiting for an answer).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/message_box.h"
#include "platform/window.h"

namespace vaelo::platform {

// Dialogs and message boxes open right now.
int ModalDepth();

// Holds the depth up for its life; for a modal loop the program runs other than these two.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// Runs the dialog of a template; its end code, or -1 when there is no dialog role or the
// template is missing or damaged.
int RunDialog(std::uint16_t templateId, WindowId owner, WindowProc handler, std::intptr_t parameter);

// Shows a message box (texts UTF-8; no caption: the default one) and returns the button.
int ShowMessage(WindowId owner, const std::string& text, const std::optional<std::string>& caption,
                unsigned style);
// Shows a message a core operation handed back; the button, as above.
int ShowMessage(WindowId owner, const Message& message);

}  // namespace vaelo::platform
