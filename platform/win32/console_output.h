#pragma once
// Text for the user of a program of the GUI subsystem, which has no console of its own: it goes
// to the standard output it was given (a file or a pipe when redirected), else to the console it
// was started from. Nowhere when there is neither.
#include <string_view>

namespace gd::win32 {

enum class UserStream { Output, Error };

// UTF-8 text with \n line ends; files get CR LF, consoles the wide characters.
void writeToUser(std::string_view text, UserStream stream = UserStream::Output);

} // namespace gd::win32
