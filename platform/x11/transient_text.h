#pragma once
// What a delivery puts on the clipboard: the key's text, marked as transient so that clipboard
// managers and clipboard histories leave it out (KDE's x-kde-passwordManagerHint, which Klipper
// and others honour). The text itself stays on the clipboard for the target to paste.
#include <QString>
#include <array>
#include <memory>
#include <string_view>

class QMimeData;

namespace gd::x11 {

inline constexpr const char* kTransientHintFormat = "x-kde-passwordManagerHint";
inline constexpr const char* kTransientHintValue = "secret";

// The text as Unicode, under text/plain and text/plain;charset=utf-8 (GTK asks for the latter
// first), with the transient mark. An empty text is an empty text, not "nothing to copy".
std::unique_ptr<QMimeData> transientText(const QString& text);

// The X selection targets under which Qt serves that text: a request for one of them is a
// target fetching it; TARGETS, TIMESTAMP or the mark alone are not.
inline constexpr std::array<std::string_view, 5> kTextTargets{
    "UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING", "TEXT"};

} // namespace gd::x11
