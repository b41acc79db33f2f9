/*
 * Shared helpers for both book-tool programs: raw stdio writes, the usage text with its exit
 * status, splitting out `-o` and `--raw` from the plain commands' arguments, and opening a
 * container with any failure reported on stderr.
 */
#include "tools/book/command_line.h"

#include <cstdio>

namespace vaelo::booktool {

void WriteStderr(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

bool WriteStdout(std::string_view text) {
    // fflush runs even when fwrite fell short, so whatever was buffered still goes out; ferror
    // also catches a failure left by an earlier write to stdout.
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return std::fflush(stdout) == 0 && written && !std::ferror(stdout);
}

int Usage() {
    WriteStderr("usage: vaelo-book build SRC -o FILE\n"
                "       vaelo-book unbuild FILE -o SRC\n"
                "       vaelo-book check FILE\n"
                "       vaelo-book list FILE\n"
                "       vaelo-book dump FILE N [--raw]     (N = 1..260, or 31767 for the index)\n"
                "       vaelo-book render FILE N --width W --height H [--top ROW] [--mark START:END]\n"
                "                         [--titlebox] [--font FACE] [--size PX] -o out.png\n"
                "       vaelo-book lines FILE N --width W [--font FACE] [--size PX]\n"
                "       vaelo-book search FILE PATTERN [--from A[:OFFSET]] [--no-commentary] [--stored | --code]\n"
                "                         [--all] [--fold-finals]\n"
                "       vaelo-book index FILE [--bookmarks A,B,...] [--reveal N]\n"
                "       vaelo-book render-index FILE --width W --height H [--reveal N]\n"
                "                         [--bookmarks A,B] [--font FACE] [--size PX] -o out.png\n"
                "       vaelo-book export FILE N [--rtf] [--base 97|224|1488] [--reverse] -o OUT\n");
    return 2;
}

PlainArguments SplitPlainArguments(const std::vector<std::string>& args) {
    PlainArguments a;
    // Starts at 1 to skip the command in args[0]. A trailing "-o" with no value after it stays
    // positional, and a repeated "-o" keeps the last file.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size()) a.out = args[++i];
        else if (args[i] == "--raw") a.raw = true;
        else a.positional.push_back(args[i]);
    }
    return a;
}

std::optional<platform::ResourceContainer> OpenBook(const std::string& path) {
    std::string why;
    auto c = platform::ResourceContainer::ReadFile(path, &why);
    // Only the reason is printed, without the path, so callers that want the file named must add
    // it themselves.
    if (!c) WriteStderr(why + "\n");
    return c;
}

}  // namespace vaelo::booktool
