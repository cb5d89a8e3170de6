#pragma once
// What a delivery puts on the clipboard: the key's text, marked as transient so that clipboard
// managers and clipboard histories leave it out (KDE's x-kde-passwordManagerHint, which Klipper
// and others honour). The text itself stays on the clipboard for the target to paste.
#include <QString>
#include <memory>

class QMimeData;

namespace gd::qt {

inline constexpr const char* kTransientHintFormat = "x-kde-passwordManagerHint";
inline constexpr const char* kTransientHintValue = "secret";

// The text as Unicode, under text/plain and text/plain;charset=utf-8 (GTK asks for the latter
// first), with the transient mark. An empty text is an empty text, not "nothing to copy".
std::unique_ptr<QMimeData> transientText(const QString& text);

} // namespace gd::qt
