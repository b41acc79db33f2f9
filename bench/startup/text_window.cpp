// A second yardstick for start-up: the smallest Qt Widgets program with what any reader's
// window has, a menu bar, a tool bar and a page of Hebrew text in the reader's default face.
// It shows the part of the reader's start that Qt's font and widget set-up costs whatever the
// program does. The window opens at the size the reader opens at on the same screen, its page
// full of text, so both draw as many pixels. With --stay it stays open for x_settle; else it
// ends after its first paint.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <algorithm>

namespace {

class Page : public QWidget {
public:
    bool stay = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QFont font(QStringLiteral("David CLM"));
        font.setPixelSize(16);
        painter.setFont(font);
        const QString line = QString::fromUtf8("על העיר והשער: הדבר הרחוק זוכר את המעשה הישן, והפסוק לומד את העבודה.");
        for (int row = 0; 8 + row * 20 < height(); ++row)
            painter.drawText(QRect(8, 8 + row * 20, width() - 16, 20), Qt::AlignRight, line);
        if (!stay) QTimer::singleShot(0, qApp, &QApplication::quit);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    QMenu* go = window.menuBar()->addMenu(QStringLiteral("Go"));
    go->addAction(QStringLiteral("Next"));
    go->addAction(QStringLiteral("Exit"));
    window.menuBar()->addMenu(QStringLiteral("Gelmo"))->addAction(QStringLiteral("1/2"));
    QToolBar* bar = window.addToolBar(QStringLiteral("Tools"));
    bar->addAction(QStringLiteral("<"));
    bar->addAction(QStringLiteral(">"));
    auto* page = new Page;
    page->stay = argc > 1 && QString(argv[1]) == "--stay";
    window.setCentralWidget(page);
    // The reader's first size: 85 % of the free height, four wide to five high, at least 480 wide.
    const QSize room = QGuiApplication::primaryScreen()->availableSize();
    const int height = std::max(160, room.height() * 85 / 100);
    window.resize(std::clamp(height * 4 / 5, std::min(480, room.width() * 9 / 10),
                             std::max(160, room.width() * 9 / 10)),
                  height);
    window.show();
    return app.exec();
}
