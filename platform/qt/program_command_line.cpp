/*
 * Turns argc and argv into a CommandLine by giving the shared parser two tables, one of Qt's
 * options and one of options for the running instance. A message left by the parser is printed
 * here, but the process is not ended: the caller gets the line back and decides.
 */
#include "program_command_line.h"

#include <cstdio>
#include <vector>

namespace gd::qt {
namespace {

// The options QGuiApplication and QApplication read themselves on X11.
constexpr ToolkitOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"display", true},
    {"geometry", true},
    {"style", true},
    {"stylesheet", true},
    {"session", true},
    {"name", true},
    {"title", true},
    {"visual", true},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
};

// Read again, with their values checked, by the running instance's channel.
constexpr ValueOption kInstanceOptions[] = {
    {"press", "N", "Type key N's text through the running keypad, and exit."},
    {"print-bindings", "sway|labwc|list",
     "Print what makes the compositor's own key bindings run --press: lines for sway's "
     "configuration, keybinds for labwc's rc.xml, or a list of combinations and commands for "
     "any other; and exit."},
};

} // namespace

CommandLine readCommandLine(const ProgramDescription& program, int argc, char* argv[]) {
    // Skips argv[0], the program's name, only when there is one: with argc 3 this holds argv[1]
    // and argv[2], with argc 0 it is empty. The views point into argv's own strings.
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    CommandLine line = gd::readCommandLine(program, arguments, kQtOptions, kInstanceOptions);
    if (!line.message.empty()) {
        std::FILE* out = line.messageIsError ? stderr : stdout;
        std::fputs(line.message.c_str(), out);
        std::fflush(out);
    }
    return line;
}

} // namespace gd::qt
