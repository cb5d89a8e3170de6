// glyphdeck on Linux: the configurable keypad window, its menu, its Ctrl and Ctrl+Shift digit
// hotkeys and its tray icon; the keys' texts come from a language file.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "built_in_standard_icons.h"
#include "desktop_probe.h"
#include "glyphdeck_dialogs.h"
#include "glyphdeck_form.h"
#include "glyphdeck_keypad.h"
#include "glyphdeck_program.h"
#include "glyphdeck_window.h"
#include "keypad_services.h"
#include "program_command_line.h"
#include "program_icon.h"
#include "quit_on_termination.h"
#include "running_instance.h"
#include "start_up_heap.h"

namespace {

using namespace gd;

// Where the shipped default.txt and language files are, relative to the program.
QString shippedDataDir() {
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(GD_SHIPPED_DATA_FROM_BINDIR)));
}

} // namespace

int main(int argc, char* argv[]) {
    // Before Qt: help, version and the check need no display; the check shows nothing,
    // loads no language file and needs no connection of Qt's.
    const CommandLine commandLine = qt::readCommandLine(glyphdeck::kProgram, argc, argv);
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    const desktop::DesktopProgram program{"glyphdeck", glyphdeck::hotkeyTable()};
    if (commandLine.checkHotkeys)
        return desktop::probeDesktop(program)->checkHotkeys(stdout);
    if (auto status = instance::runCommandLine(argc, argv, "glyphdeck", glyphdeck::hotkeyTable()))
        return *status;
    const auto backend = desktop::probeDesktop(program);
    // The menu bar stays in the window; no global menu is looked for.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    backend->chooseQtPlatform();
    QApplication app(argc, argv);
    qt::quitOnTermination();
    QApplication::setStyle(new qt::BuiltInStandardIcons);
    QCoreApplication::setApplicationName(QStringLiteral("glyphdeck"));
    QGuiApplication::setDesktopFileName(QStringLiteral("glyphdeck"));
    // The program ends with its keypad window, not with the last message box.
    QApplication::setQuitOnLastWindowClosed(false);
    // The application title is the tray icon's tip and the dialogs' caption.
    const QString title = QString::fromLatin1(glyphdeck::kApplicationTitle);

    if (instance::showRunningInstance("glyphdeck")) {
        std::fputs(secondLaunchNote("glyphdeck", commandLine).c_str(), stderr);
        return 0;
    }

    const QIcon icon = qt::programIcon();
    QApplication::setWindowIcon(icon);

    qt::GlyphdeckWindow window;
    const QString shipped = shippedDataDir();
    qt::GlyphdeckDialogs dialogs(title, {shipped + QStringLiteral("/languages")});
    glyphdeck::GlyphdeckKeypad keypad(window, dialogs);

    desktop::KeypadServices services(
        {"glyphdeck", title, icon, glyphdeck::hotkeyTable()}, commandLine, *backend, window,
        *window.staging(), window,
        [&keypad](desktop::KeypadHost& host) { keypad.UseRegisteredHotkeys(host.hotkeys()); });
    QObject::connect(&window, &qt::GlyphdeckWindow::keyClicked,
                     [&](int number) { services.click(number); });
    QObject::connect(&window, &qt::GlyphdeckWindow::menuCommand,
                     [&](glyphdeck::MenuCommand command) { keypad.RunMenuCommand(command); });
    QObject::connect(&window, &qt::GlyphdeckWindow::closed, &app, &QCoreApplication::quit);

    const std::u16string programDir = QCoreApplication::applicationDirPath().toStdU16String();
    const std::u16string configDir =
        glyphdeck::xdgConfigDir(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    keypad.LoadDefaultLangFile(
        glyphdeck::defaultLangFileCandidates({programDir, configDir, shipped.toStdU16String()}));

    window.moveToDesignedPosition();
    window.show();
    qt::giveBackStartUpHeap();
    return app.exec();
}
