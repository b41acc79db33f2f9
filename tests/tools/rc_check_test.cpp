// vaelo-rc's check of the menu against the command table: a menu that names a command the
// program does not know, calls it by another word, or shows a key the program does not bind
// for it, is refused with the item that is wrong.
#include <gtest/gtest.h>

#include "tools/rc/command_check.h"

namespace vaelo::rc {
namespace {

const char* const kTable =
    "# id, name, keys\n"
    "119\tIndex\tCtrl+D\n"
    "117\tSearch Again\tF3\tEnter\n"
    "122\tReverse\n";

TEST(RcCommandCheck, MenuItemsMustAgreeWithTheTable) {
    struct Case {
        const char* items;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {"ITEM 119 \"&Index\" \"Ctrl+D\"\nSEPARATOR\nITEM 117 \"Search A&gain\" \"F3\"\nITEM 122 \"Re&verse\"\n",
         std::nullopt},
        {"ITEM 120 \"&Index\" \"Ctrl+D\"\n", "item 120 \"&Index\": the command table has no command 120"},
        {"ITEM 119 \"&Choose Article\" \"Ctrl+D\"\n", "item 119 \"&Choose Article\": the command table calls it \"Index\""},
        {"ITEM 119 \"&Index\" \"Ctrl+X\"\n", "item 119 \"&Index\": its key is \"Ctrl+D\" in the command table, not \"Ctrl+X\""},
        {"ITEM 119 \"&Index\"\n", "item 119 \"&Index\": its key is \"Ctrl+D\" in the command table, not \"\""},
        // The menu shows the first key of a row.
        {"ITEM 117 \"Search A&gain\" \"Enter\"\n",
         "item 117 \"Search A&gain\": its key is \"F3\" in the command table, not \"Enter\""},
        {"ITEM 122 \"Re&verse\" \"Ctrl+R\"\n", "item 122 \"Re&verse\": the command table gives it no key, not \"Ctrl+R\""},
    };
    std::string why;
    const auto table = ParseCommandList(kTable, &why);
    ASSERT_TRUE(table) << why;
    for (const Case& c : cases) {
        const auto menu = platform::ParseMenu(std::string("POPUP \"&Go\"\n") + c.items + "END\n", &why);
        ASSERT_TRUE(menu) << why;
        EXPECT_EQ(CheckMenuCommands(*menu, *table), c.error) << c.items;
    }
}

TEST(RcCommandCheck, ADamagedCommandListIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"119\tIndex\n119\tIndex again\n", "line 2: command 119 is listed twice"},
        {"# comment\nx19\tIndex\n", "line 2: ID<tab>name[<tab>key...] expected"},
        {"119\n", "line 1: ID<tab>name[<tab>key...] expected"},
        {"0\tNothing\n", "line 1: ID<tab>name[<tab>key...] expected"},
        {"65536\tToo big\n", "line 1: ID<tab>name[<tab>key...] expected"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(ParseCommandList(c.text, &why)) << c.text;
        EXPECT_EQ(why, c.error) << c.text;
    }
}

}  // namespace
}  // namespace vaelo::rc
