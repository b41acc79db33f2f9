#include "app/menu_bar.h"

#include "app/commands.h"
#include "app/main_window.h"
#include "app/reader_state.h"
#include "platform/platform.h"

namespace vaelo {

void CreateMenuBar(platform::WindowId window) {
    ReaderState& s = Reader();
    auto& p = platform::Current();
    platform::MenuBarSpec spec;
    spec.shellForm = s.options.usesShellMenuBar != 0;
    spec.menuId = 102;
    if (spec.shellForm) spec.dropDowns = {{command::kMenuGo, 302}, {command::kMenuGelmo, 304}, {command::kMenuView, 305}};
    spec.bitmapId = 114;
    spec.imageCount = 6;
    spec.buttons = {{0, command::kPreviousArticle, {}}, {1, command::kChooseSection, {}},
                    {2, command::kNextArticle, {}},     {3, command::kFont, {}},
                    {4, command::kSearch, {}},          {5, command::kSearchAgain, {}}};
    // The tips come from the command table: the menu's word and the key that does the same,
    // where a desktop user looks for them.
    spec.tooltips = {""};
    for (platform::ToolButton& b : spec.buttons) {
        const CommandRow* row = FindCommandRow(b.command);
        spec.tooltips.emplace_back(row ? row->tip : std::string_view());
        // A button is called what its menu item is called.
        if (row) b.name = row->name;
    }
    spec.closeBox = !spec.shellForm && s.options.fullScreen != 0;
    const std::optional<int> height = p.menus ? p.menus->CreateMenuBar(window, spec) : std::nullopt;
    // Without a menu bar the program runs on, with no menu and no buttons.
    s.hasMenuBar = height.has_value();
    s.menuBarHeight = height.value_or(0);
}

}  // namespace vaelo
