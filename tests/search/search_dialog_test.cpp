// The search dialog on its own: the pattern comes in as a value, each OK hands the field's
// pattern to the caller's search, and the pattern the last OK took comes back, whatever ended
// the dialog. Nothing of the reader is involved.
#include "search/search_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "resources/builtin_resources.h"

namespace vaelo::search {
namespace {

Pattern Bytes(const std::string& s) {
    return *Pattern::FromBytes({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
}

std::string Text(const Pattern& p) { return {p.bytes().begin(), p.bytes().end()}; }

class SearchDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_.SetResources(*platform::ResourceContainer::View(BuiltinResources(), nullptr));
        setup_.pattern = Bytes("ab");
        setup_.search = [this](platform::WindowId owner, const Pattern& p) {
            searched_.push_back(Text(p));
            owners_.push_back(owner);
            return found_;
        };
    }
    platform::WindowId Field(platform::WindowId dialog) { return platform_.dialogs.Item(dialog, kSearchField); }

    platform::headless::HeadlessPlatform platform_;
    platform::WindowId owner_ = platform::kNoWindow;  // the dialog stands alone
    SearchDialogSetup setup_;
    bool found_ = false;
    std::vector<std::string> searched_;
    std::vector<platform::WindowId> owners_;
};

TEST_F(SearchDialogTest, EachOkSearchesInTheOpenDialogAndTheLastPatternComesBack) {
    auto& d = platform_.dialogs;
    platform::WindowId opened = platform::kNoWindow;
    std::u16string shown;
    d.AddScript([&](platform::WindowId dialog) {
        opened = dialog;
        shown = d.ItemText(Field(dialog), 99);
        d.Command(dialog, 1);  // the pattern as it came in; nothing found, the dialog stays
        d.SetItemText(Field(dialog), u"xyz");
        d.Command(dialog, 1);
        d.SetItemText(Field(dialog), u"qq");  // typed but never taken
        d.Command(dialog, 2);
    });
    const SearchDialogResult result = SearchDialog(owner_, setup_);
    EXPECT_EQ(shown, u"\u05D0\u05D1");  // the pattern's letters, shown from the Hebrew base
    EXPECT_EQ(searched_, (std::vector<std::string>{"ab", "xyz"}));
    EXPECT_EQ(owners_, (std::vector<platform::WindowId>{opened, opened}));
    EXPECT_EQ(result.code, 2);
    ASSERT_TRUE(result.pattern);
    EXPECT_EQ(Text(*result.pattern), "xyz");
}

TEST_F(SearchDialogTest, HowTheDialogEndsDecidesWhatComesBack) {
    struct Case {
        const char* what;
        std::u16string field;  // the field's text before the button
        int button;
        bool found;
        int code;
        std::optional<std::string> pattern;  // what comes back
        std::vector<std::string> searched;
    };
    const Case cases[] = {
        {"a match closes it", u"xyz", 1, true, 1, "xyz", {"xyz"}},
        {"an empty field clears the pattern unsearched", u"", 1, false, 1, "", {}},
        {"Cancel takes nothing", u"xyz", 2, false, 2, std::nullopt, {}},
        {"a refused character keeps it open, nothing taken", u"x\u0100", 1, false, 2, std::nullopt, {}},
    };
    auto& d = platform_.dialogs;
    for (const auto& c : cases) {
        searched_.clear();
        found_ = c.found;
        d.AddScript([&](platform::WindowId dialog) {
            d.SetItemText(Field(dialog), c.field);
            d.Command(dialog, c.button);
            if (Field(dialog) != platform::kNoWindow) d.Command(dialog, 2);  // still open: Cancel
        });
        const SearchDialogResult result = SearchDialog(owner_, setup_);
        EXPECT_EQ(result.code, c.code) << c.what;
        EXPECT_EQ(result.pattern ? std::optional<std::string>(Text(*result.pattern)) : std::nullopt, c.pattern)
            << c.what;
        EXPECT_EQ(searched_, c.searched) << c.what;
    }
}

}  // namespace
}  // namespace vaelo::search
