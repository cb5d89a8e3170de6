/*
 * Compares whole arguments, case included, and skips the program's own name: --verbose does not
 * match --verbose=1.
 */
#include "command_line.h"

#include "win32_api.h"

#include <shellapi.h>

namespace gd::win32 {

bool commandLineHas(std::wstring_view option) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    bool found = false;
    for (int i = 1; arguments && i < count && !found; ++i)
        found = option == arguments[i];
    LocalFree(arguments);
    return found;
}

} // namespace gd::win32
