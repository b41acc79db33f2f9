// The accessibility role of the headless backend: it keeps what the program published, for a
// test to read, and counts the publications. It listens only when a test says so (`active`),
// as the desktop's role does only while an assistive tool runs.
//
//  [X] Active() as set by the test; false at the start.
//  [X] The last text of each window's slot, withdrawn slots removed; the items of each dialog.
//  [ ] Events: a test compares the published records instead.
#pragma once

#include <map>
#include <utility>

#include "platform/accessibility.h"

namespace vaelo::platform::headless {

class HeadlessAccessibility final : public Accessibility {
  public:
    bool Active() override { return active; }
    void PublishText(WindowId window, int slot, const AccessibleText& text) override {
        texts[{window, slot}] = text;
        ++textPublications;
    }
    void WithdrawText(WindowId window, int slot) override { texts.erase({window, slot}); }
    void PublishItems(WindowId dialog, const AccessibleItems& published) override {
        items[dialog] = published;
        ++itemPublications;
    }

    // The text of a slot, or nullptr when it holds none.
    const AccessibleText* Text(WindowId window, int slot) const {
        auto it = texts.find({window, slot});
        return it == texts.end() ? nullptr : &it->second;
    }

    bool active = false;
    std::map<std::pair<WindowId, int>, AccessibleText> texts;
    std::map<WindowId, AccessibleItems> items;
    int textPublications = 0;
    int itemPublications = 0;
};

}  // namespace vaelo::platform::headless
