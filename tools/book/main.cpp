// vaelo-book: the book compiler and inspector.
//
//   vaelo-book build SRC -o FILE      compile a book source folder into a container
//   vaelo-book unbuild FILE -o SRC    write a container back as source
//   vaelo-book check FILE             list every problem of a container; exit 1 if any
//   vaelo-book list FILE              every resource with type, id, packed and unpacked size
//   vaelo-book dump FILE N [--raw]    article N (31767: the index), one line per record
//   vaelo-book search FILE PATTERN    the match Search Again would show (see search_command.h)
//   vaelo-book index FILE [--bookmarks A,B,...] [--reveal N]
//                                     the table of contents as the dialog shows it
//   vaelo-book render FILE N --width W --height H [...] -o out.png
//                                     article N painted as the reader paints it
//   vaelo-book lines FILE N --width W [--font FACE] [--size PX]
//                                     article N's display lines in reading order, as text
//   vaelo-book render-index FILE --width W --height H [--reveal N] [--bookmarks A,B] -o out.png
//   vaelo-book export FILE N [--rtf] [--base B] [--reverse] -o OUT
//                                     article N as Copy puts it on the clipboard
#include <QGuiApplication>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "content/article_store.h"
#include "tools/book/book.h"
#include "tools/book/book_source.h"
#include "tools/book/search_command.h"
#include "tools/book/index_command.h"
#include "tools/book/output_file.h"
#include "platform/qt/qt_surface.h"
#include "tools/render/hang_labels.h"
#include "tools/render/lines_command.h"
#include "tools/render/render_command.h"
#include "tools/render/render_index_command.h"

// The clipboard text of an article: vaelo-book export FILE N [--rtf] [--base B] [--reverse] -o OUT
#include "tools/export/export_command.h"

namespace {

using namespace vaelo;
using namespace vaelo::booktool;

int Usage() {
    std::cerr << "usage: vaelo-book build SRC -o FILE\n"
                 "       vaelo-book unbuild FILE -o SRC\n"
                 "       vaelo-book check FILE\n"
                 "       vaelo-book list FILE\n"
                 "       vaelo-book dump FILE N [--raw]     (N = 1..260, or 31767 for the index)\n"
                 "       vaelo-book render FILE N --width W --height H [--top ROW] [--mark START:END]\n"
                 "                         [--titlebox] [--font FACE] [--size PX] -o out.png\n"
                 "       vaelo-book lines FILE N --width W [--font FACE] [--size PX]\n"
                 "       vaelo-book search FILE PATTERN [--from A[:OFFSET]] [--no-commentary] [--stored | --code]\n"
                 "       vaelo-book index FILE [--bookmarks A,B,...] [--reveal N]\n"
                 "       vaelo-book render-index FILE --width W --height H [--reveal N]\n"
                 "                         [--bookmarks A,B] [--font FACE] [--size PX] -o out.png\n"
                 "       vaelo-book export FILE N [--rtf] [--base 97|224|1488] [--reverse] -o OUT\n";
    return 2;
}

std::optional<platform::ResourceContainer> Open(const std::string& path) {
    std::string why;
    auto c = platform::ResourceContainer::ReadFile(path, &why);
    if (!c) std::cerr << why << "\n";
    return c;
}

int Build(const std::string& source, const std::string& out) {
    std::vector<std::string> errors;
    auto bytes = BuildBook(source, errors);
    if (!bytes) {
        for (const auto& e : errors) std::cerr << e << "\n";
        return 1;
    }
    std::string why;
    if (!WriteOutputFile(out, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &why)) {
        std::cerr << why << "\n";
        return 1;
    }
    return 0;
}

int Dump(const std::string& file, const std::string& which, bool raw) {
    int number = 0;
    try {
        std::size_t used = 0;
        number = std::stoi(which, &used);
        if (used != which.size()) throw std::invalid_argument(which);
    } catch (const std::exception&) {
        std::cerr << "dump: article number expected, not '" << which << "'\n";
        return 2;
    }
    if (number != content::kIndexArticleNumber && (number < 1 || number > content::kLastArticle)) {
        std::cerr << "dump: article " << number << " is outside 1..260 (31767 is the index)\n";
        return 2;
    }
    auto container = Open(file);
    if (!container) return 1;
    BookReader book(std::move(*container));
    int status = 0;
    auto text = book.Load(number, &status);
    if (!text) {
        std::cerr << file << ": article " << number << ": " << content::LoadStatusName(status) << "\n";
        return 1;
    }
    if (raw) {
        std::cout.write(reinterpret_cast<const char*>(text->data()), static_cast<std::streamsize>(text->size()));
    } else {
        std::cout << (number == content::kIndexArticleNumber ? DescribeIndex(*text) : DescribeArticle(*text));
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}

// Hang words wider than their column at the reader's default font size, measured with the
// fonts the reader draws with.
void HangLabelWarnings(BookReader& book, std::vector<std::string>& warnings) {
    auto app = tools::EnsureGuiApplication();
    platform::qt::QtSurface surface(480, 480);
    for (int n = content::kFirstArticle; n <= content::kLastArticle; ++n) {
        const auto bytes = book.Container().Find(platform::ResourceType::RawData,
                                                 static_cast<std::uint16_t>(content::kArticleResourceBase + n));
        if (!bytes) continue;
        int status = 0;
        const content::Document doc = content::UnpackArticle(*bytes, &status);
        for (const auto& w : tools::WideHangLabels(doc, surface))
            warnings.push_back("article " + std::to_string(n) + ": " + w);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    const std::string command = args[0];
    if (command == "render") return vaelo::tools::RunRenderCommand(args);
    if (command == "lines") return vaelo::tools::RunLinesCommand(args, std::cout);
    if (command == "search") return RunSearchCommand(args);
    if (command == "index") return RunIndexCommand(args);
    if (command == "render-index") return vaelo::tools::RunRenderIndexCommand(args);

    if (command == "export") return vaelo::tools::RunExportCommand(args);

    std::vector<std::string> positional;
    std::string out;
    bool raw = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size()) out = args[++i];
        else if (args[i] == "--raw") raw = true;
        else positional.push_back(args[i]);
    }
    if (command == "build" && positional.size() == 1 && !out.empty()) return Build(positional[0], out);
    if (command == "unbuild" && positional.size() == 1 && !out.empty()) {
        auto container = Open(positional[0]);
        if (!container) return 1;
        BookReader book(std::move(*container));
        std::string why;
        if (!UnbuildBook(book, out, &why)) {
            std::cerr << positional[0] << ": " << why << "\n";
            return 1;
        }
        return 0;
    }
    if (command == "check" && positional.size() == 1) {
        auto container = Open(positional[0]);
        if (!container) return 1;
        BookReader book(std::move(*container));
        std::vector<std::string> warnings;
        const auto problems = CheckBook(book, &warnings);
        HangLabelWarnings(book, warnings);
        for (const auto& p : problems) std::cout << positional[0] << ": " << p << "\n";
        for (const auto& w : warnings) std::cout << positional[0] << ": warning: " << w << "\n";
        if (problems.empty()) std::cout << positional[0] << ": 260 articles and the index are sound\n";
        return problems.empty() ? 0 : 1;
    }
    if (command == "list" && positional.size() == 1) {
        auto container = Open(positional[0]);
        if (!container) return 1;
        std::cout << ListBook(*container);
        return 0;
    }
    if (command == "dump" && positional.size() == 2) return Dump(positional[0], positional[1], raw);
    return Usage();
}
