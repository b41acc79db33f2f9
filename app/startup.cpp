#include "app/startup.h"

#include <cctype>
#include <cstdlib>

#include "app/font_choice.h"
#include "app/desktop.h"
#include "app/main_window.h"
#include "app/panes.h"
#include "app/settings.h"
#include "app/wayfinding.h"
#include "app/reader_state.h"
#include "content/article_store.h"
#include "platform/modal.h"
#include "platform/optional.h"
#include "platform/platform.h"

namespace vaelo {
namespace {

// Stored values the reader cannot show are put back to their defaults, so a damaged or
// hand-edited settings file never leaves the reader on a page that does not exist or a pane
// split it cannot compute.
void MendStoredValues() {
    ReaderState& s = Reader();
    if (s.currentArticle < content::kFirstArticle || s.currentArticle > content::kLastArticle) {
        s.currentArticle = 1;
        s.lastPosition = 0;
    }
    // An even article is a commentary, shown only beside its page: a stored one (a hand-edited
    // file, another program's) starts the reader on its page, at the top.
    if (s.currentArticle % 2 == 0) {
        s.currentArticle = static_cast<std::uint16_t>(s.currentArticle - 1);
        s.lastPosition = 0;
    }
    if (!IsProportionCode(s.commentaryProportion)) s.commentaryProportion = 12;
    // A font size beyond the bounds of view/font_spec.h falls back to 0, the platform's size.
    if (!IsUsableFontSize(s.fontSpec.fontSize)) s.fontSpec.fontSize = 0;
}

platform::WindowId InitInstance() {
    auto& p = platform::Current();
    if (platform::ClaimInstance(std::string(kWindowClass) + "." + kWindowTitle, OnSecondStart) ==
        platform::InstanceClaim::kAnotherRuns)
        return platform::kNoWindow;
    LoadSettings();
    if (Reader().shutDownDone) return platform::kNoWindow;  // memory ran out while reading them
    SetCurrentArticle(0);
    MendStoredValues();
    if (!p.windows->RegisterClass({kWindowClass, MainWindowProc, 101, kWhite, true})) return platform::kNoWindow;
    const platform::WindowId window = p.windows->CreateTopLevel(kWindowClass, kWindowTitle);
    if (window == platform::kNoWindow) return platform::kNoWindow;
    RestoreWindowPlacement(window);
    UpdateTitle(window);
    if (Reader().options.fullScreen) p.windows->SetFullScreen(window, true);
    else RestoreFullScreen(window);
    p.windows->Show(window);
    FirstStartFontChoice(window);
    return window;
}

}  // namespace

void OnSecondStart() {
    ReaderState& s = Reader();
    auto* windows = platform::Current().windows;
    if (!windows || s.mainWindow == platform::kNoWindow || platform::ModalDepth() > 0) return;
    if (windows->IsForeground(s.mainWindow))
        windows->Send(s.mainWindow, platform::msg::kCommand, command::kChooseSection, 0);
    else
        windows->BringToFront(s.mainWindow);
}

// A platform may end the process from inside its loop with exit() (Qt does when the display
// connection breaks): the state is then saved on the way out, between two messages. After a
// normal end ShutDown has run and this does nothing.
static void SaveOnExit() { SaveReaderState(); }

int RunReader(const std::vector<std::string>& /*args: /today and the like, accepted and unused*/) {
    ResetReader();
    // Registered after the state exists, so that it runs before the state is destroyed.
    static const bool saveOnExit = std::atexit(SaveOnExit) == 0;
    (void)saveOnExit;
    ReadDeviceOptions();
    if (!platform::Current().windows) return 1;
    if (InitInstance() == platform::kNoWindow) return 0;
    return platform::Current().windows->RunMessageLoop();
}

}  // namespace vaelo
