// The headless single-instance lock, within one process.
#pragma once

#include <string>

#include "platform/single_instance.h"

namespace vaelo::platform::headless {

// Instances that share one process stand for instances of one user: the first to claim a
// name holds it until it is destroyed.
class HeadlessInstance final : public SingleInstance {
public:
    ~HeadlessInstance() override { Release(); }
    bool Claim(const std::string& name, void (*onSecondStart)()) override;
    // The instance has ended: its name is free again.
    void Release();

private:
    std::string claimed_;
};

}  // namespace vaelo::platform::headless
