/*
 * Handles the options that talk to a running instance or print sway configuration.
 * parseInstanceCommand() turns the arguments into an InstanceCommand without side effects, and
 * runInstanceCommand() carries it out and gives the exit status. swayBindings() writes lines whose
 * commands come back through the same parser as --press.
 */
#include "command_line.h"

#include <QCoreApplication>
#include <QString>
#include <charconv>
#include <string_view>

#include "instance_channel.h"

namespace gd::instance {
namespace {

// A word the shell sway runs the command with takes as it stands; anything else is quoted.
std::string shellWord(const std::string& word) {
    const bool plain = !word.empty() &&
                       word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789/._-+") == std::string::npos;
    if (plain)
        return word;
    // Inside single quotes the shell takes everything literally except the quote itself, so each
    // one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An
    // empty word becomes a pair of quotes and stays an argument.
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Virtual-key codes for letters and digits equal their ASCII codes, so 'K' gives "k" and '7' gives
// "7". Any other key gives an empty name, which makes swayBindings() leave the hotkey out.
std::string swayKeyName(VirtualKey key) {
    if (key >= 'A' && key <= 'Z')
        return std::string(1, static_cast<char>(key - 'A' + 'a'));
    if (key >= '0' && key <= '9')
        return std::string(1, static_cast<char>(key));
    return {};
}

} // namespace

InstanceCommand parseInstanceCommand(int argc, const char* const* argv, int keyCount) {
    using Kind = InstanceCommand::Kind;
    // The first option recognised decides and the rest is not looked at. Unknown arguments are
    // passed over, so a command line without either option yields Kind::None.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--press") {
            if (i + 1 >= argc)
                return {Kind::Invalid, 0, "--press needs a key number"};
            const std::string_view value = argv[i + 1];
            int key = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), key);
            // from_chars stops at the first character that is no digit, so comparing end with the
            // end of the text rejects "3x". With keyCount 12, both 0 and 13 are refused as well.
            if (error != std::errc() || end != value.data() + value.size() || key < 1 ||
                key > keyCount)
                return {Kind::Invalid, 0,
                        "--press needs a key number from 1 to " + std::to_string(keyCount) +
                            ", not \"" + std::string(value) + "\""};
            return {Kind::Press, key, {}};
        }
        if (arg == "--print-bindings") {
            if (i + 1 >= argc || std::string_view(argv[i + 1]) != "sway")
                return {Kind::Invalid, 0, "--print-bindings knows one compositor: sway"};
            return {Kind::PrintBindings, 0, {}};
        }
    }
    return {};
}

std::string swayBindings(std::span<const HotkeyEntry> table, const std::string& appId,
                         const std::string& command) {
    std::string lines = "no_focus [app_id=\"" + appId + "\"]\n";
    for (const HotkeyEntry& entry : table) {
        const std::string key = swayKeyName(entry.key);
        if (key.empty())
            continue;
        std::string combination;
        if (entry.modifiers & MOD_WIN)
            combination += "Mod4+";
        if (entry.modifiers & MOD_CONTROL)
            combination += "Ctrl+";
        if (entry.modifiers & MOD_ALT)
            combination += "Mod1+";
        if (entry.modifiers & MOD_SHIFT)
            combination += "Shift+";
        // Win+Ctrl+K as key 4 of /usr/bin/pad gives "bindsym Mod4+Ctrl+k exec /usr/bin/pad --press
        // 4".
        lines += "bindsym " + combination + key + " exec " + shellWord(command) + " --press " +
                 std::to_string(entry.keyNumber) + "\n";
    }
    return lines;
}

// The status is 2 for a wrong command line, 1 for a key that was not delivered and 0 otherwise.
// Errors go to err, so out carries nothing but bindings and can be redirected into a configuration
// file.
int runInstanceCommand(const InstanceCommand& command, const char* program,
                       std::span<const HotkeyEntry> table, const std::string& self, std::FILE* out,
                       std::FILE* err) {
    using Kind = InstanceCommand::Kind;
    switch (command.kind) {
    case Kind::Invalid:
        std::fprintf(err, "%s: %s\n", program, command.message.c_str());
        return 2;
    case Kind::PrintBindings:
        std::fputs(swayBindings(table, program, self).c_str(), out);
        return 0;
    case Kind::Press: {
        const ForwardResult result = forwardPress(QString::fromUtf8(program), command.key);
        if (result.outcome == Forwarded::Done)
            return 0;
        std::fprintf(err, "%s: key %d was not delivered: %s\n", program, command.key,
                     result.message.toLocal8Bit().constData());
        return 1;
    }
    case Kind::None:
        break;
    }
    return 0;
}

} // namespace gd::instance
