// `vaelo-book export`: the text that Copy puts on the clipboard for one article, written to a
// file. For publishers who want an article's text outside the reader, and for tests that hand
// the reader's rich text to other programs.
//
//   vaelo-book export FILE N [--rtf] [--base 97|224|1488] [--reverse] -o OUT
//
// The rendition is made with the letter base and the Reverse option given (1488 and off by
// default), as Copy makes it with those settings: the plain text as UTF-8 with its CR LF line
// ends, or with --rtf the rich-text document's bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vaelo::tools {

struct ExportOptions {
    std::string container;
    int article = 0;
    bool rtf = false;
    std::int32_t base = 1488;
    bool reverse = false;
    std::string output;
};

// Reads the arguments that follow "export" (a leading "export" is skipped). nullopt with the
// reason in *error when they do not make an export.
std::optional<ExportOptions> ParseExportArgs(const std::vector<std::string>& args,
                                             std::string* error);

// 0 when the file was written, 2 for bad arguments, 1 for any other failure, each failure
// explained on standard error.
int RunExportCommand(const std::vector<std::string>& args);

}  // namespace vaelo::tools
