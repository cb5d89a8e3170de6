// harfpad on Linux: the Turkish keypad window, its Super-letter hotkeys and its tray icon.
#include <QApplication>
#include <QCommandLineParser>

#include "harfpad_form.h"
#include "harfpad_x11_layout.h"
#include "hotkey_check.h"
#include "keypad_delivery_ports.h"
#include "keypad_host.h"
#include "running_instance.h"

namespace {

// Where the compositor offers a virtual keyboard and data-control, deliveries go through them.
gd::x11::DeliveryPortsFactory waylandPorts(QWidget& window) {
    return [&window](
               std::function<void()> poke,
               std::function<void(std::string_view)> trace) -> std::unique_ptr<gd::DeliveryPorts> {
        std::string whyNot;
        auto ports = gd::wayland::KeypadDeliveryPorts::open(
            {std::move(poke), [&window] { return window.isActiveWindow(); },
             [] { QCoreApplication::exit(1); }, trace},
            whyNot);
        if (!ports)
            trace("wayland: " + whyNot);
        return ports;
    };
}

} // namespace

int main(int argc, char* argv[]) {
    // Before Qt: the check shows nothing and needs no connection of Qt's.
    if (gd::x11::checkHotkeysRequested(argc, argv))
        return gd::x11::checkHotkeys(gd::harfpad::hotkeyTable(), stdout);
    if (auto status =
            gd::instance::runCommandLine(argc, argv, "harfpad", gd::harfpad::hotkeyTable()))
        return *status;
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
    parser.addOption({QStringLiteral("press"),
                      QStringLiteral("Type key N's letter through the running keypad, and exit."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("print-bindings"),
                      QStringLiteral("Print the lines for sway's configuration that make the "
                                     "hotkeys run --press."),
                      QStringLiteral("sway")});
    parser.process(app);
    if (gd::instance::showRunningInstance("harfpad"))
        return 0;

    const QIcon icon = gd::harfpad::icon();
    QApplication::setWindowIcon(icon);

    gd::x11::KeypadWindow window(gd::harfpad::qtLayout());
    gd::x11::KeypadHost host(window, *window.staging(), window, gd::harfpad::hotkeyTable(),
                             {title, icon, parser.isSet(verbose), waylandPorts(window)});
    QObject::connect(&window, &gd::x11::KeypadWindow::keyClicked,
                     [&](int number) { host.session().click(number); });

    const auto service = gd::instance::serve(
        "harfpad", static_cast<int>(gd::harfpad::hotkeyTable().size()),
        [&host](int number) { host.session().click(number); },
        [&window] {
            window.show();
            window.raise();
        },
        [&host](const QString& line) { host.trace()(line.toStdString()); });

    host.start();
    window.show();
    return app.exec();
}
