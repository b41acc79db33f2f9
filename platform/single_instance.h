// One running reader per user. An optional role: reach it through platform/optional.h.
#pragma once

#include <string>

namespace vaelo::platform {

// The first start listens; a later start finds it, tells it, and ends.
class SingleInstance {
public:
    virtual ~SingleInstance() = default;
    // True when this is the first instance (it now answers later starts by calling
    // onSecondStart); false when another runs and has been told of this start.
    virtual bool Claim(const std::string& name, void (*onSecondStart)()) = 0;
};

}  // namespace vaelo::platform
