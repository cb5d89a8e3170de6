/*
 * Finds out whether the compositor refuses keys from programs while XWayland is there, and if so
 * gives the keypad host GNOME's remote desktop for Ctrl+V and GNOME's custom shortcuts as hotkeys.
 * chooseQtPlatform has to act before QApplication exists, and find afterwards, because find looks
 * at the platform Qt really took. The factories that addTo puts into the options, and the
 * callbacks that start hands out, hold a plain this pointer, so the GnomeDesktop must outlive the
 * host and the session. checkGnomeHotkeys takes the same decisions for the command line without
 * creating a GnomeDesktop.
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
#include <cstdlib>
#include <filesystem>

#include "desktop_names.h"
#include "display_session.h"
#include "hotkey_health.h"
#include "message_box.h"
#include "remote_desktop.h"
#include "remote_desktop_keys.h"
#include "restore_token.h"
#include "shortcut_registrar.h"
#include "wayland_connection.h"
#include "wayland_notice.h"

namespace gd {
namespace {

// An empty variable counts as unset: WAYLAND_DISPLAY= gives false just as a missing one does.
bool set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// A compositor answers and offers neither of the ways the wlroots delivery needs.
bool compositorTakesNoKeys() {
    if (!set("WAYLAND_DISPLAY"))
        return false;
    // Where no connection can be made the answer is false, so a failure here leaves the ordinary
    // path in force. One of the two interfaces is enough for false as well.
    const auto connection = wayland::Connection::open();
    return connection && !connection->virtualKeyboards() && !connection->dataControl();
}

// Reads the kernel's link to the running executable, so the path does not depend on how the
// program was called. The error_code overload keeps a failed read from throwing; the result is
// then empty.
std::string selfPath() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

// The check, the registrar and the offer all name their owner through here, so they look for the
// same shortcuts.
gnome::ShortcutOwner owner(const std::string& program) {
    return {program, selfPath()};
}

bool settingsDaemonRuns() {
    // interface() is null when there is no session bus connection, hence the test before asking.
    const auto* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(QStringLiteral("org.gnome.SettingsDaemon.MediaKeys"));
}

std::string routeName(const gnome::RemoteDesktop& remote) {
    return remote.route() == gnome::RemoteDesktop::Route::Portal
               ? "GNOME's RemoteDesktop portal"
               : "mutter's RemoteDesktop interface";
}

// With the usual configuration directory and program "harfpad" this is
// ~/.config/harfpad/gnome-shortcuts-offered. The file's existence is the whole message; nothing is
// written into it.
QString offeredMarker(const std::string& program) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + QString::fromStdString(program) +
           QStringLiteral("/gnome-shortcuts-offered");
}

} // namespace

// A platform the user asked for is left alone, and without DISPLAY the xcb plugin would have no
// server to connect to and QApplication would not start. The compositor is asked last because that
// takes a connection.
void chooseQtPlatform() {
    if (set("QT_QPA_PLATFORM") || !set("DISPLAY"))
        return;
    if (compositorTakesNoKeys())
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

std::optional<int> checkGnomeHotkeys(int argc, char** argv, const char* program,
                                     std::span<const HotkeyEntry> table, std::FILE* out) {
    // An empty result tells the caller that this check does not settle the matter and another may
    // follow; a number is the exit status.
    if (!compositorTakesNoKeys())
        return std::nullopt;
    if (!set("DISPLAY")) {
        // No XWayland either: the X11 check's lines follow this one.
        std::fprintf(out, "%s (no XWayland)\n", std::string(kPasteYourselfCheckLine).c_str());
        return std::nullopt;
    }
    // The bus wants an application object; a core one opens no window.
    QCoreApplication app(argc, argv);
    QString whyNot;
    // whyNot is read below only if find returns null; it then ends the typing line in brackets.
    const auto remote = gnome::RemoteDesktop::find(whyNot);
    const std::string typing =
        remote ? "Typing: Ctrl+V through " + routeName(*remote)
               : std::string(kPasteYourselfCheckLine) + " (" + whyNot.toStdString() + ")";
    gnome::ShortcutRegistrar registrar(gnome::GnomeShortcuts::open(), owner(program), table,
                                       settingsDaemonRuns());
    CountingIdSource ids;
    const HotkeyCheck check = checkHotkeys(table, ids, registrar, winKeyName(Desktop::X11));
    std::fprintf(out, "%s\n%s", typing.c_str(), check.report.c_str());
    std::fflush(out);
    // Status 0 needs both halves: with every shortcut in order but no remote desktop the result is
    // still 1.
    return remote && check.exitStatus == 0 ? 0 : 1;
}

std::unique_ptr<GnomeDesktop> GnomeDesktop::find(const char* program,
                                                 std::span<const HotkeyEntry> table) {
    // Having set QT_QPA_PLATFORM is not proof enough: the keypad must really be an X11 client,
    // since its clipboard is the X11 one.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !compositorTakesNoKeys())
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<GnomeDesktop>(new GnomeDesktop(program, table));
}

GnomeDesktop::GnomeDesktop(const char* program, std::span<const HotkeyEntry> table)
    : program_(program), table_(table),
      token_(std::make_unique<gnome::RestoreToken>(
          gnome::RestoreToken::forProgram(QString::fromUtf8(program)))) {
    QString whyNot;
    // A null remote_ is a valid state: the hotkeys can still be offered and registered, and start
    // shows whyNot_ to the user.
    remote_ = gnome::RemoteDesktop::find(whyNot);
    whyNot_ = whyNot.toStdString();
}

// Defined here because the header only declares RemoteDesktop and RestoreToken, and unique_ptr
// needs the complete types to delete them.
GnomeDesktop::~GnomeDesktop() = default;

void GnomeDesktop::addTo(x11::KeypadHostOptions& options) {
    // Without a remote desktop outsideKeys keeps what it had, while the registrar below is
    // replaced in either case. A registrar set in the options before this call is therefore lost.
    if (remote_) {
        options.outsideKeys = [this](std::function<void(std::string_view)> trace) {
            return std::make_unique<gnome::RemoteDesktopKeys>(*remote_, std::move(trace));
        };
    }
    // GNOME's custom shortcuts run --press: nothing to hear here.
    options.registrar = [this](std::function<void(HotkeyId)>) -> std::unique_ptr<HotkeyRegistrar> {
        // The shortcuts are opened and the settings daemon is looked for when the host asks for
        // its registrar, so shortcuts created by offerShortcuts in the meantime are seen.
        return std::make_unique<gnome::ShortcutRegistrar>(
            gnome::GnomeShortcuts::open(), owner(program_), table_, settingsDaemonRuns());
    };
}

void GnomeDesktop::offerShortcuts(const QString& caption) {
    const auto shortcuts = gnome::GnomeShortcuts::open();
    if (!shortcuts)
        return;
    const auto missing = gnome::missingShortcuts(*shortcuts, owner(program_), table_);
    const QString marker = offeredMarker(program_);
    // When nothing is missing no marker is left, so the question can still come at a later start
    // if a shortcut has gone by then.
    if (missing.empty() || QFileInfo::exists(marker))
        return;
    // Missing shortcuts are matched to the table by their accelerator text, which yields the
    // combinations in table order and in the wording users know. The comma goes before each one
    // but the first.
    std::string combinations;
    for (const HotkeyEntry& entry : table_)
        for (const DesktopShortcut& shortcut : missing)
            if (shortcut.binding == gtkAccelerator(entry))
                combinations += (combinations.empty() ? "" : ", ") +
                                combinationLabel(entry, winKeyName(Desktop::X11));
    const std::string text =
        "GNOME keeps global hotkeys to itself, so " + program_ +
        "'s hotkeys work only as GNOME keyboard shortcuts.\n\nAdd these to GNOME's custom "
        "shortcuts? " +
        combinations + ". Each runs \"" + program_ +
        " --press N\". You can change or remove them in Settings, Keyboard, View and Customize "
        "Shortcuts, Custom Shortcuts.\n\nThis is asked once.";
    qt::MessageBox box(caption, QString::fromStdString(text),
                       QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::Yes);
    box.setObjectName(QStringLiteral("gnomeShortcutsOffer"));
    // run gives the answer before the code goes on. The marker is made for No as well as for Yes,
    // otherwise a refusal would bring the box back at the next start. mkpath comes first because
    // opening a file does not create its directory.
    const bool yes = box.run() == QDialogButtonBox::Yes;
    QDir().mkpath(QFileInfo(marker).path());
    QFile(marker).open(QIODevice::WriteOnly);
    if (yes)
        gnome::createShortcuts(*shortcuts, owner(program_), table_);
}

void GnomeDesktop::start(const QString& caption, std::function<void(std::string_view)> trace) {
    // Stored before anything else, since tell uses both at once when there is no remote desktop,
    // and the session's callbacks may use them after this method has returned.
    caption_ = caption;
    trace_ = std::move(trace);
    if (!remote_) {
        tell(whyNot_);
        return;
    }
    // The session passes explain a continuation, go, and the box calls it when it closes. Failures
    // come back through tell, progress lines through trace_, which may be empty and is tested.
    remote_->start(*token_, {[this](std::function<void()> go) { explain(std::move(go)); }, [] {},
                             [this](const QString& why) { tell(why.toStdString()); },
                             [this](const QString& line) {
                                 if (trace_)
                                     trace_(line.toStdString());
                             }});
}

// Reached only from the session that start begins, so remote_ is not null here.
void GnomeDesktop::explain(std::function<void()> go) {
    const std::string text =
        program_ +
        " types a key's characters by putting them on the clipboard and pressing Ctrl+V for "
        "you, which GNOME lets a program do through its remote desktop.\n\nGNOME will now ask "
        "whether " +
        program_ + " may use your keyboard (\"Remote Desktop\"). " +
        (remote_->keepsPermission() ? "Allow it, and it will not ask again."
                                    : "Allow it; this version of GNOME asks at every start.") +
        "\n\nIf you do not, a key's text still goes on the clipboard, and you paste it with "
        "Ctrl+V.";
    // On the heap because present does not wait for the user: the box has to outlive this call,
    // and WA_DeleteOnClose frees it.
    auto* box = new qt::MessageBox(caption_, QString::fromStdString(text), QDialogButtonBox::Ok,
                                   QDialogButtonBox::Ok);
    box->setObjectName(QStringLiteral("remoteDesktopExplained"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // finished is emitted however the dialog is ended, by OK or by Escape, so go runs in both
    // cases and the start is not left hanging. The box is also the connection's context, which
    // ends the connection with it.
    QObject::connect(box, &QDialog::finished, box, [go = std::move(go)] { go(); });
    if (trace_)
        trace_("remote desktop: explained before GNOME asks");
    box->present();
}

// Several failures can arrive in one run; told_ lets the first one through to the trace and the
// notice and drops the rest.
void GnomeDesktop::tell(const std::string& whyNot) {
    if (told_)
        return;
    told_ = true;
    if (trace_)
        trace_("told the user to paste with Ctrl+V: " + whyNot);
    wayland::tellWaylandNotice(caption_, QString::fromStdString(program_), whyNot);
}

} // namespace gd
