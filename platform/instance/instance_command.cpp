/*
 * Recognises the command-line requests that need no keypad of their own and carries them out: a
 * press is forwarded to the running instance, bindings are printed from the table. The parsed
 * command is passed to runInstanceCommand(), whose result is the exit status. boundKey() goes the
 * other way, taking the key number back out of a sway binding's command.
 */
#include "instance_command.h"

#include <QCoreApplication>
#include <QString>
#include <charconv>
#include <string_view>

#include "instance_channel.h"

namespace gd::instance {
InstanceCommand parseInstanceCommand(int argc, const char* const* argv, int keyCount) {
    using Kind = InstanceCommand::Kind;
    // The first option recognised decides, and arguments after its value are not looked at;
    // unknown arguments are skipped.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--press") {
            if (i + 1 >= argc)
                return {Kind::Invalid, 0, BindingsFormat::Sway, "--press needs a key number"};
            const std::string_view value = argv[i + 1];
            int key = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), key);
            // from_chars stops at the first character that is no digit, so "3x" parses as 3 and
            // only the end check rejects it. Empty text, " 3" and "+3" are errors.
            if (error != std::errc() || end != value.data() + value.size() || key < 1 ||
                key > keyCount)
                return {Kind::Invalid, 0, BindingsFormat::Sway,
                        "--press needs a key number from 1 to " + std::to_string(keyCount) +
                            ", not \"" + std::string(value) + "\""};
            return {Kind::Press, key, BindingsFormat::Sway, {}};
        }
        if (arg == "--print-bindings") {
            // The bounds test comes first, so a missing name and an unknown one end in the same
            // message.
            const auto format = i + 1 < argc ? bindingsFormatNamed(argv[i + 1]) : std::nullopt;
            if (!format)
                return {Kind::Invalid, 0, BindingsFormat::Sway,
                        "--print-bindings knows sway, labwc, and list (the combinations and "
                        "their commands, for any other compositor)"};
            return {Kind::PrintBindings, 0, *format, {}};
        }
    }
    return {};
}

// Gives 0, which is no valid key number, for any command that is not this program's binding: "nop
// harfpad --press 12" gives 12 if keyCount is at least 12, while trailing text after the number
// gives 0.
int boundKey(std::string_view command, std::string_view program, int keyCount) {
    const std::string prefix = "nop " + std::string(program) + " --press ";
    if (!command.starts_with(prefix))
        return 0;
    command.remove_prefix(prefix.size());
    int key = 0;
    const auto [end, error] = std::from_chars(command.data(), command.data() + command.size(), key);
    const bool whole = error == std::errc() && end == command.data() + command.size();
    return whole && key >= 1 && key <= keyCount ? key : 0;
}

int runInstanceCommand(const InstanceCommand& command, const char* program,
                       std::span<const HotkeyEntry> table, std::FILE* out, std::FILE* err) {
    using Kind = InstanceCommand::Kind;
    switch (command.kind) {
    case Kind::Invalid:
        std::fprintf(err, "%s: %s\n", program, command.message.c_str());
        return 2;
    case Kind::PrintBindings:
        std::fputs(writeBindings(command.format, table, program).c_str(), out);
        return 0;
    case Kind::Press: {
        const ForwardResult result = forwardPress(QString::fromUtf8(program), command.key);
        if (result.outcome == Forwarded::Done)
            return 0;
        std::fprintf(err, "%s: key %d was not delivered: %s\n", program, command.key,
                     result.message.toLocal8Bit().constData());
        // Status 1 tells an undelivered key from a wrong command line, which gives 2.
        return 1;
    }
    case Kind::None:
        break;
    }
    return 0;
}

} // namespace gd::instance
