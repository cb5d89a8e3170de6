// harfpad on Linux: the Turkish keypad window, its Super-letter hotkeys and its tray icon.
#include <QApplication>
#include <cstdio>

#include "desktop_probe.h"
#include "harfpad_form.h"
#include "harfpad_program.h"
#include "harfpad_qt_layout.h"
#include "keypad_services.h"
#include "program_command_line.h"
#include "program_icon.h"
#include "quit_on_termination.h"
#include "running_instance.h"
#include "start_up_heap.h"

int main(int argc, char* argv[]) {
    // Before Qt: help, version and the check need no display or connection of Qt's.
    const gd::CommandLine commandLine = gd::qt::readCommandLine(gd::harfpad::kProgram, argc, argv);
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    const gd::desktop::DesktopProgram program{"harfpad", gd::harfpad::hotkeyTable()};
    if (commandLine.checkHotkeys)
        return gd::desktop::probeDesktop(program)->checkHotkeys(stdout);
    if (auto status =
            gd::instance::runCommandLine(argc, argv, "harfpad", gd::harfpad::hotkeyTable()))
        return *status;
    const auto backend = gd::desktop::probeDesktop(program);
    backend->chooseQtPlatform();
    QApplication app(argc, argv);
    gd::qt::quitOnTermination();
    QCoreApplication::setApplicationName(QStringLiteral("harfpad"));
    QGuiApplication::setDesktopFileName(QStringLiteral("harfpad"));
    // The application title is the tray icon's tip; the window keeps its own caption.
    const QString title = QString::fromLatin1(gd::harfpad::kApplicationTitle);

    if (gd::instance::showRunningInstance("harfpad")) {
        std::fputs(gd::secondLaunchNote("harfpad", commandLine).c_str(), stderr);
        return 0;
    }

    const QIcon icon = gd::qt::programIcon();
    QApplication::setWindowIcon(icon);

    gd::qt::KeypadWindow window(gd::harfpad::qtLayout());
    gd::desktop::KeypadServices services({"harfpad", title, icon, gd::harfpad::hotkeyTable()},
                                         commandLine, *backend, window, *window.staging(), window);
    QObject::connect(&window, &gd::qt::KeypadWindow::keyClicked,
                     [&](int number) { services.click(number); });
    window.show();
    gd::qt::giveBackStartUpHeap();
    return app.exec();
}
