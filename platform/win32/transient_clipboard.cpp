#include "transient_clipboard.h"

namespace gd::win32 {

void markClipboardTransient() {
    // The two "Can..." formats are read as a DWORD; for the others any data is the mark.
    constexpr DWORD kNo = 0;
    for (const wchar_t* name : kTransientClipboardFormats) {
        const UINT format = RegisterClipboardFormatW(name);
        if (format == 0)
            continue;
        const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof kNo);
        if (!memory)
            continue;
        *static_cast<DWORD*>(GlobalLock(memory)) = kNo;
        GlobalUnlock(memory);
        if (!SetClipboardData(format, memory))
            GlobalFree(memory); // the clipboard owns it only once it took it
    }
}

} // namespace gd::win32
