/*
 * Reads the tab-separated command list and checks menus against it. ParseCommandList turns each
 * non-comment line into a CommandEntry and refuses a malformed line or a repeated id at its first
 * occurrence. CheckMenuCommands walks every popup's non-separator items in order. It looks up each
 * item's command, compares the label (access mark removed) with the row's name and the shortcut
 * with the row's first key. It stops at the first disagreement and returns a message for it.
 */
#include "tools/rc/command_check.h"

#include <charconv>
#include <set>
#include <sstream>

namespace vaelo::rc {
namespace {

// Splits on every tab and keeps empty fields: "7\t\tF5" gives {"7", "", "F5"}, a line with no tab
// gives one field, and a trailing tab gives a trailing empty field.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

// "&Go" → "Go", "a&&b" → "a&b": the word without its access mark.
std::string WithoutAccessMark(const std::string& label) {
    std::string out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // A '&' followed by another character is dropped and that character is kept, even when it
        // is '&'. A final '&' has nothing after it and is kept, so "a&" stays "a&".
        if (label[i] == '&' && i + 1 < label.size()) ++i;
        out += label[i];
    }
    return out;
}

}  // namespace

std::optional<std::vector<CommandEntry>> ParseCommandList(const std::string& text, std::string* error) {
    std::vector<CommandEntry> table;
    std::set<unsigned> ids;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Stripping the CR lets lists saved with CR LF line ends parse like LF ones.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = Fields(line);
        CommandEntry e;
        // from_chars must consume the whole first field, so "12x" is refused. Ids outside
        // 1..0xFFFF, lines with fewer than two fields and rows with an empty name are refused as
        // well.
        const auto [end, ec] = std::from_chars(f[0].data(), f[0].data() + f[0].size(), e.id);
        const bool bad = ec != std::errc() || end != f[0].data() + f[0].size() || e.id == 0 || e.id > 0xFFFF ||
                         f.size() < 2 || f[1].empty();
        // The insert runs only for a line that is not bad, because || short-circuits. A repeated
        // id is therefore the only way to reach the "listed twice" message.
        if (bad || !ids.insert(e.id).second) {
            if (error)
                *error = "line " + std::to_string(number) +
                         (bad ? ": ID<tab>name[<tab>key...] expected" : ": command " + f[0] + " is listed twice");
            return std::nullopt;
        }
        e.name = f[1];
        // Every field after the name becomes a key, empty ones included.
        e.keys.assign(f.begin() + 2, f.end());
        table.push_back(std::move(e));
    }
    return table;
}

std::optional<std::string> CheckMenuCommands(const platform::Menu& menu, const std::vector<CommandEntry>& table) {
    for (const platform::MenuPopup& popup : menu.popups)
        for (const platform::MenuItem& item : popup.items) {
            if (item.Separator()) continue;
            const std::string where = "item " + std::to_string(item.command) + " \"" + item.label + "\": ";
            const CommandEntry* row = nullptr;
            // A linear scan in which a later match would overwrite an earlier one; the ids are
            // unique after parsing, so at most one row matches.
            for (const CommandEntry& e : table)
                if (e.id == item.command) row = &e;
            if (!row) return where + "the command table has no command " + std::to_string(item.command);
            if (WithoutAccessMark(item.label) != row->name)
                return where + "the command table calls it \"" + row->name + "\"";
            // Only the first key is compared. A row with no keys requires the item to have an
            // empty shortcut.
            const std::string key = row->keys.empty() ? std::string() : row->keys.front();
            if (item.shortcut != key)
                return where + (key.empty() ? "the command table gives it no key, not \"" + item.shortcut + "\""
                                            : "its key is \"" + key + "\" in the command table, not \"" +
                                                  item.shortcut + "\"");
        }
    return std::nullopt;
}

}  // namespace vaelo::rc
