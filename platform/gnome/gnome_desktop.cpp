/*
 * Carries typing and hotkeys for a keypad on GNOME, through a remote desktop session and through
 * portal or custom shortcuts. One path only checks and prints how both would go. The other runs in
 * steps: making the delivery ports looks for the remote desktop and records whether the keypad is
 * on X11, and the hotkeys, the timing and the final start all depend on what it recorded. Where
 * typing is not possible, the reason is kept until the start, when the user is told.
 */
#include "gnome_desktop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "delivery_settings.h"
#include "display_session.h"
#include "global_shortcuts.h"
#include "hotkey_check.h"
#include "hotkey_health.h"
#include "message_box.h"
#include "portal_registry.h"
#include "remote_desktop.h"
#include "remote_desktop_clipboard.h"
#include "remote_desktop_keys.h"
#include "restore_token.h"
#include "shortcut_registrar.h"
#include "wayland_notice.h"
#include "x11_desktop.h"

namespace gd::gnome {
namespace {

// A variable that is set but empty counts as not set.
bool set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The overload with an error code does not throw when the link cannot be read; the path is then
// empty.
std::string selfPath() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

ShortcutOwner owner(const std::string& program) {
    return {program, selfPath()};
}

bool settingsDaemonRuns() {
    // The interface is null when there is no connection to the session bus.
    const auto* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(QStringLiteral("org.gnome.SettingsDaemon.MediaKeys"));
}

std::string routeName(const RemoteDesktop& remote) {
    return remote.route() == RemoteDesktop::Route::Portal ? "GNOME's RemoteDesktop portal"
                                                          : "mutter's RemoteDesktop interface";
}

// GLYPHDECK_SESSION_CLIPBOARD=0 keeps our text on the X11 clipboard even where the remote
// desktop session has one: the tests' negative control.
bool sessionClipboardWanted() {
    // Only the exact value "0" turns it off; unset or anything else leaves it on.
    const char* wanted = std::getenv("GLYPHDECK_SESSION_CLIPBOARD");
    return !wanted || std::string_view(wanted) != "0";
}

// GLYPHDECK_UNFOCUSED_KEYPAD=0 keeps the keypad an ordinary window, which a click activates and
// the delivery leaves again: the tests' negative control.
bool unfocusedKeypadWanted() {
    const char* wanted = std::getenv("GLYPHDECK_UNFOCUSED_KEYPAD");
    return !wanted || std::string_view(wanted) != "0";
}

std::string clipboardWay(RemoteDesktop& remote) {
    // Tested first, so the session is not asked about a clipboard that the setting rules out.
    if (!sessionClipboardWanted())
        return "the X11 clipboard, which mutter hands on (the session's clipboard is turned off "
               "by GLYPHDECK_SESSION_CLIPBOARD=0)";
    return remote.offersClipboard() ? "the remote desktop session's clipboard"
                                    : "the X11 clipboard, which mutter hands on";
}

// Which way the session carries the keys.
std::string keysWay(RemoteDesktop& remote) {
    QString whyNot;
    return remote.offersLibei(whyNot) ? "keys through libei"
                                      : "keys through its D-Bus methods; " + whyNot.toStdString();
}

// For harfpad with the usual configuration directory this is
// ~/.config/harfpad/gnome-shortcuts-offered.
QString offeredMarker(const std::string& program) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + QString::fromStdString(program) +
           QStringLiteral("/gnome-shortcuts-offered");
}

} // namespace

GnomeDesktop::GnomeDesktop(desktop::DesktopProgram program, bool xwayland, bool waylandSession)
    : program_(program), name_(program.name), xwayland_(xwayland), waylandSession_(waylandSession),
      token_(std::make_unique<RestoreToken>(
          RestoreToken::forProgram(QString::fromUtf8(program.name)))) {}

// Defined here because the unique_ptr members need complete types, which the header only declares.
// keys_ and clipboard_ are declared after remote_, so they are destroyed before the session they
// were built on.
GnomeDesktop::~GnomeDesktop() = default;

// Has to run before the Qt application is made, which reads the variable. The overwrite flag
// matters for a variable that is set but empty: set() reports it as not set, and without the 1
// setenv would leave it empty.
void GnomeDesktop::chooseQtPlatform() {
    if (xwayland_ && !set("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

int GnomeDesktop::checkHotkeys(std::FILE* out) {
    if (!xwayland_) {
        // No XWayland either: the X11 check's lines follow this one.
        std::fprintf(out, "%s (no XWayland)\n", std::string(kPasteYourselfCheckLine).c_str());
        return x11::checkHotkeys(program_.hotkeys, waylandSession_, out);
    }
    // The bus wants an application object; a core one opens no window.
    int argc = 1;
    // argv needs writable characters, and Qt keeps referring to argc and argv, so these locals
    // come before app and outlive it.
    char name[] = "check";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // Asked before the remote desktop is looked up, because the first call also registers our name
    // with the portal.
    const bool portalShortcuts = this->portalShortcuts();
    QString whyNot;
    const auto remote = RemoteDesktop::find(whyNot);
    const std::string typing =
        remote ? "Typing: Ctrl+V through " + routeName(*remote) + " (" + keysWay(*remote) +
                     "), the text on " + clipboardWay(*remote)
               : std::string(kPasteYourselfCheckLine) + " (" + whyNot.toStdString() + ")";
    std::unique_ptr<HotkeyRegistrar> registrar;
    // Empty hooks leave `pressed` unset, so registering queues no bind and the check does not make
    // the portal ask the user.
    if (portalShortcuts)
        registrar = std::make_unique<GlobalShortcuts>(QDBusConnection::sessionBus(), name_,
                                                      program_.hotkeys, GlobalShortcuts::Hooks{});
    else
        registrar = std::make_unique<ShortcutRegistrar>(GnomeShortcuts::open(), owner(name_),
                                                        program_.hotkeys, settingsDaemonRuns());
    CountingIdSource ids;
    const HotkeyCheck check =
        gd::checkHotkeys(program_.hotkeys, ids, *registrar, winKeyName(Desktop::X11));
    std::fprintf(out, "%s\n%s", typing.c_str(), check.report.c_str());
    std::fflush(out);
    // Success needs both halves: with every hotkey held but no remote desktop the status is still
    // 1.
    return remote && check.exitStatus == 0 ? 0 : 1;
}

std::unique_ptr<DeliveryPorts> GnomeDesktop::deliveryPorts(desktop::HostContext& context) {
    // hotkeys() and started() branch on this, so this method must run before them; until then they
    // act as if there were no X11 display.
    onX11_ = context.x11 != nullptr;
    if (!onX11_) {
        whyNot_ = "the compositor offers no virtual keyboard (zwp_virtual_keyboard_v1)";
        context.trace("wayland: " + whyNot_);
        return x11::portsUnderQt(context);
    }
    QString whyNot;
    remote_ = RemoteDesktop::find(whyNot);
    whyNot_ = whyNot.toStdString();
    if (remote_) {
        const qt::Trace& trace = context.trace;
        // The lambda refers to context.trace itself, not to a copy, so the context must outlive
        // keys_ and clipboard_.
        keys_ = std::make_unique<RemoteDesktopKeys>(
            *remote_, [&trace](std::string_view step) { trace(step); });
        if (sessionClipboardWanted()) {
            // Asked for here because the session itself is started later, in started().
            remote_->wantClipboard();
            clipboard_ = std::make_unique<RemoteDesktopClipboard>(
                *remote_, [&trace](std::string_view step) { trace(step); }, context.poke);
        }
    }
    // Ownership stays here and the ports get plain pointers. Without a remote desktop both are
    // null; with the session clipboard turned off only the second is.
    return x11::portsUnderQt(context, keys_.get(), clipboard_.get());
}

std::unique_ptr<HotkeyRegistrar> GnomeDesktop::hotkeys(desktop::HostContext& context,
                                                       desktop::HotkeyPressed pressed,
                                                       desktop::HotkeysMoved moved) {
    if (!onX11_)
        return std::make_unique<UnavailableRegistrar>("no X11 display");
    if (portalShortcuts()) {
        context.trace("hotkeys: through GNOME's GlobalShortcuts portal");
        const qt::Trace& trace = context.trace;
        // The constructor waits up to five seconds for the portal, so this call can block that
        // long. The trace hook again refers to context.trace, which must outlive the registrar.
        return std::make_unique<GlobalShortcuts>(
            QDBusConnection::sessionBus(), name_, program_.hotkeys,
            GlobalShortcuts::Hooks{std::move(pressed), std::move(moved),
                                   [&trace](const QString& line) { trace(line.toStdString()); }});
    }
    context.trace("hotkeys: GNOME custom shortcuts (the portal has no global shortcuts)");
    // GNOME's custom shortcuts run --press: nothing to hear here.
    return std::make_unique<ShortcutRegistrar>(GnomeShortcuts::open(), owner(name_),
                                               program_.hotkeys, settingsDaemonRuns());
}

// Goes by keys_, so it gives the plain X11 timing if asked before deliveryPorts().
DeliveryTiming GnomeDesktop::timing() const {
    // Keys typed by the compositor and a clipboard it bridges lag behind ours.
    return keys_ ? x11::bridgedDeliveryTiming() : x11::x11DeliveryTiming();
}

void GnomeDesktop::windowMade(QWidget& window) {
    // setWindowFlag() hides a window that is already on screen, so this belongs before the first
    // show.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && unfocusedKeypadWanted())
        window.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
}

void GnomeDesktop::beforeHotkeys(const QString& caption) {
    // The platform is tested first, so the portal is not asked where Qt runs on something other
    // than X11.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || portalShortcuts())
        return;
    const auto shortcuts = GnomeShortcuts::open();
    if (!shortcuts)
        return;
    const auto missing = missingShortcuts(*shortcuts, owner(name_), program_.hotkeys);
    const QString marker = offeredMarker(name_);
    if (missing.empty() || QFileInfo::exists(marker))
        return;
    std::string combinations;
    // A missing shortcut is matched to its table entry by its GTK accelerator, because the
    // readable label is made from the entry. The outer loop keeps the table's order in the text.
    for (const HotkeyEntry& entry : program_.hotkeys)
        for (const DesktopShortcut& shortcut : missing)
            if (shortcut.binding == gtkAccelerator(entry))
                combinations += (combinations.empty() ? "" : ", ") +
                                combinationLabel(entry, winKeyName(Desktop::X11));
    const std::string text =
        "GNOME keeps global hotkeys to itself, so " + name_ +
        "'s hotkeys work only as GNOME keyboard shortcuts.\n\nAdd these to GNOME's custom "
        "shortcuts? " +
        combinations + ". Each runs \"" + name_ +
        " --press N\". You can change or remove them in Settings, Keyboard, View and Customize "
        "Shortcuts, Custom Shortcuts.\n\nThis is asked once.";
    qt::MessageBox box(caption, QString::fromStdString(text),
                       QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::Yes);
    box.setObjectName(QStringLiteral("gnomeShortcutsOffer"));
    const bool yes = box.run() == QDialogButtonBox::Yes;
    // Written after either answer, so a No is not asked again, while a program that ends with the
    // box still open asks next time. Only the file's existence counts, so it stays empty. QFile
    // creates no directories, hence mkpath.
    QDir().mkpath(QFileInfo(marker).path());
    QFile(marker).open(QIODevice::WriteOnly);
    if (yes)
        createShortcuts(*shortcuts, owner(name_), program_.hotkeys);
}

// The empty optional means not asked yet, so a no is remembered as well as a yes. Registering and
// asking each block for up to 5000 ms, so a silent portal can cost ten seconds, but only on the
// first call.
bool GnomeDesktop::portalShortcuts() {
    if (!portalShortcuts_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        registerWithPortal(bus, QString::fromStdString(name_));
        portalShortcuts_ = GlobalShortcuts::offered(bus);
    }
    return *portalShortcuts_;
}

void GnomeDesktop::started(const QString& caption, std::function<void(std::string_view)> trace) {
    // Stored first because tell() and explain() read them.
    caption_ = caption;
    trace_ = std::move(trace);
    if (!onX11_) {
        wayland::tellIfWaylandSession(waylandSession_, caption, QString::fromUtf8(program_.name),
                                      whyNot_);
        return;
    }
    if (!remote_) {
        tell(whyNot_);
        return;
    }
    // The callbacks capture this object, which owns remote_. explain() is handed the next step as
    // go and runs it when its box is closed.
    remote_->start(*token_, {[this](std::function<void()> go) { explain(std::move(go)); }, [] {},
                             [this](const QString& why) { tell(why.toStdString()); },
                             [this](const QString& line) {
                                 if (trace_)
                                     trace_(line.toStdString());
                             }});
}

// Called from remote_'s own start, so remote_ is set here. The box lives on the heap and deletes
// itself on closing; go hangs on its finished signal, so it runs whichever way the user closes the
// box.
void GnomeDesktop::explain(std::function<void()> go) {
    const std::string text =
        name_ +
        " types a key's characters by putting them on the clipboard and pressing Ctrl+V for "
        "you, which GNOME lets a program do through its remote desktop.\n\nGNOME will now ask "
        "whether " +
        name_ + " may use your keyboard (\"Remote Desktop\"). " +
        (remote_->keepsPermission() ? "Allow it, and it will not ask again."
                                    : "Allow it; this version of GNOME asks at every start.") +
        "\n\nIf you do not, a key's text still goes on the clipboard, and you paste it with "
        "Ctrl+V.";
    auto* box = new qt::MessageBox(caption_, QString::fromStdString(text), QDialogButtonBox::Ok,
                                   QDialogButtonBox::Ok);
    box->setObjectName(QStringLiteral("remoteDesktopExplained"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, box, [go = std::move(go)] { go(); });
    if (trace_)
        trace_("remote desktop: explained before GNOME asks");
    box->present();
}

void GnomeDesktop::tell(const std::string& whyNot) {
    // The remote desktop may report more than one failure, but only the first opens a notice.
    if (told_)
        return;
    told_ = true;
    if (trace_)
        trace_("told the user to paste with Ctrl+V: " + whyNot);
    wayland::tellWaylandNotice(caption_, QString::fromStdString(name_), whyNot);
}

} // namespace gd::gnome
