// glyphdeck's Qt window and dialogs, driven through its program logic: loads, the menu and its
// shortcuts, Hide Menu Bar, the hotkey list and the message boxes.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "hotkeys.h"

#include "dialog_watchdog.h"
#include "glyphdeck_dialogs.h"
#include "glyphdeck_keypad.h"
#include "glyphdeck_window.h"
#include "menu_texts.h"
#include "message_box.h"

using namespace gd;
using namespace gd::glyphdeck;
using gd::qt::GlyphdeckDialogs;
using gd::qt::GlyphdeckWindow;
using gd::qt::MessageBox;
using Answer = QDialogButtonBox::StandardButton;

// menuShortcutsActWhileTheMenuIsAttached() reads the command back out of the spy's QVariant with
// value<MenuCommand>(), so the type is declared to the meta-object system. The macro has to stand
// at global scope, hence before the namespace.
Q_DECLARE_METATYPE(gd::glyphdeck::MenuCommand)

namespace {

const QString kTitle = QString::fromLatin1(kApplicationTitle);

// What the box draws that does not show: empty when its whole text can be seen, in place or by
// scrolling, and the box itself lies on the screen.
QString hiddenText(const MessageBox& box) {
    const QLabel* label = box.label();
    const QScrollArea* scroll = box.scrollArea();
    // Without a scroll area the label is the view: it must hold all of its text.
    const QWidget* viewport = scroll ? scroll->viewport() : label;
    const QFontMetrics metrics(label->font());
    QStringList faults;
    if (label->heightForWidth(label->width()) > label->height())
        faults << QStringLiteral("wrapped text needs %1 px, label is %2 px high")
                      .arg(label->heightForWidth(label->width()))
                      .arg(label->height());
    // A single word wider than the label would be cut off at the side although the height fits, so
    // each piece between white space is measured by itself.
    for (const QString& word : label->text().split(QRegularExpression(QStringLiteral("\\s+"))))
        if (metrics.horizontalAdvance(word) > label->width())
            faults << QStringLiteral("\"%1\" is wider than the label").arg(word);
    // Without a scroll area viewport is the label itself, so the first comparison is false and
    // scroll, null then, is not dereferenced. The width check below relies on the same.
    if (label->height() > viewport->height() && !scroll->verticalScrollBar()->isVisible())
        faults << QStringLiteral("%1 px of text in a %2 px view without a scroll bar")
                      .arg(label->height())
                      .arg(viewport->height());
    if (label->width() > viewport->width() && !scroll->horizontalScrollBar()->isVisible())
        faults << QStringLiteral("%1 px wide text in a %2 px view without a scroll bar")
                      .arg(label->width())
                      .arg(viewport->width());
    // The rectangle starts at the label's corner but has the view's size: of a text larger than
    // its view, only the part in view has to lie inside the box.
    if (!box.rect().contains(QRect(label->mapTo(&box, QPoint(0, 0)), viewport->size())))
        faults << QStringLiteral("the text's view lies outside the box");
    // frameGeometry() counts the title bar and borders too, and availableGeometry() leaves out
    // what panels reserve.
    if (!box.screen()->availableGeometry().contains(box.frameGeometry()))
        faults << QStringLiteral("the box (%1x%2) does not fit on the screen")
                      .arg(box.frameGeometry().width())
                      .arg(box.frameGeometry().height());
    for (const QAbstractButton* button : box.buttonBox()->buttons())
        if (!box.rect().contains(QRect(button->mapTo(&box, QPoint(0, 0)), button->size())))
            faults << QStringLiteral("button %1 lies outside the box").arg(button->text());
    return faults.join(QStringLiteral("; "));
}

// A copy of what a box showed, taken while it was up, since the box is answered before the test
// can look at it. User::look() fills it by position, so the order of the fields matters.
struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;
    QString defaultButton;
    QPoint position;
    QString hidden; // what of the text does not show
    bool modal = false;
    bool scrolls = false; // the text is in a scroll area
};

// Stands in for the user in front of the dialogs, from the event loops that they run: records
// each message box and closes it with the next answer (OK when none is left), and hands an open
// dialog to onFileDialog. Each dialog is answered once; one that stays up is the watchdog's.
class User : public QObject {
  public:
    // Make one before the call that opens a dialog: that call returns only when the dialog is
    // closed, and it is this timer, fired from the dialog's event loop, that closes it.
    explicit User(QList<Answer> answers = {}) : answers_(std::move(answers)) {
        connect(&poll_, &QTimer::timeout, this, &User::look);
        poll_.start(10);
    }
    QList<SeenBox> boxes;
    // Unless a test sets its own, the open dialog is cancelled.
    std::function<void(QFileDialog&)> onFileDialog = [](QFileDialog& d) { d.reject(); };

  private:
    // Passes over the dialog already handled, which may stay visible for a moment after its
    // answer. handled_ is a QPointer and turns null when that dialog is destroyed, so a later
    // dialog at the same address is not mistaken for it.
    QWidget* openDialog() const {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget != handled_ &&
                (qobject_cast<MessageBox*>(widget) || qobject_cast<QFileDialog*>(widget)))
                return widget;
        return nullptr;
    }
    void look() {
        QWidget* dialog = openDialog();
        if (!dialog)
            return;
        // Marked before it is answered, because the answer may run an event loop of its own, as
        // the handler in openLangFileLoadsTheChosenFile() does, and no later poll may take the
        // same dialog up again.
        handled_ = dialog;
        if (auto* open = qobject_cast<QFileDialog*>(dialog)) {
            onFileDialog(*open);
            return;
        }
        auto* box = qobject_cast<MessageBox*>(dialog);
        // File dialogs return above, so they use up no answer: the list runs over the message
        // boxes alone.
        const Answer answer = answers_.isEmpty() ? QDialogButtonBox::Ok : answers_.takeFirst();
        // Must be read before the click below: hiddenText() asks for the visibility of scroll bars
        // and the place on the screen, which mean something only while the box is up.
        SeenBox seen{box->windowTitle(),
                     box->text(),
                     {},
                     {},
                     box->pos(),
                     hiddenText(*box),
                     box->isModal() || QApplication::activeModalWidget() != nullptr,
                     box->scrollArea() != nullptr};
        for (QAbstractButton* button : box->buttonBox()->buttons()) {
            // Drops the mark of the access key, so that "&Yes" and "Yes" are recorded alike.
            const QString text = QString(button->text()).remove(QLatin1Char('&'));
            seen.buttons << text;
            // isDefault() belongs to QPushButton, which the standard buttons of a button box are.
            if (static_cast<QPushButton*>(button)->isDefault())
                seen.defaultButton = text;
        }
        boxes << seen;
        // button() gives null where the box has no such button.
        if (QAbstractButton* chosen = box->buttonBox()->button(answer))
            chosen->click();
        else
            box->reject(); // the test will see the buttons it did not expect
    }

    QList<Answer> answers_;
    QTimer poll_;
    QPointer<QWidget> handled_;
};

// Types a name into the open dialog's name field and presses Open, as a person does. Typed text
// lands in the field wherever the focus is; QFileDialog::selectFile() leaves the field as it is
// while the field has the focus, so answering with it depends on when the dialog got the focus.
void openNamed(QFileDialog& open, const QString& name) {
    // These object names are the ones Qt's own widget file dialog gives to its parts. Either
    // lookup can come back null, which is reported below.
    auto* field = open.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = open.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* openButton = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (!field || !openButton) {
        // qFail() records the failure but does not leave this function, and the program still
        // waits in the dialog, so the dialog is rejected to let the test go on.
        QTest::qFail("the open dialog has no name field or no Open button", __FILE__, __LINE__);
        open.reject();
        return;
    }
    field->setText(name);
    // click() does nothing on a disabled button. Without this check the dialog would stay up until
    // the watchdog closed it, and the failure would not tell which name was at fault.
    if (!openButton->isEnabled()) {
        QTest::qFail(qPrintable(QStringLiteral("Open is disabled for %1").arg(name)), __FILE__,
                     __LINE__);
        open.reject();
        return;
    }
    openButton->click();
}

// One entry per key in order, its caption or a dot where it is hidden: with only the first two
// keys labelled a and b, "ab" and fourteen dots. isVisibleTo() asks whether the key would show if
// the window did, so the window need not be shown.
QString visibleKeys(const GlyphdeckWindow& window) {
    QString keys;
    for (int n = 1; n <= kKeyCount; ++n)
        keys += window.key(n)->isVisibleTo(&window)
                    ? QString::fromStdU16String(window.keyCaption(n))
                    : QStringLiteral(".");
    return keys;
}

// The box around the pixels of a button's face that differ from its background.
QRect ink(QPushButton& button) {
    const QImage image = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Taken from the middle column near the top edge, where the face is expected to be inside the
    // border and above the caption.
    const QRgb background = image.pixel(image.width() / 2, 3);
    QRect box;
    // The outer 4 pixels on each side are left out, so the button's border does not count as ink.
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x)
            if (qGray(image.pixel(x, y)) + 60 < qGray(background))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Refuses every combination, as when another program holds them all.
class RefusingRegistrar final : public HotkeyRegistrar {
  public:
    // The reason given here comes back in the hotkey list as "(not available: ...)", which makes
    // that box's lines longer.
    HotkeyStatus registerHotkey(HotkeyId, HotkeyModifiers, VirtualKey) override {
        return {false, "taken by another program"};
    }
    // Nothing was ever granted, so there is nothing to give back.
    void unregisterHotkey(HotkeyId) override {}
};

} // namespace

// QtTest runs each private slot as a test, in the order declared, with the slot of the same name
// plus _data supplying its rows. The helpers stand in a plain private section so that they are not
// run. Each test builds its own window, and where it needs them the dialogs and the keypad logic,
// then calls the click handlers directly or sends real input.
class GlyphdeckWindowTest : public QObject {
    Q_OBJECT

  private:
    // Name may contain folders, which must exist already. An existing file is overwritten, as when
    // the rows of one test write the same name. The function returns a value, so QVERIFY cannot be
    // used in it and a failed write ends the whole run.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // "x" and then one line per character of keys.
    QString langFile(const QString& name, const QString& keys) {
        // The first line of a language file is its title and not a key, so "x" fills it. A dot
        // becomes an empty line, which leaves that key hidden: "a.c" is written as x, a, an empty
        // line and c.
        QStringList lines{QStringLiteral("x")};
        for (QChar c : keys)
            lines << (c == u'.' ? QString() : QString(c));
        return writeFile(name, lines.join(QStringLiteral("\r\n")).toUtf8());
    }
    // The bar's height depends on style and font, so expected window heights are given as this
    // plus a fixed part.
    int menuHeight(const GlyphdeckWindow& window) const {
        return window.menuBar()->sizeHint().height();
    }

    // Lives as long as the test object, so files of earlier tests are still there in later ones;
    // the tests use different names or overwrite.
    QTemporaryDir dir_;
    std::unique_ptr<gd::test::DialogWatchdog> watchdog_;

  private slots:
    // When this fails QtTest skips the tests, none of which could write its files.
    void initTestCase() { QVERIFY(dir_.isValid()); }
    // Runs before each test function and each data row. A watchdog that has tripped closes every
    // later dialog at once, so one stuck dialog must not carry over into the next test.
    void init() { watchdog_ = std::make_unique<gd::test::DialogWatchdog>(); }
    void cleanup() { watchdog_.reset(); }

    // Every message the program can show, with short and long file names, in the desktop's
    // font and in a large one: each box shows its whole text on the screen (in place, or by
    // scrolling where the text is larger than the screen).
    void everyBoxShowsItsWholeText_data() {
        QTest::addColumn<int>("pointSize");
        // 0 leaves the desktop's font as it is.
        QTest::newRow("desktop font") << 0;
        QTest::newRow("18 pt font") << 18;
    }

    void everyBoxShowsItsWholeText() {
        QFETCH(int, pointSize);
        const QFont desktopFont = QApplication::font();
        if (pointSize > 0) {
            QFont large = desktopFont;
            large.setPointSize(pointSize);
            // Set before the window and boxes are built, so that they are laid out in the large
            // font from the start.
            QApplication::setFont(large);
        }
        // QVERIFY and QCOMPARE return from the function when they fail; the guard puts the font
        // back on those paths too, or the later tests would run in the large one.
        const auto restoreFont = qScopeGuard([&] { QApplication::setFont(desktopFont); });

        const QString spaced = QStringLiteral("a folder with a long name that goes on and on/");
        // 51 characters with the closing slash, so four of them nested give a path of 204
        // characters without one space to wrap at.
        const QString unbroken =
            QStringLiteral("AFolderWithALongNameWithoutAnySpaceInIt_0123456789/");
        const QString deepSpaced = dir_.filePath(spaced.repeated(4));
        const QString deepUnbroken = dir_.filePath(unbroken.repeated(4));
        // The folders have to be there before writeFile() puts files into them; the "missing.txt"
        // loads then fail for the file alone.
        QVERIFY(QDir().mkpath(deepSpaced) && QDir().mkpath(deepUnbroken));
        // The byte F6 is an o with two dots in Latin-1 but cannot occur in UTF-8, so the load
        // fails and its message carries the long path.
        const QString latin1 =
            writeFile(unbroken.repeated(4) + QStringLiteral("latin 1.txt"), "x\r\nK\xF6ln\r\n");
        // A long title line and then sixteen keys, the last of them R&D, which the check of the
        // hotkey list looks for below.
        const QString sixteen = writeFile(
            spaced.repeated(4) + QStringLiteral("sixteen.txt"),
            QStringLiteral("A title line that is longer than any box would be wide by itself, "
                           "%1\r\n\u00E7\r\n\u00C7\r\n\u011F\r\n\u011E\r\n\u0131\r\n"
                           "\u0130\r\n\u00F6\r\n\u00D6\r\n\u015F\r\n\u015E\r\n\u00FC\r\n"
                           "\u00DC\r\n\u00E2\r\n\u00C2\r\n\u20AC\r\nR&D")
                .arg(QStringLiteral("and on. ").repeated(12))
                .toUtf8());

        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {});
        GlyphdeckKeypad keypad(window, dialogs);
        CountingIdSource ids;
        RefusingRegistrar refusing;
        Hotkeys hotkeys(hotkeyTable(), ids, refusing);
        // Registered before the keypad is given the hotkeys, so that it gets a table in which
        // every entry has already been refused.
        hotkeys.registerAll();
        keypad.UseRegisteredHotkeys(hotkeys);

        User user({QDialogButtonBox::Ok, QDialogButtonBox::Ok, QDialogButtonBox::Ok,
                   QDialogButtonBox::Ok, QDialogButtonBox::Ok, QDialogButtonBox::Ok,
                   QDialogButtonBox::Ok, QDialogButtonBox::Ok, QDialogButtonBox::No});
        // Each call from here on returns only after its box has been answered, so the order of the
        // calls is the order of user.boxes.
        keypad.LoadLangFile(u"default.txt", false); // not found, short name
        keypad.LoadLangFile((deepSpaced + QStringLiteral("missing.txt")).toStdU16String(), false);
        keypad.LoadLangFile((deepUnbroken + QStringLiteral("missing.txt")).toStdU16String(), false);
        keypad.LoadLangFile(latin1.toStdU16String(), false);      // not UTF-8
        keypad.LoadLangFile(dir_.path().toStdU16String(), false); // a folder
        keypad.LoadLangFile(sixteen.toStdU16String(), true);      // the content box
        keypad.OpenLangFile1Click(); // cancelled: please select, then not found
        keypad.ListShortcuts1Click();
        keypad.HideMenuBar1Click();
        keypad.GlyphdeckHelp1Click();
        keypad.About1Click();

        QStringList titles;
        int scrolling = 0;
        for (const SeenBox& seen : user.boxes) {
            // The title of the content box is a whole path, so titles are compared by their last
            // 20 characters; right() returns shorter ones such as "error" unchanged.
            titles << seen.title.right(20);
            scrolling += seen.scrolls;
            QVERIFY2(seen.hidden.isEmpty(),
                     qPrintable(seen.title + QStringLiteral(": ") + seen.hidden));
        }
        // Twelve boxes from eleven calls, because the cancelled open dialog leads to two: the
        // request to select a file, then the error for an empty name.
        QCOMPARE(titles, QStringList({QStringLiteral("error"), QStringLiteral("error"),
                                      QStringLiteral("error"), QStringLiteral("error"),
                                      QStringLiteral("error"), sixteen.right(20), kTitle.right(20),
                                      QStringLiteral("error"), QStringLiteral("Hotkeys"),
                                      kTitle.right(20), kTitle.right(20), kTitle.right(20)}));
        // Box 8, counted from 0, is the hotkey list. Odd keys take Ctrl and even keys Ctrl + Shift
        // with the digit of their pair, so the sixteenth key, R&D, is on Ctrl + Shift + 8.
        QVERIFY(user.boxes[8].text.contains(
            QStringLiteral("R&D - Ctrl + Shift + 8 (not available: taken by another program)")));
        // Both ways of showing the text were seen: in place, and scrolled past the screen's size.
        QVERIFY(scrolling > 0);
        // Together the two checks keep the test from passing on one kind of box alone. They hold
        // for each font row by itself.
        QVERIFY(scrolling < user.boxes.size());
    }

    // The keypad stays usable while a box is up, as beside a Windows message box.
    void aBoxLeavesTheKeypadUsable() {
        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {});
        GlyphdeckKeypad keypad(window, dialogs);
        window.show();
        QSignalSpy clicks(&window, &GlyphdeckWindow::keyClicked);
        // Only queued here. It runs once About1Click() has entered the box's event loop, so the
        // click reaches the key while the program is waiting in the box.
        QTimer::singleShot(0, &window, [&] { QTest::mouseClick(window.key(2), Qt::LeftButton); });
        User user;
        keypad.About1Click();
        QCOMPARE(user.boxes.size(), 1);
        QVERIFY(!user.boxes[0].modal);
        QCOMPARE(clicks.count(), 1);
    }

    // The text cannot be selected with the mouse; Ctrl+C copies all of it, as on Windows.
    void ctrlCCopiesTheBoxsText() {
        // A known text first, so that a Ctrl+C that copies nothing is noticed.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // A combining mark, a line break and a character that takes two UTF-16 units: the copy
        // must return all of them unchanged.
        MessageBox box(kTitle, QStringLiteral("Line one\nc\u0327 and \U0001D11E"),
                       QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        // Unlike the keypad's handlers, present() returns while the box is still up, so no User is
        // needed to answer it.
        box.present();
        QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Line one\nc\u0327 and \U0001D11E"));
        QVERIFY(box.isVisible()); // copying does not answer the box
    }

    void designedWindow() {
        GlyphdeckWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("GDC"));
        // The width is four keys of 30 px set 32 px apart: 3 * 32 + 30 = 126. The height is the
        // menu bar's plus 129, 3 px more than the same sum for the rows.
        QCOMPARE(window.size(), QSize(126, menuHeight(window) + 129));
        QCOMPARE(window.minimumSize(), window.maximumSize()); // fixed border
        for (int n = 1; n <= kKeyCount; ++n) {
            QPushButton* key = window.key(n);
            QCOMPARE(key->objectName(), QStringLiteral("TntButton%1").arg(n));
            // Keys run row by row: key 6 has column 5 % 4 = 1 and row 5 / 4 = 1, so it sits at
            // (32, 32).
            QCOMPARE(key->geometry(), QRect(32 * ((n - 1) % 4), 32 * ((n - 1) / 4), 30, 30));
            QVERIFY(key->isVisibleTo(&window));
            // Before any load all sixteen keys show, with nothing on them.
            QCOMPARE(key->text(), QString());
        }
        // The staging widget is part of the window but must neither show nor take the focus by a
        // click or Tab.
        QVERIFY(!window.staging()->isVisibleTo(&window));
        QCOMPARE(window.staging()->focusPolicy(), Qt::NoFocus);

        // Each menu is flattened into one string, its items as text|shortcut, so that one
        // comparison covers names, order and shortcuts. An item without a shortcut ends in the
        // bare bar. PortableText keeps the shortcut names independent of platform and language.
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
            // A menu that found no place on the bar has an empty rectangle.
            const QRect item = window.menuBar()->actionGeometry(menu);
            QVERIFY2(!item.isEmpty() && item.right() < window.width(), qPrintable(menu->text()));
        }
    }

    // At an 18 pt desktop font the keypad grows by 1.8: the grid keeps its proportions, the
    // menu still fits on its bar in the larger font, and each key's face shows its caption.
    void theKeypadGrowsWithALargeDesktopFont() {
        const QFont desktopFont = QApplication::font();
        QFont large = desktopFont;
        large.setPointSize(18);
        // The window takes its scale from the application font when it is built, so the font has
        // to be set first.
        QApplication::setFont(large);
        const auto restoreFont = qScopeGuard([&] { QApplication::setFont(desktopFont); });

        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {});
        GlyphdeckKeypad keypad(window, dialogs);
        keypad.LoadLangFile(langFile(QStringLiteral("big.txt"),
                                     QStringLiteral("\u00E7\u00C7\u011F\u011E\u0131\u0130\u00F6"
                                                    "\u00D6\u015F\u015E\u00FC\u00DC\u00E2\u00C2"
                                                    "\u20ACW"))
                                .toStdU16String(),
                            false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // 226.8 rounds to 227 here, and 232.2 to 232 in the next line.
        QCOMPARE(window.width(), 227);                                  // 126 x 1.8
        QCOMPARE(window.geometry().height(), menuHeight(window) + 232); // 129 x 1.8
        QVERIFY(window.menuBar()->font().pointSize() > 9);
        for (int n = 1; n <= kKeyCount; ++n) {
            QPushButton* key = window.key(n);
            // Both edges of a key are scaled and rounded, and its size is their difference, so
            // that rounding errors do not add up along a row. Key 2 runs from 57.6 to 111.6, that
            // is from 58 to 112, and is 54 px wide.
            const int left = qRound(32 * ((n - 1) % 4) * 1.8),
                      top = qRound(32 * ((n - 1) / 4) * 1.8);
            QCOMPARE(key->geometry(),
                     QRect(left, top, qRound((32 * ((n - 1) % 4) + 30) * 1.8) - left,
                           qRound((32 * ((n - 1) / 4) + 30) * 1.8) - top));
            QVERIFY2(key->font().pointSize() >= 13, qPrintable(key->text()));
            QStyleOptionButton option;
            option.initFrom(key);
            // The part of the button that the style leaves for its label, inside border and
            // padding; the caption has to fit in this and not just in the button.
            const QRect face =
                key->style()->subElementRect(QStyle::SE_PushButtonContents, &option, key);
            QVERIFY(QFontMetrics(key->font()).horizontalAdvance(key->text()) <= face.width());
        }
        for (QAction* menu : window.menuBar()->actions()) {
            const QRect item = window.menuBar()->actionGeometry(menu);
            QVERIFY2(!item.isEmpty() && item.right() < window.width(), qPrintable(menu->text()));
            // A place on the bar is not enough: the item must also be wider than its text in the
            // enlarged font.
            QVERIFY(QFontMetrics(window.menuBar()->font()).horizontalAdvance(menu->text()) <
                    item.width());
        }
    }

    void loadLabelsKeysAndFitsTheRowsInUse_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("rows");
        QTest::newRow("sixteen") << QStringLiteral("abcdefghijklmnop") << 4;
        QTest::newRow("eight") << QStringLiteral("abcdefgh") << 2;
        QTest::newRow("four") << QStringLiteral("abcd") << 1;
        // The second row is empty but still takes up its height, because the third row below it is
        // in use.
        QTest::newRow("gap row") << QStringLiteral("abcd....ijkl") << 3;
        // A row counts by its first key: key 5 is empty, so the window is cut to one row, although
        // f, g and h are still marked visible below its edge.
        QTest::newRow("row without its first key") << QStringLiteral("abcd.fgh") << 1;
    }

    void loadLabelsKeysAndFitsTheRowsInUse() {
        QFETCH(QString, keys);
        QFETCH(int, rows);
        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {});
        GlyphdeckKeypad keypad(window, dialogs);
        keypad.LoadLangFile(langFile(QStringLiteral("keys.txt"), keys).toStdU16String(), false);
        // The input is padded with dots to sixteen, the form visibleKeys() returns, so keys past
        // the end of the file must be hidden.
        QCOMPARE(visibleKeys(window), keys.leftJustified(kKeyCount, QLatin1Char('.')));
        QCOMPARE(window.rowsInUse(), rows);
        // Each row not in use takes 32 px off: with three rows 129 becomes 97, with one row 33.
        QCOMPARE(window.size(), QSize(126, menuHeight(window) + 129 - 32 * (4 - rows)));
    }

    void aFailedLoadSaysWhyAndKeepsTheKeys() {
        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {});
        GlyphdeckKeypad keypad(window, dialogs);
        // A good load comes first, so that there are keys and a window size (two rows) that the
        // failed one could spoil.
        keypad.LoadLangFile(
            langFile(QStringLiteral("good.txt"), QStringLiteral("abcde")).toStdU16String(), false);
        const QSize size = window.size();
        // x, CR, LF and K take offsets 0 to 3, so the bad byte is at 4, the offset the message
        // must name.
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
        QCOMPARE(visibleKeys(window), QStringLiteral("abcde..........."));
        QCOMPARE(window.size(), size);
    }

    void startUpContentBoxIsTitledByTheFile() {
        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {});
        GlyphdeckKeypad keypad(window, dialogs);
        // C3 A7 and C3 87 are the UTF-8 forms of the small and the capital c with cedilla. The
        // last line has no line end and must count as a key all the same.
        const QString file = writeFile(QStringLiteral("tr.txt"), "TR\r\n\xC3\xA7\r\n\xC3\x87");
        User user;
        // True asks for the box with the file's content; the loads that pass false show a box only
        // when they fail.
        keypad.LoadLangFile(file.toStdU16String(), true);
        QCOMPARE(user.boxes.size(), 1);
        const SeenBox& seen = user.boxes[0];
        QCOMPARE(seen.title, file);
        // The box shows the title line too and has plain line feeds for the file's CR LF pairs;
        // the keys start with the second line.
        QCOMPARE(seen.text, QStringLiteral("TR\n\u00E7\n\u00C7"));
        QCOMPARE(visibleKeys(window), QStringLiteral("\u00E7\u00C7.............."));
    }

    void anAmpersandMarksTheAccessKeyAndTheKeyTypesItsCaption() {
        GlyphdeckWindow window;
        QSignalSpy clicks(&window, &GlyphdeckWindow::keyClicked);
        window.setKeyCaption(3, u"R&D");
        QCOMPARE(window.keyCaption(3), std::u16string(u"R&D"));
        // Sent straight to the key, so the test needs neither a shown window nor a resting mouse
        // pointer.
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), QPoint(2, 2)); // keys are described then
        QCoreApplication::sendEvent(window.key(3), &hover);
        // The ampersand is described like the other characters, because the key types its whole
        // caption even though its face does not show that sign.
        QCOMPARE(window.key(3)->toolTip(),
                 QStringLiteral("Ctrl + 2\nR  U+0052 LATIN CAPITAL LETTER R\n&  U+0026 AMPERSAND\n"
                                "D  U+0044 LATIN CAPITAL LETTER D"));
        window.key(3)->click();
        QCOMPARE(clicks.count(), 1);
        // The signal carries the number of the key, not its caption.
        QCOMPARE(clicks.at(0).at(0).toInt(), 3);

        // One ampersand vanishes from the face, a doubled one leaves a single sign, and one at the
        // end, with nothing to mark, vanishes as well.
        const QList<QPair<QString, QString>> faces{
            {QStringLiteral("a&b"), QStringLiteral("ab")},
            {QStringLiteral("&&"), QStringLiteral("&")},
            {QStringLiteral("x&&y&z"), QStringLiteral("x&yz")},
            {QStringLiteral("q&"), QStringLiteral("q")},
            {QStringLiteral("plain"), QStringLiteral("plain")},
        };
        for (const auto& [caption, face] : faces)
            QCOMPARE(gd::qt::keyFaceText(caption), face);
    }

    // What the key draws: "i&l" inks the columns of "il" plus an underline, not those of a
    // literal "i&l"; "i&&l" inks those of a literal "i&l".
    void anAmpersandIsDrawnAsOnAWindowsButton() {
        GlyphdeckWindow window;
        const QList<std::u16string> captions{u"i&l", u"il", u"i&&l"};
        for (int n = 1; n <= captions.size(); ++n)
            window.setKeyCaption(n, captions[n - 1]);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // "i&l" drawn as written, where key 4 would be.
        QPushButton literal(QStringLiteral("i&&l"), window.key(4)->parentWidget());
        literal.setGeometry(window.key(4)->geometry());
        literal.setFont(window.key(1)->font());
        literal.show();
        // Ink widths compare only in one font, and setKeyCaption() may choose a smaller one for a
        // caption that does not fit.
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(window.key(n)->font(), literal.font());

        const QRect marked = ink(*window.key(1)), plain = ink(*window.key(2)),
                    doubled = ink(*window.key(3)), written = ink(literal);
        // One pixel is allowed because the underline may reach slightly past the letter.
        QVERIFY2(qAbs(marked.width() - plain.width()) <= 1,
                 qPrintable(QStringLiteral("%1 vs %2").arg(marked.width()).arg(plain.width())));
        // Makes sure that a drawn ampersand widens the ink measurably; otherwise the check above
        // would prove nothing.
        QVERIFY(written.width() > plain.width() + 3);
        // Neither i nor l reaches below the baseline, so lower ink can only be the underline.
        QVERIFY2(marked.bottom() > plain.bottom(), "no underline under the access key");
        QCOMPARE(doubled.width(), written.width());
        // Beyond equal width, the key must match the plain button pixel for pixel.
        QCOMPARE(window.key(3)->grab().toImage(), literal.grab().toImage());
    }

    void aLongCaptionGetsASmallerFontToFit() {
        GlyphdeckWindow window;
        window.setKeyCaption(1, u"a");
        // Five characters, among them a no-break space and an ellipsis, which are too wide for a
        // 30 px key at the size used for a single letter.
        window.setKeyCaption(2, u"\u00AB\u00A0\u00BB \u2026");
        QVERIFY(window.key(2)->font().pointSize() < window.key(1)->font().pointSize());
    }

    void menuShortcutsActWhileTheMenuIsAttached() {
        GlyphdeckWindow window;
        // No GlyphdeckKeypad is made here, so the commands are just recorded and none of them
        // opens a dialog that the test would have to answer.
        QSignalSpy commands(&window, &GlyphdeckWindow::menuCommand);
        window.show();
        // Qt runs a window's shortcuts only while that window is active, so being shown is not
        // enough.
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
        // Taken before the question, to compare with the size after it.
        const QSize size = window.size();
        User user({QDialogButtonBox::No});
        keypad.HideMenuBar1Click();
        QCOMPARE(user.boxes.size(), 1);
        const SeenBox& seen = user.boxes[0];
        QCOMPARE(seen.title, kTitle);
        QCOMPARE(seen.text,
                 QStringLiteral("You will have to restart app to get the menu back. Sure? "));
        QCOMPARE(seen.buttons, QStringList({QStringLiteral("Yes"), QStringLiteral("No")}));
        // With No as the default, a hasty Enter keeps the menu.
        QCOMPARE(seen.defaultButton, QStringLiteral("No"));
        QCOMPARE(seen.position, QPoint(20, 100));
        QVERIFY(window.menuAttached());
        QCOMPARE(window.size(), size);
    }

    void hideMenuBarAnsweredYesTakesTheMenuAndItsShortcutsAway() {
        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {});
        GlyphdeckKeypad keypad(window, dialogs);
        // All sixteen keys are in use, so the window has its full four rows and 129 px remain once
        // the menu bar's height is gone.
        keypad.LoadLangFile(langFile(QStringLiteral("all.txt"), QStringLiteral("abcdefghijklmnop"))
                                .toStdU16String(),
                            false);
        QSignalSpy commands(&window, &GlyphdeckWindow::menuCommand);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        User user({QDialogButtonBox::Yes});
        keypad.HideMenuBar1Click();
        QCOMPARE(user.boxes.size(), 1);
        QVERIFY(!window.menuAttached());
        QVERIFY(!window.menuBar()->isVisible());
        QCOMPARE(window.size(), QSize(126, 129));
        // The keys have to move up into the space the bar leaves.
        QCOMPARE(window.key(1)->mapTo(&window, QPoint(0, 0)), QPoint(0, 0));

        window.activateWindow(); // the box had the focus
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Ctrl+X stands for Exit in the menu, so besides the absence of commands the window must
        // still be visible afterwards.
        for (Qt::Key key : {Qt::Key_O, Qt::Key_X, Qt::Key_L, Qt::Key_H})
            QTest::keyClick(&window, key, Qt::ControlModifier);
        QCOMPARE(commands.count(), 0);
        QVERIFY(window.isVisible());
    }

    void listHotkeysShowsEachKeyWithItsCombination() {
        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {});
        GlyphdeckKeypad keypad(window, dialogs);
        // Key 3 is left empty. It must not be listed, and key 4 must keep its own combination,
        // Ctrl + Shift + 2, instead of moving up.
        keypad.LoadLangFile(
            langFile(QStringLiteral("list.txt"), QStringLiteral("\u00E7\u00C7.\u011E"))
                .toStdU16String(),
            false);
        User user;
        keypad.ListShortcuts1Click();
        QCOMPARE(user.boxes.size(), 1);
        const SeenBox& seen = user.boxes[0];
        QCOMPARE(seen.title, QStringLiteral("Hotkeys"));
        // No hotkeys were handed to this keypad, so the lines carry no note about availability.
        QCOMPARE(seen.text, QStringLiteral("\u00E7 - Ctrl + 1\n\u00C7 - Ctrl + Shift + 1\n"
                                           "\u011E - Ctrl + Shift + 2\n"));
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
        // helpText() separates its lines with carriage returns, where the box has line feeds.
        QCOMPARE(help.text,
                 QString::fromStdString(helpText()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        QCOMPARE(help.buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(about.title, kTitle);
        QVERIFY(about.text.contains(QStringLiteral("Contact Info : support@glyphdeck.org \n\n")));
    }

    // Wherever the dialog's focus is when the name is typed, the file named is the one loaded.
    void openLangFileLoadsTheChosenFile_data() {
        QTest::addColumn<QString>("focused");
        // Object names of parts inside Qt's file dialog, looked up by findChild() below.
        QTest::newRow("focus in the name field") << QStringLiteral("fileNameEdit");
        QTest::newRow("focus in the file list") << QStringLiteral("treeView");
    }

    void openLangFileLoadsTheChosenFile() {
        QFETCH(QString, focused);
        GlyphdeckWindow window;
        GlyphdeckDialogs dialogs(kTitle, {dir_.path()});
        GlyphdeckKeypad keypad(window, dialogs);
        const QString file = langFile(QStringLiteral("chosen.txt"), QStringLiteral("xyz"));
        QString filters;
        bool hadFocus = false;
        User user;
        user.onFileDialog = [&](QFileDialog& open) {
            filters = open.nameFilters().join(QLatin1Char(';'));
            // A widget gets the focus only in an active window, so the dialog is activated and
            // waited for before setFocus().
            open.activateWindow();
            if (QTest::qWaitForWindowActive(&open))
                if (QWidget* widget = open.findChild<QWidget*>(focused)) {
                    widget->setFocus();
                    // Only noted here and checked after the dialog is closed: a failing QVERIFY
                    // would return from this lambda alone and leave the dialog open.
                    hadFocus = widget->hasFocus();
                }
            // The path is absolute, so the folder the dialog happens to show does not matter.
            openNamed(open, file);
        };
        keypad.OpenLangFile1Click();
        QVERIFY2(hadFocus, qPrintable(focused + QStringLiteral(" did not take the focus")));
        QCOMPARE(filters, QStringLiteral("UTF8 Text Files (*.txt)"));
        // A load that succeeds without the content box shows no message at all.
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
        // The cancelled dialog yields an empty name, hence the two spaces in a row.
        QCOMPARE(notFound.text, QStringLiteral("error : file  not found"));
        QCOMPARE(visibleKeys(window), QStringLiteral("ab.............."));
    }
};

// Provides main() with a QApplication, which widgets need. The class is declared in a .cpp file
// with Q_OBJECT, so its generated moc code has to be included after it, as the last line does.
QTEST_MAIN(GlyphdeckWindowTest)
#include "glyphdeck_window_test.moc"
