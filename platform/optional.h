// The optional roles (shell, single instance, clipboard, font families), reached only through these helpers: each does
// the role's work when the backend has the role, and otherwise nothing, saying so in its result.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/surface.h"

#include "platform/accessibility.h"
#include "platform/clipboard.h"
#include "platform/window.h"

namespace vaelo::platform {

// True when the address was handed to the desktop; false when there is no shell role or it
// could not hand the address on.
bool OpenAddress(WindowId owner, const std::u16string& address);

enum class InstanceClaim {
    kFirst,        // this start holds the name and hears later starts
    kAnotherRuns,  // another reader holds it and has been told of this start
    kNoLock,       // no single-instance role: every start runs on its own
};
InstanceClaim ClaimInstance(const std::string& name, void (*onSecondStart)());

// The clipboard role; without one, a clipboard that holds nothing and refuses every put and
// every emptying (they return false), so a copy changes nothing and says so.
Clipboard& ClipboardOrNone();
bool HasClipboard();
// The desktop's font families, in its own order; nullopt when there is no font families role.
std::optional<std::vector<FontFamily>> InstalledFontFamilies();
// The family a requested face is drawn in (for an empty face, the default one); nullopt when
// there is no font families role.
std::optional<std::u16string> FontFaceInUse(const std::u16string& face);

// The accessibility role: the role itself while an assistive tool listens, else nullptr, so a
// caller builds what it would publish only when someone hears it.
Accessibility* ListeningAccessibility();

}  // namespace vaelo::platform
