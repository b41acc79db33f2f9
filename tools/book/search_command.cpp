#include "tools/book/search_command.h"

#include <cstdio>
#include <optional>

#include "content/article_store.h"
#include "content/letter_code.h"
#include "platform/platform.h"
#include "platform/utf.h"
#include "search/book_search.h"
#include "tools/book/book.h"

namespace vaelo::booktool {
namespace {

const char* const kUsage = "usage: vaelo-book search FILE PATTERN [--from A[:OFFSET]] [--no-commentary] [--code]";

int Error(const std::string& message) {
    std::fprintf(stderr, "vaelo-book search: %s\n", message.c_str());
    return 2;
}

// The pattern as the edit field would hold it (display characters with the letters from
// U+05D0, in field order), or with `code` as its raw letter-code bytes.
std::optional<search::Pattern> ParsePattern(const std::string& text, bool code, std::string* why) {
    if (code) {
        const auto p = search::Pattern::FromBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        if (!p) {
            *why = "a pattern holds at most " + std::to_string(search::kPatternMax) + " bytes";
            return std::nullopt;
        }
        if (p->empty()) *why = "the pattern is empty";
        return p->empty() ? std::nullopt : p;
    }
    const auto wide = FromUtf8(text);
    if (!wide) {
        *why = "the pattern is not UTF-8";
        return std::nullopt;
    }
    if (wide->size() > search::kPatternMax) {
        *why = "the search field holds at most " + std::to_string(search::kPatternMax) + " characters";
        return std::nullopt;
    }
    const auto converted = search::PatternFromText(*wide, content::kBaseUnicode);
    if (converted.refused) {
        *why = "character " + std::to_string(*converted.refused + 1) + " of the pattern (U+" + [&] {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>((*wide)[*converted.refused]));
            return std::string(hex);
        }() + ") cannot be searched for";
        return std::nullopt;
    }
    if (converted.pattern.empty()) {
        *why = "the pattern is empty";
        return std::nullopt;
    }
    return converted.pattern;
}

}  // namespace

int RunSearchCommand(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    search::BookSearch walk;
    bool code = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--code") {
            code = true;
        } else if (a == "--no-commentary") {
            walk.skipCommentaries = true;
        } else if (a == "--from") {
            if (i + 1 >= args.size()) return Error("--from needs A[:OFFSET]\n" + std::string(kUsage));
            const std::string from = args[++i];
            const auto colon = from.find(':');
            const auto article = WholeNumber(std::string_view(from).substr(0, colon), content::kFirstArticle,
                                        content::kLastArticle);
            const auto offset =
                colon == std::string::npos ? std::optional<int>(0) : WholeNumber(std::string_view(from).substr(colon + 1), 0, 65535);
            if (!article || !offset) return Error("--from " + from + ": an article 1..260 and an offset 0..65535 expected");
            walk.startArticle = *article;
            walk.startOffset = static_cast<std::uint16_t>(*offset);
        } else if (a.size() > 2 && a.rfind("--", 0) == 0) {
            return Error("unknown option " + a + "\n" + kUsage);
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) return Error(kUsage);

    std::string why;
    const auto pattern = ParsePattern(positional[1], code, &why);
    if (!pattern) return Error(why);

    auto container = platform::ResourceContainer::ReadFile(positional[0], &why);
    if (!container) return Error(positional[0] + ": " + why);
    booktool::BookReader book(std::move(*container), "vaelo-book search");

    // The active pane shows the start article; one that cannot be loaded leaves it empty.
    const content::Document start = LoadArticleOrReport(walk.startArticle, nullptr);
    walk.startDocument = &start;
    std::vector<int> failedLoads;
    const auto match = search::FindInBook(*pattern, walk, &failedLoads);
    for (int status : failedLoads) ReportLoadStatus(status);
    if (!match) {
        std::printf("Not Found!\n");
        return 1;
    }
    std::printf("article %d, bytes %u..%u\n", match->article, static_cast<unsigned>(match->first),
                static_cast<unsigned>(match->last));
    return 0;
}

}  // namespace vaelo::booktool
