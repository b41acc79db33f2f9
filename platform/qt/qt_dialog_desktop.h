// What a running dialog does about the desktop around it, beyond its own widgets.
//
//  [X] It moves with its owner: a window manager places a window that has just been shown
//      after the program asked for a dialog centred over it (the Choose Font dialog of a first
//      start), and the dialog must stay over the window.
//  [X] A press that ends a dialog takes the rest of its double click with it: the second click
//      of a double click on an entry would otherwise land on the window under the dialog
//      (turning a page there) once the dialog has gone.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace vaelo::platform::qt {

// Keeps `dialog` where it stands relative to `owner`, for as long as both live.
class FollowOwner final : public QObject {
  public:
    FollowOwner(QWidget& owner, QWidget& dialog);
    ~FollowOwner() override;
    FollowOwner(const FollowOwner&) = delete;
    FollowOwner& operator=(const FollowOwner&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> owner_;
    QPointer<QWidget> dialog_;
    QPoint centre_;
};

// Swallows, for one double-click interval after a press ended a dialog, the presses, double
// clicks and releases of the left button near that press, wherever they go.
class ClickAfterEnd final : public QObject {
  public:
    static ClickAfterEnd& Instance();
    // The press at `global` (screen pixels) has just ended a dialog.
    void Arm(QPointF global);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ClickAfterEnd() = default;
    bool armed_ = false;
    bool secondPress_ = false;  // the second click's press was taken; its release ends it
    bool installed_ = false;
    QPointF at_;
    QElapsedTimer since_;
};

}  // namespace vaelo::platform::qt
