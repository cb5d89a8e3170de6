#pragma once
// glyphdeck's dialogs on Win32: MessageBoxW boxes without an owner (they run their own message
// loop, so hotkeys and tray clicks are still served), the question placed where it was designed,
// and the common open dialog.
#include "keypad_ports.h"
#include "screen_scale.h"
#include "win32_api.h"

namespace gd::win32 {

class SystemKeypadDialogs final : public glyphdeck::KeypadDialogs {
  public:
    // owner: the window the open dialog belongs to; title: the application title.
    SystemKeypadDialogs(HWND owner, std::u16string applicationTitle, const ScreenScale& scale);

    void showMessageBox(const std::u16string& text, const std::u16string& caption) override;
    void showMessage(const std::u16string& text) override;
    void showMessageDialog(const std::u16string& text) override;
    bool askYesNoAt(const std::u16string& text, glyphdeck::ScreenPoint topLeft) override;
    std::optional<std::u16string> chooseFileToOpen(const glyphdeck::FileFilter& filter) override;

  private:
    HWND owner_;
    std::u16string title_;
    const ScreenScale& scale_;
};

// The texts separate lines with a carriage return alone; the boxes get CR LF.
std::u16string withLineBreaks(const std::u16string& text);

} // namespace gd::win32
