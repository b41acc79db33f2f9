/*
 * Wraps each optional role of the installed services in a helper that first checks whether the
 * backend filled the role and, when it did not, returns a result that says so instead of calling
 * it. The clipboard is handled differently: without the role, callers get a shared clipboard that
 * does nothing, so copy code needs no null check.
 */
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

std::optional<std::u16string> FontFaceInUse(const std::u16string& face) {
    FontFamilies* families = Current().fontFamilies;
    if (!families) return std::nullopt;
    return families->Resolve(face);
}

Accessibility* ListeningAccessibility() {
    Accessibility* accessibility = Current().accessibility;
    // Null both when the role is absent and when it reports no listener, so a caller handles the
    // two cases the same way.
    return accessibility && accessibility->Active() ? accessibility : nullptr;
}

InstanceClaim ClaimInstance(const std::string& name, void (*onSecondStart)()) {
    SingleInstance* instance = Current().instance;
    if (!instance) return InstanceClaim::kNoLock;
    return instance->Claim(name, onSecondStart) ? InstanceClaim::kFirst : InstanceClaim::kAnotherRuns;
}

namespace {

class NoClipboard final : public Clipboard {
public:
    std::optional<std::vector<std::uint8_t>> Get(ClipboardFormat) override { return std::nullopt; }
    bool Put(std::span<const ClipboardItem>) override { return false; }
    bool Empty() override { return false; }
};

}  // namespace

Clipboard& ClipboardOrNone() {
    // One instance for the whole run; its methods keep no state and only return nullopt or false.
    static NoClipboard none;
    Clipboard* clipboard = Current().clipboard;
    return clipboard ? *clipboard : none;
}

bool HasClipboard() { return Current().clipboard != nullptr; }

}  // namespace vaelo::platform
