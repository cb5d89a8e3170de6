/*
 * Registers key windows as tools of one tooltip control and changes their texts later. The control
 * finds a tool by the keypad and key handles that toolFor() fills in, so add() has to come before
 * setText() for the same key.
 */
#include "key_tooltips.h"

#include <commctrl.h>

#include "utf.h"
#include "wide_text.h"

namespace gd::win32 {
namespace {

// Without comctl32 6 (glyphdeck has no manifest asking for it) a larger record is refused.
TOOLINFOW toolFor(HWND keypad, HWND key) {
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // uId is a window handle, and the control subclasses that window to see the mouse itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = keypad;
    tool.uId = reinterpret_cast<UINT_PTR>(key);
    return tool;
}

std::u16string withCrLf(const std::string& utf8) {
    std::u16string text;
    for (const char16_t c : fromUtf8(utf8)) {
        if (c == u'\n')
            text += u'\r';
        text += c;
    }
    return text;
}

} // namespace

KeyToolTips::KeyToolTips(HWND keypad, HINSTANCE instance, const ScreenScale& scale)
    : keypad_(keypad) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    toolTip_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, keypad, nullptr, instance, nullptr);
    // A maximum width is what lets a tooltip break its text into lines.
    SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, scale.px(480));
}

KeyToolTips::~KeyToolTips() {
    // Owned by the keypad window, the tooltip is already gone if that was destroyed first.
    if (IsWindow(toolTip_))
        DestroyWindow(toolTip_);
}

void KeyToolTips::add(HWND key) {
    TOOLINFOW tool = toolFor(keypad_, key);
    // lpszText is not const, so it needs an array; the empty text shows nothing until setText().
    wchar_t empty[] = L"";
    tool.lpszText = empty;
    SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void KeyToolTips::setText(HWND key, const std::string& text) {
    TOOLINFOW tool = toolFor(keypad_, key);
    // A named variable, because the pointer must hold until SendMessageW returns.
    std::u16string lines = withCrLf(text);
    tool.lpszText = reinterpret_cast<wchar_t*>(lines.data());
    SendMessageW(toolTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

} // namespace gd::win32
