// What hovering a key and a screen reader tell about it, in both keypads: each character with
// its code point and Unicode name, the hotkey that types it; in glyphdeck after every load. Keys
// are described when first needed: a tooltip asked for, or a screen reader connecting.
#include <QAccessible>
#include <QFile>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QtTest>

#include "dialog_watchdog.h"
#include "glyphdeck_dialogs.h"
#include "glyphdeck_keypad.h"
#include "glyphdeck_window.h"
#include "harfpad_qt_layout.h"
#include "message_box.h"

using namespace gd;

namespace {

// The tooltip is read from the widget itself, the other two strings through its accessibility
// interface, the way a screen reader gets them.
struct Told {
    QString toolTip, name, description;
};

// What a key tells once the mouse has rested on it.
Told toldBy(QPushButton* key) {
    // sendEvent handles the event before it returns, so a description made in answer to the hover
    // is in place when the strings are read below; neither a real mouse nor the tooltip delay is
    // needed.
    QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), key->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(key, &hover);
    // The interface may be null, hence the empty strings below; Qt keeps ownership of it, so it is
    // not deleted here.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(key);
    return {key->toolTip(), accessible ? accessible->text(QAccessible::Name) : QString(),
            accessible ? accessible->text(QAccessible::Description) : QString()};
}

} // namespace

// Qt Test runs the private slots one after another in one process, and a slot ending in _data
// fills the rows for the slot it is named after. The switch for accessibility belongs to the whole
// process, so a test that turns it on affects those behind it.
class KeyNamesTest : public QObject {
    Q_OBJECT

  private slots:
    void harfpadKeys_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("ç") << 1
                           << QStringLiteral("Super + C\n\u00E7  U+00E7 LATIN SMALL LETTER C "
                                             "WITH CEDILLA");
        QTest::newRow("İ") << 6
                           << QStringLiteral("Super + Shift + I\n\u0130  U+0130 LATIN CAPITAL "
                                             "LETTER I WITH DOT ABOVE");
        QTest::newRow("ı") << 5
                           << QStringLiteral("Super + I\n\u0131  U+0131 LATIN SMALL LETTER "
                                             "DOTLESS I");
        QTest::newRow("ş") << 11
                           << QStringLiteral("Super + S\n\u015F  U+015F LATIN SMALL LETTER S "
                                             "WITH CEDILLA");
    }

    void harfpadKeys() {
        QFETCH(int, number);
        QFETCH(QString, toolTip);
        qt::KeypadWindow window(harfpad::qtLayout());
        const Told told = toldBy(window.key(number));
        QCOMPARE(told.toolTip, toolTip);
        // The tooltip's first line is the hotkey and the rest is the name: "Super + C\nç  U+00E7
        // ..." must give the description "Super + C" and the name "ç  U+00E7 ...".
        QCOMPARE(told.description, toolTip.section(QLatin1Char('\n'), 0, 0));
        QCOMPARE(told.name, toolTip.section(QLatin1Char('\n'), 1));
    }

    void keysAreDescribedWhenFirstNeeded_data() {
        QTest::addColumn<bool>("byScreenReader");
        QTest::newRow("a tooltip asked for") << false;
        QTest::newRow("a screen reader connecting") << true;
    }

    void keysAreDescribedWhenFirstNeeded() {
        QFETCH(bool, byScreenReader);
        // Off before the windows are built; otherwise their keys could be described from the start
        // and the empty checks below would fail.
        QAccessible::setActive(false);
        qt::KeypadWindow window(harfpad::qtLayout());
        qt::GlyphdeckWindow glyphdeckWindow;
        glyphdeckWindow.setKeyCaption(1, u"\u015F");
        // The properties are read directly, not with toldBy(), whose hover would itself cause the
        // description.
        for (QPushButton* key : {window.key(1), window.key(12), glyphdeckWindow.key(1)}) {
            QCOMPARE(key->toolTip(), QString());
            QCOMPARE(key->accessibleName(), QString());
        }

        if (byScreenReader) {
            QAccessible::setActive(true);
        } else {
            // Key 12 is hovered and key 1 is not, so what key 1 tells below shows that one request
            // describes the whole window.
            QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), QPoint(2, 2));
            QCoreApplication::sendEvent(window.key(12), &hover);
            QCoreApplication::sendEvent(glyphdeckWindow.key(1), &hover);
        }
        // Every key of the window, not only the one hovered.
        QCOMPARE(window.key(1)->toolTip(),
                 QStringLiteral("Super + C\n\u00E7  U+00E7 LATIN SMALL LETTER C WITH CEDILLA"));
        QCOMPARE(window.key(1)->accessibleName(),
                 QStringLiteral("\u00E7  U+00E7 LATIN SMALL LETTER C WITH CEDILLA"));
        QCOMPARE(window.key(1)->accessibleDescription(), QStringLiteral("Super + C"));
        QVERIFY(window.key(12)->toolTip().startsWith(QStringLiteral("Super + Shift + S\n")));
        QCOMPARE(glyphdeckWindow.key(1)->accessibleName(),
                 QStringLiteral("\u015F  U+015F LATIN SMALL LETTER S WITH CEDILLA"));
        // Once described, a new caption is described at once.
        glyphdeckWindow.setKeyCaption(2, u"\u015E");
        QCOMPARE(glyphdeckWindow.key(2)->accessibleName(),
                 QStringLiteral("\u015E  U+015E LATIN CAPITAL LETTER S WITH CEDILLA"));
        QAccessible::setActive(false);
    }

    void everyHarfpadKeyIsNamed() {
        qt::KeypadWindow window(harfpad::qtLayout());
        for (int n = 1; n <= window.keyCount(); ++n) {
            const Told told = toldBy(window.key(n));
            // The name has to start with the very caption the key shows, then two spaces and the
            // code point, so a description that belongs to another key fails here.
            QVERIFY2(told.name.startsWith(window.key(n)->text() + QStringLiteral("  U+")) &&
                         told.name.contains(QStringLiteral(" LATIN ")),
                     qPrintable(told.name));
        }
    }

    void glyphdeckNamesFollowEveryLoad() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Writes a file into the temporary directory and returns its path. The QFile closes as the
        // lambda returns, so the bytes are on disk before LoadLangFile opens them. A failure ends
        // the program, since QVERIFY cannot return from a lambda that yields a value.
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                qFatal("cannot write %s", qPrintable(file.fileName()));
            return file.fileName().toStdU16String();
        };
        qt::GlyphdeckWindow window;
        qt::GlyphdeckDialogs dialogs(QStringLiteral("Glyphdeck International Version"), {});
        // Declared after the window and the dialogs it is given, so it is destroyed before them.
        glyphdeck::GlyphdeckKeypad keypad(window, dialogs);
        test::DialogWatchdog watchdog; // a box no one closes fails the test

        // The file's first line is no key's text: key 1 takes the second line, C5 9F or U+015F,
        // and key 2 the third, C5 9E or U+015E.
        keypad.LoadLangFile(write(QStringLiteral("tr.txt"), "TR\r\n\xC5\x9F\r\n\xC5\x9E\r\n"),
                            false);
        Told told = toldBy(window.key(1));
        QCOMPARE(told.name, QStringLiteral("\u015F  U+015F LATIN SMALL LETTER S WITH CEDILLA"));
        QCOMPARE(told.description, QStringLiteral("Ctrl + 1"));
        QCOMPARE(told.toolTip,
                 QStringLiteral("Ctrl + 1\n\u015F  U+015F LATIN SMALL LETTER S WITH CEDILLA"));
        QCOMPARE(toldBy(window.key(2)).name,
                 QStringLiteral("\u015E  U+015E LATIN CAPITAL LETTER S WITH CEDILLA"));

        // Several characters, one beyond U+FFFF; key 2 loses its text.
        keypad.LoadLangFile(
            write(QStringLiteral("other.txt"), "x\r\n\xC2\xAB\xC2\xA0\xF0\x9D\x84\x9E\r\n"), false);
        told = toldBy(window.key(1));
        // One line for each character, not for each UTF-16 unit: the clef is a surrogate pair in
        // the caption, yet must give a single line with U+1D11E.
        QCOMPARE(told.name, QStringLiteral("\u00AB  U+00AB LEFT-POINTING DOUBLE ANGLE QUOTATION "
                                           "MARK\n\u00A0  U+00A0 NO-BREAK SPACE\n\U0001D11E  "
                                           "U+1D11E MUSICAL SYMBOL G CLEF"));
        QCOMPARE(told.toolTip, QStringLiteral("Ctrl + 1\n") + told.name);
        told = toldBy(window.key(2));
        QCOMPARE(told.name, QString());
        // The hotkey line goes too: a key without text has no tooltip at all, not a bare "Ctrl +
        // 2".
        QCOMPARE(told.toolTip, QString());

        // A failed load leaves the names with the keys they describe.
        int boxes = 0;
        QTimer user; // closes the message box, from its own event loop
        // The failing load returns only once its box is closed, so the timer has to be running
        // before the call. The counter is declared ahead of the timer and outlives the lambda that
        // refers to it.
        connect(&user, &QTimer::timeout, [&] {
            // Only visible boxes count, so one already closed but not yet deleted is not counted
            // again at the next tick.
            for (QWidget* box : QApplication::topLevelWidgets())
                if (qobject_cast<gd::qt::MessageBox*>(box) && box->isVisible()) {
                    ++boxes;
                    box->close();
                }
        });
        user.start(10);
        // A lone E7 is ç in Latin-1 but no valid UTF-8, so the load must fail.
        keypad.LoadLangFile(write(QStringLiteral("latin1.txt"), "x\r\n\xE7\r\n"), false);
        QCOMPARE(boxes, 1);
        // Key 1 still tells of the « from the load before.
        QVERIFY(toldBy(window.key(1)).name.startsWith(QStringLiteral("\u00AB  U+00AB ")));
    }
};

QTEST_MAIN(KeyNamesTest)
#include "key_names_test.moc"
