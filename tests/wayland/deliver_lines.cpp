// Delivers each line read from stdin as a key's text, through the core's delivery over the
// Wayland front end: the same path a keypad takes, without a window. Steps are traced on
// stderr ("copied", "pasted"); "ready" is printed once the front end is open.
//   --clipboard-only   the negative control: the clipboard is set, no key is sent
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

#include "delivery.h"
#include "delivery_ports.h"
#include "keypad_delivery_ports.h"
#include "timing_overrides.h"
#include "utf.h"

namespace {

// Every key exists, so the delivery goes all the way to its paste; none is sent.
class NoKeys final : public gd::KeyInjector {
  public:
    std::uint32_t scanCodeOf(gd::VirtualKey code) override { return code; }
    void sendKeyEvent(std::uint8_t, std::uint8_t, std::uint32_t) override {}
};

// The front end's ports with the keystrokes switched off.
class ClipboardOnly final : public gd::DeliveryPorts {
  public:
    explicit ClipboardOnly(gd::DeliveryPorts& ports) : ports_(ports) {}
    void copy(const std::u16string& text) override { ports_.copy(text); }
    bool keypadActive() const override { return ports_.keypadActive(); }
    bool hotkeyModifiersHeld() override { return ports_.hotkeyModifiersHeld(); }
    gd::WindowHandle previousWindow() const override { return ports_.previousWindow(); }
    gd::WindowHandle activeWindow() const override { return ports_.activeWindow(); }
    void activateWindow(gd::WindowHandle window) override { ports_.activateWindow(window); }
    bool clipboardFetched() const override { return ports_.clipboardFetched(); }
    gd::KeyInjector& injector() override { return none_; }
    std::int64_t nowMs() const override { return ports_.nowMs(); }
    void wakeAt(std::int64_t deadlineMs) override { ports_.wakeAt(deadlineMs); }
    void flush() override { ports_.flush(); }
    void trace(std::string_view step) override { ports_.trace(step); }

  private:
    gd::DeliveryPorts& ports_;
    NoKeys none_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    gd::Delivery* delivery = nullptr;
    gd::wayland::KeypadDeliveryPorts::Hooks hooks;
    hooks.poke = [&] {
        if (delivery)
            delivery->poke();
    };
    hooks.keypadActive = [] { return false; };
    hooks.lost = [] { QCoreApplication::exit(2); };
    hooks.trace = [](std::string_view step) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(step.size()), step.data());
    };
    std::string whyNot;
    auto ports = gd::wayland::KeypadDeliveryPorts::open(std::move(hooks), whyNot);
    if (!ports) {
        std::fprintf(stderr, "deliver_lines: %s\n", whyNot.c_str());
        return 1;
    }
    ClipboardOnly clipboardOnly(*ports);
    const bool keysOff = app.arguments().contains(QStringLiteral("--clipboard-only"));
    gd::Delivery lines(keysOff ? static_cast<gd::DeliveryPorts&>(clipboardOnly) : *ports,
                       gd::withTimingOverrides({}, [](const char* name) { return getenv(name); }));
    delivery = &lines;

    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            lines.click(gd::fromUtf8(std::string_view(pending).substr(0, end)));
            pending.erase(0, end + 1);
        }
    });
    std::fprintf(stderr, "ready\n");
    return app.exec();
}
