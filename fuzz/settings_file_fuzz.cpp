// The settings file parser on any text: it never fails hard, and what it keeps formats to a
// text that parses back to the same keys without a problem.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vaelo::platform::FileSettingsStore;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const auto keys = FileSettingsStore::Parse(text, "fuzz.vreg", &problems);
    const std::string again = FileSettingsStore::Format(keys);
    std::vector<std::string> problemsAgain;
    const auto keysAgain = FileSettingsStore::Parse(again, "again.vreg", &problemsAgain);
    if (!problemsAgain.empty() || FileSettingsStore::Format(keysAgain) != again) __builtin_trap();
    return 0;
}
