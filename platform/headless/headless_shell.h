// The headless shell: every address handed to it is recorded in the event log.
#pragma once

#include <string>

#include "platform/headless/headless_windows.h"
#include "platform/shell.h"

namespace vaelo::platform::headless {

class HeadlessShell final : public Shell {
public:
    explicit HeadlessShell(EventLog& log) : log_(log) {}
    bool OpenAddress(WindowId owner, const std::u16string& address) override;

private:
    EventLog& log_;
};

}  // namespace vaelo::platform::headless
