/*
 * Builds the texts that a table entry needs as a GNOME shortcut or a portal request, and matches
 * an entry against the shortcuts the desktop already has. shortcutStatus() passes both the entry's
 * accelerator and each existing binding through canonical(), so they compare equal however their
 * modifiers are spelled or ordered. The functions work on their arguments alone and keep no state.
 */
#include "desktop_shortcuts.h"

#include <algorithm>
#include <cctype>

namespace gd {

std::string gtkAccelerator(const HotkeyEntry& entry) {
    std::string text;
    if (entry.modifiers & MOD_WIN)
        text += "<Super>";
    if (entry.modifiers & MOD_CONTROL)
        text += "<Primary>";
    if (entry.modifiers & MOD_ALT)
        text += "<Alt>";
    if (entry.modifiers & MOD_SHIFT)
        text += "<Shift>";
    // The key, not the character: GTK names letters by their small keysym.
    text += static_cast<char>(std::tolower(static_cast<unsigned char>(entry.key & 0x7F)));
    return text;
}

// Built from the key number only, so an entry whose combination changes keeps its id.
std::string portalShortcutId(const HotkeyEntry& entry) {
    return "key-" + std::to_string(entry.keyNumber);
}

std::string portalTrigger(const HotkeyEntry& entry) {
    std::string text;
    if (entry.modifiers & MOD_CONTROL)
        text += "CTRL+";
    if (entry.modifiers & MOD_ALT)
        text += "ALT+";
    if (entry.modifiers & MOD_SHIFT)
        text += "SHIFT+";
    if (entry.modifiers & MOD_WIN)
        text += "LOGO+";
    // The key's keysym name, as in GTK's accelerators.
    text += static_cast<char>(std::tolower(static_cast<unsigned char>(entry.key & 0x7F)));
    return text;
}

std::string pressCommand(const std::string& programPath, int keyNumber) {
    // Taking the byte as unsigned char keeps isalnum() defined for bytes above 127, as in UTF-8
    // paths.
    const bool plain = std::all_of(programPath.begin(), programPath.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+';
    });
    std::string quoted;
    if (plain) {
        quoted = programPath;
    } else {
        quoted = "'";
        // Nothing can be escaped inside single quotes, so a quote in the path ends the string,
        // adds an escaped quote and opens a new string: /a'b becomes '/a'\''b'.
        for (char c : programPath)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        quoted += "'";
    }
    return quoted + " --press " + std::to_string(keyNumber);
}

namespace {

// GTK writes the same combination more than one way: "<Control>" for "<Primary>", "<Super>"
// for "<Mod4>", any case and order. Compared as a set of modifiers and a small key.
std::string canonical(const std::string& accelerator) {
    std::string lower;
    for (unsigned char c : accelerator)
        lower += static_cast<char>(std::tolower(c));
    std::vector<std::string> modifiers;
    std::size_t at = 0;
    // "<Shift><Control>C" leaves primary and shift in the list and "c" behind at, which gives
    // "<primary><shift>c". A "<" without its ">" ends the loop, and the rest is compared as it
    // stands.
    while (at < lower.size() && lower[at] == '<') {
        const std::size_t end = lower.find('>', at);
        if (end == std::string::npos)
            break;
        std::string name = lower.substr(at + 1, end - at - 1);
        if (name == "control" || name == "ctrl" || name == "ctl")
            name = "primary";
        if (name == "mod4")
            name = "super";
        if (name == "mod1")
            name = "alt";
        modifiers.push_back(name);
        at = end + 1;
    }
    std::sort(modifiers.begin(), modifiers.end());
    std::string result;
    for (const auto& name : modifiers)
        result += "<" + name + ">";
    return result + lower.substr(at);
}

} // namespace

HotkeyStatus shortcutStatus(const HotkeyEntry& entry, const DesktopShortcut& ours,
                            const std::vector<DesktopShortcut>& existing,
                            const std::string& missing) {
    const std::string wanted = canonical(gtkAccelerator(entry));
    for (const DesktopShortcut& shortcut : existing) {
        if (canonical(shortcut.binding) != wanted)
            continue;
        // The first shortcut on the combination that returns decides. Ours with a different
        // command, as after the program moved, matches neither test, so the search goes on for
        // another holder.
        if (shortcut.id == ours.id && shortcut.command == ours.command)
            return {true, {}, "GNOME keyboard shortcut"};
        if (shortcut.id != ours.id)
            return {false, "taken by the GNOME keyboard shortcut \"" + shortcut.name + "\""};
    }
    // shortcutsToWrite() passes an empty missing and takes a status with no reason as the sign to
    // write the shortcut.
    return {false, missing};
}

} // namespace gd
