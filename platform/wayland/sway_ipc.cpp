/*
 * Speaks the i3 IPC protocol over two Unix sockets and turns sway's JSON into focus handles, hook
 * calls and a count of keymap resets. connect() asks for the window tree on the request socket to
 * learn the starting focus, then subscribes on the event socket; from there a Qt notifier drives
 * readEvents(), which cuts the byte stream into messages and gives each to handle(). Requests
 * block until their reply or a timeout, while events wait for the event loop. Both sockets use the
 * same framing and keep the bytes of an unfinished message in their own pending.
 */
#include "sway_ipc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace gd::wayland {
namespace {

constexpr std::string_view kMagic = "i3-ipc";
// Length and type take 4 bytes each, so a header is 6 + 8 = 14 bytes.
constexpr std::size_t kHeaderSize = kMagic.size() + 8; // magic, payload length, type
constexpr std::uint32_t kRunCommand = 0;
constexpr std::uint32_t kSubscribe = 2;
constexpr std::uint32_t kGetTree = 4;
// The high bit marks an event, so no event type equals that of a request or its reply.
constexpr std::uint32_t kWorkspaceEvent = 0x80000000;
constexpr std::uint32_t kWindowEvent = 0x80000003;
constexpr std::uint32_t kBindingEvent = 0x80000005;
constexpr std::uint32_t kInputEvent = 0x80000015;
// Limits each wait for more bytes, not the whole reply.
constexpr int kReplyTimeoutMs = 1000;

int connectTo(const char* path) {
    sockaddr_un address{};
    // sun_path must hold the final NUL too, or strcpy would write past it: with its 108 bytes on
    // Linux, the longest path taken has 107 characters.
    if (!path || std::strlen(path) >= sizeof address.sun_path)
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads what the socket has now; false when the other side is gone.
bool readAvailable(int fd, std::string& into) {
    char buffer[4096];
    // Reads at most 4096 bytes; what is left keeps the socket readable for the next call. A result
    // of 0 means closed, while an empty or interrupted read is no error.
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
}

// fromRawData copies nothing, so payload must outlive the parsing; the object returned stands on
// its own. Text that is no JSON object gives an empty one, whose values then read as empty strings
// and 0.
QJsonObject parse(const std::string& payload) {
    return QJsonDocument::fromJson(
               QByteArray::fromRawData(payload.data(), static_cast<qsizetype>(payload.size())))
        .object();
}

// The focused window of a tree, and its program's process.
bool findFocused(const QJsonObject& node, WindowHandle& window, std::int64_t& pid) {
    if (node.value(QStringLiteral("focused")).toBool()) {
        window = static_cast<WindowHandle>(node.value(QStringLiteral("id")).toInteger());
        pid = node.value(QStringLiteral("pid")).toInteger();
        return true;
    }
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray())
            if (findFocused(child.toObject(), window, pid))
                return true;
    return false;
}

} // namespace

bool SwayIpc::reachable() {
    const int fd = connectTo(std::getenv("SWAYSOCK"));
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

std::unique_ptr<SwayIpc> SwayIpc::connect(Hooks hooks) {
    const char* path = std::getenv("SWAYSOCK");
    std::unique_ptr<SwayIpc> self(new SwayIpc(std::move(hooks)));
    self->events_.fd = connectTo(path);
    self->requests_.fd = connectTo(path);
    // From here each early return destroys self, and the destructor closes whichever socket did
    // open.
    if (self->events_.fd < 0 || self->requests_.fd < 0)
        return nullptr;
    const auto tree = self->request(kGetTree, {});
    if (!tree)
        return nullptr;
    WindowHandle window = 0;
    std::int64_t pid = 0;
    // The starting focus is set without running focusChanged.
    if (findFocused(parse(tree->payload), window, pid))
        self->focus(window, pid);
    // The subscription's answer comes first on the event connection, then the events.
    if (!send(self->events_, kSubscribe, R"(["window","binding","workspace","input"])"))
        return nullptr;
    self->notifier_ = std::make_unique<QSocketNotifier>(self->events_.fd, QSocketNotifier::Read);
    QObject::connect(self->notifier_.get(), &QSocketNotifier::activated,
                     [raw = self.get()] { raw->readEvents(); });
    return self;
}

SwayIpc::~SwayIpc() {
    // The notifier goes before its descriptor is closed, or Qt would go on watching a closed one.
    notifier_.reset();
    for (const int fd : {events_.fd, requests_.fd})
        if (fd >= 0)
            close(fd);
}

// Both numbers go out in the machine's own byte order, as the protocol has it. For "[con_id=42]
// focus" the payload is 17 bytes and the whole message 14 + 17 = 31.
bool SwayIpc::send(const Socket& socket, std::uint32_t type, std::string_view payload) {
    std::string message(kMagic);
    const auto length = static_cast<std::uint32_t>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), 4);
    message.append(reinterpret_cast<const char*>(&type), 4);
    message.append(payload);
    for (std::size_t done = 0; done < message.size();) {
        // MSG_NOSIGNAL makes a closed connection an error return instead of a SIGPIPE, which would
        // end the program. A short send goes round again with the rest.
        const ssize_t n =
            ::send(socket.fd, message.data() + done, message.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Leaves pending alone until a whole message is there: with a length of 20, nothing is taken
// before 34 bytes have come. Bytes after those stay as the start of the next message.
bool SwayIpc::take(Socket& socket, Message& message) {
    if (socket.pending.size() < kHeaderSize)
        return false;
    std::uint32_t length = 0;
    std::memcpy(&length, socket.pending.data() + kMagic.size(), 4);
    if (socket.pending.size() < kHeaderSize + length)
        return false;
    std::memcpy(&message.type, socket.pending.data() + kMagic.size() + 4, 4);
    message.payload = socket.pending.substr(kHeaderSize, length);
    socket.pending.erase(0, kHeaderSize + length);
    return true;
}

std::optional<SwayIpc::Message> SwayIpc::request(std::uint32_t type, std::string_view payload) {
    if (!send(requests_, type, payload))
        return std::nullopt;
    Message reply;
    while (!take(requests_, reply)) {
        pollfd ready{requests_.fd, POLLIN, 0};
        if (poll(&ready, 1, kReplyTimeoutMs) <= 0 ||
            !readAvailable(requests_.fd, requests_.pending))
            return std::nullopt;
    }
    return reply;
}

void SwayIpc::activate(WindowHandle window) {
    // Handles are sway's container ids, so they serve as con_id directly. The reply is dropped; a
    // change of focus shows in the window event on the other socket.
    request(kRunCommand, "[con_id=" + std::to_string(window) + "] focus");
}

void SwayIpc::readEvents() {
    if (!readAvailable(events_.fd, events_.pending)) {
        // A closed socket stays readable, so an enabled notifier would fire without end.
        notifier_->setEnabled(false); // sway went away: the focus stays as last known
        return;
    }
    Message event;
    while (take(events_, event))
        handle(event);
}

void SwayIpc::handle(const Message& event) {
    const QJsonObject body = parse(event.payload);
    if (event.type == kInputEvent) {
        // sway names the keyboard whose keymap or layout it set; virtual keyboards all share
        // one name, so another program's one-shot keyboard arriving looks the same as ours
        // being reset. Ours goes back once that keyboard is gone, not while it types.
        const QString change = body.value(QStringLiteral("change")).toString();
        if (change == QLatin1String("xkb_keymap") || change == QLatin1String("xkb_layout"))
            ++keymapResets_;
        else if (change == QLatin1String("removed"))
            settled();
        return;
    }
    if (event.type == kWorkspaceEvent) {
        if (body.value(QStringLiteral("change")).toString() == QLatin1String("reload")) {
            // Counted before the hook runs, so that a hook reading keymapResets() already sees
            // this reload.
            ++keymapResets_;
            settled();
        }
        return;
    }
    if (event.type == kBindingEvent) {
        const QJsonObject binding = body.value(QStringLiteral("binding")).toObject();
        if (hooks_.binding)
            hooks_.binding(binding.value(QStringLiteral("command")).toString().toStdString());
        return;
    }
    // The answer to the subscription, which has type 2, ends here too.
    if (event.type != kWindowEvent)
        return;
    const QString change = body.value(QStringLiteral("change")).toString();
    const QJsonObject container = body.value(QStringLiteral("container")).toObject();
    const auto window =
        static_cast<WindowHandle>(container.value(QStringLiteral("id")).toInteger());
    if (change == QLatin1String("focus")) {
        focus(window, container.value(QStringLiteral("pid")).toInteger());
    } else if (change == QLatin1String("close")) {
        // A closed window's handle is forgotten, so that nobody tries to activate it.
        if (window == previous_)
            previous_ = 0;
        if (window == focused_)
            focused_ = 0;
    } else {
        // Other changes, such as a new title, leave both handles as they were, so no hook runs.
        return;
    }
    if (hooks_.focusChanged)
        hooks_.focusChanged();
}

void SwayIpc::settled() {
    if (hooks_.keyboardsSettled)
        hooks_.keyboardsSettled();
}

// A window of our own process takes focused_ but leaves previous_ alone: with window 12 focused
// and then our window 30, focused_ is 30 and previous_ still 12. While another program's window
// has the focus, both are the same.
void SwayIpc::focus(WindowHandle window, std::int64_t pid) {
    focused_ = window;
    if (pid != getpid())
        previous_ = window;
}

} // namespace gd::wayland
