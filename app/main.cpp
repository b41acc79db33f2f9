// The entry of the vaelo program: takes --book FILE for itself and hands the rest to the
// reader, on the Qt backend.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/book_file.h"
#include "app/command_line.h"
#include "app/reader_state.h"
#include "app/startup.h"
#include "platform/qt/qt_entry.h"
#include "platform/resources.h"
#include "resources/builtin_resources.h"

namespace {

// The reader, then its views go while the window surfaces they draw on still exist.
int RunAndRelease(const std::vector<std::string>& args) {
    const int code = vaelo::RunReader(args);
    vaelo::ResetReader();
    return code;
}

// Another book brings its articles and index; the menus, dialogs and pictures stay the
// program's own unless the file has its own.
std::optional<vaelo::platform::ResourceContainer> WithProgramResources(const vaelo::platform::ResourceContainer& file) {
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::uint8_t>> merged;
    auto builtin = vaelo::platform::ResourceContainer::View(vaelo::BuiltinResources(), nullptr);
    if (builtin)
        for (const auto& e : builtin->Entries())
            if (e.type != static_cast<std::uint16_t>(vaelo::platform::ResourceType::RawData))
                merged[{e.type, e.id}].assign(e.bytes.begin(), e.bytes.end());
    for (const auto& e : file.Entries()) merged[{e.type, e.id}].assign(e.bytes.begin(), e.bytes.end());
    return vaelo::platform::ResourceContainer::Own(vaelo::platform::WriteResourceContainer(merged), nullptr);
}

// A diagnostic never ends the program: a write to a stderr whose reader has gone fails instead
// of raising SIGPIPE, and a closed standard descriptor is held by /dev/null, so that no file the
// reader opens later (the settings) takes its number and receives the diagnostics.
void GuardDiagnostics() {
    std::signal(SIGPIPE, SIG_IGN);
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (null >= 0 && null != fd) {
                ::dup2(null, fd);
                ::close(null);
            }
        }
}

}  // namespace

int main(int argc, char** argv) {
    GuardDiagnostics();
    // --help, unknown options and --book without its file end here, before any window or book.
    if (const auto code = vaelo::CheckCommandLine(argc, argv, std::cout, std::cerr)) return *code;
    std::vector<std::string> args;
    std::string bookPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--book") == 0 && i + 1 < argc) {
            bookPath = argv[++i];
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "vaelo " VAELO_VERSION "\n";
            return 0;
        } else {
            args.push_back(argv[i]);
        }
    }
    std::string why;
    std::optional<vaelo::platform::ResourceContainer> book;
    if (bookPath.empty()) {
        book = vaelo::platform::ResourceContainer::View(vaelo::BuiltinResources(), &why);
    } else {
        book = vaelo::platform::ResourceContainer::ReadFile(bookPath, &why);
        // A book is refused up front when the reader could not use it, rather than opened onto
        // an error box or an empty page.
        if (book) {
            const std::string problem = vaelo::BookFileProblem(*book);
            if (!problem.empty()) {
                why = bookPath + ": " + problem;
                book.reset();
            }
        }
        if (book) book = WithProgramResources(*book);
    }
    if (!book) {
        std::cerr << "vaelo: cannot open the book: " << why << "\n";
        return 2;
    }
    return vaelo::platform::qt::RunOnQt(argc, argv, std::move(*book), RunAndRelease, args);
}
