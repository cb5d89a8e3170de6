// glyphdeck's Qt window and dialogs, driven through its program logic: loads, the menu and its
// shortcuts, Hide Menu Bar, the hotkey list and the message boxes.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "glyphdeck_dialogs.h"
#include "glyphdeck_keypad.h"
#include "glyphdeck_window.h"
#include "menu_texts.h"

using namespace gd;
using namespace gd::glyphdeck;
using gd::x11::GlyphdeckDialogs;
using gd::x11::GlyphdeckWindow;

Q_DECLARE_METATYPE(gd::glyphdeck::MenuCommand)

namespace {

const QString kTitle = QString::fromLatin1(kApplicationTitle);

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QPoint position;
};

// Stands in for the user in front of the modal dialogs, from the event loops that they run:
// records each message box and closes it with the next answer (OK when none is left), and hands
// an open dialog to onFileDialog.
class User : public QObject {
  public:
    explicit User(QList<QMessageBox::StandardButton> answers = {}) : answers_(std::move(answers)) {
        connect(&poll_, &QTimer::timeout, this, &User::look);
        poll_.start(10);
    }
    QList<SeenBox> boxes;
    std::function<void(QFileDialog&)> onFileDialog = [](QFileDialog& d) { d.reject(); };

  private:
    void look() {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || dialog == handled_)
            return;
        handled_ = dialog;
        if (auto* open = qobject_cast<QFileDialog*>(dialog)) {
            onFileDialog(*open);
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        const auto answer = answers_.isEmpty() ? QMessageBox::Ok : answers_.takeFirst();
        SeenBox seen{box->windowTitle(), box->text(), box->icon(), {}, box->pos()};
        for (QAbstractButton* button : box->buttons())
            seen.buttons << QString(button->text()).remove(QLatin1Char('&'));
        boxes << seen;
        if (QAbstractButton* chosen = box->button(answer))
            chosen->click();
        else
            box->reject(); // the test will see the buttons it did not expect
    }

    QList<QMessageBox::StandardButton> answers_;
    QTimer poll_;
    QPointer<QWidget> handled_;
};

QString visibleKeys(const GlyphdeckWindow& window) {
    QString keys;
    for (int n = 1; n <= kKeyCount; ++n)
        keys += window.key(n)->isVisibleTo(&window)
                    ? QString::fromStdU16String(window.keyCaption(n))
                    : QStringLiteral(".");
    return keys;
}

} // namespace

class GlyphdeckWindowTest : public QObject {
    Q_OBJECT

  private:
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // "x" and then one line per character of keys.
    QString langFile(const QString& name, const QString& keys) {
        QStringList lines{QStringLiteral("x")};
        for (QChar c : keys)
            lines << (c == u'.' ? QString() : QString(c));
        return writeFile(name, lines.join(QStringLiteral("\r\n")).toUtf8());
    }
    int menuHeight(const GlyphdeckWindow& window) const {
        return window.menuBar()->sizeHint().height();
    }

    QTemporaryDir dir_;

  private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void designedWindow() {
        GlyphdeckWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("GDC"));
        QCOMPARE(window.size(), QSize(126, menuHeight(window) + 129));
        QCOMPARE(window.minimumSize(), window.maximumSize()); // fixed border
        for (int n = 1; n <= kKeyCount; ++n) {
            QPushButton* key = window.key(n);
            QCOMPARE(key->objectName(), QStringLiteral("TntButton%1").arg(n));
            QCOMPARE(key->geometry(), QRect(32 * ((n - 1) % 4), 32 * ((n - 1) / 4), 30, 30));
            QVERIFY(key->isVisibleTo(&window));
            QCOMPARE(key->text(), QString());
        }
        QVERIFY(!window.staging()->isVisibleTo(&window));
        QCOMPARE(window.staging()->focusPolicy(), Qt::NoFocus);

        QStringList menus;
        for (QAction* menu : window.menuBar()->actions()) {
            QStringList items;
            for (QAction* item : menu->menu()->actions())
                items << item->text() + QLatin1Char('|') +
                             item->shortcut().toString(QKeySequence::PortableText);
            menus << menu->text() + QStringLiteral(": ") + items.join(QStringLiteral(", "));
        }
        QCOMPARE(menus, QStringList({
                            QStringLiteral("File: &Open Lang File|Ctrl+O, E&xit|Ctrl+X"),
                            QStringLiteral("Options: &List Hotkeys|Ctrl+L, &Hide Menu Bar|Ctrl+H"),
                            QStringLiteral("Help: Glyphdeck Help|, About|"),
                        }));
        // Every menu fits on the bar of the narrow window.
        for (QAction* menu : window.menuBar()->actions()) {
            const QRect item = window.menuBar()->actionGeometry(menu);
            QVERIFY2(!item.isEmpty() && item.right() < window.width(), qPrintable(menu->text()));
        }
    }

    void loadLabelsKeysAndFitsTheRowsInUse_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("rows");
        QTest::newRow("sixteen") << QStringLiteral("abcdefghijklmnop") << 4;
        QTest::newRow("eight") << QStringLiteral("abcdefgh") << 2;
        QTest::newRow("four") << QStringLiteral("abcd") << 1;
        QTest::newRow("gap row") << QStringLiteral("abcd....ijkl") << 3;
        QTest::newRow("row without its first key") << QStringLiteral("abcd.fgh") << 1;
    }

    void loadLabelsKeysAndFitsTheRowsInUse() {
        QFETCH(QString, keys);
        QFETCH(int, rows);
        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {});
        GlyphdeckKeypad keypad(window, dialogs);
        keypad.LoadLangFile(langFile(QStringLiteral("keys.txt"), keys).toStdU16String(), false);
        QCOMPARE(visibleKeys(window), keys.leftJustified(kKeyCount, QLatin1Char('.')));
        QCOMPARE(window.rowsInUse(), rows);
        QCOMPARE(window.size(), QSize(126, menuHeight(window) + 129 - 32 * (4 - rows)));
    }

    void aFailedLoadSaysWhyAndKeepsTheKeys() {
        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {});
        GlyphdeckKeypad keypad(window, dialogs);
        keypad.LoadLangFile(
            langFile(QStringLiteral("good.txt"), QStringLiteral("abcde")).toStdU16String(), false);
        const QSize size = window.size();
        const QString bad = writeFile(QStringLiteral("latin1.txt"), "x\r\nK\xF6ln\r\n");
        User user;
        keypad.LoadLangFile(bad.toStdU16String(), false);
        QCOMPARE(user.boxes.size(), 1);
        const SeenBox& seen = user.boxes[0];
        QCOMPARE(seen.title, QStringLiteral("error"));
        QCOMPARE(seen.text, QStringLiteral("error : file %1 is not UTF-8 text (invalid byte "
                                           "sequence at byte offset 4); save it with UTF-8 "
                                           "encoding")
                                .arg(bad));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(visibleKeys(window), QStringLiteral("abcde..........."));
        QCOMPARE(window.size(), size);
    }

    void startUpContentBoxIsTitledByTheFile() {
        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {});
        GlyphdeckKeypad keypad(window, dialogs);
        const QString file = writeFile(QStringLiteral("tr.txt"), "TR\r\n\xC3\xA7\r\n\xC3\x87");
        User user;
        keypad.LoadLangFile(file.toStdU16String(), true);
        QCOMPARE(user.boxes.size(), 1);
        const SeenBox& seen = user.boxes[0];
        QCOMPARE(seen.title, file);
        QCOMPARE(seen.text, QStringLiteral("TR\n\u00E7\n\u00C7"));
        QCOMPARE(visibleKeys(window), QStringLiteral("\u00E7\u00C7.............."));
    }

    void anAmpersandIsShownAndTypedAsRead() {
        GlyphdeckWindow window;
        QSignalSpy clicks(&window, &GlyphdeckWindow::keyClicked);
        window.setKeyCaption(3, u"R&D");
        QCOMPARE(window.key(3)->text(), QStringLiteral("R&&D"));
        QVERIFY(window.key(3)->shortcut().isEmpty());
        QCOMPARE(window.keyCaption(3), std::u16string(u"R&D"));
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), QPoint(2, 2)); // keys are described then
        QCoreApplication::sendEvent(window.key(3), &hover);
        QCOMPARE(window.key(3)->toolTip(),
                 QStringLiteral("Ctrl + 2\nR  U+0052 LATIN CAPITAL LETTER R\n&  U+0026 AMPERSAND\n"
                                "D  U+0044 LATIN CAPITAL LETTER D"));
        window.key(3)->click();
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), 3);
    }

    void aLongCaptionGetsASmallerFontToFit() {
        GlyphdeckWindow window;
        window.setKeyCaption(1, u"a");
        window.setKeyCaption(2, u"\u00AB\u00A0\u00BB \u2026");
        QVERIFY(window.key(2)->font().pointSize() < window.key(1)->font().pointSize());
    }

    void menuShortcutsActWhileTheMenuIsAttached() {
        GlyphdeckWindow window;
        QSignalSpy commands(&window, &GlyphdeckWindow::menuCommand);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(commands.count(), 2);
        QCOMPARE(commands.at(0).at(0).value<MenuCommand>(), MenuCommand::ListHotkeys);
        QCOMPARE(commands.at(1).at(0).value<MenuCommand>(), MenuCommand::OpenLangFile);
    }

    void hideMenuBarAnsweredNoChangesNothing() {
        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {});
        GlyphdeckKeypad keypad(window, dialogs);
        const QSize size = window.size();
        User user({QMessageBox::No});
        keypad.HideMenuBar1Click();
        QCOMPARE(user.boxes.size(), 1);
        const SeenBox& seen = user.boxes[0];
        QCOMPARE(seen.title, kTitle);
        QCOMPARE(seen.text,
                 QStringLiteral("You will have to restart app to get the menu back. Sure? "));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.buttons, QStringList({QStringLiteral("Yes"), QStringLiteral("No")}));
        QCOMPARE(seen.position, QPoint(20, 100));
        QVERIFY(window.menuAttached());
        QCOMPARE(window.size(), size);
    }

    void hideMenuBarAnsweredYesTakesTheMenuAndItsShortcutsAway() {
        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {});
        GlyphdeckKeypad keypad(window, dialogs);
        keypad.LoadLangFile(langFile(QStringLiteral("all.txt"), QStringLiteral("abcdefghijklmnop"))
                                .toStdU16String(),
                            false);
        QSignalSpy commands(&window, &GlyphdeckWindow::menuCommand);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        User user({QMessageBox::Yes});
        keypad.HideMenuBar1Click();
        QCOMPARE(user.boxes.size(), 1);
        QVERIFY(!window.menuAttached());
        QVERIFY(!window.menuBar()->isVisible());
        QCOMPARE(window.size(), QSize(126, 129));
        QCOMPARE(window.key(1)->mapTo(&window, QPoint(0, 0)), QPoint(0, 0));

        window.activateWindow(); // the box had the focus
        QVERIFY(QTest::qWaitForWindowActive(&window));
        for (Qt::Key key : {Qt::Key_O, Qt::Key_X, Qt::Key_L, Qt::Key_H})
            QTest::keyClick(&window, key, Qt::ControlModifier);
        QCOMPARE(commands.count(), 0);
        QVERIFY(window.isVisible());
    }

    void listHotkeysShowsEachKeyWithItsCombination() {
        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {});
        GlyphdeckKeypad keypad(window, dialogs);
        keypad.LoadLangFile(
            langFile(QStringLiteral("list.txt"), QStringLiteral("\u00E7\u00C7.\u011E"))
                .toStdU16String(),
            false);
        User user;
        keypad.ListShortcuts1Click();
        QCOMPARE(user.boxes.size(), 1);
        const SeenBox& seen = user.boxes[0];
        QCOMPARE(seen.title, QStringLiteral("Hotkeys"));
        QCOMPARE(seen.text, QStringLiteral("\u00E7 - Ctrl + 1\n\u00C7 - Ctrl + Shift + 1\n"
                                           "\u011E - Ctrl + Shift + 2\n"));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    }

    void helpAndAboutCarryTheApplicationTitle() {
        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {});
        GlyphdeckKeypad keypad(window, dialogs);
        User user;
        keypad.GlyphdeckHelp1Click();
        keypad.About1Click();
        QCOMPARE(user.boxes.size(), 2);
        const SeenBox &help = user.boxes[0], &about = user.boxes[1];
        QCOMPARE(help.title, kTitle);
        QCOMPARE(help.text,
                 QString::fromStdString(helpText()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        QCOMPARE(help.icon, QMessageBox::NoIcon);
        QCOMPARE(help.buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(about.title, kTitle);
        QVERIFY(about.text.contains(QStringLiteral("Contact Info : support@glyphdeck.org \n\n")));
    }

    void openLangFileLoadsTheChosenFile() {
        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {dir_.path()});
        GlyphdeckKeypad keypad(window, dialogs);
        const QString file = langFile(QStringLiteral("chosen.txt"), QStringLiteral("xyz"));
        QString filters;
        User user;
        user.onFileDialog = [&](QFileDialog& open) {
            filters = open.nameFilters().join(QLatin1Char(';'));
            open.selectFile(file);
            QMetaObject::invokeMethod(&open, "accept");
        };
        keypad.OpenLangFile1Click();
        QCOMPARE(filters, QStringLiteral("UTF8 Text Files (*.txt)"));
        QVERIFY(user.boxes.isEmpty());
        QCOMPARE(visibleKeys(window), QStringLiteral("xyz............."));
    }

    void openLangFileCancelledAsksForAFileAndKeepsTheKeys() {
        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {});
        GlyphdeckKeypad keypad(window, dialogs);
        keypad.LoadLangFile(
            langFile(QStringLiteral("keep.txt"), QStringLiteral("ab")).toStdU16String(), false);
        User user; // cancels the open dialog
        keypad.OpenLangFile1Click();
        QCOMPARE(user.boxes.size(), 2);
        const SeenBox &please = user.boxes[0], &notFound = user.boxes[1];
        QCOMPARE(please.title, kTitle);
        QCOMPARE(please.text,
                 QStringLiteral("Please Select A Text File saved with UTF-8 encoding"));
        QCOMPARE(notFound.title, QStringLiteral("error"));
        QCOMPARE(notFound.text, QStringLiteral("error : file  not found"));
        QCOMPARE(visibleKeys(window), QStringLiteral("ab.............."));
    }
};

QTEST_MAIN(GlyphdeckWindowTest)
#include "glyphdeck_window_test.moc"
