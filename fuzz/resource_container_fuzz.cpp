// A resource container from the input, and every raw data resource in it unpacked as an article;
// then the input itself as packed text behind a textLength taken from its first two bytes.
// Nothing may be read or written outside the input or the document block.
#include <cstddef>
#include <cstdint>

#include "content/article_store.h"
#include "fuzz/quiet_platform.h"
#include "platform/resources.h"

namespace {

using namespace vaelo;

void Check(const content::Document& doc) {
    if (!doc) return;
    // The block's terminator and its spare byte are in place.
    if (doc.data()[doc.length] != 0) __builtin_trap();
    volatile std::uint8_t spare = doc.data()[doc.length + 1];
    (void)spare;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InstallQuietPlatform();
    const platform::ResourceBytes bytes(data, size);
    if (auto container = platform::ResourceContainer::View(bytes, nullptr)) {
        for (const auto& e : container->Entries()) {
            if (e.type != static_cast<std::uint16_t>(platform::ResourceType::RawData)) continue;
            int status = 0;
            Check(content::UnpackArticle(e.bytes, &status));
        }
    }
    int status = 0;
    Check(content::UnpackArticle(bytes, &status));
    if (size >= 2) {
        content::PackedBlock block;
        block.source = data + 2;
        block.sourceLength = static_cast<std::uint32_t>(size - 2);
        block.textLength = static_cast<std::uint32_t>(data[0] | (data[1] << 8));
        Check(content::UnCompress(block, &status));
    }
    return 0;
}
