/*
 * Implements the heap and message-box roles, and the platform that installs all headless roles as
 * the current services for its lifetime.
 */
#include "platform/headless/headless_platform.h"

#include <cstdio>
#include <cstdlib>

namespace vaelo::platform::headless {

void* HeadlessHeap::Allocate(std::size_t size) {
    ++allocations_;
    // remaining_ counts the successes left: -1 never fails and 0 fails. After
    // FailAllocationsAfter(2), two calls succeed and the third returns nullptr, raising Failures()
    // to 1; Allocations() counts all three.
    if (remaining_ == 0) {
        ++failures_;
        return nullptr;
    }
    if (remaining_ > 0) --remaining_;
    // A zero-size request is served as one byte.
    return std::malloc(size == 0 ? 1 : size);
}

int HeadlessMessageBoxes::Show(WindowId owner, const std::string& text,
                               const std::optional<std::string>& caption, unsigned style) {
    // The scripted action runs before the answer is taken, so an action that calls ScriptAnswers
    // decides this box's answer.
    if (!whileShown_.empty()) {
        std::function<void()> act = std::move(whileShown_.front());
        whileShown_.pop_front();
        if (act) act();
    }
    const bool yesNoCancel = (style & mb::kButtonsMask) == mb::kYesNoCancel;
    int answer = mbr::kClosed;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    // A box with OK alone, closed, answers OK, as the real boxes do.
    if (answer == mbr::kClosed && !yesNoCancel) answer = mbr::kOk;
    char styleText[16];
    // The style is shown in hex with at least two digits, so style 0x3 prints as 0x03.
    std::snprintf(styleText, sizeof styleText, "0x%02X", style);
    log_.push_back("MessageBox owner=" + std::to_string(owner) + " caption=\"" +
                   caption.value_or(kDefaultCaption) + "\" text=\"" + text + "\" style=" +
                   styleText + " -> " + std::to_string(answer));
    return answer;
}

HeadlessPlatform::HeadlessPlatform() {
    // Install returns the services it replaced, and the destructor installs them again.
    previous_ = Install({.heap = &heap,
                         .messageBoxes = &messageBoxes,
                         .resources = &noResources_,
                         .settings = &settings,
                         .system = &system,
                         .windows = &windows,
                         .menus = &menus,
                         .dialogs = &dialogs,
                         .shell = &shell,
                         .instance = &instance,
                         .clipboard = &clipboard,
                         .fontFamilies = &fontFamilies,
                         .accessibility = &accessibility});
}

HeadlessPlatform::~HeadlessPlatform() { Install(previous_); }

void HeadlessPlatform::SetResources(ResourceContainer container) {
    resources_ = std::make_unique<ContainerResources>(std::move(container));
    // The new container is served through the installed services at once.
    Current().resources = resources_.get();
}

}  // namespace vaelo::platform::headless
