/*
 * Holds the one installed Services record in a function-local static, checks a record against the
 * role rules before Install puts it in place, and fills in the system heap whenever a record
 * brings none. Current() hands out that same record by reference.
 */
#include "platform/platform.h"

#include <stdexcept>

namespace vaelo::platform {
namespace {

SystemHeap systemHeap;

Services& Installed() {
    static Services services{.heap = &systemHeap};
    return services;
}

bool IsEmpty(const Services& s) {
    return !s.messageBoxes && !s.resources && !s.settings && !s.system && !s.windows && !s.menus &&
           !s.dialogs && !s.shell && !s.instance;
}

void Need(std::string& missing, const void* role, const char* name) {
    if (role) return;
    if (!missing.empty()) missing += ", ";
    missing += name;
}

}  // namespace

std::string MissingRoles(const Services& s) {
    std::string missing;
    // A record holding none of the nine roles checked here is accepted, which lets the empty
    // record be put back.
    if (IsEmpty(s)) return missing;
    Need(missing, s.messageBoxes, "messageBoxes");
    Need(missing, s.resources, "resources");
    // Any one of windows, menus or dialogs makes all five required; e.g. messageBoxes, resources,
    // windows and menus alone yield "dialogs, settings, system".
    if (s.windows || s.menus || s.dialogs) {
        Need(missing, s.windows, "windows");
        Need(missing, s.menus, "menus");
        Need(missing, s.dialogs, "dialogs");
        Need(missing, s.settings, "settings");
        Need(missing, s.system, "system");
    }
    return missing;
}

bool HasDesktopRoles(const Services& s) {
    return s.windows && MissingRoles(s).empty();
}

Services& Current() { return Installed(); }

Services Install(const Services& services) {
    const std::string missing = MissingRoles(services);
    if (!missing.empty()) throw std::invalid_argument("platform services without " + missing);
    // Copied before the assignment, so the caller gets back the roles that were replaced.
    Services previous = Installed();
    Installed() = services;
    if (!Installed().heap) Installed().heap = &systemHeap;
    return previous;
}

void* HeapAllocate(std::size_t size) { return Current().heap->Allocate(size); }

}  // namespace vaelo::platform
