// The built-in book's pages (the odd articles), loaded once, for the benchmarks that paint
// them; and a document's own copy, as a layout takes a document over.
#pragma once

#include <algorithm>
#include <vector>

#include "content/article_store.h"
#include "platform/headless/headless_platform.h"
#include "platform/modal.h"
#include "platform/platform.h"
#include "resources/builtin_resources.h"

namespace vaelo::bench {

inline const std::vector<content::Document>& Pages() {
    static const std::vector<content::Document> pages = [] {
        std::vector<content::Document> out;
        auto container = platform::ResourceContainer::View(BuiltinResources(), nullptr);
        if (!container) return out;
        platform::ContainerResources resources(std::move(*container));
        platform::headless::HeadlessMessageBoxes boxes;  // a damaged article would say so here
        platform::Services services = platform::Current();
        services.resources = &resources;
        services.messageBoxes = &boxes;
        const platform::Services previous = platform::Install(services);
        for (int n = content::kFirstArticle; n <= content::kLastArticle; n += 2) {
            int status = 0;
            if (content::Document doc = content::LoadArticle(n, &status))
                out.push_back(std::move(doc));
            if (const auto message = content::LoadStatusMessage(status))
                platform::ShowMessage(platform::kNoWindow, *message);
        }
        platform::Install(previous);
        return out;
    }();
    return pages;
}

inline content::Document Copy(const content::Document& doc) {
    content::Document copy;
    copy.block =
        platform::HeapBytes(static_cast<std::uint8_t*>(platform::HeapAllocate(doc.length + 1)));
    std::copy(doc.data(), doc.data() + doc.length + 1, copy.block.get());
    copy.length = doc.length;
    return copy;
}

}  // namespace vaelo::bench
