// The command table drives the keys on both backends: every key of every row, sent to the main
// window as the platform's key message, runs the command the menu shows that key beside. The Qt
// backend turns its key events into the same messages (qt_command_keys_test.cpp).
#include "tests/app/reader_fixture.h"

#include <algorithm>
#include <set>

#include "app/commands.h"
#include "app/key_text.h"
#include "platform/ui_resources.h"

namespace vaelo::testing {
namespace {

using platform::kKeyAlt;
using platform::kKeyControl;
using platform::kKeyShift;
namespace key = platform::key;

// Each case pairs a key text with the value KeyValueOf must give: a key code ORed with modifier
// bits, or nullopt where the text is refused. F keys count up from kF1, so "Alt+F3" gives kF1 + 2
// with kKeyAlt, and "F24" gives kF1 + 23.
TEST(KeyText, ReadsPortableTextAsTheKeyMessage) {
    struct Case {
        const char* text;
        std::optional<std::uintptr_t> value;
    };
    const Case cases[] = {
        {"Right", key::kRight},
        {"Ctrl+D", 'D' | kKeyControl},
        {"Alt+F3", (key::kF1 + 2) | kKeyAlt},
        {"F24", key::kF1 + 23},
        {"Shift+Ctrl+9", '9' | kKeyControl | kKeyShift},
        {"Ctrl++", key::kPlus | kKeyControl},  // the plus key, not a second modifier
        {"Ctrl+-", key::kMinus | kKeyControl},
        {"Enter", key::kEnter},
        {"Ctrl+", std::nullopt},  // a modifier with no key
        {"Ctrl+Ctrl+D", std::nullopt},
        {"d", std::nullopt},  // letters are capitals, as the menu shows them
        {"F0", std::nullopt},
        {"F25", std::nullopt},
        {"F03", std::nullopt},
        {"Hyper+D", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyValueOf(c.text), c.value) << c.text;
}

// Every row's id goes into a set and every key value into a map naming its first row, so a
// repeated id or a key claimed by two rows fails. Empty key texts are skipped, so a row may leave
// key slots blank.
TEST(CommandTable, EachKeyAndIdBelongsToOneRow) {
    std::map<std::uintptr_t, unsigned> owners;
    std::set<unsigned> ids;
    for (const CommandRow& row : Commands()) {
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        EXPECT_NE(FindCommand(row.id), nullptr) << row.name << " has no route";
        for (std::string_view text : row.keys) {
            if (text.empty()) continue;
            const auto value = KeyValueOf(text);
            // ASSERT stops the test here, because the dereference below would otherwise read an
            // empty optional.
            ASSERT_TRUE(value) << text;
            // emplace keeps an existing entry and returns it, so at->second names the row that
            // claimed the key first.
            const auto [at, fresh] = owners.emplace(*value, row.id);
            EXPECT_TRUE(fresh) << text << " runs both " << at->second << " and " << row.id;
        }
    }
}

TEST_F(ReaderTest, EveryKeyOfTheTableRunsTheCommandTheMenuShowsItBeside) {
    Start();
    const platform::WindowId window = Reader().mainWindow;
    // What the menu promises: each key text it shows, with its item's command.
    const std::optional<platform::Menu> menu = platform::LoadMenu(102);
    ASSERT_TRUE(menu);
    // Each menu entry is erased once a press confirms it, so whatever is left after the loop is a
    // shortcut that no row of the table has.
    std::map<std::uintptr_t, unsigned> menuKeys;
    for (const auto& popup : menu->popups)
        for (const auto& item : popup.items)
            if (!item.shortcut.empty()) {
                const auto value = KeyValueOf(item.shortcut);
                ASSERT_TRUE(value) << item.shortcut;
                menuKeys[*value] = item.command;
            }

    struct Press {
        std::string_view text;
        std::uintptr_t value;
        unsigned id;
    };
    // Every press is gathered before any is sent, so that Exit's keys can be moved to the end
    // while the other presses keep their table order.
    std::vector<Press> presses;
    for (const CommandRow& row : Commands())
        for (std::string_view text : row.keys)
            if (!text.empty()) presses.push_back({text, *KeyValueOf(text), row.id});
    // Exit ends the window, so it is pressed last.
    std::stable_partition(presses.begin(), presses.end(), [](const Press& p) { return p.id != command::kExit; });

    std::vector<unsigned> commands;
    // Only command messages to the main window are recorded, and only the first one after each key
    // is compared with the row's id.
    platform_.windows.watchSend = [&](platform::WindowId w, unsigned message, std::uintptr_t value) {
        if (w == window && message == platform::msg::kCommand) commands.push_back(static_cast<unsigned>(value));
    };
    for (const Press& p : presses) {
        // The window is checked before each press, so a key that closes it early makes the failure
        // name the key that follows.
        ASSERT_TRUE(platform_.windows.Exists(window)) << "before " << p.text;
        commands.clear();
        EXPECT_EQ(Send(platform::msg::kKeyDown, p.value), 0) << p.text;
        ASSERT_FALSE(commands.empty()) << p.text << " ran no command";
        EXPECT_EQ(commands.front(), p.id) << p.text;
        if (auto shown = menuKeys.find(p.value); shown != menuKeys.end()) {
            EXPECT_EQ(shown->second, p.id) << p.text;
            menuKeys.erase(shown);
        }
    }
    EXPECT_TRUE(menuKeys.empty()) << "the menu shows a key no command has";
    // Exit's keys were sent last, so the window must be gone once the loop ends.
    EXPECT_FALSE(platform_.windows.Exists(window)) << "Ctrl+Q ended the reader";
    // The hook captures locals by reference, so it is cleared before they go out of scope.
    platform_.windows.watchSend = nullptr;
}

TEST_F(ReaderTest, ToolTipsNameTheirCommandAsTheMenuDoes) {
    Start();
    const auto* bar = platform_.menus.BarOf(Reader().mainWindow);
    ASSERT_TRUE(bar);
    const auto& spec = bar->spec;
    // There is one more tooltip than buttons; button i's tooltip is at i + 1.
    ASSERT_EQ(spec.tooltips.size(), spec.buttons.size() + 1);
    const std::optional<platform::Menu> menu = platform::LoadMenu(102);
    ASSERT_TRUE(menu);
    for (std::size_t i = 0; i < spec.buttons.size(); ++i) {
        std::string word;
        for (const auto& popup : menu->popups)
            for (const auto& item : popup.items)
                if (item.command == spec.buttons[i].command)
                    std::copy_if(item.label.begin(), item.label.end(), std::back_inserter(word),
                                 [](char c) { return c != '&'; });
        ASSERT_FALSE(word.empty()) << spec.buttons[i].command;
        EXPECT_TRUE(spec.tooltips[i + 1].starts_with(word + " (")) << spec.tooltips[i + 1];
    }
    EXPECT_EQ(spec.tooltips[2], "Index (Ctrl+D)");
}

}  // namespace
}  // namespace vaelo::testing
