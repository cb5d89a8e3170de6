// THUFile on Win32: FindFirstFileW for the existence test, CreateFileW for both opens.
#include "HUFiles_Unit.h"
#include "system_error.h"

#include <windows.h>

namespace gd {
namespace {

const wchar_t* wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

} // namespace

bool THUFile::platformExists() const {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(wide(fileName_), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

THUFile::Handle THUFile::platformOpenExclusive() {
    // A refused open keeps INVALID_HANDLE_VALUE: the object counts as open and reads nothing.
    const HANDLE file = CreateFileW(wide(fileName_), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_ALWAYS, flagsAndAttributes_, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        openError_ = win32::systemErrorText(GetLastError());
    return file;
}

THUFile::Handle THUFile::platformOpenReadOnly() {
    // Backup semantics let a folder open too, so that it can be told apart from a missing name.
    const HANDLE file = CreateFileW(wide(fileName_), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        openError_ = win32::systemErrorText(GetLastError());
        return file;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool folder = GetFileInformationByHandle(file, &info) &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (folder || GetFileType(file) != FILE_TYPE_DISK) {
        openError_ = folder ? "it is a folder" : "it is not a regular file";
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

std::int64_t THUFile::platformRead(void* destination, std::uint32_t bytes) {
    DWORD read = 0;
    if (!ReadFile(handle_, destination, bytes, &read, nullptr))
        read = 0;
    return read;
}

void THUFile::platformClose() {
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
}

} // namespace gd
