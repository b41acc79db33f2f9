/*
 * Checks CheckCommandLine, which gives an exit code when the run should end at once and nullopt
 * when it goes on. It writes help to one stream and errors to the other.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vaelo {
namespace {

struct Outcome {
    std::optional<int> code;
    std::string out, err;
};

// Puts a program name in front as argv[0], as on a real command line, and keeps both streams apart
// for the checks.
Outcome Check(std::vector<const char*> args) {
    args.insert(args.begin(), "vaelo");
    std::ostringstream out, err;
    const auto code = CheckCommandLine(static_cast<int>(args.size()), args.data(), out, err);
    return {code, out.str(), err.str()};
}

TEST(CommandLine, HelpAnswersAndEnds) {
    const Outcome help = Check({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--book FILE"), std::string::npos);
    EXPECT_TRUE(help.err.empty());
}

TEST(CommandLine, UnknownOptionsAndABookWithoutItsFileAreErrorsAndEverythingElseGoesOn) {
    struct Case {
        std::vector<const char*> args;
        std::optional<int> code;
        const char* error = "unknown option";
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{"/today"}, std::nullopt},
        {{"--version"}, std::nullopt},  // the entry's own
        {{"--book", "b.vrsc"}, std::nullopt},
        {{"--book", "--help"}, std::nullopt},  // a file of that name, not the option
        {{"-platform", "offscreen", "-style=fusion", "--reverse"}, std::nullopt},
        {{"--bogus"}, 2},
        {{"-x"}, 2},
        {{"/today", "--versions"}, 2},
        {{"--book"}, 2, "--book needs a FILE"},
    };
    for (const Case& c : cases) {
        const Outcome run = Check(c.args);
        std::string line;
        for (const char* a : c.args) line += std::string(a) + " ";
        EXPECT_EQ(run.code, c.code) << line;
        // A refusal with code 2 must name its error and print the usage text to the error stream.
        if (c.code == 2) {
            EXPECT_NE(run.err.find(c.error), std::string::npos) << line;
            EXPECT_NE(run.err.find("usage:"), std::string::npos) << line;
        }
    }
}

}  // namespace
}  // namespace vaelo
