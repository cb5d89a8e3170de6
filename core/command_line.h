#pragma once
// The programs' command line, the same on every platform: --help, --version, --verbose and
// --check-hotkeys. Reading it needs no display, so --help and --version work anywhere; the front
// end prints what comes back and ends with its exit status.
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gd {

struct ProgramDescription {
    std::string_view name;    // "glyphdeck": the command, and the first word of --version
    std::string_view summary; // one sentence for --help
};

// An option the platform's toolkit reads from the same command line (Qt's -platform, -display,
// ...): accepted with one or two dashes and left to the toolkit.
struct ToolkitOption {
    std::string_view name; // without dashes
    bool takesValue;
};

// An option of one front end that carries a value ("--press N"), listed in --help.
struct ValueOption {
    std::string_view name;      // without dashes
    std::string_view valueName; // "N"
    std::string_view description;
};

struct CommandLine {
    bool verbose = false;
    bool checkHotkeys = false;
    bool typeDirectly = false;
    // The value options given, by name (the last one of each counts).
    std::map<std::string, std::string, std::less<>> values;
    // Set when the program is to end at once with this status (0 after --help or --version,
    // 2 for a command line it does not understand), after printing `message`.
    std::optional<int> exitStatus;
    std::string message;
    bool messageIsError = false; // standard error, not standard output
};

// The programs' version, set once in the build (the project's version).
std::string_view projectVersion();

// `arguments` without the program's own name.
CommandLine readCommandLine(const ProgramDescription& program,
                            std::span<const std::string_view> arguments,
                            std::span<const ToolkitOption> toolkitOptions = {},
                            std::span<const ValueOption> valueOptions = {});

// What a second launch says after it showed the keypad that already runs, which keeps the way
// of delivering it was started with; empty when the command line asked for nothing else.
std::string secondLaunchNote(std::string_view program, const CommandLine& line);

} // namespace gd
