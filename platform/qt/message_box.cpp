#include "message_box.h"

#include <QClipboard>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace gd::qt {
namespace {

constexpr int kCaptionButtonsWidth = 100; // the window manager's buttons beside the caption
constexpr int kFrameAllowance = 64;       // the window manager's frame around the box
constexpr int kComfortableLineChars = 80; // longer lines wrap even when the screen is wider

int widest(const QFontMetrics& metrics, const QStringList& pieces) {
    int width = 0;
    for (const QString& piece : pieces)
        width = std::max(width, metrics.horizontalAdvance(piece));
    return width;
}

} // namespace

MessageBox::MessageBox(const QString& caption, const QString& text,
                       QDialogButtonBox::StandardButtons buttons,
                       QDialogButtonBox::StandardButton defaultButton)
    : QDialog(nullptr), label_(new QLabel(text, this)),
      buttons_(new QDialogButtonBox(buttons, this)),
      escape_(buttons.testFlag(QDialogButtonBox::No) ? QDialogButtonBox::No : defaultButton),
      answer_(escape_) {
    setWindowTitle(caption);
    label_->setObjectName(QStringLiteral("message"));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Not selectable: a selectable label lays its text out as a rich-text document, three times
    // over before the first frame, which costs glyphdeck's start-up box a tenth of its start.
    // Ctrl+C copies the whole text instead, as on Windows.
    buttons_->setCenterButtons(true);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(label_);
    layout->addWidget(buttons_);

    connect(buttons_, &QDialogButtonBox::clicked, this, [this](QAbstractButton* button) {
        answer_ = buttons_->standardButton(button);
        accept();
    });
    if (QPushButton* chosen = buttons_->button(defaultButton)) {
        chosen->setDefault(true);
        chosen->setFocus();
    }
}

QString MessageBox::text() const {
    return label_->text();
}

void MessageBox::fitToScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    const QMargins margins = layout()->contentsMargins();
    const int spacing = std::max(0, layout()->spacing());
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QFontMetrics metrics(label_->font());

    const int widestLabel =
        available.width() - kFrameAllowance - margins.left() - margins.right() - scrollBar;
    const int tallestLabel = available.height() - kFrameAllowance - margins.top() -
                             margins.bottom() - spacing - buttons_->sizeHint().height();

    const QString text = label_->text();
    const int lines = widest(metrics, text.split(QLatin1Char('\n')));
    const int words = widest(metrics, text.simplified().split(QLatin1Char(' ')));
    const int caption =
        QFontMetrics(font()).horizontalAdvance(windowTitle()) + kCaptionButtonsWidth;
    const int comfortable = metrics.averageCharWidth() * kComfortableLineChars;

    // As wide as the longest line, but wrapped at a comfortable length; never narrower than
    // the caption or the longest word; never wider than the screen.
    int width =
        std::max({std::min(lines, comfortable), caption, words, buttons_->sizeHint().width()});
    width = std::clamp(width, 1, std::max(1, widestLabel));
    // A word wider than the screen (a long path) scrolls sideways rather than being cut.
    const int labelWidth = std::max(width, words);
    int viewHeight = label_->heightForWidth(labelWidth) + (labelWidth > width ? scrollBar : 0);
    if (labelWidth == width && viewHeight <= tallestLabel && !scroll_) {
        label_->setFixedSize(width, viewHeight);
        adjustSize();
        return;
    }
    int viewWidth = width;
    if (viewHeight > tallestLabel) {
        viewHeight = std::max(1, tallestLabel);
        viewWidth += scrollBar;
    }
    scrollLabel();
    label_->setMinimumSize(words, 0);
    label_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    scroll_->setFixedSize(viewWidth, viewHeight);
    adjustSize();
}

// Made only for a text larger than the screen: a scroll area and its bars page in 0.13 MiB of
// Qt's code, which a box that fits does without.
void MessageBox::scrollLabel() {
    if (scroll_)
        return;
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    delete layout()->replaceWidget(label_, scroll_);
    scroll_->setWidget(label_);
}

void MessageBox::present() {
    fitToScreen();
    show();
    raise();
    activateWindow();
}

QDialogButtonBox::StandardButton MessageBox::run() {
    answer_ = escape_;
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    present();
    loop.exec(QEventLoop::DialogExec);
    return answer_;
}

void MessageBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(label_->text());
        return;
    }
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        for (QAbstractButton* button : buttons_->buttons()) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
            if (!mnemonic.isEmpty() && mnemonic[0].key() == Qt::Key(event->key())) {
                button->animateClick();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

} // namespace gd::qt
