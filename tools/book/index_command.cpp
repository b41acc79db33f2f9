/*
 * Runs `vaelo-book index`: the options are parsed, the index is loaded from the installed
 * resources, the bookmark group is merged in front, and the result is laid out on a wide headless
 * surface with the chosen article revealed. Then the index records are walked in order alongside
 * the laid-out rows, and each record gets one listing line with its row state. ListIndex relies on
 * the container already being installed, which RunIndexCommand does by constructing a BookReader
 * first.
 */
#include "tools/book/index_command.h"

#include <charconv>
#include <cstdio>

#include "bookmarks/bookmark_group.h"
#include "content/article_store.h"
#include "index/index_format.h"
#include "index/index_view.h"
#include "platform/headless/headless_surface.h"
#include "tools/book/book.h"
#include "tools/book/book_source.h"
#include "tools/book/command_line.h"

namespace vaelo::booktool {
namespace {

// The whole text must be a decimal number in kFirstArticle..kLastArticle. "12x", "" and " 5" are
// rejected, because from_chars takes no sign, space or trailing bytes.
std::optional<int> Article(std::string_view text) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || ptr != text.data() + text.size() || value < content::kFirstArticle ||
        value > content::kLastArticle)
        return std::nullopt;
    return value;
}

// Upper-case hex zero-padded to at least `digits`, so Hex(0x1A, 4) gives "001A". Twelve bytes hold
// any 32-bit value's eight digits plus the terminator.
std::string Hex(unsigned v, int digits) {
    char s[12];
    std::snprintf(s, sizeof s, "%0*X", digits, v);
    return s;
}

}  // namespace

std::optional<IndexOptions> ParseIndexOptions(const std::vector<std::string>& args,
                                              std::vector<std::string>* rest, std::string* error) {
    IndexOptions o;
    // Options may stand anywhere among the arguments. A repeated --reveal keeps its last value,
    // while repeated --bookmarks lists are appended.
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a != "--bookmarks" && a != "--reveal") {
            rest->push_back(a);
            continue;
        }
        if (k + 1 >= args.size()) {
            *error = a + " needs a value";
            return std::nullopt;
        }
        const std::string& v = args[++k];
        if (a == "--reveal") {
            const auto n = Article(v);
            if (!n) {
                *error = "--reveal " + v + ": not an article number from 1 to 260";
                return std::nullopt;
            }
            o.reveal = static_cast<std::uint16_t>(*n);
            continue;
        }
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = v.find(',', start);
            // With no comma left, substr(start, npos) takes the rest. So "5,9" gives "5" then "9",
            // while "5," or "5,,9" yields an empty item, which Article rejects.
            const std::string item = v.substr(start, comma == std::string::npos ? comma : comma - start);
            const auto n = Article(item);
            if (!n) {
                *error = "--bookmarks: '" + item + "' is not an article number from 1 to 260";
                return std::nullopt;
            }
            o.bookmarks.push_back(static_cast<std::uint16_t>(*n));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return o;
}

std::optional<std::string> ListIndex(const IndexOptions& options, std::string* error) {
    int status = 0;
    // Only the article number is passed, so this reads whichever container is installed as the
    // program's resources.
    content::Document loaded = LoadArticleOrReport(content::kIndexArticleNumber, &status);
    if (!loaded) {
        *error = std::string("the index: ") + content::LoadStatusName(status);
        return std::nullopt;
    }
    content::Document list = bookmarks::MergeBookmarks(options.bookmarks, std::move(loaded));
    // The rows' states do not depend on the widths as long as every level keeps its indent, so
    // a wide view on the headless surface gives the dialog's states exactly.
    platform::headless::HeadlessSurface surface(8000, 600);
    const Rect rect{0, 0, 8000, 600};
    auto view = index::CreateIndexView(&surface, &rect, FontSpec{}, 100);
    if (!view) {
        *error = "out of memory";
        return std::nullopt;
    }
    // true is passed here, and EmptyDocument is still listed, with a note added at the end.
    const view::ViewResult code = index::LayoutIndex(view.get(), std::move(list), true);
    if (code != view::ViewResult::Ok && code != view::ViewResult::EmptyDocument) {
        *error =
            "the index cannot be laid out (code " + std::to_string(static_cast<int>(code)) + ")";
        return std::nullopt;
    }
    index::RevealArticle(view.get(), options.reveal);

    const auto& doc = view->document;
    // length + 1 takes in the byte after the text, so the walk sees the document's end byte too.
    const std::span<const std::uint8_t> bytes{doc.data(), doc.length + std::size_t{1}};
    std::string out;
    int row = 0;
    // `row` is a cursor that only moves forward across records. A record whose title holds no
    // row's offset reports "norows".
    index::WalkIndex(bytes, [&](const index::IndexRecord& r) {
        std::string state = "norows";
        // Rows come in record order; a record's rows all hold bytes of its own title.
        if (row < view->lineCount && view->lines[row].textOffset >= r.titleOffset &&
            view->lines[row].textOffset < r.titleOffset + r.titleLength) {
            const auto flags = view->lines[row].flags;
            state = (flags & index::kFlagVisible) ? "visible" : "hidden";
            if (index::IsGroup(r.key))
                state += (flags & index::kFlagExpanded) ? " expanded" : " collapsed";
            // The state comes from the record's first row alone, and every further row of that
            // title is skipped so the next record starts at its own first row.
            while (row < view->lineCount && view->lines[row].textOffset >= r.titleOffset &&
                   view->lines[row].textOffset < r.titleOffset + r.titleLength)
                ++row;
        }
        // For example: "1 0102 00 visible expanded | title".
        out += std::to_string(r.level) + " " + Hex(r.key, 4) + " " + Hex(r.flags, 2) + " " + state +
               " | " + IndexTitleText(bytes.subspan(r.titleOffset, r.titleLength)) + "\n";
        return true;
    });
    if (code == view::ViewResult::EmptyDocument)
        out += "(the first record is empty: the dialog shows nothing)\n";
    return out;
}

int RunIndexCommand(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    std::string error;
    const auto options =
        ParseIndexOptions(std::vector<std::string>(args.begin() + 1, args.end()), &rest, &error);
    if (!options || rest.size() != 1) {
        WriteStderr("vaelo-book index: " + (options ? std::string("expected FILE") : error) + "\n" +
                    "usage: vaelo-book index FILE [--bookmarks A,B,...] [--reveal N]\n");
        return 2;
    }
    // Read directly rather than through OpenBook, so the message is prefixed with the file name.
    auto container = platform::ResourceContainer::ReadFile(rest[0], &error);
    if (!container) {
        WriteStderr(rest[0] + ": " + error + "\n");
        return 1;
    }
    BookReader book(std::move(*container));
    const auto listing = ListIndex(*options, &error);
    if (!listing) {
        WriteStderr(rest[0] + ": " + error + "\n");
        return 1;
    }
    return WriteStdout(*listing) ? 0 : 1;
}

}  // namespace vaelo::booktool
