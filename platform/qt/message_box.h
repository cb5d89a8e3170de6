#pragma once
// A message box that shows its whole text: long lines wrap, the box grows with the text up to
// the screen and scrolls only past it, in whatever font and scale the desktop uses. It has no
// owner and is not modal, so the keypad's keys and tray icon go on working while it is up; run()
// still waits for the answer, as a Windows message box does.
#include <QDialog>
#include <QDialogButtonBox>

class QLabel;
class QScrollArea;

namespace gd::qt {

class MessageBox final : public QDialog {
    Q_OBJECT

  public:
    MessageBox(const QString& caption, const QString& text,
               QDialogButtonBox::StandardButtons buttons,
               QDialogButtonBox::StandardButton defaultButton);

    // Sizes the box for its text and the screen, and shows it without waiting.
    void present();
    // Shows the box and waits until it is answered; the button chosen (the escape answer when
    // closed otherwise).
    QDialogButtonBox::StandardButton run();

    QString text() const;
    QLabel* label() const { return label_; }
    // Only where the text is larger than the screen; otherwise the label is in the box itself.
    QScrollArea* scrollArea() const { return scroll_; }
    QDialogButtonBox* buttonBox() const { return buttons_; }
    QDialogButtonBox::StandardButton escapeButton() const { return escape_; }

  protected:
    // A button's letter alone answers, as in a Windows message box (Y, N); Ctrl+C copies the
    // text.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void fitToScreen();
    void scrollLabel();

    QLabel* label_;
    QScrollArea* scroll_ = nullptr;
    QDialogButtonBox* buttons_;
    QDialogButtonBox::StandardButton escape_;
    QDialogButtonBox::StandardButton answer_;
};

} // namespace gd::qt
