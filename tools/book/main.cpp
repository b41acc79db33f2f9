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
//
// render, lines, render-index and check need Qt's fonts: they run in vaelo-book-render, which
// this program becomes for them (drawing_tool.h), so that the others never load Qt.
#include <string>
#include <vector>

#include "content/article_store.h"
#include "tools/book/book.h"
#include "tools/book/book_source.h"
#include "tools/book/command_line.h"
#include "tools/book/drawing_tool.h"
#include "tools/book/index_command.h"
#include "tools/book/output_file.h"
#include "tools/book/search_command.h"

// The clipboard text of an article: vaelo-book export FILE N [--rtf] [--base B] [--reverse] -o OUT
#include "tools/export/export_command.h"

namespace {

using namespace vaelo;
using namespace vaelo::booktool;

int Build(const std::string& source, const std::string& out) {
    std::vector<std::string> errors;
    auto bytes = BuildBook(source, errors);
    if (!bytes) {
        for (const auto& e : errors) WriteStderr(e + "\n");
        return 1;
    }
    std::string why;
    if (!WriteOutputFile(out, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &why)) {
        WriteStderr(why + "\n");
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
        WriteStderr("dump: article number expected, not '" + which + "'\n");
        return 2;
    }
    if (number != content::kIndexArticleNumber && (number < 1 || number > content::kLastArticle)) {
        WriteStderr("dump: article " + std::to_string(number) + " is outside 1..260 (31767 is the index)\n");
        return 2;
    }
    auto container = OpenBook(file);
    if (!container) return 1;
    BookReader book(std::move(*container));
    int status = 0;
    auto text = book.Load(number, &status);
    if (!text) {
        WriteStderr(file + ": article " + std::to_string(number) + ": " + content::LoadStatusName(status) + "\n");
        return 1;
    }
    if (raw) return WriteStdout({reinterpret_cast<const char*>(text->data()), text->size()}) ? 0 : 1;
    const std::string described =
        number == content::kIndexArticleNumber ? DescribeIndex(*text) : DescribeArticle(*text);
    return WriteStdout(described) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    const std::string command = args[0];
    // Before anything else is read or written: the drawing program answers these in full.
    if (IsDrawingCommand(command)) return RunDrawingTool(argv);
    if (command == "search") return RunSearchCommand(args);
    if (command == "index") return RunIndexCommand(args);

    if (command == "export") return vaelo::tools::RunExportCommand(args);

    const auto [positional, out, raw] = SplitPlainArguments(args);
    if (command == "build" && positional.size() == 1 && !out.empty()) return Build(positional[0], out);
    if (command == "unbuild" && positional.size() == 1 && !out.empty()) {
        auto container = OpenBook(positional[0]);
        if (!container) return 1;
        BookReader book(std::move(*container));
        std::string why;
        if (!UnbuildBook(book, out, &why)) {
            WriteStderr(positional[0] + ": " + why + "\n");
            return 1;
        }
        return 0;
    }
    if (command == "list" && positional.size() == 1) {
        auto container = OpenBook(positional[0]);
        if (!container) return 1;
        WriteStdout(ListBook(*container));
        return 0;
    }
    if (command == "dump" && positional.size() == 2) return Dump(positional[0], positional[1], raw);
    return Usage();
}
