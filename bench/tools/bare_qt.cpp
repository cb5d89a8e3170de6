// The framework's floor: a Qt window with one button and nothing else; with --tray it also shows
// a tray icon, the one thing the keypads add to a window at start-up. --tick MS adds a timer that
// fires for nothing every MS milliseconds: the control that proves the idle measure sees wake-ups.
#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &window));
    window.show();

    std::unique_ptr<QSystemTrayIcon> tray;
    if (app.arguments().contains(QStringLiteral("--tray"))) {
        QPixmap image(32, 32);
        image.fill(QColor(0x30, 0x60, 0xa0));
        tray = std::make_unique<QSystemTrayIcon>(QIcon(image));
        tray->setToolTip(QStringLiteral("bare"));
        tray->show();
    }
    QTimer tick;
    const qsizetype tickAt = app.arguments().indexOf(QStringLiteral("--tick"));
    if (tickAt > 0 && tickAt + 1 < app.arguments().size()) {
        tick.start(app.arguments().at(tickAt + 1).toInt());
    }
    return app.exec();
}
