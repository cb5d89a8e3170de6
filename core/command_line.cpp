/*
 * Turns a program's arguments into a CommandLine and composes the texts that go with it: help,
 * version, errors and the note for a second launch. Nothing is printed here; text meant for the
 * user travels in the result's message, with an exit status and a flag that marks it as an error.
 * The reader takes arguments from left to right, and the first help, version or faulty argument
 * settles the outcome. Programs add their own options through two lists: value options, which are
 * stored and shown in the help, and toolkit options, which are only stepped over.
 */
#include "command_line.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace gd {
namespace {

struct OptionHelp {
    std::string_view names;
    std::string_view description;
};

// Feeds the help text only. A new option also needs its branch in readCommandLine and its name in
// the list there that detects an unwanted "=value".
constexpr std::array kOptions{
    OptionHelp{"-h, --help", "Show this help and exit."},
    OptionHelp{"--version", "Print the program's name and version and exit."},
    OptionHelp{"--verbose", "Print timestamped hotkey and delivery events on standard error."},
    OptionHelp{"--check-hotkeys",
               "Print whether each hotkey is available on this desktop, or why not, and exit: 0 "
               "when all are, 1 otherwise. Shows no window."},
    OptionHelp{"--type-directly",
               "Type each key's text as keystrokes of its own characters instead of pasting it "
               "through the clipboard, which then keeps what you copied."},
};

// The longest names above take 2 + 15 = 17 columns, which leaves at least two blanks before the
// descriptions.
constexpr std::size_t kDescriptionColumn = 20;
constexpr std::size_t kLineWidth = 79;

// Joins by appending: GCC 12 warns wrongly (-Wrestrict) of "literal" + std::string.
std::string concat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts)
        text += part;
    return text;
}

// Appends `text` word-wrapped into the columns from `indent` to kLineWidth; the first line
// continues where `out` stands.
void appendWrapped(std::string& out, std::string_view text, std::size_t indent) {
    // Counts bytes, which equals columns as long as the text is ASCII.
    std::size_t column = indent;
    bool lineStart = true;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        // Drops the word and the space after it; the cap covers the last word, which has no space
        // behind it.
        text.remove_prefix(std::min(end + 1, text.size()));
        // The 1 is the space before the word. At column 74 a word of four letters still fits, 74 +
        // 1 + 4 = 79, and one of five wraps. A word too long for any line is not split, because
        // nothing wraps at the start of a line.
        if (!lineStart && column + 1 + word.size() > kLineWidth) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            lineStart = true;
        }
        if (!lineStart) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineStart = false;
    }
    out += '\n';
}

void appendOption(std::string& text, std::string_view names, std::string_view description) {
    std::string column = concat({"  ", names});
    // "  -h, --help" has 12 characters and is padded to 20. Longer names push the column out
    // instead of being cut, and keep two blanks after them.
    column.resize(std::max(column.size() + 2, kDescriptionColumn), ' ');
    text += column;
    appendWrapped(text, description, kDescriptionColumn);
}

std::string helpText(const ProgramDescription& program, std::span<const ValueOption> valueOptions) {
    std::string text = concat({"Usage: ", program.name, " [options]\n"});
    appendWrapped(text, program.summary, 0);
    text += "\nOptions:\n";
    for (const OptionHelp& option : kOptions)
        appendOption(text, option.names, option.description);
    for (const ValueOption& option : valueOptions)
        appendOption(text, concat({"--", option.name, " ", option.valueName}), option.description);
    return text;
}

// Options are stored without their dashes and must match in full, so "--name=value" finds nothing
// here. The pointer returned leads into the caller's list and lives as long as that does.
const ValueOption* findValueOption(std::span<const ValueOption> options, std::string_view name) {
    if (!name.starts_with("--"))
        return nullptr;
    name.remove_prefix(2);
    const auto it = std::find_if(options.begin(), options.end(),
                                 [&](const ValueOption& o) { return o.name == name; });
    return it == options.end() ? nullptr : &*it;
}

// Builds a fresh result, so flags read earlier on the line are dropped: "--verbose --help" comes
// back with the help text and verbose at its default.
CommandLine finished(int status, std::string message, bool isError) {
    CommandLine result;
    result.exitStatus = status;
    result.message = std::move(message);
    result.messageIsError = isError;
    return result;
}

// Status 2 marks a usage error, apart from the 1 that --check-hotkeys documents for an unavailable
// hotkey.
CommandLine rejected(const ProgramDescription& program, std::string_view problem) {
    return finished(2,
                    concat({program.name, ": ", problem, "\nTry '", program.name,
                            " --help' for more information.\n"}),
                    true);
}

// Toolkit options may be written with one dash or two: "-display" and "--display" both match an
// entry named "display".
const ToolkitOption* findToolkitOption(std::span<const ToolkitOption> options,
                                       std::string_view argument) {
    if (argument.starts_with("--"))
        argument.remove_prefix(2);
    else if (argument.starts_with("-"))
        argument.remove_prefix(1);
    else
        return nullptr;
    const auto it = std::find_if(options.begin(), options.end(),
                                 [&](const ToolkitOption& o) { return o.name == argument; });
    return it == options.end() ? nullptr : &*it;
}

} // namespace

std::string_view projectVersion() {
    return GD_PROJECT_VERSION;
}

// Order decides between help and errors: "--help --bogus" shows the help, while "--bogus --help"
// is rejected, as reading stops at the first of them.
CommandLine readCommandLine(const ProgramDescription& program,
                            std::span<const std::string_view> arguments,
                            std::span<const ToolkitOption> toolkitOptions,
                            std::span<const ValueOption> valueOptions) {
    CommandLine result;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const std::string quoted = concat({"'", argument, "'"});
        // A lone "-" counts as a plain argument, and plain arguments are refused. After "--"
        // everything is plain, so "--" is accepted only at the end.
        if (optionsEnded || !argument.starts_with("-") || argument == "-")
            return rejected(program, concat({"unexpected argument ", quoted}));
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            return finished(0, helpText(program, valueOptions), false);
        } else if (argument == "--version") {
            return finished(0, concat({program.name, " ", projectVersion(), "\n"}), false);
        } else if (argument == "--verbose") {
            result.verbose = true;
        } else if (argument == "--check-hotkeys") {
            result.checkHotkeys = true;
        } else if (argument == "--type-directly") {
            result.typeDirectly = true;
        } else if (const ValueOption* option = findValueOption(valueOptions, argument)) {
            // Steps on to the value, which is taken as it stands even if it begins with a dash. A
            // repeated option overwrites the earlier value.
            if (++i == arguments.size())
                return rejected(program, concat({"option ", quoted, " needs a value"}));
            result.values[std::string(option->name)] = arguments[i];
        } else if (const ToolkitOption* toolkit = findToolkitOption(toolkitOptions, argument)) {
            // Nothing is recorded for a toolkit option. The index moves only when the option takes
            // a value, so that value is not mistaken for an argument of its own.
            if (toolkit->takesValue && ++i == arguments.size())
                return rejected(program, concat({"option ", quoted, " needs a value"}));
        } else {
            // Without a "=" the whole argument is the name. "--verbose=1" is thus told that
            // '--verbose' takes no value, while "--bogus=1" is reported whole as unknown.
            const std::string_view name = argument.substr(0, argument.find('='));
            const bool known = name == "--help" || name == "--version" || name == "--verbose" ||
                               name == "--check-hotkeys" || name == "--type-directly";
            return rejected(program, known ? concat({"option '", name, "' takes no value"})
                                           : concat({"unknown option ", quoted}));
        }
    }
    return result;
}

// Empty unless direct typing was asked for, the one request here that a keypad already running
// does not take over.
std::string secondLaunchNote(std::string_view program, const CommandLine& line) {
    if (!line.typeDirectly)
        return {};
    return concat({program,
                   ": the keypad already running was shown; it goes on delivering as it "
                   "was started. To type directly, quit it and start '",
                   program, " --type-directly'.\n"});
}

} // namespace gd
