#include "tools/book/drawing_tool.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace vaelo::booktool {
namespace {

constexpr const char* kName = "vaelo-book-render";

std::vector<std::filesystem::path> Candidates() {
    std::vector<std::filesystem::path> out;
    std::error_code error;
    // The executable's own path, not argv[0]: a run through PATH or a symbolic link still finds
    // the program installed beside the real file.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto dir = self.parent_path();
        out.push_back(dir / kName);
        out.push_back((dir / VAELO_DRAWING_TOOL_RELATIVE).lexically_normal());
    }
    out.emplace_back(VAELO_DRAWING_TOOL_INSTALLED);
    return out;
}

}  // namespace

bool IsDrawingCommand(const std::string& command) {
    return command == "render" || command == "lines" || command == "render-index" || command == "check";
}

int RunDrawingTool(char** argv) {
    std::string tried;
    int lastError = ENOENT;
    char* const self = argv[0];
    for (const auto& path : Candidates()) {
        const std::string file = path.string();
        if (access(file.c_str(), X_OK) == 0) {
            argv[0] = const_cast<char*>(file.c_str());
            execv(file.c_str(), argv);
            lastError = errno;  // found but would not start: say why below
            argv[0] = self;
        }
        tried += "\n  " + file;
    }
    std::fprintf(stderr, "vaelo-book: %s needs the program %s, which could not be run (%s); looked at:%s\n",
                 argv[1], kName, std::strerror(lastError), tried.c_str());
    return 2;
}

}  // namespace vaelo::booktool
