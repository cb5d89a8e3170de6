#include "data_control_clipboard.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "wayland_connection.h"
#include "wlr-data-control-unstable-v1-client.h"

namespace gd::wayland {
namespace {

void writeAll(int fd, std::string_view data) {
    // The reader may be slow to start; our texts are far smaller than a pipe's buffer, so a
    // blocking write returns at once, and a reader that went away must not kill us.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

void ignoreOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}

void destroyOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
    if (offer)
        zwlr_data_control_offer_v1_destroy(offer);
}

constexpr int kDrainCheckMs = 1;
// A GTK 3 target takes the text it has read in a later turn of its main loop; a new clipboard
// offered before then makes it fetch again and paste the new text for the old Ctrl+V. Seen in
// back-to-back deliveries into a GTK field on sway: without a pause every run swapped or
// doubled texts; with one, far fewer, though a starved target can still be slower than this.
constexpr int kTargetSettleMs = 100;
// A reader that stops reading must not keep us polling: its pipe is no longer watched after
// this long.
constexpr int kDrainGiveUpMs = 2000;

// A second read end of the pipe that fd writes into, to see what the reader has not taken yet:
// a read end does not hold back the end of file the way a write end left open would. -1 when fd
// is no pipe (nothing to watch).
int watchingEnd(int fd) {
    struct stat status = {};
    if (fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode))
        return -1;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

bool drained(int fd) {
    int unread = 0;
    return ioctl(fd, FIONREAD, &unread) != 0 || unread == 0;
}

} // namespace

std::unique_ptr<DataControlClipboard>
DataControlClipboard::create(Connection& connection, std::function<void()> fetchedChanged) {
    if (!connection.dataControl() || !connection.seat())
        return nullptr;
    // A target that closes its end early must cost us a failed write, not the process.
    std::signal(SIGPIPE, SIG_IGN);
    auto* device =
        zwlr_data_control_manager_v1_get_data_device(connection.dataControl(), connection.seat());
    return std::unique_ptr<DataControlClipboard>(
        new DataControlClipboard(connection, device, std::move(fetchedChanged)));
}

DataControlClipboard::DataControlClipboard(Connection& connection,
                                           zwlr_data_control_device_v1* device,
                                           std::function<void()> fetchedChanged)
    : connection_(connection), device_(device), fetchedChanged_(std::move(fetchedChanged)) {
    drainCheck_.setInterval(kDrainCheckMs);
    QObject::connect(&drainCheck_, &QTimer::timeout, [this] { checkDrained(); });
    settling_.setSingleShot(true);
    QObject::connect(&settling_, &QTimer::timeout, [this] {
        if (fetchedChanged_)
            fetchedChanged_();
    });

    static const zwlr_data_control_device_v1_listener listener{
        &ignoreOffer, &DataControlClipboard::onSelection, &DataControlClipboard::onFinished,
        &destroyOffer};
    zwlr_data_control_device_v1_add_listener(device_, &listener, this);
}

DataControlClipboard::~DataControlClipboard() {
    for (int fd : draining_)
        close(fd);
    dropSource();
    if (device_)
        zwlr_data_control_device_v1_destroy(device_);
}

void DataControlClipboard::setText(std::string utf8) {
    if (!device_)
        return;
    static const zwlr_data_control_source_v1_listener listener{&DataControlClipboard::onSend,
                                                               &DataControlClipboard::onCancelled};
    auto* source = zwlr_data_control_manager_v1_create_data_source(connection_.dataControl());
    zwlr_data_control_source_v1_add_listener(source, &listener, this);
    for (std::string_view type : kTextTypes)
        zwlr_data_control_source_v1_offer(source, std::string(type).c_str());
    zwlr_data_control_source_v1_offer(source, std::string(kTransientHintType).c_str());
    zwlr_data_control_device_v1_set_selection(device_, source);
    // Only now the old source goes: destroyed first, it would leave the clipboard empty for a
    // moment, and a GTK target still fetching the last text would fetch again, the new one.
    dropSource();
    source_ = source;
    text_ = std::move(utf8);
    fetched_ = false;
}

void DataControlClipboard::onSend(void* data, zwlr_data_control_source_v1* source, const char* type,
                                  int fd) {
    auto& self = *static_cast<DataControlClipboard*>(data);
    const std::string_view asked(type);
    if (source == self.source_) {
        if (asked == kTransientHintType) {
            writeAll(fd, kTransientHintValue);
        } else if (std::find(kTextTypes.begin(), kTextTypes.end(), asked) != kTextTypes.end()) {
            writeAll(fd, self.text_);
            self.fetched_ = true;
            // The reader takes the text once it meets the end of file: our end closes at once.
            const int watch = watchingEnd(fd);
            close(fd);
            if (watch >= 0) {
                if (self.draining_.empty())
                    self.drainingSince_.start();
                self.draining_.push_back(watch);
            }
            self.checkDrained();
            return;
        }
    }
    close(fd);
}

void DataControlClipboard::checkDrained() {
    const bool givingUp = drainingSince_.hasExpired(kDrainGiveUpMs);
    std::erase_if(draining_, [givingUp](int fd) {
        if (!givingUp && !drained(fd))
            return false;
        close(fd);
        return true;
    });
    if (!draining_.empty()) {
        drainCheck_.start();
        return;
    }
    drainCheck_.stop();
    settling_.start(kTargetSettleMs);
}

void DataControlClipboard::onCancelled(void* data, zwlr_data_control_source_v1* source) {
    auto& self = *static_cast<DataControlClipboard*>(data);
    if (source == self.source_)
        self.source_ = nullptr;
    zwlr_data_control_source_v1_destroy(source);
}

void DataControlClipboard::onSelection(void* data, zwlr_data_control_device_v1* device,
                                       zwlr_data_control_offer_v1* offer) {
    destroyOffer(data, device, offer);
}

void DataControlClipboard::onFinished(void* data, zwlr_data_control_device_v1*) {
    // The seat is gone: nothing can be offered any more.
    auto& self = *static_cast<DataControlClipboard*>(data);
    self.dropSource();
    zwlr_data_control_device_v1_destroy(self.device_);
    self.device_ = nullptr;
}

void DataControlClipboard::dropSource() {
    if (source_)
        zwlr_data_control_source_v1_destroy(source_);
    source_ = nullptr;
}

} // namespace gd::wayland
