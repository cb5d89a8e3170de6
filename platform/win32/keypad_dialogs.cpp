/*
 * Shows message boxes and the open dialog, and waits in each call for the user's answer. Message
 * texts pass through withLineBreaks() first. The boxes have no owner window, while the open dialog
 * belongs to owner_. MessageBoxW takes no position, so askYesNoAt() hooks the thread's window
 * activation for the length of its call.
 */
#include "keypad_dialogs.h"

#include <commdlg.h>

#include "utf.h"
#include "wide_text.h"

namespace gd::win32 {
namespace {

// Moves the next window this thread activates (the message box) to a screen position.
class PlaceNextWindow {
  public:
    // The target and hook are static, as the callback gets no object: only one instance may exist
    // at a time. The target is set first, so the hook cannot fire without it.
    explicit PlaceNextWindow(POINT topLeft) {
        target_ = topLeft;
        hook_ = SetWindowsHookExW(WH_CBT, &onEvent, nullptr, GetCurrentThreadId());
    }
    ~PlaceNextWindow() { unhook(); }
    PlaceNextWindow(const PlaceNextWindow&) = delete;
    PlaceNextWindow& operator=(const PlaceNextWindow&) = delete;

  private:
    static void unhook() {
        if (hook_)
            UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
    }
    static LRESULT CALLBACK onEvent(int code, WPARAM wParam, LPARAM lParam) {
        // Copied because unhook() sets hook_ to null before CallNextHookEx is reached.
        const HHOOK hook = hook_;
        if (code == HCBT_ACTIVATE) {
            SetWindowPos(reinterpret_cast<HWND>(wParam), nullptr, target_.x, target_.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            // Done after the first activation, so that windows activated later stay where they
            // are. The destructor then finds nothing left to remove.
            unhook();
        }
        return CallNextHookEx(hook, code, wParam, lParam);
    }

    static inline HHOOK hook_ = nullptr;
    static inline POINT target_{};
};

} // namespace

std::u16string withLineBreaks(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // "a\rb" becomes "a\r\nb" and a \r at the very end gets its \n too, while "a\r\n" and a
        // lone \n stay as they are.
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
            out += u'\n';
    }
    return out;
}

SystemKeypadDialogs::SystemKeypadDialogs(HWND owner, std::u16string applicationTitle,
                                         const ScreenScale& scale)
    : owner_(owner), title_(std::move(applicationTitle)), scale_(scale) {}

void SystemKeypadDialogs::showMessageBox(const std::u16string& text,
                                         const std::u16string& caption) {
    MessageBoxW(nullptr, wide(withLineBreaks(text)), wide(caption), MB_OK);
}

void SystemKeypadDialogs::showMessage(const std::u16string& text) {
    MessageBoxW(nullptr, wide(withLineBreaks(text)), wide(title_), MB_OK);
}

void SystemKeypadDialogs::showMessageDialog(const std::u16string& text) {
    // A box without an owner window is centred on the screen.
    MessageBoxW(nullptr, wide(withLineBreaks(text)), wide(title_), MB_OK);
}

bool SystemKeypadDialogs::askYesNoAt(const std::u16string& text, glyphdeck::ScreenPoint topLeft) {
    // Must be a named object: a temporary would remove the hook before the box opens.
    PlaceNextWindow place({scale_.px(topLeft.x), scale_.px(topLeft.y)});
    // No is the default button, and a box that could not be shown counts as No as well.
    return MessageBoxW(nullptr, wide(withLineBreaks(text)), wide(title_),
                       MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

std::optional<std::u16string>
SystemKeypadDialogs::chooseFileToOpen(const glyphdeck::FileFilter& filter) {
    // "Description\0pattern\0\0"
    std::u16string filterText = fromUtf8(filter.description);
    filterText += u'\0';
    filterText += fromUtf8(filter.pattern);
    // The string's own terminator supplies the second closing null.
    filterText += u'\0';
    // The zeros also make the dialog start with an empty file name, since it reads this buffer
    // first.
    std::wstring file(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_;
    dialog.lpstrFilter = wide(filterText);
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    // A typed name is taken whether or not it exists; the load says what it finds.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    // Cancelling and a failure of the dialog look the same to the caller.
    if (!GetOpenFileNameW(&dialog))
        return std::nullopt;
    // Cut at the first null; the buffer itself is always 32768 characters long.
    return fromWide(file.c_str(), std::wcslen(file.c_str()));
}

} // namespace gd::win32
