#pragma once
// glyphdeck's keypad window on Win32: the shared keypad window with sixteen keys on a grid, the
// menu bar with its accelerators, and the program logic's view of it.
#include <memory>

#include "glyphdeck_keypad.h"
#include "keypad_dialogs.h"
#include "keypad_window.h"

namespace gd::win32 {

// The keypad window's class, by which a second launch finds it.
inline constexpr wchar_t kGlyphdeckWindowClass[] = L"GlyphdeckKeypad";

class GlyphdeckWindow final : public KeypadWindow, public glyphdeck::KeypadView {
  public:
    GlyphdeckWindow(HINSTANCE instance, Trace& trace, DeliveryMethod method);
    ~GlyphdeckWindow() override;

    // Creates the window with its menu; loads default.txt before the window shows.
    bool create();

    // KeypadView
    std::u16string keyCaption(int key) const override { return KeypadWindow::keyCaption(key); }
    void setKeyCaption(int key, const std::u16string& caption) override {
        KeypadWindow::setKeyCaption(key, caption);
    }
    void setKeyVisible(int key, bool visible) override {
        KeypadWindow::setKeyVisible(key, visible);
    }
    glyphdeck::KeypadHeight height() const override;
    void setHeight(glyphdeck::KeypadHeight height) override;
    void detachMenu() override;
    void close() override;

  protected:
    void onCreated() override;
    bool onCommand(WORD id) override;
    HACCEL accelerators() const override { return accelerators_; }

  private:
    HMENU menu_ = nullptr;
    HACCEL accelerators_ = nullptr;
    int rows_ = glyphdeck::kRowCount;
    std::unique_ptr<SystemKeypadDialogs> dialogs_;
    std::unique_ptr<glyphdeck::GlyphdeckKeypad> keypad_;
};

} // namespace gd::win32
