// harfpad's window under the offscreen platform: its form, captions, tab order, border and the
// hidden staging text; a click puts the key's caption on the clipboard.
#include <QClipboard>
#include <QSignalSpy>
#include <QtTest>

#include "harfpad_form.h"
#include "harfpad_qt_layout.h"
#include "keypad_host.h"
#include "offscreen_desktop.h"

using gd::desktop::KeypadHost;
using gd::qt::KeypadWindow;

// Drives a real window, built from the harfpad layout, through QtTest. The early tests read
// properties of a window that is never shown, while the focus, visibility and click tests show it
// first and wait where they depend on the window system. The last test adds a desktop and a host,
// so a mouse click travels from the key through the window's signal into the host's session, then
// to the staging text and the clipboard.
class HarfpadWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // QtTest calls init before and cleanup after each test function, and each data row, so focus,
    // staging text and connections on the window never carry over.
    void init() { window_ = std::make_unique<KeypadWindow>(gd::harfpad::qtLayout()); }
    void cleanup() { window_.reset(); }

    void captionAndSize() {
        QCOMPARE(window_->windowTitle(), QStringLiteral("TR"));
        QCOMPARE(window_->size(), QSize(106, 241));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(window_->minimumSize(), window_->maximumSize());
    }

    void minimiseButNoMaximise() {
        const auto flags = window_->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::MSWindowsFixedSizeDialogHint);
    }

    void keyCaptions_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("caption");
        const char16_t* letters[] = {u"ç", u"Ç", u"ğ", u"Ğ", u"ı", u"İ",
                                     u"ö", u"Ö", u"ü", u"Ü", u"ş", u"Ş"};
        // Keys count from 1 but the array from 0, so Button4 takes letters[3], the capital Ğ. Each
        // row runs keyCaptions once, under the button's name.
        for (int n = 1; n <= 12; ++n)
            QTest::addRow("Button%d", n) << n << QString::fromUtf16(letters[n - 1]);
    }

    void keyCaptions() {
        QFETCH(int, number);
        QFETCH(QString, caption);
        QPushButton* key = window_->findChild<QPushButton*>(QStringLiteral("Button%1").arg(number));
        QVERIFY(key);
        // The object name and the number must lead to the same button, not merely to two with
        // equal captions.
        QCOMPARE(key, window_->key(number));
        QCOMPARE(key->text(), caption);
    }

    void keysInTwoColumnsInsideTheWindow() {
        QCOMPARE(window_->keyCount(), 12);
        for (int n = 1; n <= 12; ++n) {
            const QRect bounds = window_->key(n)->geometry();
            QVERIFY2(window_->rect().contains(bounds), qPrintable(QStringLiteral("key %1").arg(n)));
            // Odd keys stand in the left column and even ones in the right. Key 12 gives 11 % 2 =
            // 1, so x is 56.
            QCOMPARE(bounds.x(), (n - 1) % 2 == 0 ? 0 : 56);
            // The integer division comes first and gives the row: keys 5 and 6 both yield 2, so y
            // is 80, and key 12 yields row 5 at y 200.
            QCOMPARE(bounds.y(), (n - 1) / 2 * 40);
        }
    }

    void keyLettersAreLargeAndFit() {
        for (int n = 1; n <= 12; ++n) {
            const QPushButton* key = window_->key(n);
            // The size is measured against the application's font, so the check holds whatever
            // default the platform supplies.
            QVERIFY(key->font().pointSizeF() >= 1.3 * QApplication::font().pointSizeF());
            const QFontMetrics metrics(key->font());
            QVERIFY(metrics.height() < key->height());
            QVERIFY(metrics.horizontalAdvance(key->text()) < key->width());
        }
    }

    void tabGoesThroughTheKeysInOrderAndNeverToTheStagingText() {
        window_->show();
        // Without an active window QApplication::focusWidget() is null, and the key presses below
        // would have no target.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        window_->key(1)->setFocus();
        // Thirteen steps from key 1 go past the end: step 11 expects key 12, step 12 wraps to key
        // 1 and step 13 reaches key 2. A stop at any other widget breaks the sequence.
        for (int step = 1; step <= 13; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const int expected = step % 12 + 1;
            QCOMPARE(QApplication::focusWidget(), window_->key(expected));
        }
    }

    void stagingTextIsHiddenAndTakesNoFocus() {
        QLineEdit* staging = window_->staging();
        QCOMPARE(staging->objectName(), QStringLiteral("Edit1"));
        QCOMPARE(staging->text(), QStringLiteral("Edit1"));
        QCOMPARE(staging->focusPolicy(), Qt::NoFocus);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QVERIFY(!staging->isVisible());
        // Besides being hidden, the field lies wholly outside the window's area, so it overlaps no
        // key.
        QVERIFY(!window_->rect().intersects(staging->geometry()));
    }

    void clickedKeyEmitsItsNumber() {
        window_->show();
        // The spy records only what is emitted after it is made, so it has to exist before the
        // click.
        QSignalSpy clicked(window_.get(), &KeypadWindow::keyClicked);
        QTest::mouseClick(window_->key(7), Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 7);
    }

    void clickDeliversTheCaptionThroughTheHiddenStagingText() {
        // The desktop is declared before the host that is given it, so it is destroyed after the
        // host.
        gd::qt::OffscreenDesktop desktop({"harfpad", gd::harfpad::hotkeyTable()}, false);
        KeypadHost host(*window_, *window_->staging(), *window_, gd::harfpad::hotkeyTable(),
                        desktop, {QStringLiteral("GLYPHDECK"), QIcon(), false});
        connect(window_.get(), &KeypadWindow::keyClicked, [&](int n) { host.session().click(n); });
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // Each caption differs from the one before (ş, Ş, ı), so text left over from the previous
        // click can't pass the checks.
        for (int n : {11, 12, 5}) {
            QTest::mouseClick(window_->key(n), Qt::LeftButton);
            // Delivery may need the event loop, so this keeps processing events until the session
            // is idle. The clipboard and staging text are compared only after that.
            QTRY_VERIFY(host.session().delivery().idle());
            QCOMPARE(QGuiApplication::clipboard()->text(), window_->key(n)->text());
            QCOMPARE(window_->staging()->text(), window_->key(n)->text());
            QVERIFY(!window_->staging()->isVisible());
        }
    }

  private:
    std::unique_ptr<KeypadWindow> window_;
};

QTEST_MAIN(HarfpadWindowTest)
#include "harfpad_window_test.moc"
