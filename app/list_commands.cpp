// vaelo-commands: writes the command table as text, for vaelo-rc to check the menu against
// (docs/resource-formats.md, "Command list"). One row a line: id, name and keys, separated by
// tabs.
//
//   vaelo-commands -o OUT
#include <fstream>
#include <iostream>
#include <string>

#include "app/commands.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "-o") {
        std::cerr << "usage: vaelo-commands -o OUT\n";
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "# The command table of the reader: id, name, keys; written by vaelo-commands.\n";
    for (const vaelo::CommandRow& row : vaelo::Commands()) {
        out << row.id << '\t' << row.name;
        for (std::string_view key : row.keys)
            if (!key.empty()) out << '\t' << key;
        out << '\n';
    }
    out.close();
    if (!out) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
