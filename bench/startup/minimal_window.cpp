// The yardstick for start-up time and memory: the smallest Qt Widgets program that shows one
// window, ending as soon as the window has painted once; with --stay it stays open, for a
// watcher on the X server's side (x_settle) to end.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Window : public QWidget {
public:
    bool stay = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::white);
        if (!stay) QTimer::singleShot(0, qApp, &QApplication::quit);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.stay = argc > 1 && QString(argv[1]) == "--stay";
    window.setWindowTitle("Minimal");
    window.resize(480, 640);
    window.show();
    return app.exec();
}
