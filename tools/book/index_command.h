// `vaelo-book index FILE [--bookmarks A,B,...] [--reveal N]`: the table of contents as the
// Choose Section dialog would show it, one record a line: level, key and flags in hex, whether
// its rows are visible (and a group expanded) once the bookmark group is in front and article
// N is revealed, and the title in reading order. How a publisher checks a table of contents,
// and how tests look at one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vaelo::booktool {

struct IndexOptions {
    std::vector<std::uint16_t> bookmarks;
    std::uint16_t reveal = 0;
};

// Reads "--bookmarks A,B,..." (article numbers 1..260) and "--reveal N" (1..260) from args,
// leaving the other arguments in *rest. nullopt with the reason when a value is bad.
std::optional<IndexOptions> ParseIndexOptions(const std::vector<std::string>& args,
                                              std::vector<std::string>* rest, std::string* error);

// The listing of the container's index (already installed as the program's resources); nullopt
// with the load status's name when the index cannot be loaded.
std::optional<std::string> ListIndex(const IndexOptions& options, std::string* error);

// The command: 0 listed, 1 the file or its index cannot be read, 2 bad arguments.
int RunIndexCommand(const std::vector<std::string>& args);

}  // namespace vaelo::booktool
