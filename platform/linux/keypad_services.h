#pragma once
// What a keypad runs beside its window: the host (the X11 session, the hotkeys, the tray icon and
// the delivery) and the running-instance service on the session bus. The first frame needs none
// of it, and together they cost round trips to the X server, the keymap and the session bus: they
// are made on the event loop's first pass, once the window (or glyphdeck's start-up box) is on
// its way to the screen.
#include <QIcon>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "command_line.h"
#include "desktop_backend.h"
#include "keypad_host.h"
#include "layer_surface.h"
#include "running_instance.h"

class QLineEdit;
class QWidget;

namespace gd::desktop {

struct KeypadProgram {
    const char* name; // "harfpad": the bus name's last part and the desktop file's name
    QString title;    // the tray icon's tip
    QIcon icon;
    std::span<const HotkeyEntry> hotkeys;
};

class KeypadServices {
  public:
    // started runs once the hotkeys are registered and the tray icon is asked for.
    KeypadServices(KeypadProgram program, const CommandLine& commandLine, DesktopBackend& desktop,
                   QWidget& window, QLineEdit& staging, const KeyTextSource& keys,
                   std::function<void(KeypadHost&)> started = {});
    ~KeypadServices();

    // A key clicked in the window; none can be before the first pass.
    void click(int number);

  private:
    void start();

    KeypadProgram program_;
    CommandLine commandLine_;
    DesktopBackend& desktop_;
    QWidget& window_;
    QLineEdit& staging_;
    const KeyTextSource& keys_;
    std::function<void(KeypadHost&)> started_;
    std::optional<KeypadHost> host_;
    std::unique_ptr<instance::KeypadService> service_;
    // Where the window is a layer surface: never focused, so clicks need no return.
    std::unique_ptr<wayland::KeypadLayerSurface> layer_;
    std::string layerWhyNot_;
};

} // namespace gd::desktop
