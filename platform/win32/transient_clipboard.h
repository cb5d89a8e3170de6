#pragma once
// Marks what is being put on the open clipboard as transient: a keypad delivery is one character
// on its way into another program, not something to keep. Windows' clipboard history, the cloud
// clipboard and clipboard monitors skip content carrying these registered formats; clipboard
// managers of other makers look for "Clipboard Viewer Ignore".
#include <array>

#include "win32_api.h"

namespace gd::win32 {

inline constexpr std::array<const wchar_t*, 4> kTransientClipboardFormats{
    L"ExcludeClipboardContentFromMonitorProcessing",
    L"CanIncludeInClipboardHistory", // DWORD 0: not into the history
    L"CanUploadToCloudClipboard",    // DWORD 0: not to other devices
    L"Clipboard Viewer Ignore",
};

// Call between EmptyClipboard and CloseClipboard.
void markClipboardTransient();

} // namespace gd::win32
