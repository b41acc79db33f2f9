/*
 * Records each opened address, as UTF-8, on an "Open owner=#N" event line and always reports
 * success.
 */
#include "platform/headless/headless_shell.h"

#include "platform/utf.h"

namespace vaelo::platform::headless {

bool HeadlessShell::OpenAddress(WindowId owner, const std::u16string& address) {
    log_.Add("Open owner=#" + std::to_string(owner) + " " + ToUtf8(address));
    return true;
}

}  // namespace vaelo::platform::headless
