/*
 * Builds the keypad's window with its buttons, tray icon and hotkeys, and turns window messages
 * into calls on the session that delivers a key's text. create() makes the parts in the order they
 * depend on one another, show() reveals the window, and run() pumps messages until WM_DESTROY
 * posts the quit. windowProc finds the object through the window's user data and hands messages to
 * handle(), which sorts them. Activation changes, timer ticks and foreground changes end in
 * session_->poke(), so that a waiting delivery can go on. Messages already arrive inside
 * CreateWindowExW, before the session exists, so several handlers test their pointers first.
 */
#include "keypad_window.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "delivery_settings.h"
#include "key_description.h"
#include "running_keypad.h"
#include "utf.h"
#include "wide_text.h"

namespace gd::win32 {
namespace {

// Used both to compute the frame and to create the window; if the two differed, the client area
// would miss its designed size.
constexpr DWORD kExStyle = 0;

// LR_SHARED leaves the icon with the system, so the handles kept in the members must not be passed
// to DestroyIcon.
HICON loadIcon(HINSTANCE instance, const char* name, int size) {
    return static_cast<HICON>(
        LoadImageA(instance, name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR | LR_SHARED));
}

} // namespace

// keyFont_ is built from scale_ and design_, so both must stay declared before it in the class. No
// window exists until create().
KeypadWindow::KeypadWindow(HINSTANCE instance, KeypadDesign design, Trace& trace,
                           DeliveryMethod method)
    : instance_(instance), design_(std::move(design)), trace_(trace), method_(method),
      keyFont_(createKeyFont(scale_, design_.keyFontHeight)) {}

// DestroyWindow sends WM_DESTROY and WM_NCDESTROY before it returns, so release() still runs with
// every member alive. After a normal close window_ is already null and nothing is left to do.
KeypadWindow::~KeypadWindow() {
    if (window_)
        DestroyWindow(window_);
}

// Reads the icon members, so create() loads them first. Registration fails if this module has
// already registered the class name, and create() then returns false.
bool KeypadWindow::registerClass() const {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &windowProc;
    windowClass.hInstance = instance_;
    windowClass.hIcon = bigIcon_;
    windowClass.hIconSm = smallIcon_;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // Win32 takes a system colour index plus one in place of a brush handle.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = design_.windowClass;
    return RegisterClassExW(&windowClass) != 0;
}

void KeypadWindow::setClientHeight(int designedHeight) {
    // Measured on the window itself: a menu bar that wraps onto a second row is counted too.
    RECT outer{};
    RECT client{};
    GetWindowRect(window_, &outer);
    GetClientRect(window_, &client);
    // Everything that isn't client area: caption, borders and menu rows. With an outer height of
    // 300 and a client height of 240 the frame is 60; a designed height of 200 at 120 dpi scales
    // to 250, so the window becomes 310 high.
    const int frame = (outer.bottom - outer.top) - (client.bottom - client.top);
    SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left,
                 frame + scale_.px(designedHeight), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool KeypadWindow::create(HMENU menu) {
    const int small = GetSystemMetrics(SM_CXSMICON);
    bigIcon_ = loadIcon(instance_, "MAINICON", GetSystemMetrics(SM_CXICON));
    smallIcon_ = loadIcon(instance_, design_.windowIconName, small);
    trayIcon_ = loadIcon(instance_, "MAINICON", small);
    if (!registerClass())
        return false;

    // The client area starts at 0,0 and the call moves the edges outwards, so left and top can
    // turn negative; sizes are therefore taken as differences. The calculation allows for a single
    // menu row.
    RECT frame{0, 0, scale_.px(design_.clientSize.width), scale_.px(design_.clientSize.height)};
    AdjustWindowRectEx(&frame, design_.style, menu != nullptr, kExStyle);
    int left = CW_USEDEFAULT;
    int top = CW_USEDEFAULT;
    if (design_.position) {
        // The designed place, kept on the screen where a smaller or scaled screen would cut it.
        const POINT designed{scale_.px(design_.position->x), scale_.px(design_.position->y)};
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromPoint(designed, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& area = monitor.rcWork;
        // The inner min pulls the window back from the far edge, the outer max then protects the
        // near one. In a work area from 0 to 1024, a window 300 wide designed at 900 lands at 724;
        // one wider than the area starts at its left edge, so the caption's start stays reachable.
        left = std::max(area.left, std::min(designed.x, area.right - (frame.right - frame.left)));
        top = std::max(area.top, std::min(designed.y, area.bottom - (frame.bottom - frame.top)));
    }
    // The last argument comes back in WM_NCCREATE, where windowProc ties the window to this
    // object.
    window_ = CreateWindowExW(kExStyle, design_.windowClass, wide(design_.caption), design_.style,
                              left, top, frame.right - frame.left, frame.bottom - frame.top,
                              nullptr, menu, instance_, this);
    if (!window_)
        return false;
    // Has to run before the delivery ports are made, because they are given the staging edit's
    // handle.
    createControls();

    // The tracker exists before the session does, hence the test inside the callback.
    foreground_ = std::make_unique<ForegroundTracker>([this](HWND window) {
        if (trace_.enabled()) {
            wchar_t title[128] = {};
            GetWindowTextW(window, title, 128);
            trace_.event("foreground " + toUtf8(fromWide(title, std::wcslen(title))));
        }
        if (session_)
            session_->poke();
    });
    ports_ = std::make_unique<SystemDeliveryPorts>(window_, stagingEdit_, *foreground_, trace_);
    registrar_.emplace(window_);
    tray_.emplace(window_, trayIcon_, design_.applicationTitle);
    // session_ is declared after the objects passed to it here, so it is destroyed before them.
    session_ = std::make_unique<KeypadSession>(
        design_.hotkeys, SessionPorts{atoms_, *registrar_, *ports_, *tray_, *this},
        Desktop::Windows, deliveryTiming(), method_);
    session_->start();

    onCreated();
    return true;
}

void KeypadWindow::createControls() {
    // Index i holds key i + 1 with command identifier kKeyCommandBase + i + 1; handle() and
    // keyButton() rely on this numbering.
    for (std::size_t i = 0; i < design_.keys.size(); ++i) {
        const RECT r = scale_.rect(design_.keys[i].bounds);
        const HWND key =
            CreateWindowExW(0, L"BUTTON", wide(design_.keys[i].caption),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, window_,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kKeyCommandBase + i + 1)),
                            instance_, nullptr);
        SendMessageW(key, WM_SETFONT, reinterpret_cast<WPARAM>(keyFont_.get()), FALSE);
        keys_.push_back(key);
    }
    toolTips_ = std::make_unique<KeyToolTips>(window_, instance_, scale_);
    accessibleNames_ = std::make_unique<AccessibleNames>();
    trace_.event(characterNames_.available() ? "character names from the system's ICU"
                                             : "character names: code points only");
    // A second loop, because describeKey() needs the tooltips and accessible names, which are made
    // only after all the buttons exist.
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        toolTips_->add(keys_[i]);
        describeKey(static_cast<int>(i + 1));
    }
    // The staging edit: a Unicode window, never shown and outside the tab chain. It scrolls, so
    // that a caption wider than the control still goes in whole.
    const RECT r = scale_.rect(design_.stagingEdit);
    stagingEdit_ = CreateWindowExW(
        0, L"EDIT", wide(design_.stagingText), WS_CHILD | ES_AUTOHSCROLL | ES_LEFT, r.left, r.top,
        r.right - r.left, r.bottom - r.top, window_, nullptr, instance_, nullptr);
}

void KeypadWindow::show(int showCommand) {
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
    char handle[32];
    std::snprintf(handle, sizeof handle, "%p", static_cast<void*>(window_));
    trace_.event(std::string("ready window ") + handle);
}

int KeypadWindow::run() {
    MSG message;
    // Stops on WM_QUIT, which gives 0, and also on an error, which gives -1.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        const bool forKeypad =
            window_ && (message.hwnd == window_ || IsChild(window_, message.hwnd));
        // Menu shortcuts act only through the attached menu of the keypad window.
        const HACCEL table = accelerators();
        if (forKeypad && table && GetMenu(window_) &&
            TranslateAcceleratorW(window_, table, &message))
            continue;
        // Provides Tab and arrow movement between the keys. It dispatches what it handles, so such
        // a message must not be dispatched again. Accelerators are tried first, or the dialog
        // handling could consume their keystrokes.
        if (forKeypad && IsDialogMessageW(window_, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

// Keys count from 1, and at() throws for a number outside the range: key 0 wraps round to a huge
// index.
HWND KeypadWindow::keyButton(int key) const {
    return keys_.at(static_cast<std::size_t>(key - 1));
}

std::u16string KeypadWindow::keyCaption(int key) const {
    const HWND button = keyButton(key);
    const int length = GetWindowTextLengthW(button);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // The reported length can exceed the real one, so the count actually copied decides where the
    // caption ends.
    const int copied = GetWindowTextW(button, text.data(), length + 1);
    return fromWide(text.data(), static_cast<std::size_t>(copied));
}

void KeypadWindow::setKeyCaption(int key, const std::u16string& caption) {
    SetWindowTextW(keyButton(key), wide(caption));
    // Must follow the text change, since the description is made from the caption read back from
    // the button.
    describeKey(key);
}

void KeypadWindow::describeKey(int key) {
    const KeyDescription description = gd::describeKey(
        design_.hotkeys, key, keyCaption(key), &characterNames_, winKeyName(Desktop::Windows));
    toolTips_->setText(keyButton(key), description.toolTip);
    accessibleNames_->set(keyButton(key), description.name, description.combination);
}

void KeypadWindow::setKeyVisible(int key, bool visible) {
    // SW_SHOWNA shows the button without activating it.
    ShowWindow(keyButton(key), visible ? SW_SHOWNA : SW_HIDE);
}

void KeypadWindow::click(int key) {
    session_->click(key);
}

void KeypadWindow::showAndRaise() {
    // SW_SHOW alone would leave a minimised window minimised.
    ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(window_);
    trace_.event("shown");
}

void KeypadWindow::hide() {
    ShowWindow(window_, SW_HIDE);
    trace_.event("hidden");
}

void KeypadWindow::release() {
    // While the window still exists: its hotkeys and tray icon belong to it.
    if (released_)
        return;
    released_ = true;
    if (session_)
        session_->stop();
    if (accessibleNames_)
        accessibleNames_->clearAll();
}

LRESULT CALLBACK KeypadWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // handle() works with window_, which must therefore be set before CreateWindowExW returns.
    // Messages that come before WM_NCCREATE find no object and get the default treatment below.
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<KeypadWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<KeypadWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT KeypadWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // Kept in a local because WM_NCDESTROY clears window_, while DefWindowProcW at the end still
    // needs the handle.
    const HWND window = window_;
    switch (message) {
    case WM_HOTKEY:
        session_->hotkey(static_cast<HotkeyId>(wParam));
        return 0;

    case kTrayCallbackMessage:
        TrayMessage(static_cast<std::uint32_t>(lParam), *this);
        return 0;

    case WM_COMMAND: {
        const WORD id = LOWORD(wParam);
        // Controls send their handle in lParam; menus and accelerators send 0. With 12 keys,
        // identifier 1003 from a button becomes click(3), and 1013 is no key.
        const bool fromKey =
            lParam != 0 && id > kKeyCommandBase && id <= kKeyCommandBase + keys_.size();
        if (fromKey) {
            if (HIWORD(wParam) == BN_CLICKED)
                click(id - kKeyCommandBase);
            return 0;
        }
        if (lParam == 0 && onCommand(id))
            return 0;
        break;
    }

    case WM_MOUSEACTIVATE:
        // A click is about to bring the keypad to the front; what is in front now is where the
        // user was working.
        if (foreground_ && GetForegroundWindow() != window)
            foreground_->activatedFrom(GetForegroundWindow());
        break;

    case WM_ACTIVATE:
        // The session is created last, so once it exists foreground_ and ports_ do too.
        if (session_) {
            const bool active = LOWORD(wParam) != WA_INACTIVE;
            if (active && lParam)
                foreground_->activatedFrom(reinterpret_cast<HWND>(lParam));
            if (trace_.enabled()) {
                wchar_t title[128] = {};
                GetWindowTextW(reinterpret_cast<HWND>(lParam), title, 128);
                trace_.event((active ? "activated from " : "deactivated to ") +
                             toUtf8(fromWide(title, std::wcslen(title))));
            }
            ports_->setKeypadActive(active);
            session_->poke();
        }
        break;

    case WM_RENDERFORMAT:
    case WM_RENDERALLFORMATS:
    case WM_DESTROYCLIPBOARD:
        if (ports_ && ports_->handleClipboardMessage(message, wParam))
            return 0;
        break;

    case WM_TIMER:
        if (wParam == SystemDeliveryPorts::kTimerId) {
            // Windows timers repeat, so this makes it fire once. It must come before poke(), which
            // may set the same timer again through the ports; killing it afterwards would cancel
            // that new wait.
            KillTimer(window_, SystemDeliveryPorts::kTimerId);
            session_->poke();
            return 0;
        }
        break;

    case WM_CLOSE:
        DestroyWindow(window_);
        return 0;

    case WM_DESTROY:
        // The child buttons still exist during WM_DESTROY, so their accessible names can be
        // cleared here.
        release();
        PostQuitMessage(0);
        return 0;

    case WM_NCDESTROY:
        // Keeps the destructor from destroying the window a second time.
        window_ = nullptr;
        break;

    default:
        if (message == taskbarCreatedMessage() && tray_ && !released_) {
            tray_->addAgain();
            return 0;
        }
        // The message number is registered at run time and so can't be a case label. After
        // release() the default reply of 0 makes a second launch pass this window over.
        if (message == showKeypadMessage() && !released_) {
            trace_.event("asked to show by a second launch");
            showAndRaise();
            return kKeypadShownReply;
        }
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace gd::win32
