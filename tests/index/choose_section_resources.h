// The program's own Choose Section template as resources, for the dialog's tests on either
// backend (needs VAELO_SOURCE_DIR).
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace vaelo::index::testing {

// Resources holding the program's own Choose Section template, 118.
inline platform::ResourceContainer ChooseSectionResources() {
    std::ifstream in(std::string(VAELO_SOURCE_DIR) + "/resources/ui/dialog118.txt");
    std::stringstream text;
    text << in.rdbuf();
    const std::string t = text.str();
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::uint8_t>> r;
    r[{static_cast<std::uint16_t>(platform::ResourceType::Dialog), 118}] = {t.begin(), t.end()};
    return *platform::ResourceContainer::Own(platform::WriteResourceContainer(r), nullptr);
}

}  // namespace vaelo::index::testing
