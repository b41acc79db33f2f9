// The menu checked against the program's command table, as vaelo-commands writes it: every
// item names a command the table knows, by the table's word, with the table's key text (the
// first key of the row, or none when the row has no key). A menu that promised a key the
// program does not bind, or named a command two ways, stops the build.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui_resources.h"

namespace vaelo::rc {

struct CommandEntry {
    unsigned id = 0;
    std::string name;
    std::vector<std::string> keys;
};

// One row a line: id, name, then keys, separated by tabs; '#' lines are comments. nullopt
// and *error set to "line N: what is wrong" on a damaged line or an id given twice.
std::optional<std::vector<CommandEntry>> ParseCommandList(const std::string& text, std::string* error);

// The first item that disagrees with the table, said as "item ID \"label\": what differs";
// nullopt when every item agrees.
std::optional<std::string> CheckMenuCommands(const platform::Menu& menu, const std::vector<CommandEntry>& table);

}  // namespace vaelo::rc
