/*
 * Builds the keypad's design, menu bar and accelerator table from the constant tables, and
 * connects the window to the program logic in keypad_. create() makes the menu and accelerators
 * first, because the base class takes the menu as it creates the window; onCreated() then builds
 * the parts that need hwnd(). Menu items and accelerators share the ids of commandId(), which
 * onCommand() turns back into a MenuCommand. The view calls that follow act on the live window,
 * with rows_ as the record of its height.
 */
#include "glyphdeck_window.h"

#include <algorithm>
#include <vector>

#include <shlobj.h>

#include "glyphdeck_form.h"
#include "utf.h"
#include "wide_text.h"

namespace gd::win32 {
namespace {

using namespace glyphdeck;

// Menu commands are numbered from here, in the order of MenuCommand.
constexpr WORD kMenuCommandBase = 100;

// A command whose enum value is 3 gets id 103; onCommand() relies on the ids being distinct.
WORD commandId(MenuCommand command) {
    return static_cast<WORD>(kMenuCommandBase + static_cast<int>(command));
}

KeypadDesign glyphdeckDesign() {
    KeypadDesign design{};
    design.windowClass = kGlyphdeckWindowClass;
    design.caption = fromUtf8(kWindowCaption);
    design.applicationTitle = kApplicationTitle;
    design.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    design.position = POINT{kWindowLeft, kWindowTop};
    design.clientSize = kClientSize;
    // Keys count from 1, so key n lands at index n - 1 of design.keys.
    for (int key = 1; key <= kKeyCount; ++key)
        design.keys.push_back({keyDesign(key).bounds, {}});
    design.stagingEdit = kStagingEdit;
    design.hotkeys = hotkeyTable();
    design.keyFontHeight = 16;
    design.windowIconName = "MAINICON";
    return design;
}

// The menu bar of the design; an item's caption shows its shortcut after a tab.
HMENU createMenuBar() {
    const HMENU bar = CreateMenu();
    for (const auto& menu : kMenus) {
        const HMENU popup = CreatePopupMenu();
        for (const auto& item : menu.items) {
            std::string caption = item.caption;
            if (const std::string shortcut = shortcutText(item.shortcut); !shortcut.empty())
                caption += "\t" + shortcut;
            AppendMenuW(popup, MF_STRING, commandId(item.command), wide(fromUtf8(caption)));
        }
        // From here the popup belongs to the bar and is destroyed with it.
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), wide(fromUtf8(menu.caption)));
    }
    return bar;
}

HACCEL createAccelerators() {
    std::vector<ACCEL> table;
    for (const auto& menu : kMenus)
        for (const auto& item : menu.items) {
            // Key 0 marks an item without a shortcut.
            if (item.shortcut.key == 0)
                continue;
            // FVIRTKEY makes the key a virtual-key code; without it the entry would be matched as
            // a character.
            BYTE flags = FVIRTKEY;
            if (item.shortcut.modifiers & MOD_CONTROL)
                flags |= FCONTROL;
            if (item.shortcut.modifiers & MOD_SHIFT)
                flags |= FSHIFT;
            if (item.shortcut.modifiers & MOD_ALT)
                flags |= FALT;
            table.push_back({flags, item.shortcut.key, commandId(item.command)});
        }
    return CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
}

std::u16string folderOfProgram() {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    // A result equal to the buffer size means the path was cut short, so the buffer doubles (260,
    // 520, 1040) until it fits. On failure the length is 0, which ends the loop and gives an empty
    // folder.
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
           path.size())
        path.resize(path.size() * 2);
    path.resize(length);
    const auto slash = path.find_last_of(L"\\/");
    // The folder comes without its trailing separator.
    return slash == std::wstring::npos ? std::u16string() : fromWide(path.substr(0, slash));
}

std::u16string userConfigFolder() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return fromWide(std::wstring(path) + L"\\Glyphdeck");
}

} // namespace

GlyphdeckWindow::GlyphdeckWindow(HINSTANCE instance, Trace& trace, DeliveryMethod method)
    : KeypadWindow(instance, glyphdeckDesign(), trace, method) {}

GlyphdeckWindow::~GlyphdeckWindow() {
    // A detached menu is no longer destroyed with the window.
    if (menu_ && !(hwnd() && GetMenu(hwnd()) == menu_))
        DestroyMenu(menu_);
    // Only freed here: the window does not own the table as it owns an attached menu.
    if (accelerators_)
        DestroyAcceleratorTable(accelerators_);
}

bool GlyphdeckWindow::create() {
    menu_ = createMenuBar();
    accelerators_ = createAccelerators();
    return KeypadWindow::create(menu_);
}

void GlyphdeckWindow::onCreated() {
    dialogs_ = std::make_unique<SystemKeypadDialogs>(hwnd(), fromUtf8(kApplicationTitle), scale());
    // Built on *dialogs_; being declared after dialogs_, keypad_ is destroyed before it.
    keypad_ = std::make_unique<GlyphdeckKeypad>(*this, *dialogs_);
    keypad_->UseRegisteredHotkeys(hotkeys());
    // The rows are fitted under the menu bar as it really is (it may wrap on large fonts).
    setHeight({0, rows_});
    // Either folder may be an empty string here, when the system did not give it.
    const std::vector<std::u16string> candidates =
        defaultLangFileCandidates({folderOfProgram(), userConfigFolder()});
    keypad_->LoadDefaultLangFile(candidates);
}

glyphdeck::KeypadHeight GlyphdeckWindow::height() const {
    RECT outer{};
    GetWindowRect(hwnd(), &outer);
    // Pixels back to units of 96 dpi: 600 pixels at 144 dpi give 400.
    return {MulDiv(outer.bottom - outer.top, 96, scale().dpi()), rows_};
}

// Only height.rows is used, which is why onCreated() can pass 0 for the other field. Rows out of
// range are clamped: 0 becomes 1.
void GlyphdeckWindow::setHeight(glyphdeck::KeypadHeight height) {
    // Fitted to the rows in use: the designed outer heights assume the frame and menu bar of
    // one particular system; the client area is what has to hold the keys.
    rows_ = std::clamp(height.rows, 1, kRowCount);
    setClientHeight(keyAreaHeight(rows_));
    trace().event("rows " + std::to_string(rows_));
}

// SetMenu does not destroy the old menu, so menu_ stays valid until the destructor frees it. The
// accelerators are untouched and keep their commands.
void GlyphdeckWindow::detachMenu() {
    SetMenu(hwnd(), nullptr);
    trace().event("menu detached");
}

void GlyphdeckWindow::close() {
    // Sent, not posted: WM_CLOSE has been handled by the time this returns.
    SendMessageW(hwnd(), WM_CLOSE, 0, 0);
}

bool GlyphdeckWindow::onCommand(WORD id) {
    for (const auto& menu : kMenus)
        for (const auto& item : menu.items)
            if (commandId(item.command) == id) {
                keypad_->RunMenuCommand(item.command);
                return true;
            }
    // Not one of the menu commands; the caller learns that nothing was done.
    return false;
}

} // namespace gd::win32
