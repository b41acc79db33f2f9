// vaelo-rc: checks and compiles the user-interface resources named by a manifest into a
// resource container, merged with another container (the book) when one is given. With a
// command list (what vaelo-commands writes), every menu is checked against it.
//
//   vaelo-rc MANIFEST -o OUT [--merge CONTAINER] [--commands LIST]
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "platform/resources.h"
#include "platform/ui_resources.h"
#include "tools/rc/command_check.h"

namespace {

using namespace vaelo::platform;
using Key = std::pair<std::uint16_t, std::uint16_t>;

// Reads the whole file as bytes into out. It returns false only when the file cannot be opened.
bool ReadText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Prints "where: why" on standard error and returns 1, the exit status of every failure except
// usage.
int Fail(const std::string& where, const std::string& why) {
    std::cerr << where << ": " << why << "\n";
    return 1;
}

}  // namespace

// Order of work: arguments, then the merged container, then the command list, then the manifest
// line by line. The output is written only after every manifest line has passed.
int main(int argc, char** argv) {
    std::string manifest, out, merge, commands;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given as the last argument has no value, so it falls through to the positional
        // branches. A trailing "-o" becomes the manifest if none has been seen yet, and is an
        // unexpected argument otherwise.
        if (a == "-o" && i + 1 < argc) out = argv[++i];
        else if (a == "--merge" && i + 1 < argc) merge = argv[++i];
        else if (a == "--commands" && i + 1 < argc) commands = argv[++i];
        else if (manifest.empty()) manifest = a;
        else return Fail("vaelo-rc", "unexpected argument " + a);
    }
    // A missing manifest or output is a usage error and exits with 2, not 1.
    if (manifest.empty() || out.empty()) {
        std::cerr << "usage: vaelo-rc MANIFEST -o OUT [--merge CONTAINER] [--commands LIST]\n";
        return 2;
    }
    // Resources are keyed by (type, id). Merged entries go in first, so a manifest resource with
    // the same key is refused by add as a duplicate.
    std::map<Key, std::vector<std::uint8_t>> resources;
    if (!merge.empty()) {
        std::string why;
        auto book = ResourceContainer::ReadFile(merge, &why);
        if (!book) return Fail(merge, why);
        // Each merged entry's bytes are copied into the map.
        for (const auto& e : book->Entries())
            resources[{e.type, e.id}] = std::vector<std::uint8_t>(e.bytes.begin(), e.bytes.end());
    }
    // Stays empty without --commands, and then menus are parsed but not checked against any table.
    std::optional<std::vector<vaelo::rc::CommandEntry>> table;
    if (!commands.empty()) {
        std::string list, why;
        if (!ReadText(commands, list)) return Fail(commands, "cannot read");
        table = vaelo::rc::ParseCommandList(list, &why);
        if (!table) return Fail(commands, why);
    }
    // Manifest entries name files relative to the manifest's directory: "ui/app.txt" gives "ui",
    // and a bare "app.txt" gives ".".
    const std::string dir = manifest.find('/') == std::string::npos ? "." : manifest.substr(0, manifest.rfind('/'));
    std::string text;
    if (!ReadText(manifest, text)) return Fail(manifest, "cannot read");
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Returns 0 when the resource was stored and 1, after printing the reason, when its key is
    // already taken. The callers test the result as true on failure.
    auto add = [&](ResourceType type, int id, std::vector<std::uint8_t> bytes, const std::string& where) {
        // The narrowing casts are lossless because every id reaching here has been checked to lie
        // in 1..0xFFFF.
        const Key key{static_cast<std::uint16_t>(type), static_cast<std::uint16_t>(id)};
        if (resources.count(key)) return Fail(where, "resource " + std::to_string(id) + " is defined twice");
        resources[key] = std::move(bytes);
        return 0;
    };
    while (std::getline(lines, line)) {
        ++number;
        const std::string where = manifest + ":" + std::to_string(number);
        std::istringstream words(line);
        std::string kind, file;
        int id = 0;
        // Blank lines fail the first read and are skipped, as is any line whose first word starts
        // with '#'.
        if (!(words >> kind) || kind[0] == '#') continue;
        // A strings line names only a file; the ids come from the lines of that file.
        if (kind == "strings") {
            words >> file;
        } else if (!(words >> id >> file) || id <= 0 || id > 0xFFFF) {
            return Fail(where, "KIND ID FILE expected");
        }
        const std::string path = dir + "/" + file;
        std::string source, why;
        if (!ReadText(path, source)) return Fail(where, "cannot read " + path);
        // A menu is parsed to validate it and optionally checked, but it is stored as its source
        // text, not in parsed form.
        if (kind == "menu") {
            const std::optional<Menu> menu = ParseMenu(source, &why);
            if (!menu) return Fail(path, why);
            if (table)
                if (auto wrong = vaelo::rc::CheckMenuCommands(*menu, *table)) return Fail(path, *wrong);
            if (add(ResourceType::Menu, id, {source.begin(), source.end()}, where)) return 1;
        } else if (kind == "dialog") {
            // Dialogs, like menus, are stored as source text after ParseDialog accepts them.
            if (!ParseDialog(source, &why)) return Fail(path, why);
            if (add(ResourceType::Dialog, id, {source.begin(), source.end()}, where)) return 1;
        } else if (kind == "bitmap" || kind == "icon") {
            auto bitmap = ParseBitmapSource(source, &why);
            if (!bitmap) return Fail(path, why);
            // Icons and bitmaps share parsing and encoding; only the resource type differs.
            if (add(kind == "icon" ? ResourceType::Icon : ResourceType::Bitmap, id, EncodeBitmap(*bitmap), where))
                return 1;
        } else if (kind == "strings") {
            std::istringstream sl(source);
            std::string s;
            int n = 0;
            while (std::getline(sl, s)) {
                ++n;
                const std::string at = path + ":" + std::to_string(n);
                if (s.empty() || s[0] == '#') continue;
                // The value runs from the first quote to the last one, so inner quotes are kept: 5
                // "a"b" stores a"b.
                const auto q1 = s.find('"'), q2 = s.rfind('"');
                int sid = 0;
                // sscanf reads the id from the start of the line; a line that does not begin with
                // a number, or whose id is outside 1..0xFFFF, stops the build.
                if (q1 == std::string::npos || q2 <= q1 || std::sscanf(s.c_str(), "%d", &sid) != 1 || sid <= 0 ||
                    sid > 0xFFFF)
                    return Fail(at, "ID \"text\" expected");
                const std::string value = s.substr(q1 + 1, q2 - q1 - 1);
                if (add(ResourceType::String, sid, {value.begin(), value.end()}, at)) return 1;
            }
        } else {
            return Fail(where, "unknown kind " + kind);
        }
    }
    // The file is opened only here, so any earlier failure leaves an existing output untouched.
    const auto bytes = WriteResourceContainer(resources);
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream state is checked after writing, so both a failed open and a failed write are
    // reported.
    if (!o) return Fail(out, "cannot write");
    return 0;
}
