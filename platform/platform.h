// The platform interface, cut by role, one role per header. A backend (platform/qt for a real
// run, platform/headless for tests) fills one Services record and installs it; the program
// reaches every role through Current().
//
// What a record must hold (Install refuses one that breaks a rule, naming the missing roles):
//  - Always: messageBoxes and resources, which loading an article needs. The heap is the
//    system heap when none is given.
//  - The desktop roles come together: a record with any of windows, menus and dialogs has all
//    three, and settings and system as well. The reader runs only with them; tools run
//    without (and may have settings and system alone).
//  - Optional: shell, instance, clipboard, fontFamilies, accessibility. A backend may leave them null; the program reaches
//    them only through the helpers of platform/optional.h, which do nothing and say so in their
//    result when the role is absent.
// The empty record (every role null) is the state before any backend installs; putting it
// back is allowed.
#pragma once

#include <string>

#include "platform/accessibility.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/font_families.h"
#include "platform/heap.h"
#include "platform/menus.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "platform/settings_store.h"
#include "platform/shell.h"
#include "platform/single_instance.h"
#include "platform/system.h"
#include "platform/window.h"

namespace vaelo::platform {

struct Services {
    Heap* heap = nullptr;
    // Required.
    MessageBoxes* messageBoxes = nullptr;
    Resources* resources = nullptr;
    // Required with the desktop roles, allowed without them.
    SettingsStore* settings = nullptr;
    System* system = nullptr;
    // Desktop roles: all or none.
    Windows* windows = nullptr;
    Menus* menus = nullptr;
    Dialogs* dialogs = nullptr;
    // Optional.
    Shell* shell = nullptr;
    SingleInstance* instance = nullptr;
    Clipboard* clipboard = nullptr;
    FontFamilies* fontFamilies = nullptr;
    Accessibility* accessibility = nullptr;
};

// The roles a record lacks by the rules above, comma-separated; empty when it may be installed.
std::string MissingRoles(const Services& services);
// True when the desktop roles are there, so the reader can run.
bool HasDesktopRoles(const Services& services);

// The installed services. Before any backend installs its own, the heap is the system heap
// and every other role is null.
Services& Current();
// Installs services and returns the ones they replace. A record with missing roles is refused
// with std::invalid_argument, and the installed services stay as they were.
Services Install(const Services& services);

}  // namespace vaelo::platform
