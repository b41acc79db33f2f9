#include "platform/optional.h"

#include "platform/platform.h"

namespace vaelo::platform {

bool OpenAddress(WindowId owner, const std::u16string& address) {
    Shell* shell = Current().shell;
    return shell && shell->OpenAddress(owner, address);
}

std::optional<std::vector<FontFamily>> InstalledFontFamilies() {
    FontFamilies* families = Current().fontFamilies;
    if (!families) return std::nullopt;
    return families->Installed();
}

InstanceClaim ClaimInstance(const std::string& name, void (*onSecondStart)()) {
    SingleInstance* instance = Current().instance;
    if (!instance) return InstanceClaim::kNoLock;
    return instance->Claim(name, onSecondStart) ? InstanceClaim::kFirst : InstanceClaim::kAnotherRuns;
}

}  // namespace vaelo::platform
