#pragma once
// Keys typed through GNOME's remote desktop: the RemoteDesktop portal
// (org.freedesktop.portal.RemoteDesktop, which asks the user once and hands out a restore token
// for the next runs), or mutter's own org.gnome.Mutter.RemoteDesktop, which the portal wraps,
// where no portal answers on the session bus. One session is kept for the program's life: the
// compositor's virtual keyboard lives with it, and the seat loses the first key of a new one.
//
//   auto desktop = RemoteDesktop::find(whyNot);   // which of the two the session bus offers
//   desktop->start(token, hooks);                 // asynchronous; hooks.started() once typing
//   desktop->key(XKB_KEY_Control_L, true);        // keysyms of the current layout
//
// Where the session offers a clipboard of its own (mutter's EnableClipboard, the portal's
// Clipboard interface) and it was asked for before start(), the session is started with it on
// (clipboardOn()); RemoteDesktopClipboard uses it.
//
// Where the build has libei and the session offers ConnectToEIS, the keys go through a libei
// keyboard on the socket it hands out (EisKeyboard), which the session waits for before it says
// it has started; else, or with GLYPHDECK_LIBEI=0, through the session's D-Bus methods.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>

#include "portal_request.h"

namespace gd::gnome {

class EisKeyboard;
class RestoreToken;

class RemoteDesktop final : public QObject {
    Q_OBJECT

  public:
    enum class Route { Portal, Mutter };
    struct Hooks {
        // The portal is about to ask the user: tell them why, then call go.
        std::function<void(std::function<void()> go)> explain;
        std::function<void()> started;
        std::function<void(const QString& why)> failed; // refused, closed or broken
        std::function<void(const QString&)> trace;
    };

    // Null, with the reason in whyNot, when the session bus offers neither a RemoteDesktop
    // portal with a keyboard nor mutter's interface. A portal that keeps the permission
    // (version 2) comes first, then mutter's interface, then a portal that asks at every start.
    static std::unique_ptr<RemoteDesktop> find(QString& whyNot);
    ~RemoteDesktop() override;

    Route route() const { return route_; }
    // The portal's answer is kept for the next runs (a restore token).
    bool keepsPermission() const { return keepsPermission_; }
    // The session offers a clipboard of its own: the portal's Clipboard interface, or on
    // mutter's interface EnableClipboard on its sessions (a session is made to look).
    bool offersClipboard();
    // Start the session with its clipboard on, where it offers one.
    void wantClipboard() { clipboardWanted_ = true; }
    // Keys can go through libei: the build has it, it is not turned off, and the session has
    // ConnectToEIS (a session of mutter's is made to look). whyNot says why not.
    bool offersLibei(QString& whyNot);
    void start(RestoreToken& token, Hooks hooks);
    bool started() const { return state_ == State::Started; }
    bool clipboardOn() const { return started() && clipboardOn_; }
    QDBusConnection& bus() { return bus_; }
    const QString& session() const { return session_; }

    // Sent in call order; nothing before started().
    void key(std::uint32_t keysym, bool down);

  private slots:
    void portalResponse(uint response, const QVariantMap& results);
    void sessionClosed();

  private:
    enum class State {
        Idle,
        CreatingSession,
        Explaining,
        SelectingDevices,
        Starting,
        ConnectingKeys,
        Started,
        Over
    };

    // portalAfterMutter: a portal that keeps no permission, tried where mutter refuses us.
    RemoteDesktop(QDBusConnection bus, Route route, bool keepsPermission, bool portalAfterMutter,
                  bool portalClipboard);
    void createPortalSession();
    void selectPortalDevices();
    void startPortalSession();
    void startMutterSession();
    // The session interface of a session of mutter's has method.
    bool mutterSessionOffers(const QString& session, const QString& method);
    // Whether a new session of mutter's would have method.
    bool mutterSessionsOffer(const QString& method);
    void enableMutterClipboard();
    void watchSessionClosed(const QString& service, const QString& interface);
    // Started, once the keys have a way: libei's keyboard where it comes, else D-Bus.
    void connectKeys();
    void keysThroughDBus(const QString& why);
    void libeiLost(const QString& why);
    void becomeStarted();
    void fail(const QString& why);
    void mutterRefused(const QString& why);
    void trace(const QString& line) const;

    QDBusConnection bus_;
    Route route_;
    bool keepsPermission_; // a restore token is asked for and kept
    bool portalAfterMutter_;
    bool portalClipboard_; // the portal has a Clipboard interface
    bool clipboardWanted_ = false;
    bool clipboardOn_ = false;
    State state_ = State::Idle;
    Hooks hooks_;
    RestoreToken* token_ = nullptr;
    QString session_; // the session's object path
    PortalRequests requests_;
    EisKeyboard* eis_ = nullptr; // a child, while keys go through libei
};

} // namespace gd::gnome
