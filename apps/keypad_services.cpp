/*
 * Puts together what a keypad needs besides its window: focus tracking, delivery, hotkeys, the
 * host and the service that other launches talk to. The constructor only queues start, which
 * builds these parts in order of dependence, each feeding the options of the next. Clicks,
 * compositor bindings and requests from other launches all end in the host's session. Callbacks
 * handed out before the host exists test host_ first.
 */
#include "keypad_services.h"

#include <QTimer>
#include <QWidget>

#include "gnome_desktop.h"
#include "instance_command.h"
#include "sway_ipc.h"
#include "wayland_delivery_choice.h"
#include "wayland_notice.h"
#include "wayland_reactivation.h"

namespace gd {

KeypadServices::KeypadServices(KeypadProgram program, const CommandLine& commandLine,
                               QWidget& window, QLineEdit& staging, const KeyTextSource& keys,
                               std::function<void(x11::KeypadHost&)> started)
    : program_(std::move(program)), commandLine_(commandLine), window_(window), staging_(staging),
      keys_(keys), started_(std::move(started)) {
    wayland::keepFocusWhereTheCompositorPutIt();
    // The zero timer fires once an event loop runs, so main can finish its own set-up first. With
    // the window as context, start is dropped if the window is gone by then.
    QTimer::singleShot(0, &window_, [this] { start(); });
}

KeypadServices::~KeypadServices() = default;

// A click that comes before start has made the host is ignored.
void KeypadServices::click(int number) {
    if (host_)
        host_->session().click(number);
}

void KeypadServices::start() {
    // Comes first because the delivery ports below take both the pointer and the reason why there
    // is none.
    windows_ = waylandWindowFocus(
        [this] {
            if (host_)
                host_->session().poke();
        },
        [this](std::string_view command) {
            // A result of 0 means that the command is not for one of this program's keys; valid
            // numbers run from 1 to the number of hotkeys.
            if (const int key = instance::boundKey(command, program_.name,
                                                   static_cast<int>(program_.hotkeys.size())))
                click(key);
        },
        windowsWhyNot_);
    const DeliveryMethod method =
        commandLine_.typeDirectly ? DeliveryMethod::TypeDirectly : DeliveryMethod::Paste;
    // sway alone tells when it may have replaced our keyboard's keymap
    std::function<std::uint64_t()> keymapResets;
    // The cast gives null for another kind of window focus and for none at all; keymapResets then
    // stays empty. The captured pointer is good as long as windows_ keeps the object.
    if (auto* sway = dynamic_cast<wayland::SwayIpc*>(windows_.get()))
        keymapResets = [sway] { return sway->keymapResets(); };
    // This makes a factory, not the ports: waylandWhyNot_ is filled when the factory is run, which
    // is why it is read only at the end.
    x11::KeypadHostOptions options{program_.title, program_.icon, commandLine_.verbose, method,
                                   waylandDeliveryPorts(window_, waylandWhyNot_, windows_.get(),
                                                        windowsWhyNot_, std::move(keymapResets))};
    // KWin's global shortcuts, where they are
    options.registrar = waylandHotkeys(
        program_.name, [this](std::span<const std::pair<HotkeyId, HotkeyStatus>> moved) {
            if (host_)
                host_->session().hotkeysMoved(moved);
        });
    gnome_ = GnomeDesktop::find(program_.name, program_.hotkeys);
    // addTo must follow the assignment of options.registrar, which it replaces, and precede the
    // host, which is built from the options.
    if (gnome_) {
        gnome_->offerShortcuts(program_.title);
        gnome_->addTo(options);
    }
    host_.emplace(window_, staging_, keys_, program_.hotkeys, options);
    x11::KeypadHost& host = *host_;
    service_ = instance::serve(
        program_.name, static_cast<int>(program_.hotkeys.size()),
        [&host](int number) { host.session().click(number); },
        [this] {
            window_.show();
            window_.raise();
        },
        [&host](const QString& line) { host.trace()(line.toStdString()); });
    // started_ gets the host after start, so that a callback reading host.hotkeys() does so once
    // the host is running.
    host.start();
    if (started_)
        started_(host);
    // One branch or the other informs the user: GnomeDesktop gives its own notice when it has no
    // remote desktop, so a second one is avoided.
    if (gnome_)
        gnome_->start(program_.title, host.trace());
    else
        wayland::tellIfWaylandSession(program_.title, QString::fromLatin1(program_.name),
                                      waylandWhyNot_);
}

} // namespace gd
