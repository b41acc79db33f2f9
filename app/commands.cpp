/*
 * Routes command ids to their handlers. kRoutes maps each inclusive id range to one function, and
 * FindCommand returns the first route whose range holds the id. Most routes wrap a feature call
 * that returns nothing and answer 0. Proportion answers 1 for an id inside its range that is no
 * proportion code. Copy and Append share CopyPane, which picks the pane and the font an RTF copy
 * names.
 */
#include "app/commands.h"

#include "app/desktop.h"
#include "app/main_window.h"
#include "app/panes.h"
#include "app/reader_state.h"
#include "app/search_commands.h"
#include "app/table_of_contents.h"
#include "app/view_options.h"
#include "app/settings.h"
#include "app/go_to_page.h"
#include "app/wayfinding.h"
#include "clipboard/copy_command.h"
#include "app/font_choice.h"
#include "dialogs/about_dialog.h"
#include "platform/modal.h"
#include "platform/optional.h"
#include "platform/platform.h"

namespace vaelo {
namespace {

// Example: id 413 gives code 13, a third; id 405 lies inside the route's range but is no code, so
// the command counts as not handled.
int Proportion(platform::WindowId window, unsigned id) {
    const std::uint32_t code = id - command::kProportionBase;
    if (!IsProportionCode(code)) return 1;
    SetProportion(window, code);
    return 0;
}

// The font a pane draws with, as an RTF document names it: the family its face is drawn in
// (the stored face itself without a font families role; David when there is none) and its
// height in pixels, a stored 0 being the size the desktop reader draws then.
clipboard::RtfFont PaneFont(const view::TextView& pane) {
    // The face name is a fixed array that may fill every unit, so copying stops at the first zero
    // or after kFaceUnits units.
    const FontSpec& spec = pane.fontSpec;
    std::u16string face;
    for (int i = 0; i < FontSpec::kFaceUnits && spec.faceName[i] != 0; ++i)
        face.push_back(spec.faceName[i]);
    // When the platform reports a family in use for this face, that family replaces the stored
    // name.
    if (auto inUse = platform::FontFaceInUse(face)) face = std::move(*inUse);
    return clipboard::RtfFontFor(face, spec.fontSize == 0 ? kDefaultTextSize : spec.fontSize);
}

// Copy and Append to ClipBoard act on the active pane, or on the main pane when none was made
// active.
int CopyPane(platform::WindowId window, unsigned id) {
    ReaderState& s = Reader();
    const view::TextView* pane = s.activeView ? s.activeView : s.mainView.get();
    // With no pane at all, a default RtfFont is used and CopyView receives a null pane.
    const clipboard::RtfFont font = pane ? PaneFont(*pane) : clipboard::RtfFont{};
    const clipboard::CopyResult result =
        clipboard::CopyView(pane, s.LetterOptions(), id == command::kAppend, font, AllocOrAbort);
    // A result with no message shows nothing; in both cases the command counts as handled.
    if (const auto message = clipboard::CopyResultMessage(result))
        platform::ShowMessage(window, *message);
    return 0;
}

// Ranges are inclusive and FindCommand takes the first match. kBack..kForward and
// kColoursFirst..kComfortableMeasure each send several ids to one handler that tells them apart by
// id.
constexpr CommandRoute kRoutes[] = {
    {command::kNextArticle, command::kNextArticle,
     [](platform::WindowId w, unsigned) { return NextArticle(w), 0; }},
    {command::kPreviousArticle, command::kPreviousArticle,
     [](platform::WindowId w, unsigned) { return PreviousArticle(w), 0; }},
    {command::kReverse, command::kReverse,
     [](platform::WindowId w, unsigned) {
         SetReverseCheck(w, false);
         // The whole window is repainted so the change shows at once.
         RequestRepaint(w, RepaintAll);
         return 0;
     }},
    {command::kCheckForUpdates, command::kCheckForUpdates,
     [](platform::WindowId, unsigned) { return CheckForUpdates(Reader().mainWindow), 0; }},
    {command::kProportionFirst, command::kProportionLast, Proportion},
    {command::kAbout, command::kAbout, [](platform::WindowId w, unsigned) { return AboutDialog(w), 0; }},
    {command::kSearch, command::kSearch, [](platform::WindowId w, unsigned) { return OpenSearchDialog(w), 0; }},
    {command::kSearchAgain, command::kSearchAgain, [](platform::WindowId w, unsigned) { return SearchAgain(w), 0; }},
    {command::kChooseSectionHidden, command::kChooseSectionHidden, ChooseSectionCommand},
    {command::kChooseSection, command::kChooseSection, ChooseSectionCommand},
    {command::kBookmark, command::kBookmark, BookmarkCommand},
    {command::kCopy, command::kCopy, CopyPane},
    {command::kAppend, command::kAppend, CopyPane},
    {command::kFont, command::kFont, ChooseFont},
    {command::kLargerText, command::kLargerText,
     [](platform::WindowId w, unsigned) { return StepTextSize(w, 1), 0; }},
    {command::kSmallerText, command::kSmallerText,
     [](platform::WindowId w, unsigned) { return StepTextSize(w, -1), 0; }},
    {command::kBack, command::kForward, BackCommand},
    {command::kGoToPage, command::kGoToPage, GoToPageCommand},
    {command::kStatusLine, command::kStatusLine, StatusLineCommand},
    {command::kFullScreen, command::kFullScreen, FullScreenCommand},
    {command::kChosenTextSize, command::kChosenTextSize, ChosenTextSizeCommand},
    {command::kColoursFirst, command::kComfortableMeasure, ViewOptionCommand},
    {command::kExit, command::kExit,
     [](platform::WindowId w, unsigned) { return platform::Current().windows->Destroy(w), 0; }},
};

}  // namespace

std::span<const CommandRoute> CommandRoutes() { return kRoutes; }

// A linear search over the routes; nullptr means no route covers the id.
const CommandRoute* FindCommand(unsigned id) {
    for (const CommandRoute& r : kRoutes)
        if (r.first <= id && id <= r.last) return &r;
    return nullptr;
}

}  // namespace vaelo
