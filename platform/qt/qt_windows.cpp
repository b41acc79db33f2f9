#include "platform/qt/qt_windows.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <algorithm>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif
#include <QAccessible>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QtMath>
#include <cerrno>
#include <csignal>

#include "platform/platform.h"
#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_surface.h"

namespace vaelo::platform::qt {

QImage ToQImage(const Bitmap& bitmap, std::optional<Color> transparent) {
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() !=
            static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height))
        return {};
    QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32);
    for (int y = 0; y < bitmap.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.width; ++x) {
            const Color c = bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width + x];
            row[x] = transparent && (c & 0xFFFFFF) == (*transparent & 0xFFFFFF)
                         ? qRgba(0, 0, 0, 0)
                         : qRgb(ColorRed(c), ColorGreen(c), ColorBlue(c));
        }
    }
    return image;
}

Color ToColor(const QColor& color) {
    return static_cast<Color>(color.red()) | (static_cast<Color>(color.green()) << 8) |
           (static_cast<Color>(color.blue()) << 16);
}

unsigned KeyCode(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return key::kEnter;
        case Qt::Key_PageUp:
            return key::kPageUp;
        case Qt::Key_PageDown:
            return key::kPageDown;
        case Qt::Key_End:
            return key::kEnd;
        case Qt::Key_Home:
            return key::kHome;
        case Qt::Key_Left:
            return key::kLeft;
        case Qt::Key_Up:
            return key::kUp;
        case Qt::Key_Right:
            return key::kRight;
        case Qt::Key_Down:
            return key::kDown;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
            return 9;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        // The platform's plus and minus keys: '=' shares its key with '+', and the keypad's
        // plus and minus are the same keys.
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            return key::kPlus;
        case Qt::Key_Minus:
            return key::kMinus;
        case Qt::Key_Help:
            return key::kF1;
        case Qt::Key_Back:
            return key::kBack;
        case Qt::Key_Forward:
            return key::kForward;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<unsigned>(qtKey);  // 'A'..'Z'
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<unsigned>(qtKey);  // '0'..'9'
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + static_cast<unsigned>(qtKey - Qt::Key_F1);
    // Other punctuation is left out on purpose: its Qt codes are ASCII, and '!' (33) or '#'
    // (35) would read as Page Up or End.
    return 0;
}

std::uintptr_t KeyModifiers(Qt::KeyboardModifiers modifiers) {
    return ((modifiers & Qt::ControlModifier) ? kKeyControl : 0) |
           ((modifiers & Qt::AltModifier) ? kKeyAlt : 0) |
           ((modifiers & Qt::ShiftModifier) ? kKeyShift : 0);
}

// The top-level window: shows its surface, and turns Qt's events into the program's messages.
class QtWindows::TopLevelWidget final : public QWidget {
  public:
    TopLevelWidget(QtWindows& owner, WindowProc proc, Color background, QSize size)
        : owner_(owner),
          proc_(proc),
          background_(background),
          surface_(std::make_unique<QtSurface>(size.width(), size.height(), devicePixelRatioF(),
                                               QtSurface::Kind::kWindow)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        // Before anything asks: the accessible object of the window is made once, and it is
        // the one that shows the panes' text.
        QtAccessibility::MarkHost(this, kNoWindow);
        setMouseTracking(true);
        resize(size);
    }

    WindowId id = kNoWindow;
    WindowProc Proc() const { return proc_; }
    QtSurface* Surface() const { return surface_.get(); }
    bool destroying = false;

    void SetBackground(Color colour) {
        background_ = colour;
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(ColorRed(colour), ColorGreen(colour), ColorBlue(colour)));
        setPalette(p);
    }

    void SetBar(QWidget* bar, bool bottom) {
        bar_ = bar;
        barAtBottom_ = bottom;
        PlaceBar();
    }

    // The program draws on its surface whenever it likes; it is asked to paint only when the
    // window class wants the whole client drawn again (shown, resized).
    // Outside a paint event the window is then updated; inside one, the surface it is about to
    // show is already the new one, and another update would only show it again.
    void PaintNow(bool inPaintEvent = false) {
        if (!programPaint_ || !proc_ || destroying) return;
        programPaint_ = false;
        proc_(id, msg::kPaint, 0, 0);
        if (!inPaintEvent) Show(rect());
    }

    // Asks Qt to paint `area` again, which the surface's kept steps now cover.
    void Show(const QRegion& area) {
        asked_ += area;
        update(area);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        // A window maximised at its first show may be told its sizes late and out of order:
        // a resize event for the normal size can come after the maximised size is in force.
        // The surface and the panes follow the size the window has, whatever the events said.
        if (surface_->Width() != width() || surface_->Height() != height()) Redo(size());
        const QColor paper(ColorRed(background_), ColorGreen(background_), ColorBlue(background_));
        // A grab or render paints somewhere else: it gets what the screen shows once the
        // kept steps are drawn, and the steps stay kept for the screen.
        QBackingStore* store = backingStore();
        QPaintDevice* screen = store ? store->paintDevice() : nullptr;
        if (!screen || redirected(nullptr) != screen) {
            QPainter painter(this);
            const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
            if (screen && screen->devType() == QInternal::Image && shownOnce_) {
                const QImage& shown = *static_cast<QImage*>(screen);
                painter.drawImage(QRectF(0, 0, width(), height()), shown,
                                  QRectF(0, 0, width() * ratio, height() * ratio));
                surface_->Replay(painter, QtSurface::kKeepSteps);
                FillBeyondSurface(painter, paper);
            } else {
                QtSurface::Kept kept = surface_->SetAside();
                PaintWhole(painter, paper);
                surface_->PutBack(std::move(kept));
            }
            return;
        }
        shownOnce_ = true;
        // The screen keeps the window's pixels. Only what the program drew since the last
        // paint is drawn again, and Qt must ask for no more: the rest of its region lies
        // under the children (which paint over it) or was never drawn by the program since
        // Qt last had it (uncovered, shown anew), and that the program paints whole.
        const QRegion under = event->region() & childrenRegion();
        const bool whole = surface_->Overflowed() || !(event->region() - asked_ - under).isEmpty();
        asked_ = QRegion();
        QPainter painter(this);
        if (whole) {
            PaintWhole(painter, paper);
            return;
        }
        PaintNow(true);
        for (const QRect& r : under) painter.fillRect(r, paper);
        surface_->Replay(painter);
        FillBeyondSurface(painter, paper);
    }

    // The whole client from the program: the background, then its kPaint.
    void PaintWhole(QPainter& painter, const QColor& paper) {
        surface_->StartOver();
        FillBackground();
        programPaint_ = true;
        PaintNow(true);
        surface_->TakeDrawn();
        surface_->Replay(painter);
        FillBeyondSurface(painter, paper);
    }

    // The window's background over the whole surface, under whatever the program draws.
    void FillBackground() {
        SurfaceObject background(*surface_, surface_->CreateSolidBrush(background_));
        surface_->FillRect({0, 0, surface_->Width(), surface_->Height()}, background.Get());
    }

    void FillBeyondSurface(QPainter& painter, const QColor& paper) {
        const int w = surface_->Width(), h = surface_->Height();
        if (w < width()) painter.fillRect(w, 0, width() - w, height(), paper);
        if (h < height()) painter.fillRect(0, h, width(), height() - h, paper);
    }

    // The size in force, not the event's: a late event may carry a size the window has left.
    void resizeEvent(QResizeEvent*) override { Redo(size()); }

    // Redrawn whole on every resize, and when the window moves to a screen of another pixel
    // ratio: white first, then the program lays out and paints.
    void Redo(QSize size) {
        surface_->Resize(size.width(), size.height(), devicePixelRatioF());
        FillBackground();
        PlaceBar();
        programPaint_ = true;
        owner_.Dispatch(id, msg::kSize, PackSize(size.width(), size.height()), 0);
        Show(rect());
    }

    void keyPressEvent(QKeyEvent* event) override {
        // Every key with a code goes to the handler as it is, modifiers and all: what a key
        // does is the program's business, not the window's.
        const unsigned code = KeyCode(event->key());
        std::uintptr_t modifiers = KeyModifiers(event->modifiers());
        // Qt names the character, and a plus is Shift with '=' on many layouts: that Shift
        // only chose the character, so Ctrl with plus reads the same on every layout.
        if (event->key() == Qt::Key_Plus) modifiers &= ~kKeyShift;
        if (code) owner_.Dispatch(id, msg::kKeyDown, code | modifiers, 0);
    }

    void wheelEvent(QWheelEvent* event) override {
        // Vertical turns only; Qt already turns a touchpad's pixels into small angle steps.
        const int turn = std::clamp(event->angleDelta().y(), -32768, 32767);
        if (turn == 0) return;
        const QPoint at = event->position().toPoint();
        const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
        owner_.Dispatch(id, msg::kMouseWheel, PackWheel(turn, control),
                        PackPoint(std::max(0, at.x()), std::max(0, at.y())));
    }

    void mousePressEvent(QMouseEvent* event) override {
        // The mouse's back and forward buttons are the keys of the same name.
        if (event->button() == Qt::BackButton || event->button() == Qt::ForwardButton) {
            const unsigned code = event->button() == Qt::BackButton ? key::kBack : key::kForward;
            owner_.Dispatch(id, msg::kKeyDown, code | KeyModifiers(event->modifiers()), 0);
            return;
        }
        if (event->button() != Qt::LeftButton) return;
        setFocus(Qt::MouseFocusReason);
        // Qt reports a double click but no triple: a press soon after a double click, near
        // it, is the third.
        const QPoint at = event->position().toPoint();
        const bool third = lastDouble_.isValid() &&
                           lastDouble_.elapsed() < QApplication::doubleClickInterval() &&
                           (at - lastDoubleAt_).manhattanLength() <= QApplication::startDragDistance();
        lastDouble_.invalidate();
        Press(event, third ? 3 : 1);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return mousePressEvent(event);
        lastDouble_.start();
        lastDoubleAt_ = event->position().toPoint();
        Press(event, 2);
    }

    // Moves with the button up too (the pointer's shape over a divider), and past the window's
    // edges while the button is down: Qt keeps the pointer with the window that had the press.
    void mouseMoveEvent(QMouseEvent* event) override {
        const std::uintptr_t held = (event->buttons() & Qt::LeftButton) ? kPenButtonHeld : 0;
        owner_.Dispatch(id, msg::kPenMove, held | KeyModifiers(event->modifiers()), Packed(event));
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        owner_.Dispatch(id, msg::kPenUp, KeyModifiers(event->modifiers()), Packed(event));
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::ScreenChangeInternal && !destroying &&
            devicePixelRatioF() != surface_->Ratio())
            Redo(size());
        // The desktop's theme or palette changed: the program may follow it.
        if ((event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange) &&
            !destroying && id != kNoWindow)
            owner_.Dispatch(id, msg::kSettingChange, 0, 0);
        return QWidget::event(event);
    }

    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ActivationChange && !destroying)
            owner_.Dispatch(id, msg::kActivate, isActiveWindow() ? 1 : 0, 0);
        // The client is the program's surface, which no palette colours and no focus frame
        // mark: Qt's own repaint for these would only show the same picture again.
        if (event->type() != QEvent::ActivationChange && event->type() != QEvent::PaletteChange)
            QWidget::changeEvent(event);
    }
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}

    void closeEvent(QCloseEvent* event) override {
        // The handler decides: its default handling destroys the window in order.
        event->ignore();
        if (!destroying) owner_.Dispatch(id, msg::kClose, 0, 0);
    }

  private:
    // A point in 16 signed bits a side, as the messages carry it.
    static std::intptr_t Packed(const QMouseEvent* event) {
        const QPoint at = event->position().toPoint();
        return PackPoint(std::clamp(at.x(), -32768, 32767), std::clamp(at.y(), -32768, 32767));
    }
    void Press(const QMouseEvent* event, int clicks) {
        owner_.Dispatch(id, msg::kPenDown,
                        static_cast<std::uintptr_t>(clicks) | KeyModifiers(event->modifiers()), Packed(event));
    }

    void PlaceBar() {
        if (!bar_) return;
        const int h = bar_->sizeHint().height();
        bar_->setGeometry(0, barAtBottom_ ? height() - h : 0, width(), h);
    }

    QtWindows& owner_;
    WindowProc proc_;
    Color background_;
    std::unique_ptr<QtSurface> surface_;
    QPointer<QWidget> bar_;
    bool barAtBottom_ = false;
    QElapsedTimer lastDouble_;
    QPoint lastDoubleAt_;
    bool programPaint_ = true;
    // What the window asked Qt to paint since its last paint event: all of it is covered by
    // the surface's kept steps.
    QRegion asked_;
    bool shownOnce_ = false;  // painted on the screen: its backing store holds the window
};

// The style of one scroll bar, which draws the bar's groove from a picture it keeps and in
// bands of 64 device rows: the style fills the groove with a gradient, and Qt's raster engine
// cuts a fill of 96 rows or more into pieces for its thread pool while the painting thread
// waits. A page turn moves both bars, and on a busy machine with few cores those waits cost a
// sixth of the turn on a tall window. Everything else on the bar is the style's own drawing.
class GrooveKeepingStyle final : public QProxyStyle {
  public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarGroove) ||
            !painter || !painter->device() || bar->rect.isEmpty()) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QImage& groove = Groove(*bar, painter->device()->devicePixelRatio(), widget);
        const qreal ratio = groove.devicePixelRatio();
        constexpr int kBandRows = 64;
        for (int top = 0; top < groove.height(); top += kBandRows)
            painter->drawImage(
                QPointF(bar->rect.left(), bar->rect.top() + top / ratio), groove,
                QRectF(0, top, groove.width(), std::min(kBandRows, groove.height() - top)));
        QStyleOptionSlider rest = *bar;
        rest.subControls &= ~SC_ScrollBarGroove;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    }

  private:
    // The groove alone, as the style draws it for this size, ratio, palette and state.
    const QImage& Groove(const QStyleOptionSlider& bar, qreal ratio, const QWidget* widget) const {
        const Key key{bar.rect.size(),
                      ratio,
                      bar.palette.cacheKey(),
                      int(bar.state),
                      int(bar.activeSubControls),
                      bar.orientation};
        if (groove_.isNull() || key != key_) {
            QImage image(qCeil(bar.rect.width() * ratio), qCeil(bar.rect.height() * ratio),
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            QStyleOptionSlider only = bar;
            only.rect = QRect(QPoint(0, 0), bar.rect.size());
            only.subControls = SC_ScrollBarGroove;
            QProxyStyle::drawComplexControl(CC_ScrollBar, &only, &painter, widget);
            painter.end();
            groove_ = std::move(image);
            key_ = key;
        }
        return groove_;
    }

    struct Key {
        QSize size;
        qreal ratio = 0;
        qint64 palette = 0;
        int state = 0, active = 0;
        Qt::Orientation orientation = Qt::Vertical;
        bool operator==(const Key&) const = default;
    };
    mutable Key key_;
    mutable QImage groove_;
};

// A vertical scroll bar that only reports: what the user does reaches the parent's handler,
// and the bar then shows the position the program set, as a program-driven bar does.
class QtWindows::ScrollBar final : public QScrollBar {
  public:
    ScrollBar(QtWindows& owner, WindowId parent, QWidget* parentWidget)
        : QScrollBar(Qt::Vertical, parentWidget), owner_(owner), parent_(parent) {
        setFocusPolicy(Qt::NoFocus);
        // Owned by the bar; the bar holds its style through a guarded pointer.
        auto* style = new GrooveKeepingStyle;
        style->setParent(this);
        setStyle(style);
        setRange(0, 0);
        setPageStep(1);  // no page size: the thumb keeps its smallest length
        setToolTip(QStringLiteral("Up, Down, Page Up, Page Down, Home and End scroll the active pane"));
        QObject::connect(this, &QAbstractSlider::actionTriggered, this,
                         [this](int action) { OnAction(action); });
        QObject::connect(this, &QAbstractSlider::sliderReleased, this,
                         [this] { Report(scroll::kThumbPosition, dragPosition_); });
    }

    WindowId id = kNoWindow;
    int programPosition = 0;

    // Shows the program's position, without telling anyone.
    void ShowProgramPosition() {
        const QSignalBlocker quiet(this);
        setSliderPosition(programPosition);
        setValue(programPosition);
    }

  protected:
    // The wheel over a bar scrolls its pane as over the text: the window decides, by rows.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

    void mouseReleaseEvent(QMouseEvent* event) override {
        QScrollBar::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton) Report(scroll::kEndScroll, programPosition);
    }

  private:
    void OnAction(int action) {
        unsigned code = 0;
        switch (action) {
            case SliderSingleStepSub:
                code = scroll::kLineUp;
                break;
            case SliderSingleStepAdd:
                code = scroll::kLineDown;
                break;
            case SliderPageStepSub:
                code = scroll::kPageUp;
                break;
            case SliderPageStepAdd:
                code = scroll::kPageDown;
                break;
            case SliderToMinimum:
                code = scroll::kTop;
                break;
            case SliderToMaximum:
                code = scroll::kBottom;
                break;
            case SliderMove:
                code = scroll::kThumbTrack;
                dragPosition_ = sliderPosition();
                break;
            default:
                return;
        }
        Report(code, sliderPosition());
    }

    void Report(unsigned code, int thumb) {
        if (reporting_) return;
        reporting_ = true;
        QPointer<QScrollBar> self(this);
        const std::uintptr_t value = code | (static_cast<std::uintptr_t>(thumb & 0xFFFF) << 16);
        owner_.Dispatch(parent_, msg::kVScroll, value, static_cast<std::intptr_t>(id));
        if (!self) return;
        reporting_ = false;
        ShowProgramPosition();
    }

    QtWindows& owner_;
    WindowId parent_;
    int dragPosition_ = 0;
    bool reporting_ = false;
};

namespace {

// A task posted below the priority of Qt's update requests, which Qt posts at low priority:
// a queued call at the normal one would run between the drawing and the frame it should follow.
class TaskEvent final : public QEvent {
  public:
    static QEvent::Type Kind() {
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }
    explicit TaskEvent(std::function<void()> task) : QEvent(Kind()), task(std::move(task)) {}
    std::function<void()> task;
};

class TaskRunner final : public QObject {
  public:
    bool event(QEvent* event) override {
        if (event->type() != TaskEvent::Kind()) return QObject::event(event);
        static_cast<TaskEvent*>(event)->task();
        return true;
    }
};

}  // namespace

QtWindows::QtWindows() : guard_(std::make_unique<TaskRunner>()) {}

QtWindows::~QtWindows() {
    guard_.reset();  // ends the connections that point back here
    std::vector<QPointer<TopLevelWidget>> windows;
    for (auto& [id, widget] : widgets_)
        if (auto* w = dynamic_cast<TopLevelWidget*>(widget.data())) {
            w->destroying = true;  // no more messages while it goes
            windows.emplace_back(w);
        }
    widgets_.clear();
    for (auto& w : windows) delete w.data();
}

WindowId QtWindows::Register(QWidget* widget) {
    const WindowId id = next_++;
    widgets_[id] = widget;
    QObject::connect(widget, &QObject::destroyed, guard_.get(), [this, id] { widgets_.erase(id); });
    return id;
}

void QtWindows::Forget(WindowId id) { widgets_.erase(id); }

QWidget* QtWindows::Widget(WindowId id) const {
    auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second.data();
}

QWidget* QtWindows::TopLevel(WindowId id) const {
    return dynamic_cast<TopLevelWidget*>(Widget(id));
}

QtSurface* QtWindows::SurfaceOf(WindowId window) const {
    auto* w = dynamic_cast<TopLevelWidget*>(Widget(window));
    return w ? w->Surface() : nullptr;
}

std::vector<WindowId> QtWindows::TopLevels() const {
    std::vector<WindowId> ids;
    for (const auto& [id, widget] : widgets_)
        if (auto* w = dynamic_cast<TopLevelWidget*>(widget.data()); w && !w->destroying)
            ids.push_back(id);
    return ids;
}

bool QtWindows::RegisterClass(const WindowClass& windowClass) {
    if (windowClass.name.empty() || !windowClass.proc) return false;
    classes_[windowClass.name] = windowClass;
    return true;
}

namespace {

// A first window for reading: most of the screen's height, a page's proportions (4 wide to 5
// high), never narrower than 480 unless the screen is, and inside the free area.
QSize FirstSize(const QScreen* screen) {
    if (!screen) return {480, 640};
    const QSize room = screen->availableSize();
    const int height = std::max(160, room.height() * 85 / 100);
    const int width = std::clamp(height * 4 / 5, std::min(480, room.width() * 9 / 10),
                                 std::max(160, room.width() * 9 / 10));
    return {width, height};
}

}  // namespace

WindowId QtWindows::CreateTopLevel(const std::string& className, const std::string& title) {
    auto cls = classes_.find(className);
    if (cls == classes_.end() || !qApp) return kNoWindow;
    // Only PostQuit ends the loop: closing the last window goes through the handler.
    QApplication::setQuitOnLastWindowClosed(false);
    const QSize size = FirstSize(QGuiApplication::primaryScreen());
    auto widget =
        std::make_unique<TopLevelWidget>(*this, cls->second.proc, cls->second.background, size);
    widget->setWindowTitle(QString::fromStdString(title));
    widget->setObjectName(QString::fromStdString(className));
    if (cls->second.iconId != 0) {
        auto* resources = Current().resources;
        auto bytes =
            resources ? resources->Find(ResourceType::Icon, cls->second.iconId) : std::nullopt;
        auto bitmap = bytes ? DecodeBitmap(*bytes) : std::nullopt;
        // The icon's top-left pixel holds the colour that stands for "transparent": the stored
        // bitmap has no alpha, and an opaque square would show around the drawing.
        if (bitmap && !bitmap->pixels.empty())
            widget->setWindowIcon(
                QIcon(QPixmap::fromImage(ToQImage(*bitmap, bitmap->pixels.front()))));
    }
    QPalette palette = widget->palette();
    const Color bg = cls->second.background;
    palette.setColor(QPalette::Window, QColor(ColorRed(bg), ColorGreen(bg), ColorBlue(bg)));
    widget->setPalette(palette);

    TopLevelWidget* w = widget.release();  // owned by Qt from here; Destroy deletes it
    const WindowId id = Register(w);
    w->id = id;
    QtAccessibility::MarkHost(w, id);
    if (w->Proc()(id, msg::kCreate, 0, 0) == -1) {
        Forget(id);
        delete w;
        return kNoWindow;
    }
    PresentAll();
    return id;
}

WindowId QtWindows::CreateScrollBar(WindowId parent, int x, int y, std::u16string_view name) {
    QWidget* parentWidget = TopLevel(parent);
    if (!parentWidget) return kNoWindow;
    auto* bar = new ScrollBar(*this, parent, parentWidget);  // owned by its parent widget
    const int width = bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    bar->setGeometry(x, y, width, width);
    bar->setAccessibleName(QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
    bar->id = Register(bar);
    bar->show();
    return bar->id;
}

namespace {

// The status line: its fields drawn side by side, each its own paragraph of text so that a
// Hebrew title and a Latin "page 3 of 130" never reorder each other; the last (the title) at
// the right edge, where a right-to-left line starts, cut short at its end when the room runs
// out. Drawn by itself rather than from labels: a label's new width lays the whole bar out
// again, which a page turn would pay for every time the page's number changes its width.
// The fields are also the widget's property "fields", for tests and tools.
class StatusLine final : public QStatusBar {
  public:
    explicit StatusLine(QWidget* parent) : QStatusBar(parent) {
        setSizeGripEnabled(false);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QStringLiteral("Status"));
    }
    void SetFields(const std::vector<std::u16string>& fields) {
        QStringList texts;
        for (const std::u16string& f : fields) texts << QString::fromStdU16String(f);
        if (texts == fields_) return;
        fields_ = texts;
        setProperty("fields", fields_);
        if (QAccessible::isActive()) setAccessibleDescription(fields_.join(QStringLiteral(", ")));
        update();
    }
    QSize sizeHint() const override {
        return {QStatusBar::sizeHint().width(), fontMetrics().height() + 2 * kMargin};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        painter.setPen(palette().windowText().color());
        const QFontMetrics metrics = fontMetrics();
        int x = kGap / 2;
        for (int i = 0; i + 1 < fields_.size(); ++i) {
            if (fields_[i].isEmpty()) continue;
            const int w = metrics.horizontalAdvance(fields_[i]);
            painter.drawText(QRect(x, 0, w, height()), Qt::AlignLeft | Qt::AlignVCenter, fields_[i]);
            x += w + kGap;
        }
        if (fields_.isEmpty()) return;
        const int room = width() - x - kGap / 2;
        if (room <= 0) return;
        const QString last = metrics.elidedText(fields_.back(), Qt::ElideRight, room);
        painter.drawText(QRect(x, 0, room, height()), Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, last);
    }

  private:
    static constexpr int kGap = 16;
    static constexpr int kMargin = 3;
    QStringList fields_;
};

}  // namespace

WindowId QtWindows::CreateStatusLine(WindowId parent) {
    QWidget* parentWidget = TopLevel(parent);
    if (!parentWidget) return kNoWindow;
    auto* line = new StatusLine(parentWidget);  // owned by its parent widget
    line->setGeometry(0, parentWidget->height() - StatusLineHeight(), parentWidget->width(),
                      StatusLineHeight());
    const WindowId id = Register(line);
    line->show();
    return id;
}

void QtWindows::SetStatusFields(WindowId line, const std::vector<std::u16string>& fields) {
    if (auto* status = dynamic_cast<StatusLine*>(Widget(line))) status->SetFields(fields);
}

int QtWindows::StatusLineHeight() {
    if (statusLineHeight_ == 0) {
        // One line of text in the status bar's font, with a margin above and below.
        StatusLine probe(nullptr);
        statusLineHeight_ = probe.sizeHint().height();
    }
    return statusLineHeight_;
}

void QtWindows::SetVisible(WindowId window, bool on) {
    QWidget* widget = Widget(window);
    if (widget && !dynamic_cast<TopLevelWidget*>(widget)) widget->setVisible(on);
}

bool QtWindows::IsFullScreen(WindowId window) {
    QWidget* widget = TopLevel(window);
    return widget && widget->isFullScreen();
}

void QtWindows::RunSoon(std::function<void()> task) {
    // Queued after the update requests PresentAll has posted: the frame goes to the screen
    // first. Dropped with this object, as nothing it would touch outlives it.
    QCoreApplication::postEvent(guard_.get(), new TaskEvent(std::move(task)),
                                Qt::LowEventPriority - 1);
}

void QtWindows::RunAfter(int milliseconds, std::function<void()> task) {
    QTimer::singleShot(std::max(milliseconds, 0), guard_.get(), std::move(task));
}

void QtWindows::SetPointer(WindowId window, Pointer pointer) {
    QWidget* widget = TopLevel(window);
    if (!widget) return;
    switch (pointer) {
        case Pointer::kArrow: widget->unsetCursor(); break;
        case Pointer::kText: widget->setCursor(Qt::IBeamCursor); break;
        case Pointer::kSplitVertical: widget->setCursor(Qt::SplitVCursor); break;
    }
}

void QtWindows::Destroy(WindowId window) {
    QWidget* widget = Widget(window);
    if (!widget) return;
    if (auto* top = dynamic_cast<TopLevelWidget*>(widget)) {
        if (top->destroying) return;
        top->destroying = true;
        top->Proc()(window, msg::kDestroy, 0, 0);
        // Its children go with it: their ids are stale from now on.
        for (auto it = widgets_.begin(); it != widgets_.end();)
            it = it->second && it->second->parentWidget() == top ? widgets_.erase(it)
                                                                 : std::next(it);
        Forget(window);
        top->hide();
        top->deleteLater();  // this may run inside one of its own event handlers
        PresentAll();
        return;
    }
    if (dynamic_cast<ScrollBar*>(widget)) {
        Forget(window);
        widget->hide();
        widget->deleteLater();
    }
}

void QtWindows::Show(WindowId window) {
    QWidget* widget = Widget(window);
    if (!widget) return;
    const bool first = !widget->isVisible();
    widget->show();  // a first show delivers the pending resize: kSize, then a paint
    if (first && widget->isWindow()) {
        widget->raise();
        widget->activateWindow();
        // Painted at once, as a window that is shown and updated is: the program learns what
        // fits on the screen (the rows a page holds) from its first paint.
        if (auto* top = dynamic_cast<TopLevelWidget*>(widget)) top->PaintNow();
    }
    PresentAll();
}

void QtWindows::Move(WindowId window, const Rect& rect, bool repaint) {
    QWidget* widget = Widget(window);
    if (!widget) return;
    if (widget->isWindow()) {
        // The rectangle is the outer frame on the screen, as ScreenRect reports it.
        const QRect frame = widget->frameGeometry(), client = widget->geometry();
        const int dl = client.left() - frame.left(), dt = client.top() - frame.top();
        const int dw = frame.width() - client.width(), dh = frame.height() - client.height();
        widget->setGeometry(rect.left + dl, rect.top + dt, std::max(1, rect.Width() - dw),
                            std::max(1, rect.Height() - dh));
    } else {
        widget->setGeometry(rect.left, rect.top, std::max(0, rect.Width()),
                            std::max(0, rect.Height()));
    }
    if (repaint) widget->update();
}

Rect QtWindows::ClientRect(WindowId window) {
    QWidget* widget = Widget(window);
    if (!widget) return {};
    return {0, 0, widget->width(), widget->height()};
}

Rect QtWindows::ScreenRect(WindowId window) {
    QWidget* widget = Widget(window);
    if (!widget) return {};
    QRect r = widget->isWindow() ? widget->frameGeometry()
                                 : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Surface* QtWindows::GetSurface(WindowId window) { return SurfaceOf(window); }

void QtWindows::SetScrollRange(WindowId bar, int minimum, int maximum, bool redraw) {
    auto* b = dynamic_cast<ScrollBar*>(Widget(bar));
    if (!b) return;
    {
        const QSignalBlocker quiet(b);
        b->setRange(minimum, std::max(minimum, maximum));
    }
    b->programPosition = std::clamp(b->programPosition, b->minimum(), b->maximum());
    b->ShowProgramPosition();
    if (redraw) b->update();
}

void QtWindows::SetScrollPosition(WindowId bar, int position, bool redraw) {
    auto* b = dynamic_cast<ScrollBar*>(Widget(bar));
    if (!b) return;
    b->programPosition = std::clamp(position, b->minimum(), b->maximum());
    b->ShowProgramPosition();
    if (redraw) b->update();
}

std::intptr_t QtWindows::DefaultHandling(WindowId window, unsigned message, std::uintptr_t,
                                         std::intptr_t) {
    if (message == msg::kClose) Destroy(window);
    return 0;
}

std::intptr_t QtWindows::Send(WindowId window, unsigned message, std::uintptr_t value,
                              std::intptr_t extra) {
    return Dispatch(window, message, value, extra);
}

std::intptr_t QtWindows::Dispatch(WindowId window, unsigned message, std::uintptr_t value,
                                  std::intptr_t extra) {
    auto* w = dynamic_cast<TopLevelWidget*>(Widget(window));
    if (!w || !w->Proc() || w->destroying) return 0;
    const std::intptr_t result = w->Proc()(window, message, value, extra);
    PresentAll();
    return result;
}

void QtWindows::PresentAll() {
    // Only what was drawn goes to the screen again: the steps kept for it are drawn into Qt's
    // backing store and only that part is sent to the display; a tool bar beside it is left be.
    for (const auto& [id, widget] : widgets_)
        if (auto* w = dynamic_cast<TopLevelWidget*>(widget.data()); w && !w->destroying)
            if (const QRegion drawn = w->Surface()->TakeDrawn(); !drawn.isEmpty()) w->Show(drawn);
}

void QtWindows::SetMenuBar(WindowId window, QWidget* bar, bool bottom) {
    if (auto* w = dynamic_cast<TopLevelWidget*>(Widget(window))) w->SetBar(bar, bottom);
}

void QtWindows::SetFullScreen(WindowId window, bool on) {
    QWidget* widget = TopLevel(window);
    if (!widget || widget->isFullScreen() == on) return;
    // Only the full-screen state changes: a window maximised before goes back maximised.
    widget->setWindowState(widget->windowState() ^ Qt::WindowFullScreen);
    if (!widget->isVisible()) return;
    widget->show();
}

void QtWindows::BringToFront(WindowId window) {
    QWidget* widget = TopLevel(window);
    if (!widget) return;
    if (widget->isMinimized()) widget->showNormal();
    widget->raise();
    widget->activateWindow();
}

void QtWindows::SetBackground(WindowId window, Color colour) {
    if (auto* widget = dynamic_cast<TopLevelWidget*>(Widget(window))) widget->SetBackground(colour);
}

void QtWindows::SetTitle(WindowId window, const std::u16string& title) {
    if (QWidget* widget = TopLevel(window))
        widget->setWindowTitle(QString::fromStdU16String(title));
}

namespace {
// Room for a window frame in logical pixels: a title bar above the client area, a border on
// the other sides.
constexpr int kFrameTop = 32;
constexpr int kFrameSide = 4;

// Desktops where a program's windows go where the compositor puts them.
bool PositionsAreTheDesktops() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
}  // namespace

std::optional<WindowPlacement> QtWindows::Placement(WindowId window) {
    QWidget* widget = TopLevel(window);
    if (!widget) return std::nullopt;
    WindowPlacement p;
    p.maximized = widget->isMaximized();
    // The client area of the normal state: a maximised or full-screen window keeps it aside.
    QRect client = widget->isMaximized() || widget->isFullScreen() ? widget->normalGeometry()
                                                                   : widget->geometry();
    if (!client.isValid()) client = widget->geometry();
    p.normal = {client.left(), client.top(), client.left() + client.width(),
                client.top() + client.height()};
    p.hasPosition = !PositionsAreTheDesktops();
    return p;
}

void QtWindows::SetPlacement(WindowId window, const WindowPlacement& placement) {
    QWidget* widget = TopLevel(window);
    if (!widget || widget->isVisible() || placement.normal.Empty()) return;
    QRect area(placement.normal.left, placement.normal.top, placement.normal.Width(),
                placement.normal.Height());
    // The screen the area mostly lies on, else the primary one; the area fits inside its free
    // part, so a screen unplugged since the last run cannot leave the window out of reach.
    const QScreen* screen = QGuiApplication::primaryScreen();
    int best = 0;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect common = s->availableGeometry().intersected(area);
        if (common.width() * common.height() > best) {
            best = common.width() * common.height();
            screen = s;
        }
    }
    if (!screen) return;
    // The area is the client area; the desktop's frame comes around it and is not known before
    // the window is shown. Leaving room for a usual one keeps the title bar on the screen when
    // a window stored on a larger screen (or at a smaller scale) comes back.
    const QRect room = screen->availableGeometry().adjusted(kFrameSide, kFrameTop, -kFrameSide, -kFrameSide);
    area.setSize(area.size().boundedTo(room.size()).expandedTo(QSize(160, 160)));
    if (area.right() > room.right()) area.moveRight(room.right());
    if (area.bottom() > room.bottom()) area.moveBottom(room.bottom());
    if (area.left() < room.left()) area.moveLeft(room.left());
    if (area.top() < room.top()) area.moveTop(room.top());
    if (placement.hasPosition && !PositionsAreTheDesktops())
        widget->setGeometry(area);
    else
        widget->resize(area.size());
    if (placement.maximized) widget->setWindowState(widget->windowState() | Qt::WindowMaximized);
}

bool QtWindows::IsForeground(WindowId window) {
    QWidget* widget = TopLevel(window);
    return widget && widget->isActiveWindow();
}

void QtWindows::PostQuit(int exitCode) {
    quitPosted_ = true;
    quitCode_ = exitCode;
    // Without a running loop this does nothing; RunMessageLoop then sees the request.
    QCoreApplication::exit(exitCode);
}

int QtWindows::RunMessageLoop() {
    if (!qApp) return -1;
    QApplication::setQuitOnLastWindowClosed(false);
    int code = quitCode_;
    if (!quitPosted_) {
        PresentAll();
        code = QCoreApplication::exec();
    }
    quitPosted_ = false;
    quitCode_ = 0;
    return code;
}

namespace {
int gSignalPipe[2] = {-1, -1};

extern "C" void OnQuitSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(gSignalPipe[1], &byte, 1);
    errno = saved;
}
}  // namespace

void CatchQuitSignals() {
    if (gSignalPipe[0] >= 0) return;
    if (pipe2(gSignalPipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // SIGHUP: the terminal the reader was started from has closed.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

void QtWindows::QuitOnSignals() {
    CatchQuitSignals();
    if (gSignalPipe[0] < 0) return;
    // A signal that came before this point waits in the pipe and is acted on once a loop runs.
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, guard_.get());
    QObject::connect(notifier, &QSocketNotifier::activated, guard_.get(), [this] {
        char buffer[16];
        while (read(gSignalPipe[0], buffer, sizeof buffer) > 0) {
        }
        OnSignal();
    });
#if QT_CONFIG(sessionmanager)
    // The desktop session is ending: the program saves now, as it may not be asked again.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, guard_.get(),
                     [this](QSessionManager&) { EndSession(); });
#endif
}

void QtWindows::EndSession() {
    for (WindowId w : TopLevels()) Dispatch(w, msg::kEndSession, 0, 0);
}

void QtWindows::OnSignal() {
    // Dialogs and message boxes end first; the windows go once their loops have returned to
    // the program, so no code that opened one resumes on state that is already gone.
    bool ended = closeModals_ && closeModals_();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            box->done(-1);  // as if closed without a button
            ended = true;
        }
    if (ended) {
        QMetaObject::invokeMethod(
            guard_.get(), [this] { OnSignal(); }, Qt::QueuedConnection);
        return;
    }
    const std::vector<WindowId> windows = TopLevels();
    for (WindowId w : windows) Destroy(w);
    // A program with no window (or whose handler did not quit) still ends.
    if (!quitPosted_) PostQuit(0);
}

}  // namespace vaelo::platform::qt
