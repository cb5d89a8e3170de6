/*
 * Splits the process's command line into UTF-8 arguments, has gd::readCommandLine interpret them,
 * and shows the user any message that comes back.
 */
#include "program_command_line.h"

#include "console_output.h"
#include "utf.h"
#include "wide_text.h"
#include "win32_api.h"

#include <shellapi.h>
#include <string>
#include <vector>

namespace gd::win32 {

CommandLine readCommandLine(const ProgramDescription& program) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    // Starts at 1 to leave out the program's own name; if the split fails, the list stays empty.
    for (int i = 1; arguments && i < count; ++i)
        utf8.push_back(toUtf8(fromWide(arguments[i])));
    LocalFree(arguments);
    // The views point into utf8, which must not change while they are in use.
    const std::vector<std::string_view> views(utf8.begin(), utf8.end());
    CommandLine line = gd::readCommandLine(program, views);
    if (!line.message.empty())
        writeToUser(line.message, line.messageIsError ? UserStream::Error : UserStream::Output);
    return line;
}

} // namespace gd::win32
