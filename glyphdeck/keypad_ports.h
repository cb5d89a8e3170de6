#pragma once
// What the keypad's program logic needs of its front end: the window and the dialogs.
#include <optional>
#include <string>

#include "key_layout.h"

namespace gd::glyphdeck {

class KeypadView {
  public:
    virtual ~KeypadView() = default;
    // Keys are numbered 1-16 in reading order.
    virtual std::u16string keyCaption(int key) const = 0;
    virtual void setKeyCaption(int key, const std::u16string& caption) = 0;
    virtual void setKeyVisible(int key, bool visible) = 0;
    virtual KeypadHeight height() const = 0;
    virtual void setHeight(KeypadHeight height) = 0;
    // Takes the menu bar off the window for the rest of the run; its shortcuts stop acting.
    virtual void detachMenu() = 0;
    // Closes the window, which ends the program.
    virtual void close() = 0;
};

struct ScreenPoint {
    int x, y;
};

struct FileFilter {
    const char* description; // "UTF8 Text Files"
    const char* pattern;     // "*.txt"
};

// All dialogs are modal and show no icon; the program's events are still served while one is up.
class KeypadDialogs {
  public:
    virtual ~KeypadDialogs() = default;
    // A message box with one OK button and the given caption.
    virtual void showMessageBox(const std::u16string& text, const std::u16string& caption) = 0;
    // A message box with one OK button and the application title as caption.
    virtual void showMessage(const std::u16string& text) = 0;
    // The same, centred on the screen; a carriage return starts a new line.
    virtual void showMessageDialog(const std::u16string& text) = 0;
    // A question with Yes and No, the application title as caption, its top-left corner at the
    // given screen position. True only for Yes.
    virtual bool askYesNoAt(const std::u16string& text, ScreenPoint topLeft) = 0;
    // The open dialog with one filter; the chosen file's full path, nothing when cancelled.
    virtual std::optional<std::u16string> chooseFileToOpen(const FileFilter& filter) = 0;
};

} // namespace gd::glyphdeck
