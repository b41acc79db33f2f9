// The Qt 6 backend: the services of a real run, on Qt Widgets. QtPlatform owns one of each
// role it provides and installs them for its lifetime, as the headless backend does for tests.
//
//  [X] Heap: the system heap (malloc).
//  [X] Message boxes: QMessageBox with owner, caption (kDefaultCaption when none), icon and
//      buttons from the style bits, never narrower than its caption needs; answers with the
//      button codes. Escape and the frame's close
//      button press no button: a Yes/No/Cancel box then answers mbr::kClosed, an OK box kOk.
//      Without a QApplication the message goes to the standard error stream and the box
//      answers as if closed.
//  [X] Settings store: FileSettingsStore::ForThisUser() at FileSettingsStore::DefaultPath() (XDG).
//  [X] Resources: a container the caller supplies (the built-in book, or a file).
//  [X] System: version 4.20, program path, scroll bar width from the style, edge 2 × 2.
//  [X] Drawing surface: QtSurface (qt_surface.h), an off-screen image per window.
//  [X] Windows, menus, dialogs, shell, single instance and clipboard: QtDesktop
//      (qt_desktop.h), which needs a running QApplication and so is installed apart, by the
//      program's entry.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/settings_file.h"

class QMessageBox;
class QWidget;

namespace vaelo::platform::qt {

// The places of a title bar beside its caption: the icon and three buttons. A message box is
// at least as wide as its caption and these, each a title bar's height.
constexpr int kTitleBarButtons = 4;

class QtMessageBoxes final : public MessageBoxes {
  public:
    int Show(WindowId owner, const std::string& text, const std::optional<std::string>& caption,
             unsigned style) override;

    // The window a WindowId stands for; nullptr (the default) shows the box without an owner.
    std::function<QWidget*(WindowId)> findOwner;
    // Runs the prepared box and returns the QMessageBox::StandardButton pressed
    // (QMessageBox::exec by default); a test puts its own answer here, or acts on the box.
    std::function<int(QMessageBox&)> run;
};

class QtSystem final : public System {
  public:
    // Below 4.21 on purpose: the shell then builds the menu bar that suits a desktop window.
    // The application's file path when a QCoreApplication runs, else /proc/self/exe.
    std::u16string ProgramPath() const override;
    // The style's scroll bar extent; 16 without a QApplication.
    int ScrollBarWidth() const override;
    Size EdgeSize() const override { return {2, 2}; }
    // The desktop's setting; 3 without a QApplication.
    int WheelScrollLines() const override;
    // Text that runs up to the window's edge or the scroll bar reads badly on a desktop.
    int PaneMargin() const override { return 4; }
    // Qt 6.4 names no colour scheme: the desktop's palette, as its platform theme set it
    // (before this program set one of its own), is dark when its window colour is. nullopt
    // without a QGuiApplication.
    std::optional<bool> DesktopIsDark() const override;
    // The application palette: a dark one, or the desktop's back.
    void UseDarkControls(bool dark) override;
};

// Owns the services above and installs them while it lives; the services it replaced come
// back when it goes.
class QtPlatform {
  public:
    explicit QtPlatform(ResourceContainer resources);
    ~QtPlatform();
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    SystemHeap heap;
    QtMessageBoxes messageBoxes;
    FileSettingsStore settings = FileSettingsStore::ForThisUser();
    ContainerResources resources;
    QtSystem system;

  private:
    Services previous_;
};

}  // namespace vaelo::platform::qt
