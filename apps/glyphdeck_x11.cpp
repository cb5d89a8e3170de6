// glyphdeck on Linux: the configurable keypad window, its menu, its Ctrl and Ctrl+Shift digit
// hotkeys and its tray icon; the keys' texts come from a language file.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdlib>

#include "glyphdeck_dialogs.h"
#include "glyphdeck_form.h"
#include "glyphdeck_keypad.h"
#include "glyphdeck_window.h"
#include "hotkey_check.h"
#include "keypad_host.h"
#include "png_standard_icons.h"
#include "program_icon.h"

namespace {

using namespace gd;

// Where the shipped default.txt and language files are, relative to the program.
QString shippedDataDir() {
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(GD_SHIPPED_DATA_FROM_BINDIR)));
}

} // namespace

int main(int argc, char* argv[]) {
    // Before Qt: the check shows nothing, loads no language file and needs no connection
    // of Qt's.
    if (x11::checkHotkeysRequested(argc, argv))
        return x11::checkHotkeys(glyphdeck::hotkeyTable(), stdout);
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

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Configurable keypad: Ctrl+1 ... Ctrl+8 and Ctrl+Shift+1 ... Ctrl+Shift+8 "
                       "type the texts of its sixteen keys, read from default.txt."));
    parser.addHelpOption();
    const QCommandLineOption verbose(
        QStringLiteral("verbose"),
        QStringLiteral("Print timestamped hotkey and delivery events on standard error."));
    parser.addOption(verbose);
    parser.addOption(x11::checkHotkeysOption());
    parser.process(app);

    const QIcon icon = x11::programIcon(QStringLiteral("glyphdeck"));
    QApplication::setWindowIcon(icon);

    x11::GlyphdeckWindow window;
    const QString shipped = shippedDataDir();
    x11::GlyphdeckDialogs dialogs(title, {shipped + QStringLiteral("/languages")});
    glyphdeck::GlyphdeckKeypad keypad(window, dialogs);

    const auto clickKey = [&window](x11::KeypadHost& host, int number) {
        host.deliver(QString::fromStdU16String(window.keyCaption(number)));
    };
    x11::KeypadHost host(window, *window.staging(), glyphdeck::hotkeyTable(),
                         [&](int number) { clickKey(host, number); },
                         {title, icon, parser.isSet(verbose)});
    QObject::connect(&window, &x11::GlyphdeckWindow::keyClicked,
                     [&](int number) { clickKey(host, number); });
    QObject::connect(&window, &x11::GlyphdeckWindow::menuCommand,
                     [&](glyphdeck::MenuCommand command) { keypad.run(command); });
    QObject::connect(&window, &x11::GlyphdeckWindow::closed, &app, &QCoreApplication::quit);

    host.start();
    keypad.useRegisteredHotkeys(host.hotkeys());
    const std::u16string programDir = QCoreApplication::applicationDirPath().toStdU16String();
    const std::u16string configDir =
        glyphdeck::xdgConfigDir(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    keypad.loadDefaultLangFile(
        glyphdeck::defaultLangFileCandidates({programDir, configDir, shipped.toStdU16String()}));

    window.moveToDesignedPosition();
    window.show();
    return app.exec();
}
