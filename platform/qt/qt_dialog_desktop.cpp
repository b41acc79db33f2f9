#include "platform/qt/qt_dialog_desktop.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <algorithm>

namespace vaelo::platform::qt {

FollowOwner::FollowOwner(QWidget& owner, QWidget& dialog)
    : owner_(&owner), dialog_(&dialog), centre_(owner.frameGeometry().center()) {
    owner.installEventFilter(this);
}

FollowOwner::~FollowOwner() {
    if (owner_) owner_->removeEventFilter(this);
}

bool FollowOwner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_ && dialog_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        const QPoint now = owner_->frameGeometry().center();
        // The offset the user gave the dialog, if any, is kept: it moves by what the owner moved.
        if (now != centre_) dialog_->move(dialog_->pos() + (now - centre_));
        centre_ = now;
    }
    return false;
}

ClickAfterEnd& ClickAfterEnd::Instance() {
    static ClickAfterEnd swallow;
    return swallow;
}

void ClickAfterEnd::Arm(QPointF global) {
    if (!qApp) return;
    if (!installed_) {
        qApp->installEventFilter(this);
        installed_ = true;
    }
    armed_ = true;
    secondPress_ = false;
    at_ = global;
    since_.start();
}

bool ClickAfterEnd::eventFilter(QObject*, QEvent* event) {
    if (!armed_) return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const int near = std::max(4, QGuiApplication::styleHints()->startDragDistance());
    const bool here = mouse->button() == Qt::LeftButton && (mouse->globalPosition() - at_).manhattanLength() <= near;
    if (type == QEvent::MouseButtonRelease) {
        // The first click's release, and the second's once its press was taken; the second
        // release ends the double click.
        if (!here) return false;
        if (secondPress_) armed_ = false;
        return true;
    }
    // A press: the second click of the double click, if it comes in time and near enough.
    if (!here || since_.elapsed() > QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
        armed_ = false;
        return false;
    }
    secondPress_ = true;
    return true;
}

}  // namespace vaelo::platform::qt
