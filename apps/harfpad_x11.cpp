// harfpad on Linux: the Turkish keypad window, its Super-letter hotkeys and its tray icon.
#include <QApplication>

#include "harfpad_form.h"
#include "harfpad_program.h"
#include "harfpad_x11_layout.h"
#include "hotkey_check.h"
#include "keypad_delivery_ports.h"
#include "keypad_host.h"
#include "program_command_line.h"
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
    // Before Qt: help, version and the check need no display or connection of Qt's.
    const gd::CommandLine commandLine = gd::x11::readCommandLine(gd::harfpad::kProgram, argc, argv);
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    if (commandLine.checkHotkeys)
        return gd::x11::checkHotkeys(gd::harfpad::hotkeyTable(), stdout);
    if (auto status =
            gd::instance::runCommandLine(argc, argv, "harfpad", gd::harfpad::hotkeyTable()))
        return *status;
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("harfpad"));
    QGuiApplication::setDesktopFileName(QStringLiteral("harfpad"));
    // The application title is the tray icon's tip; the window keeps its own caption.
    const QString title = QString::fromLatin1(gd::harfpad::kApplicationTitle);

    if (gd::instance::showRunningInstance("harfpad"))
        return 0;

    const QIcon icon = gd::harfpad::icon();
    QApplication::setWindowIcon(icon);

    gd::x11::KeypadWindow window(gd::harfpad::qtLayout());
    gd::x11::KeypadHost host(window, *window.staging(), window, gd::harfpad::hotkeyTable(),
                             {title, icon, commandLine.verbose, waylandPorts(window)});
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
