/*
 * Builds the menu bar, the keys and the hidden staging edit in the constructor, then works as a
 * view. Clicks and menu choices go out as signals, while captions, visibility and rows come in
 * through KeypadView calls. rows_ and menuAttached_ decide the window's size: setHeight and
 * detachMenu change them and then call fitToRows. Keys are numbered from 1, but the arrays behind
 * them start at 0.
 */
#include "glyphdeck_window.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

#include "desktop_font.h"
#include "desktop_names.h"
#include "key_description.h"
#include "tight_menu_bar_style.h"

namespace gd::qt {
namespace {

using namespace glyphdeck;

constexpr int kKeyPointSize = 13; // big enough to tell ı from i at a glance
constexpr int kSmallestKeyPointSize = 6;
constexpr int kMenuPointSize = 9;

// The largest point size, up to the usual one, at which the caption fits on the key's face.
void fitCaptionFont(QPushButton& key, double scale) {
    QFont font = key.font();
    QStyleOptionButton option;
    option.initFrom(&key);
    // The contents rectangle comes from the key's current size, so the geometry must be set before
    // the font is fitted.
    const QRect face = key.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &key);
    // Each call starts again from the full size, so a short caption regains what a long one lost.
    // At scale 1 it tries 13, 12 and so on; if even 6 is too wide, the font stays at 6.
    for (int size = scaled(kKeyPointSize, scale); size >= kSmallestKeyPointSize; --size) {
        font.setPointSize(size);
        if (QFontMetrics(font).horizontalAdvance(keyFaceText(key.text())) <= face.width())
            break;
    }
    key.setFont(font);
}

} // namespace

QString keyFaceText(const QString& caption) {
    QString face;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The character after a marker is copied without being tested itself, so "A&&&B" gives
        // "A&B": the second "&" is copied, the third marks the B.
        if (caption[i] == u'&' && ++i == caption.size())
            break;
        face += caption[i];
    }
    return face;
}

GlyphdeckWindow::GlyphdeckWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      scale_(desktopFontScale()), menuBar_(new QMenuBar(this)), keyArea_(new QWidget(this)),
      staging_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    buildMenuBar();

    for (int number = 1; number <= kKeyCount; ++number) {
        const KeyDesign design = keyDesign(number);
        auto* key = new QPushButton(keyArea_);
        key->setObjectName(QString::fromLatin1(design.name));
        key->setGeometry(toQRect(scaled(design.bounds, scale_)));
        key->setAutoDefault(false);
        fitCaptionFont(*key, scale_);
        connect(key, &QPushButton::clicked, this, [this, number] { emit keyClicked(number); });
        // The previous key is at number - 2, because number counts from 1.
        if (number > 1)
            setTabOrder(keys_[number - 2], key);
        keys_[number - 1] = key;
    }

    staging_->setObjectName(QStringLiteral("Edit1"));
    staging_->setGeometry(toQRect(scaled(kStagingEdit, scale_)));
    staging_->setFocusPolicy(Qt::NoFocus);
    staging_->hide();
    // Needs the finished menu bar, whose font and entries decide its height.
    fitToRows();
}

void GlyphdeckWindow::buildMenuBar() {
    menuBar_->setObjectName(QStringLiteral("TntMainMenu1"));
    // A global menu elsewhere on the desktop would leave the keypad without its menu.
    menuBar_->setNativeMenuBar(false);
    auto* style = new TightMenuBarStyle;
    // setStyle does not take ownership; as a child, the style is deleted with the menu bar.
    style->setParent(menuBar_);
    menuBar_->setStyle(style);
    QFont font = menuBar_->font();
    font.setPointSize(scaled(kMenuPointSize, scale_));
    menuBar_->setFont(font);
    for (const MenuDesign& design : kMenus) {
        QMenu* menu = menuBar_->addMenu(QString::fromLatin1(design.caption));
        menu->setObjectName(QString::fromLatin1(design.name));
        for (const MenuItemDesign& item : design.items) {
            QAction* action = menu->addAction(QString::fromLatin1(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            action->setShortcut(QKeySequence(QString::fromStdString(shortcutText(item.shortcut)),
                                             QKeySequence::PortableText));
            const MenuCommand command = item.command;
            connect(action, &QAction::triggered, this,
                    [this, command] { emit menuCommand(command); });
            // detachMenu reaches the shortcuts through this map, so each command should belong to
            // one item: a second would replace the first here.
            actions_[command] = action;
        }
    }
}

void GlyphdeckWindow::fitToRows() {
    const int top = menuAttached_ ? menuBar_->sizeHint().height() : 0;
    const int width = scaled(kClientSize.width, scale_);
    if (menuAttached_)
        menuBar_->setGeometry(0, 0, width, top);
    // The key area keeps its full height whatever rows_ is. With two rows in use, the window's
    // lower edge simply cuts off the rest, and no key has to move.
    keyArea_->setGeometry(0, top, width, scaled(keyAreaHeight(kRowCount), scale_));
    setFixedSize(width, top + scaled(keyAreaHeight(rows_), scale_));
}

void GlyphdeckWindow::moveToDesignedPosition() {
    QPoint position(kWindowLeft, kWindowTop);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        const QSize outer = frameGeometry().size();
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // requires; a window wider than the screen then starts at its left edge. On a screen 800
        // wide from 0, right() is 799, so a frame 300 wide starts at 499 at most.
        position.setX(std::clamp(position.x(), available.left(),
                                 std::max(available.left(), available.right() - outer.width())));
        position.setY(std::clamp(position.y(), available.top(),
                                 std::max(available.top(), available.bottom() - outer.height())));
    }
    move(position);
}

std::u16string GlyphdeckWindow::keyCaption(int key) const {
    // The caption as it was set, with its "&" marks. A number outside 1 to kKeyCount makes at()
    // throw std::out_of_range.
    return captions_.at(key - 1).toStdU16String();
}

void GlyphdeckWindow::setKeyCaption(int key, const std::u16string& caption) {
    QString text = QString::fromStdU16String(caption);
    // This checked access also guards the unchecked captions_[key - 1] at the end.
    QPushButton* button = keys_.at(key - 1);
    // "&" marks the access key and "&&" stands for "&", as on a Windows button; the key still
    // types its caption as written.
    button->setText(text);
    // Screen readers say what the key types, not a lone letter; the hotkey is the description.
    descriptions_.set(button, [key, caption](const CharacterNameSource& names) {
        return describeKey(hotkeyTable(), key, caption, &names, winKeyName(Desktop::X11));
    });
    // Must follow setText, because it measures the button's own text.
    fitCaptionFont(*button, scale_);
    captions_[key - 1] = std::move(text);
}

void GlyphdeckWindow::setKeyVisible(int key, bool visible) {
    keys_.at(key - 1)->setVisible(visible);
}

glyphdeck::KeypadHeight GlyphdeckWindow::height() const {
    // Handing this result back to setHeight restores the rows, the only part it reads.
    return {frameGeometry().height(), rows_};
}

void GlyphdeckWindow::setHeight(glyphdeck::KeypadHeight height) {
    // The outer height is the Windows window's; here the client area fits menu bar and rows.
    rows_ = std::clamp(height.rows, 1, kRowCount);
    fitToRows();
}

void GlyphdeckWindow::detachMenu() {
    // One way: no method brings the bar or its shortcuts back. The actions live on after the bar
    // is hidden, so their shortcuts are cleared one by one.
    menuAttached_ = false;
    menuBar_->hide();
    for (auto& [command, action] : actions_)
        action->setShortcut(QKeySequence());
    fitToRows();
}

void GlyphdeckWindow::closeEvent(QCloseEvent* event) {
    // The base handler runs first, so closed() goes out only for a close that was accepted, and
    // before Qt hides the window.
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

} // namespace gd::qt
