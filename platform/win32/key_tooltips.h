#pragma once
// The keys' tooltips: one tooltip control of the keypad window with a tool for each key. It shows
// also while the keypad is not the active window (the user hovers over it while working
// elsewhere), several lines, and ampersands as they are.
#include <string>

#include "screen_scale.h"
#include "win32_api.h"

namespace gd::win32 {

class KeyToolTips {
  public:
    KeyToolTips(HWND keypad, HINSTANCE instance, const ScreenScale& scale);
    ~KeyToolTips();
    KeyToolTips(const KeyToolTips&) = delete;
    KeyToolTips& operator=(const KeyToolTips&) = delete;

    void add(HWND key);
    // UTF-8, lines separated by \n; an empty text shows no tooltip.
    void setText(HWND key, const std::string& text);
    HWND hwnd() const { return toolTip_; }

  private:
    HWND keypad_;
    HWND toolTip_;
};

} // namespace gd::win32
