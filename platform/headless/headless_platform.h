// The headless backend: deterministic, in memory, for tests. It keeps the contract of the Qt
// backend (same results, same ownership, same order of effects) and records what happens as
// stable lines of text that a test can compare.
//
//  [X] Heap: allocations can be made to fail on demand (FailAllocationsAfter).
//  [X] Message boxes: recorded; answered from a script (ScriptAnswers), as if closed otherwise.
//  [X] Settings store: in memory.
//  [X] Resources: a container the test supplies; none until then.
//  [X] System: version 4.20, program path "/opt/vaelo/vaelo", scroll bar width 13.
//  [X] Drawing surface: HeadlessSurface, fixed metrics (headless_surface.h).
//  [X] Windows, scroll bars, message loop, the title shown: HeadlessWindows (headless_windows.h).
//  [X] Menu bar with check marks, modal dialogs answered from scripts; an edit tells its
//      handler of what it typed itself (headless_windows.h).
//  [X] Shell: HeadlessShell (headless_shell.h). Single instance: HeadlessInstance (headless_instance.h).
//  [X] Clipboard: HeadlessClipboard (headless_clipboard.h), every format of a put, recorded.
//  [X] Accessibility: HeadlessAccessibility (headless_accessibility.h), what was published.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_accessibility.h"
#include "platform/headless/headless_clipboard.h"
#include "platform/headless/headless_instance.h"
#include "platform/headless/headless_shell.h"
#include "platform/headless/headless_font_families.h"
#include "platform/headless/headless_windows.h"
#include "platform/platform.h"

namespace vaelo::platform::headless {

class HeadlessHeap final : public Heap {
public:
    void* Allocate(std::size_t size) override;
    // After `successes` more allocations, every allocation fails until Reset.
    void FailAllocationsAfter(long successes) { remaining_ = successes; }
    void Reset() { remaining_ = -1; }
    long Allocations() const { return allocations_; }
    long Failures() const { return failures_; }

private:
    long remaining_ = -1;  // -1: never fail
    long allocations_ = 0;
    long failures_ = 0;
};

class HeadlessMessageBoxes final : public MessageBoxes {
public:
    int Show(WindowId owner, const std::string& text, const std::optional<std::string>& caption,
             unsigned style) override;
    // Answers for the next boxes, in order (mbr::kClosed: the user closed the box without a
    // button); once used up a box answers as if closed: OK, or kClosed when it has
    // Yes/No/Cancel buttons.
    void ScriptAnswers(std::vector<int> answers) { answers_.assign(answers.begin(), answers.end()); }
    // Something that happens while the next box waits for its answer (one action per box).
    void WhileShown(std::function<void()> act) { whileShown_.push_back(std::move(act)); }
    // One line per box: owner, caption, text, style and the answer.
    const std::vector<std::string>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }

private:
    std::deque<int> answers_;
    std::deque<std::function<void()>> whileShown_;
    std::vector<std::string> log_;
};

// Before a test supplies a container: every resource is missing.
class NoResources final : public Resources {
public:
    std::optional<ResourceBytes> Find(ResourceType, std::uint16_t) override { return std::nullopt; }
};

class HeadlessSystem final : public System {
public:
    std::u16string ProgramPath() const override { return programPath; }
    int ScrollBarWidth() const override { return 13; }
    Size EdgeSize() const override { return {2, 2}; }
    std::optional<bool> DesktopIsDark() const override { return desktopDark; }
    void UseDarkControls(bool dark) override { darkControls = dark; }

    std::u16string programPath = u"/opt/vaelo/vaelo";
    std::optional<bool> desktopDark;  // what the desktop says, as a test sets it
    bool darkControls = false;
};

// Owns one of each role and installs them for its lifetime; the services it replaced come
// back when it goes.
class HeadlessPlatform {
public:
    HeadlessPlatform();
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    // Serves resources from this container from now on.
    void SetResources(ResourceContainer container);

    HeadlessHeap heap;
    HeadlessMessageBoxes messageBoxes;
    MemorySettingsStore settings;
    HeadlessSystem system;
    EventLog log;  // windows, menus, dialogs, shell and clipboard, in order
    HeadlessWindows windows{log};
    HeadlessMenus menus{log};
    HeadlessDialogs dialogs{log};
    HeadlessShell shell{log};
    HeadlessInstance instance;
    HeadlessClipboard clipboard{log};
    HeadlessFontFamilies fontFamilies;
    HeadlessAccessibility accessibility;

private:
    NoResources noResources_;
    std::unique_ptr<ContainerResources> resources_;
    Services previous_;
};

}  // namespace vaelo::platform::headless
