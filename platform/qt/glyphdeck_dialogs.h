#pragma once
// glyphdeck's dialogs on Qt: message boxes without icon, the Yes/No question at a screen
// position, and the open dialog. The boxes have no owner and leave the keypad usable, as on
// Windows; the open dialog is modal.
#include <QString>
#include <QStringList>

#include "keypad_ports.h"

namespace gd::qt {

class GlyphdeckDialogs final : public glyphdeck::KeypadDialogs {
  public:
    // extraFolders: offered beside the usual places in the open dialog (the shipped language
    // files).
    GlyphdeckDialogs(QString applicationTitle, QStringList extraFolders);

    void showMessageBox(const std::u16string& text, const std::u16string& caption) override;
    void showMessage(const std::u16string& text) override;
    void showMessageDialog(const std::u16string& text) override;
    bool askYesNoAt(const std::u16string& text, glyphdeck::ScreenPoint topLeft) override;
    std::optional<std::u16string> chooseFileToOpen(const glyphdeck::FileFilter& filter) override;

  private:
    QString title_;
    QStringList extraFolders_;
};

// A carriage return alone or with a line feed starts a new line, as in Windows message boxes.
QString dialogText(const std::u16string& text);

// "UTF8 Text Files (*.txt)"
QString qtFileFilter(const glyphdeck::FileFilter& filter);

} // namespace gd::qt
