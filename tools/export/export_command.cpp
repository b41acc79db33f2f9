/*
 * Runs the export command: the arguments become an ExportOptions, the named container is read, and
 * one article is loaded through a BookReader. The article is rendered to UTF-16 with the chosen
 * letter base and Reverse setting, then written either as UTF-8 text or as the bytes of an RTF
 * document. Bad arguments return 2 with the usage line. Every other failure returns 1 through
 * Fail, with one line on standard error.
 */
#include "tools/export/export_command.h"

#include <cstdio>

#include "clipboard/rtf.h"
#include "clipboard/transfer.h"
#include "platform/utf.h"
#include "tools/book/book.h"
#include "tools/book/output_file.h"

namespace vaelo::tools {
namespace {

const char* const kUsage =
    "usage: vaelo-book export FILE N [--rtf] [--base 97|224|1488] [--reverse] -o OUT";

// Prefixes the message with the command's name and returns the exit status for failures that are
// not argument errors.
int Fail(const std::string& message) {
    std::fprintf(stderr, "vaelo-book export: %s\n", message.c_str());
    return 1;
}

}  // namespace

std::optional<ExportOptions> ParseExportArgs(const std::vector<std::string>& args,
                                             std::string* error) {
    ExportOptions o;
    std::vector<std::string> positional;
    auto fail = [&](std::string why) -> std::optional<ExportOptions> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Scanning starts after a leading "export", so {"export", "b.bk", "5", "-o", "x.txt"} and
    // {"b.bk", "5", "-o", "x.txt"} parse alike.
    std::size_t i = !args.empty() && args[0] == "export" ? 1 : 0;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--rtf") {
            o.rtf = true;
        } else if (a == "--reverse") {
            o.reverse = true;
        } else if (a == "--base" || a == "-o") {
            // The value is always the next argument, even one that starts with '-'. So "-o --rtf"
            // names an output file called "--rtf" rather than setting the flag.
            if (i + 1 >= args.size()) return fail(a + " needs a value");
            const std::string& value = args[++i];
            if (a == "-o") {
                o.output = value;
                continue;
            }
            // The range check only rejects non-numbers and values outside 97..1488. Only the three
            // listed values pass the test below, so "500" is refused.
            const auto base = booktool::WholeNumber(value, 97, 1488);
            if (!base || (*base != 97 && *base != 224 && *base != 1488))
                return fail("--base is 97, 224 or 1488, not '" + value + "'");
            o.base = *base;
        } else if (a.size() > 1 && a[0] == '-') {
            return fail("unknown option '" + a + "'");
        } else {
            positional.push_back(a);
        }
    }
    // The order is fixed: the first positional is the container, the second the article number.
    if (positional.size() != 2) return fail("a book file and an article number are needed");
    o.container = positional[0];
    const auto n = booktool::WholeNumber(positional[1], content::kFirstArticle, content::kLastArticle);
    if (!n)
        return fail("article number 1..260 expected, not '" + positional[1] + "'");
    o.article = *n;
    // A missing -o is reported only after both positionals have parsed.
    if (o.output.empty()) return fail("-o OUT is needed");
    return o;
}

int RunExportCommand(const std::vector<std::string>& args) {
    std::string why;
    const auto o = ParseExportArgs(args, &why);
    if (!o) {
        std::fprintf(stderr, "vaelo-book export: %s\n%s\n", why.c_str(), kUsage);
        return 2;
    }
    auto container = platform::ResourceContainer::ReadFile(o->container, &why);
    if (!container) return Fail(why);
    booktool::BookReader book(std::move(*container));
    int status = 0;
    auto doc = book.Load(o->article, &status);
    if (!doc) {
        return Fail(o->container + ": article " + std::to_string(o->article) + ": " +
                    content::LoadStatusName(status));
    }
    // The size passed below is taken before this push, so the renderer gets the text's own length
    // while the zero stays in memory after it.
    doc->push_back(0);  // the block's zero after the text
    clipboard::CopyResult result;
    const std::u16string text = clipboard::RenderDocumentText(
        doc->data(), static_cast<std::uint32_t>(doc->size() - 1), {o->base, o->reverse}, &result);
    // Any result other than Copied aborts the export, so nothing is written.
    if (result != clipboard::CopyResult::Copied) return Fail("the rendition did not fit its block");
    bool written;
    if (o->rtf) {
        // The RTF document is built from the rendered text alone; its first argument is left at
        // its defaults.
        const clipboard::RtfDocument rtf = clipboard::BuildRtfDocument({}, text);
        if (!rtf.bytes) return Fail("not enough memory");
        written = booktool::WriteOutputFile(
            o->output, std::string_view(reinterpret_cast<const char*>(rtf.bytes.get()), rtf.length), &why);
    } else {
        // The plain form converts the UTF-16 rendition unchanged, so the line ends the renderer
        // produced are kept.
        const std::string utf8 = ToUtf8(text);
        written = booktool::WriteOutputFile(o->output, utf8, &why);
    }
    if (!written) return Fail(why);
    return 0;
}

}  // namespace vaelo::tools
