/*
 * Builds the whole window in its constructor from a KeypadLayout, with one font scale for the
 * client size, the keys and their captions. After that it only reports clicks, through keyClicked,
 * and the key's number there is its place in the layout, counted from 1.
 */
#include "keypad_window.h"

#include "desktop_font.h"

namespace gd::qt {

KeypadWindow::KeypadWindow(const KeypadLayout& layout, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      staging_(new QLineEdit(this)) {
    setWindowTitle(layout.caption);
    // A larger desktop font makes the whole keypad larger, its grid in proportion.
    const double scale = desktopFontScale();
    setFixedSize(scaledQRect(QRect(QPoint(0, 0), layout.clientSize), scale).size());

    for (const auto& key : layout.keys) {
        auto* button = new QPushButton(key.caption, this);
        button->setObjectName(key.name);
        button->setGeometry(scaledQRect(key.bounds, scale));
        descriptions_.set(button, key.describe);
        QFont font = button->font();
        font.setPointSize(scaled(layout.keyPointSize, scale));
        button->setFont(font);
        // The button is not in keys_ yet, so the first one finds size 0 and becomes number 1. The
        // lambda keeps its own copy.
        const int number = static_cast<int>(keys_.size()) + 1;
        connect(button, &QPushButton::clicked, this, [this, number] { emit keyClicked(number); });
        if (!keys_.empty())
            setTabOrder(keys_.back(), button);
        // Added last, so that keys_.back() above is still the previous key when the tab order is
        // set.
        keys_.push_back(button);
    }

    staging_->setObjectName(QStringLiteral("Edit1"));
    staging_->setGeometry(layout.stagingBounds);
    staging_->setText(layout.stagingText);
    staging_->setFocusPolicy(Qt::NoFocus);
    staging_->hide();
}

} // namespace gd::qt
