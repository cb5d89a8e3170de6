/*
 * Brings up the keypad in two steps: the constructor prepares the window, then a zero timer lets
 * the event loop run start, which makes the host, the bus service and the hotkeys in that order.
 * Bus presses, compositor bindings and clicks all end in the session's click.
 */
#include "keypad_services.h"

#include <QTimer>
#include <QWidget>

#include "instance_command.h"
#include "wayland_reactivation.h"

namespace gd::desktop {

KeypadServices::KeypadServices(KeypadProgram program, const CommandLine& commandLine,
                               DesktopBackend& desktop, QWidget& window, QLineEdit& staging,
                               const KeyTextSource& keys, std::function<void(KeypadHost&)> started)
    : program_(std::move(program)), commandLine_(commandLine), desktop_(desktop), window_(window),
      staging_(staging), keys_(keys), started_(std::move(started)) {
    wayland::keepFocusWhereTheCompositorPutIt(window_);
    layer_ = wayland::KeypadLayerSurface::make(window_, layerWhyNot_);
    desktop_.windowMade(window_);
    // The window is the timer's context, so destroying it cancels the call; this object must still
    // exist when the loop first runs.
    QTimer::singleShot(0, &window_, [this] { start(); });
}

KeypadServices::~KeypadServices() = default;

void KeypadServices::click(int number) {
    // No host exists until start has made it; earlier clicks are dropped.
    if (host_)
        host_->session().click(number);
}

void KeypadServices::start() {
    const DeliveryMethod method =
        commandLine_.typeDirectly ? DeliveryMethod::TypeDirectly : DeliveryMethod::Paste;
    KeypadHostOptions options{
        program_.title, program_.icon, commandLine_.verbose, method,
        [this](std::string_view command) {
            // Keys count from 1, so boundKey's 0 means another command and presses nothing.
            if (const int key = instance::boundKey(command, program_.name,
                                                   static_cast<int>(program_.hotkeys.size())))
                click(key);
        }};
    desktop_.beforeHotkeys(program_.title);
    host_.emplace(window_, staging_, keys_, program_.hotkeys, desktop_, options);
    KeypadHost& host = *host_;
    // The callbacks hold a reference to the host, so it is made first and must outlive their use.
    service_ = instance::serve(
        program_.name, static_cast<int>(program_.hotkeys.size()),
        [&host](int number) { host.session().click(number); },
        [this] {
            window_.show();
            window_.raise();
        },
        [&host](const QString& line) { host.trace()(line.toStdString()); });
    host.start();
    // The layer surface was made before any trace existed, so it gets one only now.
    if (layer_)
        layer_->setTrace([&host](std::string_view step) { host.trace()(step); });
    else
        host.trace()("window: an ordinary one, not a layer surface: " + layerWhyNot_);
    if (started_)
        started_(host);
    desktop_.started(program_.title, host.trace());
}

} // namespace gd::desktop
