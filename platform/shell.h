// The desktop's shell: hands an address to whatever the user opens addresses with. An optional
// role: reach it through platform/optional.h.
#pragma once

#include <string>

#include "platform/window.h"

namespace vaelo::platform {

class Shell {
public:
    virtual ~Shell() = default;
    // The verb "Open" on an address; errors are not shown. True when the request was handed on.
    virtual bool OpenAddress(WindowId owner, const std::u16string& address) = 0;
};

}  // namespace vaelo::platform
