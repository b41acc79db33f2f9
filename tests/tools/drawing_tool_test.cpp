// vaelo-book hands render, lines, render-index and check to vaelo-book-render and answers the
// rest itself: those start without Qt Gui, the drawing ones answer through vaelo-book exactly
// as the drawing program does, and a vaelo-book whose drawing program is missing says so.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    std::string out, err;
    int status = -1;
};

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class DrawingTool : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vaelo_drawing_tool_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // `arguments` with BOOK standing for the demo book and DIR for the test's own folder.
    std::string Expand(std::string arguments) const {
        for (const auto& [word, value] : {std::pair<std::string, std::string>{"BOOK", VAELO_DEMO_BOOK},
                                          {"DIR", dir_.string()}})
            for (std::size_t at; (at = arguments.find(word)) != std::string::npos;)
                arguments.replace(at, word.size(), value);
        return arguments;
    }

    ToolRun Tool(const std::string& program, const std::string& arguments, const std::string& environment = "") const {
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        const std::string command = environment + " " + program + " " + Expand(arguments) + " >" + out.string() +
                                    " 2>" + err.string() + " </dev/null";
        const int status = std::system(command.c_str());
        return {ReadText(out), ReadText(err), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    }

    fs::path dir_;
};

// Commands that draw nothing: the dynamic linker's own log of every library it loads (shared
// ones and any opened later) names no Qt Gui, so none of its fonts, ICU or HarfBuzz come with it.
TEST_F(DrawingTool, CommandsThatDrawNothingLoadNoQtGui) {
    const char* const cases[] = {
        "",  // the usage
        "list BOOK",
        "dump BOOK 3",
        "search BOOK yzfje",
        "search BOOK yzfje --code --from 7:10",
        "index BOOK --bookmarks 5,17 --reveal 61",
        "export BOOK 3 --rtf -o DIR/page.rtf",
        "unbuild BOOK -o DIR/source",
    };
    for (const std::string arguments : cases) {
        SCOPED_TRACE(arguments);
        const ToolRun run = Tool(VAELO_BOOK_TOOL, arguments, "LD_DEBUG=libs");
        EXPECT_NE(run.status, -1);
        // The log is there at all: the C library is always looked up.
        EXPECT_NE(run.err.find("libc.so.6"), std::string::npos);
        EXPECT_EQ(run.err.find("libQt6Gui"), std::string::npos);
    }
}

// Through vaelo-book, each drawing command prints, writes and ends as the drawing program run
// by hand: the same stdout, stderr and status, bad command lines and damaged input included.
TEST_F(DrawingTool, DrawingCommandsAnswerThroughTheBookTool) {
    const struct Case {
        const char* arguments;
        int status;
        const char* says;  // in stdout, or stderr when the status is not 0
    } cases[] = {
        {"lines BOOK 1 --width 400", 0, "\n"},
        {"check BOOK", 0, "260 articles and the index are sound"},
        {"render BOOK 3 --width 320 --height 240 -o DIR/page.png", 0, ""},
        {"render-index BOOK --width 240 --height 320 --reveal 61 -o DIR/index.png", 0, ""},
        {"render BOOK 3 --width 320", 2, "--height"},
        {"lines BOOK 261 --width 400", 2, "261"},
        {"check", 2, "usage: vaelo-book build"},
        {"check DIR/no-such-book.vrsc", 1, "no-such-book"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun direct = Tool(VAELO_DRAWING_TOOL, c.arguments, "QT_QPA_PLATFORM=offscreen");
        const ToolRun handed = Tool(VAELO_BOOK_TOOL, c.arguments, "QT_QPA_PLATFORM=offscreen");
        EXPECT_EQ(handed.status, c.status) << handed.err;
        EXPECT_NE((c.status == 0 ? handed.out : handed.err).find(c.says), std::string::npos)
            << handed.out << handed.err;
        EXPECT_EQ(handed.out, direct.out);
        EXPECT_EQ(handed.err, direct.err);
        EXPECT_EQ(handed.status, direct.status);
    }
    // The pictures were written, through vaelo-book as well.
    for (const char* png : {"page.png", "index.png"})
        EXPECT_EQ(ReadText(dir_ / png).substr(0, 4), "\x89PNG") << png;
}

// A vaelo-book copied away from its drawing program still answers every other command, and
// for a drawing one says what it misses and ends as for a bad command line.
TEST_F(DrawingTool, MissingDrawingProgramIsNamed) {
    if (fs::exists(VAELO_DRAWING_TOOL_INSTALLED))
        GTEST_SKIP() << "an installed " << VAELO_DRAWING_TOOL_INSTALLED << " would be found";
    const fs::path lone = dir_ / "bin" / "vaelo-book";
    fs::create_directories(lone.parent_path());
    fs::copy_file(VAELO_BOOK_TOOL, lone);
    EXPECT_EQ(Tool(lone.string(), "list BOOK").status, 0);
    for (const char* command : {"render", "lines", "render-index", "check"}) {
        SCOPED_TRACE(command);
        const ToolRun run = Tool(lone.string(), std::string(command) + " BOOK 1 --width 400");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(std::string("vaelo-book: ") + command + " needs the program vaelo-book-render", 0), 0u)
            << run.err;
        EXPECT_NE(run.err.find((dir_ / "bin" / "vaelo-book-render").string()), std::string::npos) << run.err;
    }
}

}  // namespace
