// The services a fuzz target installs: message boxes that show nothing and answer OK at once
// (a damaged article's box must not cost a log line per input), no resources, the system heap.
#pragma once

#include <optional>

#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/resources.h"

namespace vaelo::fuzzing {

struct QuietPlatform {
    struct Boxes final : platform::MessageBoxes {
        int Show(platform::WindowId, const std::string&, const std::optional<std::string>&, unsigned) override {
            return platform::mbr::kOk;
        }
    } boxes;
    struct NoResources final : platform::Resources {
        std::optional<platform::ResourceBytes> Find(platform::ResourceType, std::uint16_t) override {
            return std::nullopt;
        }
    } resources;

    QuietPlatform() {
        platform::Services s = platform::Current();
        s.messageBoxes = &boxes;
        s.resources = &resources;
        platform::Install(s);
    }
};

// Installed once for the whole run.
inline void InstallQuietPlatform() { static QuietPlatform* p = new QuietPlatform; (void)p; }

}  // namespace vaelo::fuzzing
