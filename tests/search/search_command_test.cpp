// vaelo-book search on a small book: its output, its exit codes, and what it refuses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/search/search_book.h"

namespace vaelo::search {
namespace {

struct ToolRun {
    std::string out;
    int status = -1;
};

ToolRun Tool(const std::string& arguments) {
    ToolRun run;
    const std::string command = std::string(VAELO_BOOK_TOOL) + " search " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class SearchCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Article 2 holds the letters alef, bet (stored "ab") and 9 holds "a*b" as it stands.
        std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::uint8_t>> resources;
        for (int n = 1; n <= 260; ++n) {
            const std::string extra = n == 2 ? "ab" : n == 9 ? "a*b" : n == 30 ? "ab" : "";
            resources[{10, static_cast<std::uint16_t>(1000 + n)}] =
                testing::ArticleResource(testbook::ArticleText(n, extra));
        }
        const auto bytes = platform::WriteResourceContainer(resources);
        std::ofstream(Book(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
    }
    // One file per test process: ctest runs the tests of this program side by side.
    static std::string Book() {
        return (std::filesystem::temp_directory_path() / ("vaelo_search_command_" + std::to_string(getpid()) + ".vrsc"))
            .string();
    }
    static void TearDownTestSuite() { std::filesystem::remove(Book()); }
};

TEST_F(SearchCommand, PrintsTheMatchSearchAgainWouldShow) {
    struct Case {
        std::string arguments;
        std::string out;
        int status;
    } cases[] = {
        // Typed in reading order, letters from U+05D0: bet then alef is stored "ab".
        {"\u05D1\u05D0", "article 2, bytes 5..6\n", 0},
        {"\u05D1\u05D0 --from 2:5", "article 30, bytes 6..7\n", 0},
        {"\u05D1\u05D0 --from 2:6", "article 2, bytes 5..6\n", 0},
        {"\u05D1\u05D0 --from 31", "article 2, bytes 5..6\n", 0},  // wraps after 260
        {"\u05D1\u05D0 --from 1 --no-commentary", "Not Found!\n", 1},
        {"\u05D1\u05D0 --from 2 --no-commentary", "article 2, bytes 5..6\n", 0},  // the start article itself
        {"\u05D0\u05D1", "Not Found!\n", 1},  // "ba": no article holds it
        {"'\u05D1*\u05D0' --from 3", "article 9, bytes 5..7\n", 0},
        // A number keeps its order and a letter read after it stands before it: "q40".
        {"'40\u05E0'", "article 40, bytes 2..4\n", 0},
        // With --stored, the field's own order: alef then bet.
        {"\u05D0\u05D1 --stored", "article 2, bytes 5..6\n", 0},
        {"\u05D1\u05D0 --stored", "Not Found!\n", 1},
        {"'\u05E040' --stored", "article 40, bytes 2..4\n", 0},
        {"'a*b' --code", "article 2, bytes 5..6\n", 0},
        {"'a*b' --code --from 3", "article 9, bytes 5..7\n", 0},
        {"'\u05D1  \u05D0' --from 3", "Not Found!\n", 1},
        {"'?4' --code --from 40:3", "article 40, bytes 2..3\n", 0},
        {"'q?' --code --from 40:3", "Not Found!\n", 1},  // the last byte is compared as itself
        {"zzz --code", "Not Found!\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = Tool(Book() + " " + c.arguments);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, c.status);
    }
}

TEST_F(SearchCommand, AllPrintsEveryHitAndTheCountLast) {
    struct Case {
        std::string arguments;
        std::string out;
        int status;
    } cases[] = {
        {"\u05D1\u05D0 --all", "article 2, bytes 5..6\narticle 30, bytes 6..7\n2 hits\n", 0},
        {"\u05D1\u05D0 --all --no-commentary", "0 hits\n", 1},
        {"'a*b' --code --all", "article 2, bytes 5..6\narticle 9, bytes 5..7\narticle 30, bytes 6..7\n3 hits\n", 0},
        // Every article starts with "q" (nun); its final form finds them only when folded.
        {"p19 --code --all", "0 hits\n", 1},
        {"p19 --code --all --fold-finals --no-commentary",
         "article 19, bytes 2..4\narticle 191, bytes 2..4\narticle 193, bytes 2..4\narticle 195, bytes 2..4\n"
         "article 197, bytes 2..4\narticle 199, bytes 2..4\n6 hits\n",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = Tool(Book() + " " + c.arguments);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, c.status);
    }
}

TEST_F(SearchCommand, RefusesWhatItCannotUse) {
    for (const std::string& arguments : {
             Book() + " ''",                                     // empty
             Book() + " ' ' --code --from 0",                    // no article 0
             Book() + " x --code --from 3:70000",
             Book() + " x --code --from 3:",
             Book() + " " + std::string(34, 'a') + " --code",    // more than 33 bytes
             Book() + " " + std::string(34, 'x'),                // more than the field holds
             Book() + " '\u05D0\u0100'",                         // low 8 bits zero
             Book() + " '\u0161'",                               // would turn into another byte
             Book() + " '\u0161' --stored",
             Book() + " ab --stored --code",                     // one form at a time
             Book() + " x --colour",
             Book(),
             std::string("/nonexistent/book.vrsc x"),
         }) {
        SCOPED_TRACE(arguments);
        const ToolRun run = Tool(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace vaelo::search
