/*
 * Installs its own role members into the current services for its lifetime: the constructor saves
 * what was installed, and the destructor puts that saved set back.
 */
#include "platform/qt/qt_desktop.h"

#include "platform/qt/qt_platform.h"

namespace vaelo::platform::qt {

QtDesktop::QtDesktop(QtMessageBoxes* messageBoxes) {
    previous_ = Current();
    // Starting from the current set keeps every role this class does not supply.
    Services services = Current();
    services.windows = &windows;
    services.menus = &menus;
    services.dialogs = &dialogs;
    services.shell = &shell;
    services.instance = &instance;
    services.clipboard = &clipboard;
    services.fontFamilies = &fontFamilies;
    services.accessibility = &accessibility;
    Install(services);
    // Message boxes look up their owner widget through these windows, and the lambda captures
    // this.
    if (messageBoxes) messageBoxes->findOwner = [this](WindowId id) { return windows.Widget(id); };
}

QtDesktop::~QtDesktop() { Install(previous_); }

}  // namespace vaelo::platform::qt
