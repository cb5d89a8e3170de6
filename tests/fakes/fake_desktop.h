#pragma once
// A desktop in miniature for the delivery: one log of everything done to it, in order, and
// switches for what the platform would report. Like the X11 front end, it holds the display
// from the moment it is asked about the modifiers until the next flush(), so tests can see that
// no call into the core returns with the display held.
#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "delivery_ports.h"
#include "fake_injector.h"
#include "utf.h"

namespace gd::test {

inline constexpr WindowHandle kKeypad = 1;
inline constexpr WindowHandle kEditor = 7;
inline constexpr WindowHandle kBrowser = 9;

class FakeDesktop : public DeliveryPorts, public KeyInjector {
  public:
    // As a front end with a staging edit copies: its text, all of it selected, copied.
    void copy(const std::u16string& text) override {
        staging = text;
        log.push_back("text " + toUtf8(text));
        log.push_back("select all");
        clipboard = staging;
        fetched = false;
        log.push_back("copy");
        if (clickDuringCopy)
            active = kKeypad;
    }
    bool keypadActive() const override { return active == kKeypad; }
    bool keypadActivating() override { return activating; }
    bool hotkeyModifiersHeld() override {
        displayHeld = true;
        keyboardGrabbed = keyboardGrabbed || grabBeginsAtModifierCheck;
        grabBeginsAtModifierCheck = false;
        return modifiersHeld;
    }
    bool anyModifierHeld() override {
        displayHeld = true;
        return modifiersHeld || ctrlHeld;
    }
    WindowHandle previousWindow() const override { return previous; }
    WindowHandle activeWindow() const override { return active; }
    void activateWindow(WindowHandle w) override {
        log.push_back("activate " + std::to_string(w));
        if (windowManagerObeys)
            active = w;
    }
    bool clipboardFetched() const override { return fetched; }
    bool clipboardTakenIn() const override { return takenIn; }
    bool keyboardGrabbedElsewhere() const override { return keyboardGrabbed; }
    bool anotherPasteAwaited() const override { return anotherKeypadsPaste; }
    WindowClass windowClass(WindowHandle w) const override {
        const auto it = classes.find(w);
        return it == classes.end() ? WindowClass{} : it->second;
    }
    void copyAsPrimary() override { log.push_back("copy as primary"); }
    void pressRead(const HotkeyPress& press) override {
        turnCalls.push_back("read " + std::to_string(press.time));
    }
    void pressHandled() override { turnCalls.push_back("handled"); }
    void announceEarliestPress(std::uint32_t time) override { announced.push_back(time); }
    // Times here do not wrap.
    bool earlierPressElsewhere(std::uint32_t time) const override {
        return otherKeypad && !otherKeypad->announced.empty() &&
               otherKeypad->announced.back() != 0 && otherKeypad->announced.back() < time;
    }
    bool earlierPressMayBeUnheard(std::uint32_t time) override { return time == unheardPress; }
    void desktopEvent(const DesktopEvent& event) override { heard.push_back(event.index()); }
    bool typeText(const std::u16string& text) override {
        if (!canType)
            return false;
        log.push_back("type " + toUtf8(text));
        typedInto.push_back(active);
        return true;
    }
    KeyInjector& injector() override { return *this; }
    bool typedKeysDue() const override { return typedKeysHeldBack > 0; }
    void releaseTypedKeys() override {
        log.push_back(std::to_string(typedKeysHeldBack) + " typed keys out");
        typedKeysHeldBack = 0;
    }
    std::int64_t nowMs() const override { return now; }
    void wakeAt(std::int64_t deadline) override { wakes.push_back(deadline); }
    void flush() override {
        displayHeld = false;
        ++flushes;
    }
    void trace(std::string_view step) override { traces.emplace_back(step); }

    std::uint32_t scanCodeOf(VirtualKey code) override {
        const bool carried =
            keyboardKeys.empty() ||
            std::find(keyboardKeys.begin(), keyboardKeys.end(), code) != keyboardKeys.end();
        return noKeyFor == code || !carried ? 0 : FakeInjector::scanFor(code);
    }
    void sendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override {
        if (scan == 0)
            return; // a key the keyboard does not have is not sent, as a real injector drops it
        const char* names[256] = {};
        names[VK_TAB] = "Tab", names[VK_MENU] = "Alt", names[VK_CONTROL] = "Ctrl",
        names[VK_V] = "V", names[VK_SHIFT] = "Shift", names[VK_INSERT] = "Insert";
        log.push_back(std::string(names[vk]) + ((flags & KEYEVENTF_KEYUP) ? " up" : " down"));
        // The system switches windows when Alt+Tab completes.
        if (vk == VK_MENU && (flags & KEYEVENTF_KEYUP) && altTabSwitches)
            active = kEditor;
        if ((vk == VK_V || vk == VK_INSERT) && (flags & KEYEVENTF_KEYUP))
            pastedInto.push_back(active);
    }

    // The target fetches what we copied, as a real one does after its Ctrl+V.
    void targetFetches() { fetched = true; }
    template <class Core> void advance(Core& core, std::int64_t ms) {
        now += ms;
        core.poke();
    }

    VirtualKey noKeyFor = 0;                  // a key the keyboard's layout does not have
    std::span<const VirtualKey> keyboardKeys; // where set, the only keys the keyboard has
    std::vector<std::string> log;
    std::vector<std::string> traces;
    std::vector<std::int64_t> wakes;
    std::vector<WindowHandle> pastedInto;
    std::vector<WindowHandle> typedInto;
    std::map<WindowHandle, WindowClass> classes;
    std::u16string staging, clipboard;
    WindowHandle active = kEditor;
    WindowHandle previous = 0;
    bool activating = false; // the keypad was clicked; the window manager is yet to switch to it
    bool modifiersHeld = false;
    bool fetched = true;
    bool takenIn = true; // the desktop knows our last copy
    bool anotherKeypadsPaste = false;
    bool clickDuringCopy = false;
    std::vector<std::uint32_t> announced; // our earliest press, as told to the other keypads
    std::vector<std::string> turnCalls;   // presses read and handled, as the delivery told them
    const FakeDesktop* otherKeypad = nullptr;
    // A press read after another program's grab, while another keypad may not have read its own.
    std::uint32_t unheardPress = 0;
    int typedKeysHeldBack = 0;      // by the platform's pace
    std::vector<std::size_t> heard; // the desktop events told, by their index in DesktopEvent
    bool altTabSwitches = true;
    bool windowManagerObeys = true;
    bool canType = true;
    bool ctrlHeld = false;                // seen only by anyModifierHeld()
    mutable bool keyboardGrabbed = false; // by another program
    // Another program's grab begins just before the display is held for the modifier check.
    mutable bool grabBeginsAtModifierCheck = false;
    mutable bool displayHeld = false;
    int flushes = 0;
    std::int64_t now = 1000;
};

} // namespace gd::test
