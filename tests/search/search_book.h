// A book of 260 one-paragraph articles made in a test, served through a resources role that
// notes which articles the search asked for, in order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "content/article_store.h"
#include "platform/headless/headless_platform.h"
#include "tests/support/book_bytes.h"

namespace vaelo::search::testbook {

// Article n holds "q" and n's number in digits, and any extra text given for it, after a space.
inline testing::Bytes ArticleText(int n, const std::string& extra) {
    std::string text = "q" + std::to_string(n);
    if (!extra.empty()) text += " " + extra;
    text = std::string("\x20\0", 2) + text + std::string(2, '\0');  // record, closing zero, end marker
    return testing::Bytes(text.begin(), text.end());
}

class LoggingResources final : public platform::Resources {
public:
    explicit LoggingResources(platform::ResourceContainer container) : container_(std::move(container)) {}
    std::optional<platform::ResourceBytes> Find(platform::ResourceType type, std::uint16_t id) override {
        if (type == platform::ResourceType::RawData) asked.push_back(id - content::kArticleResourceBase);
        return container_.Find(type, id);
    }
    std::vector<int> asked;

private:
    platform::ResourceContainer container_;
};

// Every article exists but those in `missing`; `extra` adds text to some.
inline platform::ResourceContainer Book(const std::map<int, std::string>& extra, const std::vector<int>& missing = {}) {
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::uint8_t>> resources;
    for (int n = 1; n <= 260; ++n) {
        if (std::find(missing.begin(), missing.end(), n) != missing.end()) continue;
        const auto it = extra.find(n);
        resources[{static_cast<std::uint16_t>(platform::ResourceType::RawData), static_cast<std::uint16_t>(1000 + n)}] =
            testing::ArticleResource(ArticleText(n, it == extra.end() ? "" : it->second));
    }
    std::string why;
    return *platform::ResourceContainer::Own(platform::WriteResourceContainer(resources), &why);
}

}  // namespace vaelo::search::testbook
