/*
 * Builds the two messages shown when Qt cannot put up a window, using only environment variables.
 * NoDisplayAdvice returns an empty string when a display, or a Qt platform that needs none, is
 * set; otherwise it suggests commands that name the program. DisplayUnreachableMessage names the
 * display variables that are set.
 */
#include "platform/qt/qt_display.h"

#include <cstdlib>
#include <string_view>

namespace vaelo::platform::qt {

std::string NoDisplayAdvice(const std::string& program) {
    // A variable counts only when it is present and non-empty, so an empty DISPLAY is treated as
    // unset.
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (set("DISPLAY") || set("WAYLAND_DISPLAY")) return {};
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform && *platform) {
        // The prefix test means "wayland-egl" or "xcb:..." still need a display, while "offscreen"
        // returns empty.
        const std::string_view p(platform);
        // Only the desktop platforms need a display server; the others bring their own.
        if (p.substr(0, 3) != "xcb" && p.substr(0, 7) != "wayland") return {};
    }
    return "There is no display to show the reader on (neither DISPLAY nor WAYLAND_DISPLAY is "
           "set).\n"
           "Run it on a virtual display:\n"
           "    xvfb-run -a " +
           program +
           "\n"
           "or through Qt's VNC platform, then connect a VNC viewer to port 5900:\n"
           "    QT_QPA_PLATFORM=vnc " +
           program + "\n";
}

std::string DisplayUnreachableMessage(const std::string& program) {
    std::string named;
    // Wayland comes first, so with both set the text reads "WAYLAND_DISPLAY=… or DISPLAY=…".
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) {
            if (!named.empty()) named += " or ";
            named += std::string(name) + "=" + value;
        }
    if (named.empty()) named = "the display Qt chose";
    return program + ": cannot reach the display (" + named +
           "): no display server answers there, or this user may not connect to it.\n"
           "Start the reader from within the desktop session, or on a virtual display:\n"
           "    xvfb-run -a " +
           program + "\n";
}

}  // namespace vaelo::platform::qt
