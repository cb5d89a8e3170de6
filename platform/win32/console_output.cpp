/*
 * Writes to the standard handle the process was given, or else attaches to the parent's console
 * just for this one text.
 */
#include "console_output.h"

#include <string>

#include "utf.h"
#include "wide_text.h"
#include "win32_api.h"

namespace gd::win32 {
namespace {

std::string withCrLf(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Expects bare \n: "a\n" becomes "a\r\n", but a \r already there would be doubled.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

void writeTo(HANDLE handle, const std::string& text) {
    DWORD mode = 0;
    // Succeeds only for a console, which tells it from a file or pipe; those get the UTF-8 bytes
    // as they are.
    if (GetConsoleMode(handle, &mode)) {
        const std::u16string wideText = fromUtf8(text);
        DWORD written = 0;
        WriteConsoleW(handle, wide(wideText), static_cast<DWORD>(wideText.size()), &written,
                      nullptr);
        return;
    }
    DWORD written = 0;
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

} // namespace

void writeToUser(std::string_view text, UserStream stream) {
    const std::string lines = withCrLf(text);
    const HANDLE given =
        GetStdHandle(stream == UserStream::Error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (given && given != INVALID_HANDLE_VALUE) {
        writeTo(given, lines);
        return;
    }
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // Opened by name, as the standard handle was found unusable above.
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
        writeTo(console, lines);
        CloseHandle(console);
    }
    FreeConsole();
}

} // namespace gd::win32
