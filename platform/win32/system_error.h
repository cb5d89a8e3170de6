#pragma once
// The system's own wording for an error code (a DWORD from GetLastError), as UTF-8 for the
// core's reports, without the closing full stop. Plain types and no <windows.h>, so that the
// file reader's Win32 source can use it as well as the front end.
#include <string>

namespace gd::win32 {

std::string systemErrorText(unsigned long code);

} // namespace gd::win32
