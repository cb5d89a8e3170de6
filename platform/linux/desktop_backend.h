#pragma once
// One Linux desktop as the keypads see it: how a key's text gets typed there, what holds the
// hotkeys, how long deliveries wait, what the user is told at start and what --check-hotkeys
// reports. The probe (desktop_probe.h) picks one at start; each desktop's own folder makes it.
#include <QString>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "delivery.h"
#include "delivery_ports.h"
#include "desktop_names.h"
#include "hotkey_table.h"
#include "hotkeys.h"
#include "trace.h"

class QLineEdit;
class QWidget;

namespace gd::x11 {
class X11DeliveryPorts;
class X11Session;
} // namespace gd::x11

namespace gd::desktop {

// The program a desktop serves.
struct DesktopProgram {
    const char* name; // "harfpad": KWin's component, GNOME's shortcuts, the notices
    std::span<const HotkeyEntry> hotkeys;
};

// What a desktop's parts are made of once the keypad's window exists.
struct HostContext {
    QWidget& window;
    QLineEdit& staging;
    const qt::Trace& trace;
    std::function<void()> poke;                          // a delivery may wait for what happened
    std::function<void(std::string_view command)> bound; // a compositor's binding ran this
    x11::X11Session* x11 = nullptr;                      // Qt runs on X (X11 or XWayland)
    // Set by whoever makes X11's ports: the host hands X events on to them.
    x11::X11DeliveryPorts* x11Ports = nullptr;
};

using HotkeyPressed = std::function<void(HotkeyId)>;
using HotkeysMoved = std::function<void(std::span<const std::pair<HotkeyId, HotkeyStatus>>)>;

class DesktopBackend {
  public:
    virtual ~DesktopBackend() = default;

    // What the probe found, and why, for the trace.
    const std::string& description() const { return description_; }
    void describe(std::string description) { description_ = std::move(description); }

    // Before the Qt application exists: the Qt platform this desktop needs, where it needs one.
    virtual void chooseQtPlatform() {}

    // --check-hotkeys: one line per combination on out, and the exit status. Runs before any
    // window exists.
    virtual int checkHotkeys(std::FILE* out) = 0;

    // Once the window exists, in this order.
    virtual std::unique_ptr<DeliveryPorts> deliveryPorts(HostContext& context) = 0;
    // Null: the X11 grabs of context.x11.
    virtual std::unique_ptr<HotkeyRegistrar> hotkeys(HostContext& context, HotkeyPressed pressed,
                                                     HotkeysMoved moved) = 0;
    virtual DeliveryTiming timing() const = 0;
    // How the Win/Super key is named to the user.
    virtual Desktop keyNaming() const = 0;

    // Once, before the keypad's window is first shown.
    virtual void windowMade(QWidget& /*window*/) {}
    // Once, before the hotkeys are registered (GNOME offers its shortcuts in a box).
    virtual void beforeHotkeys(const QString& /*caption*/) {}
    // Once the keypad runs: what the user must know of this desktop, told in a box where needed.
    virtual void started(const QString& caption,
                         std::function<void(std::string_view)> /*trace*/) = 0;

  private:
    std::string description_;
};

} // namespace gd::desktop
