// harfpad on Linux: the Turkish keypad window, its Super-letter hotkeys and its tray icon.
#include <QApplication>
#include <cstdio>

#include "harfpad_form.h"
#include "harfpad_program.h"
#include "harfpad_x11_layout.h"
#include "hotkey_check.h"
#include "keypad_host.h"
#include "program_command_line.h"
#include "quit_on_signal.h"
#include "running_instance.h"
#include "wayland_delivery_choice.h"
#include "wayland_notice.h"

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

    if (gd::instance::showRunningInstance("harfpad")) {
        std::fputs(gd::secondLaunchNote("harfpad", commandLine).c_str(), stderr);
        return 0;
    }
    gd::x11::quitOnTerminationSignals();

    const QIcon icon = gd::harfpad::icon();
    QApplication::setWindowIcon(icon);

    gd::x11::KeypadWindow window(gd::harfpad::qtLayout());
    std::string waylandWhyNot; // why the compositor cannot deliver, where it cannot
    gd::x11::KeypadHost host(
        window, *window.staging(), window, gd::harfpad::hotkeyTable(),
        {title, icon, commandLine.verbose,
         commandLine.typeDirectly ? gd::DeliveryMethod::TypeDirectly : gd::DeliveryMethod::Paste,
         waylandDeliveryPorts(window, waylandWhyNot)});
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
    gd::x11::tellIfWaylandSession(title, QStringLiteral("harfpad"), waylandWhyNot);
    return app.exec();
}
