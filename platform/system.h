// System values: version, the program file's path, sizes of standard window parts.
#pragma once

#include <optional>
#include <string>

#include "platform/types.h"

namespace vaelo::platform {

class System {
public:
    virtual ~System() = default;
    // Full path of the program file; empty when it cannot be had.
    virtual std::u16string ProgramPath() const = 0;
    virtual int ScrollBarWidth() const = 0;
    // Widths of a control's edge, horizontal and vertical.
    virtual Size EdgeSize() const = 0;
    // The margin around the panes, in pixels, when the options key sets none.
    virtual int PaneMargin() const { return 0; }
    // Rows one notch of the mouse wheel scrolls, as the desktop is set.
    virtual int WheelScrollLines() const { return 3; }
    // Whether the desktop draws its windows dark; nullopt where the platform cannot tell.
    virtual std::optional<bool> DesktopIsDark() const { return std::nullopt; }
    // The platform's own controls (menus, scroll bars, dialogs) in dark colours, or back in the
    // desktop's.
    virtual void UseDarkControls(bool) {}
};

}  // namespace vaelo::platform
