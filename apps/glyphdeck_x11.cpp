// glyphdeck on Linux: the configurable keypad window, its menu, its Ctrl and Ctrl+Shift digit
// hotkeys and its tray icon; the keys' texts come from a language file.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "glyphdeck_dialogs.h"
#include "glyphdeck_form.h"
#include "glyphdeck_keypad.h"
#include "glyphdeck_program.h"
#include "glyphdeck_window.h"
#include "hotkey_check.h"
#include "keypad_host.h"
#include "png_standard_icons.h"
#include "program_command_line.h"
#include "program_icon.h"
#include "quit_on_signal.h"
#include "running_instance.h"
#include "wayland_delivery_choice.h"
#include "wayland_notice.h"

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
    const CommandLine commandLine = x11::readCommandLine(glyphdeck::kProgram, argc, argv);
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    if (commandLine.checkHotkeys)
        return x11::checkHotkeys(glyphdeck::hotkeyTable(), stdout);
    if (auto status = instance::runCommandLine(argc, argv, "glyphdeck", glyphdeck::hotkeyTable()))
        return *status;
    // The menu bar stays in the window; no global menu is looked for.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    QApplication::setStyle(new x11::PngStandardIcons);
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
    x11::quitOnTerminationSignals();

    const QIcon icon = x11::programIcon(QStringLiteral("glyphdeck"));
    QApplication::setWindowIcon(icon);

    x11::GlyphdeckWindow window;
    const QString shipped = shippedDataDir();
    x11::GlyphdeckDialogs dialogs(title, {shipped + QStringLiteral("/languages")});
    glyphdeck::GlyphdeckKeypad keypad(window, dialogs);

    std::string waylandWhyNot; // why the compositor cannot deliver, where it cannot
    x11::KeypadHost host(
        window, *window.staging(), window, glyphdeck::hotkeyTable(),
        {title, icon, commandLine.verbose,
         commandLine.typeDirectly ? DeliveryMethod::TypeDirectly : DeliveryMethod::Paste,
         waylandDeliveryPorts(window, waylandWhyNot)});
    QObject::connect(&window, &x11::GlyphdeckWindow::keyClicked,
                     [&](int number) { host.session().click(number); });
    QObject::connect(&window, &x11::GlyphdeckWindow::menuCommand,
                     [&](glyphdeck::MenuCommand command) { keypad.RunMenuCommand(command); });
    QObject::connect(&window, &x11::GlyphdeckWindow::closed, &app, &QCoreApplication::quit);

    const auto service = instance::serve(
        "glyphdeck", static_cast<int>(glyphdeck::hotkeyTable().size()),
        [&host](int number) { host.session().click(number); },
        [&window] {
            window.show();
            window.raise();
        },
        [&host](const QString& line) { host.trace()(line.toStdString()); });

    host.start();
    keypad.UseRegisteredHotkeys(host.hotkeys());
    const std::u16string programDir = QCoreApplication::applicationDirPath().toStdU16String();
    const std::u16string configDir =
        glyphdeck::xdgConfigDir(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    keypad.LoadDefaultLangFile(
        glyphdeck::defaultLangFileCandidates({programDir, configDir, shipped.toStdU16String()}));

    window.moveToDesignedPosition();
    window.show();
    x11::tellIfWaylandSession(title, QStringLiteral("glyphdeck"), waylandWhyNot);
    return app.exec();
}
