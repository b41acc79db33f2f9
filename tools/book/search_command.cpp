/*
 * Runs the search subcommand: it reads options into a BookSearch walk and a pattern form, turns
 * the pattern text into a search pattern, loads the book file, and then runs either one search
 * from a start article or a search for every hit. The pattern is parsed before the file is read,
 * so a bad pattern is reported without opening the book. The BookReader is built before either
 * search runs. Failed article loads are reported after the search and before its result. Exit
 * status is 0 for a match, 1 for none, and 2 for any error that goes through Error.
 */
#include "tools/book/search_command.h"

#include <cstdio>
#include <optional>

#include "content/article_store.h"
#include "content/letter_code.h"
#include "platform/platform.h"
#include "platform/utf.h"
#include "search/book_search.h"
#include "search/find_all.h"
#include "search/keyboard.h"
#include "tools/book/book.h"

namespace vaelo::booktool {
namespace {

const char* const kUsage =
    "usage: vaelo-book search FILE PATTERN [--from A[:OFFSET]] [--no-commentary] [--stored | --code]\n"
    "                         [--all] [--fold-finals]\n"
    "  PATTERN is typed in reading order, as into the reader's search field;\n"
    "  --stored takes it in the order the field holds it (the book's stored order),\n"
    "  --code as the book's raw bytes";

// Every usage or input error passes through here, so each one exits with status 2 and a message
// prefixed with the command name.
int Error(const std::string& message) {
    std::fprintf(stderr, "vaelo-book search: %s\n", message.c_str());
    return 2;
}

enum class PatternForm {
    kTyped,   // characters in reading order, as a person types them into the field
    kStored,  // characters in the order the field holds them
    kCode,    // the book's raw bytes
};

// The index is zero-based and shown one-based. The code is four hex digits: index 0 holding U+05D0
// reads "character 1 of the pattern (U+05D0)". A char16_t never exceeds FFFF, so hex[8] always
// holds it.
std::string Unsearchable(std::size_t index, char16_t c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(c));
    return "character " + std::to_string(index + 1) + " of the pattern (U+" + hex + ") cannot be searched for";
}

// The pattern with the letters from U+05D0: typed in reading order into an empty field, by
// the field's own typing rule (letters go in front of the caret, a number keeps its order), or
// as the field holds it; or its raw letter-code bytes.
std::optional<search::Pattern> ParsePattern(const std::string& text, PatternForm form, std::string* why) {
    if (form == PatternForm::kCode) {
        // FromBytes yields nothing only when the bytes exceed kPatternMax. An empty pattern is a
        // separate case, reported below.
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
    // The limit counts UTF-16 units of the decoded text, not the UTF-8 bytes given on the command
    // line.
    if (wide->size() > search::kPatternMax) {
        *why = "the search field holds at most " + std::to_string(search::kPatternMax) + " characters";
        return std::nullopt;
    }
    std::u16string field = *wide;
    if (form == PatternForm::kTyped) {
        // Refused before typing, so the message counts in the order the user gave.
        search::FieldText typed;
        // Each character is checked before it is typed because typing can reorder the field:
        // letters go in front of the caret. A refused index after typing would then point at the
        // wrong character of what the user gave.
        for (std::size_t i = 0; i < wide->size(); ++i) {
            if (!search::PatternByte((*wide)[i], content::kBaseUnicode)) {
                *why = Unsearchable(i, (*wide)[i]);
                return std::nullopt;
            }
            search::TypeCharacter(typed, (*wide)[i]);
        }
        field = typed.text;
    }
    // For kStored the field is the user's text unchanged, so the refused index counts in the
    // user's order there too.
    const auto converted = search::PatternFromText(field, content::kBaseUnicode);
    if (converted.refused) {
        *why = Unsearchable(*converted.refused, field[*converted.refused]);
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
    PatternForm form = PatternForm::kTyped;
    bool all = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--code" || a == "--stored") {
            const PatternForm chosen = a == "--code" ? PatternForm::kCode : PatternForm::kStored;
            // Repeating the same form is accepted, so "--code --code" is fine; only mixing
            // --stored with --code is an error.
            if (form != PatternForm::kTyped && form != chosen)
                return Error("--stored and --code cannot go together\n" + std::string(kUsage));
            form = chosen;
        } else if (a == "--no-commentary") {
            walk.skipCommentaries = true;
        } else if (a == "--all") {
            all = true;
        } else if (a == "--fold-finals") {
            walk.foldFinals = true;
        } else if (a == "--from") {
            // This is checked before ++i, so a trailing --from is never read past the end of args.
            if (i + 1 >= args.size()) return Error("--from needs A[:OFFSET]\n" + std::string(kUsage));
            const std::string from = args[++i];
            const auto colon = from.find(':');
            // With no colon, substr(0, npos) takes the whole argument and the offset defaults to
            // 0. "5:100" gives article 5, offset 100; "5" gives article 5, offset 0.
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
    // Exactly FILE and PATTERN must remain; any other count prints only the usage.
    if (positional.size() != 2) return Error(kUsage);

    std::string why;
    const auto pattern = ParsePattern(positional[1], form, &why);
    if (!pattern) return Error(why);

    auto container = platform::ResourceContainer::ReadFile(positional[0], &why);
    if (!container) return Error(positional[0] + ": " + why);
    booktool::BookReader book(std::move(*container), "vaelo-book search");

    if (all) {
        std::vector<int> failed;
        // FindAll receives only the two flags, so --from has no effect with --all. It exits 1 when
        // there are zero hits.
        const auto hits = search::FindAll(*pattern, {walk.skipCommentaries, walk.foldFinals}, &failed);
        for (int status : failed) ReportLoadStatus(status);
        for (const search::Hit& hit : hits)
            std::printf("article %d, bytes %u..%u\n", hit.article, static_cast<unsigned>(hit.first),
                        static_cast<unsigned>(hit.last));
        std::printf("%zu %s\n", hits.size(), hits.size() == 1 ? "hit" : "hits");
        return hits.empty() ? 1 : 0;
    }

    // The active pane shows the start article; one that cannot be loaded leaves it empty.
    const content::Document start = LoadArticleOrReport(walk.startArticle, nullptr);
    // The walk keeps only a pointer to start, so start must outlive the FindInBook call below.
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
