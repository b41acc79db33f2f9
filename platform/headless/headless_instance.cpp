/*
 * All HeadlessInstance objects in the process share one name-to-callback map. A second Claim of a
 * held name runs the first claimant's callback and fails, until Release or destruction frees the
 * name.
 */
#include "platform/headless/headless_instance.h"

#include <map>

namespace vaelo::platform::headless {

namespace {
std::map<std::string, void (*)()>& Claims() {
    static std::map<std::string, void (*)()> claims;
    return claims;
}
}  // namespace

void HeadlessInstance::Release() {
    if (!claimed_.empty()) Claims().erase(claimed_);
    claimed_.clear();
}

bool HeadlessInstance::Claim(const std::string& name, void (*onSecondStart)()) {
    auto it = Claims().find(name);
    if (it != Claims().end()) {
        if (it->second) it->second();
        return false;
    }
    Claims()[name] = onSecondStart;
    claimed_ = name;
    return true;
}

}  // namespace vaelo::platform::headless
