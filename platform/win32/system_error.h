#pragma once
// The system's own wording for an error code, as UTF-8 for the core's reports.
#include <string>

#include "win32_api.h"

namespace gd::win32 {

std::string systemErrorText(DWORD code);

} // namespace gd::win32
