// The X11 front end's own translations, under the offscreen platform: tray clicks, when the
// icon comes and when it carries a menu, delivery timing from the environment, a host that
// stays out of the way without an X server, and what a delivery leaves on the clipboard.
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QtTest>

#include "delivery_settings.h"
#include "fake_session_ports.h"
#include "keypad_host.h"
#include "transient_text.h"
#include "tray_icon.h"
#include "typing_keys.h"
#include "x11_desktop.h"

using namespace gd;
using namespace gd::qt;
using namespace gd::x11;
using gd::desktop::KeypadHost;
using KeyTexts = gd::test::FakeKeys;

class X11FrontEndTest : public QObject {
    Q_OBJECT

  private slots:
    void trayReasonsBecomeMouseMessages_data() {
        // Rows must stream exactly the column's type, so the reasons are cast to int here and back
        // to the enum in the test.
        QTest::addColumn<int>("reason");
        QTest::addColumn<uint>("message");
        QTest::newRow("left click") << int(QSystemTrayIcon::Trigger) << WM_LBUTTONDOWN;
        QTest::newRow("right click") << int(QSystemTrayIcon::Context) << WM_RBUTTONDOWN;
        QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << WM_LBUTTONDBLCLK;
        QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << WM_MBUTTONDOWN;
        // An unknown reason must not pass for a button press, so it becomes a mere mouse move.
        QTest::newRow("unknown") << int(QSystemTrayIcon::Unknown) << WM_MOUSEMOVE;
    }

    void trayReasonsBecomeMouseMessages() {
        QFETCH(int, reason);
        QFETCH(uint, message);
        QCOMPARE(trayMouseMessage(QSystemTrayIcon::ActivationReason(reason)), message);
    }

    // The icon comes on the event loop's next pass, after the window's first frame; one removed
    // before then never comes.
    void theTrayIconComesAfterTheFirstFrame() {
        QWidget window;
        QPixmap image(16, 16);
        image.fill(Qt::darkBlue);
        TrayIcon tray(window, QIcon(image), QStringLiteral("Keypad"));
        tray.add();
        // add() only schedules the icon; QTRY_VERIFY then runs the event loop until it shows.
        // Removal, checked next, takes effect at once.
        QVERIFY(!tray.visible());
        QTRY_VERIFY(tray.visible());
        tray.remove();
        QVERIFY(!tray.visible());

        tray.add();
        tray.remove();
        // Without these 50 ms of event loop the check would prove nothing, because a pending icon
        // could not have come yet anyway.
        QTest::qWait(50);
        QVERIFY(!tray.visible());
    }

    // A StatusNotifier host opens the icon's menu on a right click, so the menu is how the
    // window hides there; on an XEmbed host the right click itself hides it, and a menu would
    // open on top.
    void trayMenuOnlyWhereTheHostKeepsTheRightClick() {
        QPixmap image(16, 16);
        image.fill(Qt::darkBlue);
        for (const auto host : {TrayHost::Embedding, TrayHost::StatusNotifier}) {
            QWidget window;
            window.show();
            // The last argument answers which kind of host there is, so both kinds can be tried
            // without a real tray.
            TrayIcon tray(window, QIcon(image), QStringLiteral("Keypad"), [host] { return host; });
            tray.add();
            QTRY_VERIFY(tray.visible());
            if (host == TrayHost::Embedding) {
                QVERIFY(!tray.menu());
                continue;
            }
            QVERIFY(tray.menu());
            const auto actions = tray.menu()->actions();
            QCOMPARE(actions.size(), 2);
            QCOMPARE(actions[0]->text(), QStringLiteral("Show"));
            QCOMPARE(actions[1]->text(), QStringLiteral("Hide"));
            // Each step is the index of a menu item and the visibility expected after it. Both
            // items are triggered twice in a row, so an entry that toggled the window instead of
            // setting its state would fail on the second.
            const std::pair<int, bool> steps[] = {{1, false}, {1, false}, {0, true}, {0, true}};
            for (const auto& [item, visible] : steps) {
                actions[item]->trigger();
                QCOMPARE(window.isVisible(), visible);
            }
        }
    }

    void trayClicksShowAndHideTheWindow() {
        QWidget window;
        KeypadTrayWindow tray(window);
        // The window starts hidden and keeps its state from step to step. Repeated clicks must
        // change nothing, and a double click is tried both hidden and visible, since it has to
        // leave the window as it is.
        const std::pair<QSystemTrayIcon::ActivationReason, bool> steps[] = {
            {QSystemTrayIcon::Trigger, true},     {QSystemTrayIcon::Context, false},
            {QSystemTrayIcon::Context, false},    {QSystemTrayIcon::DoubleClick, false},
            {QSystemTrayIcon::Trigger, true},     {QSystemTrayIcon::Trigger, true},
            {QSystemTrayIcon::MiddleClick, true}, {QSystemTrayIcon::DoubleClick, true},
        };
        for (const auto& [reason, visible] : steps) {
            // The reason goes through both translations, to a mouse message and from there to the
            // window, as one chain.
            TrayMessage(trayMouseMessage(reason), tray);
            QCOMPARE(window.isVisible(), visible);
        }
    }

    void deliveryTimingFromTheEnvironment_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("modifierWaitMs");
        // Taken from the struct's own default, so the rows stay right if that default changes.
        const int standard = DeliveryTiming{}.modifierReleaseTimeoutMs;
        QTest::newRow("unset") << QByteArray() << standard;
        QTest::newRow("zero") << QByteArray("0") << 0;
        QTest::newRow("some") << QByteArray("250") << 250;
        QTest::newRow("most") << QByteArray("10000") << 10000;
        // The range is 0 to 10000 inclusive; a value past it gives the default and is not cut down
        // to 10000.
        QTest::newRow("too long") << QByteArray("10001") << standard;
        QTest::newRow("negative") << QByteArray("-1") << standard;
        QTest::newRow("with unit") << QByteArray("12ms") << standard;
        QTest::newRow("not a number") << QByteArray("soon") << standard;
        // An empty but non-null array, unlike the null one of "unset": the variable exists here
        // and holds nothing.
        QTest::newRow("empty") << QByteArray("") << standard;
    }

    void deliveryTimingFromTheEnvironment() {
        QFETCH(QByteArray, value);
        QFETCH(int, modifierWaitMs);
        const char* name = "GLYPHDECK_MODIFIER_RELEASE_TIMEOUT_MS";
        // isNull(), not isEmpty(), tells the unset row from the empty one.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
        const DeliveryTiming timing = x11DeliveryTiming();
        // Cleared before the comparisons, because a failed QCOMPARE returns at once and would
        // leave the variable set for the tests that follow.
        qunsetenv(name);
        QCOMPARE(timing.modifierReleaseTimeoutMs, modifierWaitMs);
        QCOMPARE(timing.altTabPaceMs, kX11AltTabPaceMs);
    }

    // Typed directly, each character is one keysym (a surrogate pair too); a text with a
    // character no keystroke types is refused whole.
    void eachCharacterHasTheKeysymThatTypesIt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<uint>>("keysyms"); // empty: refused
        QTest::newRow("ASCII") << QStringLiteral("a~") << QList<uint>{'a', '~'};
        QTest::newRow("Latin-1: its code point")
            << QStringLiteral("ç\u00a0ÿ") << QList<uint>{0xe7, 0xa0, 0xff};
        // Above Latin-1 the keysym is 0x1000000 plus the code point: Ş is U+015E, which gives
        // 0x100015e.
        QTest::newRow("beyond: the Unicode keysym")
            << QStringLiteral("Şİ€") << QList<uint>{0x100015e, 0x1000130, 0x10020ac};
        // The four bytes are U+1D11E, two units in UTF-16, and must give one keysym. The x behind
        // them shows that reading goes on after the second half.
        QTest::newRow("surrogate pair joined")
            << QString::fromUtf8("\xF0\x9D\x84\x9Ex") << QList<uint>{0x101d11e, 'x'};
        // CR and LF each give a Return, so a CR LF pair is typed as two.
        QTest::newRow("tab and line ends")
            << QStringLiteral("\t\r\n") << QList<uint>{0xff09, 0xff0d, 0xff0d};
        QTest::newRow("empty") << QString() << QList<uint>{};
        // The a alone could be typed, but the text is refused as a whole, not typed in part.
        QTest::newRow("control character") << QStringLiteral("a\u0007") << QList<uint>{};
        // U+0085 lies below 0x100, yet the Latin-1 rule must not let it through.
        QTest::newRow("C1 control") << QStringLiteral("\u0085") << QList<uint>{};
        QTest::newRow("lone high surrogate") << QString(QChar(0xd834)) << QList<uint>{};
        QTest::newRow("lone low surrogate") << QString(QChar(0xdd1e)) + "a" << QList<uint>{};
    }

    void eachCharacterHasTheKeysymThatTypesIt() {
        QFETCH(QString, text);
        QFETCH(QList<uint>, keysyms);
        const auto found = keysymsForText(text.toStdU16String());
        // An empty list stands for a refusal, except for the empty text: that one is accepted and
        // gives a result that is present but holds no keysyms.
        if (keysyms.isEmpty() && !text.isEmpty()) {
            QVERIFY(!found);
            return;
        }
        QVERIFY(found);
        QCOMPARE(QList<uint>(found->begin(), found->end()), keysyms);
    }

    void withoutXTheHostHoldsNoHotkeysAndStillDelivers() {
        QWidget window;
        auto* staging = new QLineEdit(&window);
        KeyTexts keys;
        // Texts are indexed from 0 and keys numbered from 1, so this is the text of the click(4)
        // below.
        keys.texts[3] = QStringLiteral("ğ").toStdU16String();
        // The keys and the desktop are declared before the host that is given them, so they
        // outlive it.
        X11Desktop desktop({"harfpad", harfpadHotkeyTable()}, false);
        KeypadHost host(window, *staging, keys, harfpadHotkeyTable(), desktop,
                        {QStringLiteral("GLYPHDECK"), QIcon(), false});
        QVERIFY(!host.onX11());
        host.start();
        // Every hotkey has to say why it is not held, not just the first.
        for (std::size_t i = 0; i < host.hotkeys().table().size(); ++i) {
            QVERIFY(!host.hotkeys().status(i).held);
            QCOMPARE(host.hotkeys().status(i).reason, std::string("no X11 display"));
        }
        host.session().click(4);
        // The delivery may need the event loop to finish, so this runs it until nothing is
        // waiting.
        QTRY_VERIFY(host.session().delivery().idle());
        QCOMPARE(staging->text(), QStringLiteral("ğ"));
        host.stop();
    }

    void eachDeliveryLeavesItsTextMarkedTransientEvenWhenEmpty() {
        QWidget window;
        auto* staging = new QLineEdit(&window);
        KeyTexts keys;
        X11Desktop desktop({"harfpad", harfpadHotkeyTable()}, false);
        KeypadHost host(window, *staging, keys, harfpadHotkeyTable(), desktop,
                        {QStringLiteral("GLYPHDECK"), QIcon(), false});
        // An earlier text, so that the first delivery has something to replace.
        QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
        // The empty text comes between two others: if its delivery were skipped, the ğ of the
        // round before would still be on the clipboard and the comparison would fail.
        for (const QString& text : {QStringLiteral("ğ"), QString(), QStringLiteral("ß&ẞ")}) {
            // Set after the host was built, so the text has to be read anew for each click.
            keys.texts[0] = text.toStdU16String();
            host.session().click(1);
            QTRY_VERIFY(host.session().delivery().idle());
            // Asked for again in each round, since a new copy may replace the object behind an
            // older pointer.
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            QVERIFY(data);
            // An empty text must still be offered as text, not leave the clipboard without a text
            // format.
            QVERIFY(data->hasText());
            QCOMPARE(data->text(), text);
            // The & of the last text has to arrive as it is, neither doubled nor taken for a
            // mnemonic.
            QCOMPARE(data->data(QStringLiteral("text/plain;charset=utf-8")), text.toUtf8());
            // The mark travels in the same clipboard data as the text, so each copy has to bring
            // it along again.
            QCOMPARE(data->data(QString::fromLatin1(kTransientHintFormat)), QByteArray("secret"));
        }
    }
};

QTEST_MAIN(X11FrontEndTest)
#include "x11_front_end_test.moc"
