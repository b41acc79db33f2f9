// The parsers of the user-interface resources (menus, dialog templates, bitmap sources) and the
// stored bitmap decoder, on any input; the first byte picks the parser.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ui_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vaelo::platform;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    switch (data[0] % 4) {
        case 0: ParseMenu(text, &error); break;
        case 1: ParseDialog(text, &error); break;
        case 2:
            if (auto bitmap = ParseBitmapSource(text, &error)) {
                // What is encoded decodes back.
                const auto bytes = EncodeBitmap(*bitmap);
                if (!DecodeBitmap(ResourceBytes(bytes.data(), bytes.size()))) __builtin_trap();
            }
            break;
        default: DecodeBitmap(ResourceBytes(data + 1, size - 1)); break;
    }
    return 0;
}
