#pragma once
// The keypad window both programs share: a top-level window of push-button keys, the hidden
// staging edit, the global hotkeys, the tray icon and the delivery of a clicked key's caption.
// A program describes its window and adds what is its own (glyphdeck's menu) by deriving.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "accessible_names.h"
#include "foreground_tracker.h"
#include "hotkey_services.h"
#include "key_tooltips.h"
#include "keypad_session.h"
#include "screen_scale.h"
#include "system_character_names.h"
#include "system_delivery_ports.h"
#include "trace.h"
#include "tray_icon.h"
#include "win32_api.h"

namespace gd::win32 {

struct KeyButtonDesign {
    Rect bounds;
    std::u16string caption;
};

struct KeypadDesign {
    const wchar_t* windowClass;
    std::u16string caption;       // the window's title bar
    std::string applicationTitle; // the tray icon's tip
    DWORD style;
    std::optional<POINT> position; // designed screen position; none: the system chooses
    Size clientSize;
    std::vector<KeyButtonDesign> keys;
    Rect stagingEdit;
    std::u16string stagingText;
    std::span<const HotkeyEntry> hotkeys;
    int keyFontHeight;          // designed pixels
    const char* windowIconName; // the title bar's icon; MAINICON is the program's
};

class KeypadWindow : public TrayWindow, public KeyTextSource {
  public:
    // The method says how the keys' texts reach the window in front: pasted through the clipboard
    // or typed as their own characters.
    KeypadWindow(HINSTANCE instance, KeypadDesign design, Trace& trace, DeliveryMethod method);
    ~KeypadWindow() override;
    KeypadWindow(const KeypadWindow&) = delete;
    KeypadWindow& operator=(const KeypadWindow&) = delete;

    // Creates the window and its controls and starts the keypad session (hotkeys, then the tray
    // icon); the
    // window stays hidden until show(). False when the system refused the window.
    bool create(HMENU menu = nullptr);
    void show(int showCommand);
    // The message loop, until the window is destroyed; the exit code.
    int run();

    HWND hwnd() const { return window_; }
    const ScreenScale& scale() const { return scale_; }
    const Hotkeys& hotkeys() const { return session_->hotkeys(); }

    // Keys are numbered from 1 in reading order. A key's caption is its button's text; its
    // tooltip and accessible name spell out what it types and follow every change.
    std::u16string keyCaption(int key) const;
    std::u16string keyText(int key) const override { return keyCaption(key); }
    void setKeyCaption(int key, const std::u16string& caption);
    const KeyToolTips& keyToolTips() const { return *toolTips_; }
    void setKeyVisible(int key, bool visible);
    // What a mouse click on the key does, also for a hidden key.
    void click(int key);

    // TrayWindow; also what a second launch of the program asks for. A minimised keypad is
    // restored.
    void showAndRaise() override;
    void hide() override;

  protected:
    // Runs at the end of create(), after the hotkeys and the tray icon.
    virtual void onCreated() {}
    // A menu command or accelerator; true when handled.
    virtual bool onCommand(WORD /*id*/) { return false; }
    // Accelerators of the attached menu, null when there are none.
    virtual HACCEL accelerators() const { return nullptr; }
    // Makes the client area as high as the designed height, scaled; width and place stay.
    void setClientHeight(int designedHeight);
    Trace& trace() { return trace_; }
    HINSTANCE instance() const { return instance_; }

  private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool registerClass() const;
    void createControls();
    void describeKey(int key);
    void release();
    HWND keyButton(int key) const;

    HINSTANCE instance_;
    KeypadDesign design_;
    Trace& trace_;
    DeliveryMethod method_;
    ScreenScale scale_;
    Font keyFont_;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    HICON trayIcon_ = nullptr;
    HWND window_ = nullptr;
    HWND stagingEdit_ = nullptr;
    std::vector<HWND> keys_;
    SystemCharacterNames characterNames_;
    std::unique_ptr<KeyToolTips> toolTips_;
    std::unique_ptr<AccessibleNames> accessibleNames_;
    GlobalAtomIdSource atoms_;
    std::optional<WindowHotkeyRegistrar> registrar_;
    std::optional<KeypadTray> tray_;
    std::unique_ptr<ForegroundTracker> foreground_;
    std::unique_ptr<SystemDeliveryPorts> ports_;
    std::unique_ptr<KeypadSession> session_;
    bool released_ = false;
};

// First command-identifier of the keys; key n is kKeyCommandBase + n.
inline constexpr WORD kKeyCommandBase = 1000;

} // namespace gd::win32
