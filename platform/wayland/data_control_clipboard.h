#pragma once
// The clipboard through data-control: ours without having the keyboard focus (a Qt window's
// clipboard is refused by the compositor while the window is not focused). It offers the text
// under the same names as the X11 front end, with the mark that keeps it out of clipboard
// histories.
#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

namespace gd::wayland {

class Connection;

// Only names whose data is UTF-8: STRING and TEXT would promise Latin-1 to X11 programs.
inline constexpr std::array<std::string_view, 3> kTextTypes{"text/plain;charset=utf-8",
                                                            "text/plain", "UTF8_STRING"};
inline constexpr std::string_view kTransientHintType = "x-kde-passwordManagerHint";
inline constexpr std::string_view kTransientHintValue = "secret";

class DataControlClipboard {
  public:
    // Null when the compositor offers no data-control or has no seat. fetchedChanged runs
    // when fetched() may have become true.
    static std::unique_ptr<DataControlClipboard> create(Connection& connection,
                                                        std::function<void()> fetchedChanged);
    ~DataControlClipboard();
    DataControlClipboard(const DataControlClipboard&) = delete;
    DataControlClipboard& operator=(const DataControlClipboard&) = delete;

    // Makes text the clipboard's content, replacing whatever it held. Sent on the next flush.
    void setText(std::string utf8);
    // A program has read all of our last text under a text type, or the clipboard is no longer
    // ours (a request for the mark alone is a clipboard manager looking, not a paste).
    bool fetched() const {
        return (fetched_ && draining_.empty() && !settling_.isActive()) || !source_;
    }

  private:
    DataControlClipboard(Connection& connection, zwlr_data_control_device_v1* device,
                         std::function<void()> fetchedChanged);
    static void onSend(void* data, zwlr_data_control_source_v1* source, const char* type, int fd);
    static void onCancelled(void* data, zwlr_data_control_source_v1* source);
    static void onSelection(void* data, zwlr_data_control_device_v1* device,
                            zwlr_data_control_offer_v1* offer);
    static void onFinished(void* data, zwlr_data_control_device_v1* device);
    void dropSource();
    void checkDrained();

    Connection& connection_;
    zwlr_data_control_device_v1* device_;
    zwlr_data_control_source_v1* source_ = nullptr;
    std::string text_;
    bool fetched_ = true;
    // Read ends watching text pipes the reader has not emptied yet. A GTK target that gets a
    // second Ctrl+V while still reading the first pastes the first text twice, so the text
    // counts as fetched only once the reader has taken every byte.
    std::vector<int> draining_;
    QTimer drainCheck_;
    QElapsedTimer drainingSince_;
    QTimer settling_; // running while a target that has read the text may not have taken it
    std::function<void()> fetchedChanged_;
};

} // namespace gd::wayland
