#include "glyphdeck_window.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

#include "desktop_names.h"
#include "key_description.h"

namespace gd::x11 {
namespace {

using namespace glyphdeck;

constexpr int kKeyPointSize = 13; // big enough to tell ı from i at a glance
constexpr int kSmallestKeyPointSize = 6;
constexpr int kMenuPointSize = 9;

QRect toQRect(const Rect& r) {
    return {r.left, r.top, r.width, r.height};
}

// The largest point size, up to the usual one, at which the caption fits on the key's face.
void fitCaptionFont(QPushButton& key) {
    QFont font = key.font();
    QStyleOptionButton option;
    option.initFrom(&key);
    const QRect face = key.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &key);
    for (int size = kKeyPointSize; size >= kSmallestKeyPointSize; --size) {
        font.setPointSize(size);
        if (QFontMetrics(font).horizontalAdvance(key.text()) <= face.width())
            break;
    }
    key.setFont(font);
}

} // namespace

QString keyFaceText(const QString& caption) {
    QString face = caption;
    return face.replace(QLatin1Char('&'), QLatin1String("&&"));
}

GlyphdeckWindow::GlyphdeckWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      menuBar_(new QMenuBar(this)), keyArea_(new QWidget(this)), staging_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    buildMenuBar();

    for (int number = 1; number <= kKeyCount; ++number) {
        const KeyDesign design = keyDesign(number);
        auto* key = new QPushButton(keyArea_);
        key->setObjectName(QString::fromLatin1(design.name));
        key->setGeometry(toQRect(design.bounds));
        key->setAutoDefault(false);
        fitCaptionFont(*key);
        connect(key, &QPushButton::clicked, this, [this, number] { emit keyClicked(number); });
        if (number > 1)
            setTabOrder(keys_[number - 2], key);
        keys_[number - 1] = key;
    }

    staging_->setObjectName(QStringLiteral("Edit1"));
    staging_->setGeometry(toQRect(kStagingEdit));
    staging_->setFocusPolicy(Qt::NoFocus);
    staging_->hide();
    fitToRows();
}

void GlyphdeckWindow::buildMenuBar() {
    menuBar_->setObjectName(QStringLiteral("TntMainMenu1"));
    // A global menu elsewhere on the desktop would leave the keypad without its menu.
    menuBar_->setNativeMenuBar(false);
    // The designed window is narrow: tight items keep all three menus on the bar.
    QFont font = menuBar_->font();
    font.setPointSize(kMenuPointSize);
    menuBar_->setFont(font);
    menuBar_->setStyleSheet(
        QStringLiteral("QMenuBar { spacing: 0px; } QMenuBar::item { padding: 2px 4px; }"));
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
            actions_[command] = action;
        }
    }
}

void GlyphdeckWindow::fitToRows() {
    const int top = menuAttached_ ? menuBar_->sizeHint().height() : 0;
    const int width = kClientSize.width;
    if (menuAttached_)
        menuBar_->setGeometry(0, 0, width, top);
    keyArea_->setGeometry(0, top, width, keyAreaHeight(kRowCount));
    setFixedSize(width, top + keyAreaHeight(rows_));
}

void GlyphdeckWindow::moveToDesignedPosition() {
    QPoint position(kWindowLeft, kWindowTop);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        const QSize outer = frameGeometry().size();
        // std::clamp needs its upper bound at or above the lower one, hence the max. With a screen
        // from 0 to 799 and a window 1000 wide, the bound would be -201; it becomes 0 and the
        // window starts at the left edge.
        position.setX(std::clamp(position.x(), available.left(),
                                 std::max(available.left(), available.right() - outer.width())));
        position.setY(std::clamp(position.y(), available.top(),
                                 std::max(available.top(), available.bottom() - outer.height())));
    }
    move(position);
}

std::u16string GlyphdeckWindow::keyCaption(int key) const {
    return captions_.at(key - 1).toStdU16String();
}

void GlyphdeckWindow::setKeyCaption(int key, const std::u16string& caption) {
    QString text = QString::fromStdU16String(caption);
    QPushButton* button = keys_.at(key - 1);
    button->setText(keyFaceText(text));
    // Screen readers say what the key types, not a lone letter; the hotkey is the description.
    const KeyDescription description =
        describeKey(hotkeyTable(), key, caption, &names_, winKeyName(Desktop::X11));
    button->setToolTip(QString::fromStdString(description.toolTip));
    button->setAccessibleName(QString::fromStdString(description.name));
    button->setAccessibleDescription(QString::fromStdString(description.combination));
    fitCaptionFont(*button);
    captions_[key - 1] = std::move(text);
}

void GlyphdeckWindow::setKeyVisible(int key, bool visible) {
    keys_.at(key - 1)->setVisible(visible);
}

glyphdeck::KeypadHeight GlyphdeckWindow::height() const {
    return {frameGeometry().height(), rows_};
}

void GlyphdeckWindow::setHeight(glyphdeck::KeypadHeight height) {
    // The outer height is the Windows window's; here the client area fits menu bar and rows.
    rows_ = std::clamp(height.rows, 1, kRowCount);
    fitToRows();
}

void GlyphdeckWindow::detachMenu() {
    menuAttached_ = false;
    menuBar_->hide();
    // The shortcuts go along with the bar, but the actions stay in the map, so menuAction still
    // finds them.
    for (auto& [command, action] : actions_)
        action->setShortcut(QKeySequence());
    fitToRows();
}

void GlyphdeckWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Asked after the base handler has run, so a refused close is not announced.
    if (event->isAccepted())
        emit closed();
}

} // namespace gd::x11
