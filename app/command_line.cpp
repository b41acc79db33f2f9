#include "app/command_line.h"

#include <string_view>


namespace vaelo {
namespace {

constexpr const char* kUsage =
    "usage: vaelo [--book FILE] [/today] [Qt options]\n"
    "  --book FILE  read the book in FILE instead of the built-in one\n"
    "  --help       show this help and end\n"
    "  --version    show the version and end\n"
    "  /today       accepted; it changes nothing\n"
    "Qt's own options, such as -platform NAME or -style NAME, are passed to Qt.\n";

// Qt's options, without their leading dashes (Qt takes one dash or two): those that take the
// next argument, then those that stand alone.
constexpr std::string_view kQtWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                             "qwindowgeometry", "qwindowtitle", "qwindowicon", "style",
                                             "stylesheet", "display", "geometry", "title", "name", "session"};
constexpr std::string_view kQtAlone[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

bool IsQtOption(std::string_view option, bool* takesValue) {
    option.remove_prefix(option.starts_with("--") ? 2 : 1);
    const std::string_view name = option.substr(0, option.find('='));
    for (std::string_view q : kQtWithValue)
        if (name == q) {
            *takesValue = name.size() == option.size();  // "-style=fusion" holds its value
            return true;
        }
    for (std::string_view q : kQtAlone)
        if (option == q) {
            *takesValue = false;
            return true;
        }
    return false;
}

}  // namespace

std::optional<int> CheckCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        }
        if (arg == "--version") continue;  // the entry answers it with the package's version
        if (arg == "--book") {
            if (i + 1 >= argc) {
                err << "vaelo: --book needs a FILE\n" << kUsage;
                return 2;
            }
            ++i;  // its file, whatever it is called
            continue;
        }
        if (arg.size() < 2 || arg[0] != '-') continue;  // not an option: /today and the like
        bool takesValue = false;
        if (IsQtOption(arg, &takesValue)) {
            if (takesValue) ++i;
            continue;
        }
        err << "vaelo: unknown option '" << arg << "'\n" << kUsage;
        return 2;
    }
    return std::nullopt;
}

}  // namespace vaelo
