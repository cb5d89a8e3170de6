/*
 * Turns the hotkey table into text for a compositor that binds keys itself: sway lines, a labwc
 * element or a tab-separated list, and the report that tells the user what to bind. The three
 * table writers share the helpers for the key's name, the modifiers and the command, so they
 * differ only in syntax and modifier names. The report is made by splitting the plain list's text
 * again, which ties it to that list's layout. No state is kept; the text goes back to the caller
 * to print.
 */
#include "compositor_bindings.h"

#include <cctype>
#include <utility>

namespace gd::instance {
namespace {

// The keysym names of the keys the tables use: the small letter and the digit, as both sway and
// labwc take them.
std::string keysymName(VirtualKey key) {
    // Virtual-key codes of letters and digits equal the ASCII capitals and digits, so 'C' becomes
    // "c" and '7' stays "7".
    if (key >= 'A' && key <= 'Z')
        return std::string(1, static_cast<char>(key - 'A' + 'a'));
    if (key >= '0' && key <= '9')
        return std::string(1, static_cast<char>(key));
    // Empty means the key has no name here; the writers test for it and leave that hotkey out
    // without a message.
    return {};
}

// One format's spelling of the modifiers. The callers fill it by position, so reordering the
// fields would still compile but swap the names.
struct ModifierNames {
    const char* win;
    const char* control;
    const char* alt;
    const char* shift;
    const char* separator;
};

// The separator follows each modifier, so the key's name can be appended directly: MOD_WIN |
// MOD_SHIFT with sway's names gives "Mod4+Shift+", and no modifiers give an empty string.
std::string combination(const HotkeyEntry& entry, const ModifierNames& names) {
    std::string text;
    for (const auto& [flag, name] : {std::pair{MOD_WIN, names.win},
                                     {MOD_CONTROL, names.control},
                                     {MOD_ALT, names.alt},
                                     {MOD_SHIFT, names.shift}}) {
        if (entry.modifiers & flag)
            text += std::string(name) + names.separator;
    }
    return text;
}

// boundKey() matches this text, spaces included, after sway's "nop "; a change here must be made
// there too.
std::string pressCommand(const std::string& program, const HotkeyEntry& entry) {
    return program + " --press " + std::to_string(entry.keyNumber);
}

} // namespace

// Compares with bindingsFormatName(), so each name is spelled once. The match is exact ("Sway" is
// not found), and a new format must join this list to be recognised.
std::optional<BindingsFormat> bindingsFormatNamed(std::string_view name) {
    for (const BindingsFormat format :
         {BindingsFormat::Sway, BindingsFormat::Labwc, BindingsFormat::List}) {
        if (name == bindingsFormatName(format))
            return format;
    }
    return std::nullopt;
}

std::string_view bindingsFormatName(BindingsFormat format) {
    switch (format) {
    case BindingsFormat::Sway:
        return "sway";
    case BindingsFormat::Labwc:
        return "labwc";
    case BindingsFormat::List:
        break;
    }
    return "list";
}

std::string swayBindings(std::span<const HotkeyEntry> table, const std::string& program) {
    std::string lines = "no_focus [app_id=\"" + program + "\"]\n";
    for (const HotkeyEntry& entry : table) {
        const std::string key = keysymName(entry.key);
        if (key.empty())
            continue;
        // Super+Shift+C for key 3 of harfpad gives `bindsym Mod4+Shift+c nop harfpad --press 3`.
        lines += "bindsym " + combination(entry, {"Mod4", "Ctrl", "Mod1", "Shift", "+"}) + key +
                 " nop " + pressCommand(program, entry) + "\n";
    }
    return lines;
}

std::string labwcBindings(std::span<const HotkeyEntry> table, const std::string& program) {
    std::string lines = "<!-- " + program +
                        "'s hotkeys: put these keybinds inside <keyboard> in "
                        "~/.config/labwc/rc.xml (a <keyboard> of your own keeps labwc's own "
                        "bindings only with <default /> in it), then run labwc --reconfigure -->\n"
                        "<keyboard>\n";
    for (const HotkeyEntry& entry : table) {
        const std::string key = keysymName(entry.key);
        if (key.empty())
            continue;
        // The same hotkey gives key="W-S-c" here, and the command without sway's "nop".
        lines += "  <keybind key=\"" + combination(entry, {"W", "C", "A", "S", "-"}) + key +
                 "\"><action name=\"Execute\" command=\"" + pressCommand(program, entry) +
                 "\"/></keybind>\n";
    }
    return lines + "</keyboard>\n";
}

std::string bindingsList(std::span<const HotkeyEntry> table, const std::string& program) {
    std::string lines;
    for (const HotkeyEntry& entry : table) {
        const std::string key = keysymName(entry.key);
        if (key.empty())
            continue;
        // The key is not empty at this point, so upper[0] exists; a digit passes through toupper
        // unchanged.
        std::string upper = key;
        upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
        lines += combination(entry, {"Super", "Ctrl", "Alt", "Shift", "+"}) + upper + "\t" +
                 pressCommand(program, entry) + "\n";
    }
    return lines;
}

std::string writeBindings(BindingsFormat format, std::span<const HotkeyEntry> table,
                          const std::string& program) {
    switch (format) {
    case BindingsFormat::Sway:
        return swayBindings(table, program);
    case BindingsFormat::Labwc:
        return labwcBindings(table, program);
    case BindingsFormat::List:
        break;
    }
    return bindingsList(table, program);
}

std::string clickReturnLine(ClickReturn how, std::string_view compositor) {
    const std::string start =
        "A key clicked in the keypad returns to the window you were typing in ";
    switch (how) {
    case ClickReturn::SwayIpc:
        return start + "through sway's IPC";
    case ClickReturn::ToplevelList:
        return start + "through " + std::string(compositor) +
               "'s list of toplevel windows (zwlr_foreign_toplevel_manager_v1)";
    case ClickReturn::AltTab:
        break;
    }
    return start +
           "only by a synthesized Alt+Tab, with neither sway's IPC nor a list of toplevel " +
           "windows from " + std::string(compositor);
}

BindingsCheck checkCompositorBindings(std::span<const HotkeyEntry> table,
                                      const std::string& program, std::string_view compositor,
                                      BindingsFormat format, ClickReturn clickReturn) {
    const std::string name(compositor);
    std::string report =
        "Wayland session: " + name +
        " binds the hotkeys itself, no program holds one; bind them with: " + program +
        " --print-bindings " + std::string(bindingsFormatName(format)) + "\n";
    // The loop relies on each line of the list ending in a newline: without the last one, end
    // would be npos, end + 1 would wrap to 0 and the loop would start over. The tab parts
    // combination from command. An empty list adds no lines.
    const std::string list = bindingsList(table, program);
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = list.find('\n', start);
        const std::string line = list.substr(start, end - start);
        const std::size_t tab = line.find('\t');
        report += line.substr(0, tab) + ": not held here; bound in " + name + ", it runs " +
                  line.substr(tab + 1) + "\n";
        start = end + 1;
    }
    return {report + clickReturnLine(clickReturn, compositor) + "\n", 1};
}

} // namespace gd::instance
