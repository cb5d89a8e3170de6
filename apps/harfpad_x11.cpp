// harfpad on Linux: the Turkish keypad window, its Super-letter hotkeys and its tray icon.
#include <QApplication>
#include <QCommandLineParser>

#include "harfpad_form.h"
#include "harfpad_x11_layout.h"
#include "hotkey_check.h"
#include "keypad_host.h"
#include "wayland_notice.h"

int main(int argc, char* argv[]) {
    // Before Qt: the check shows nothing and needs no connection of Qt's.
    if (gd::x11::checkHotkeysRequested(argc, argv))
        return gd::x11::checkHotkeys(gd::harfpad::hotkeyTable(), stdout);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("harfpad"));
    QGuiApplication::setDesktopFileName(QStringLiteral("harfpad"));
    // The application title is the tray icon's tip; the window keeps its own caption.
    const QString title = QString::fromLatin1(gd::harfpad::kApplicationTitle);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Turkish keypad: Super+C G I O U S type ç ğ ı ö ü ş, with Shift their "
                       "capitals."));
    parser.addHelpOption();
    const QCommandLineOption verbose(
        QStringLiteral("verbose"),
        QStringLiteral("Print timestamped hotkey and delivery events on standard error."));
    parser.addOption(verbose);
    parser.addOption(gd::x11::checkHotkeysOption());
    parser.process(app);

    const QIcon icon = gd::harfpad::icon();
    QApplication::setWindowIcon(icon);

    gd::x11::KeypadWindow window(gd::harfpad::qtLayout());
    const auto clickKey = [&window](gd::x11::KeypadHost& host, int number) {
        host.deliver(window.key(number)->text());
    };
    gd::x11::KeypadHost host(window, *window.staging(), gd::harfpad::hotkeyTable(),
                             [&](int number) { clickKey(host, number); },
                             {title, icon, parser.isSet(verbose)});
    QObject::connect(&window, &gd::x11::KeypadWindow::keyClicked,
                     [&](int number) { clickKey(host, number); });

    host.start();
    window.show();
    gd::x11::tellIfWaylandSession(title, QStringLiteral("harfpad"));
    return app.exec();
}
