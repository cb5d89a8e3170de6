// The command lines a hotkey or a second launch runs: --press N and --print-bindings, and what
// --print-bindings writes for each compositor.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "hotkey_table.h"
#include "instance_command.h"

namespace gd::instance {
namespace {

using Kind = InstanceCommand::Kind;

// The program name goes in front so that the array is laid out like argv, with the options
// starting at index 1: {"--press", "1"} reaches the parser as three arguments. The vector is taken
// by value, so the insertion leaves the caller's list alone, and the tables below can still print
// their arguments as written. The default of 12 is the number of harfpad's keys.
InstanceCommand parse(std::vector<const char*> args, int keyCount = 12) {
    args.insert(args.begin(), "harfpad");
    return parseInstanceCommand(static_cast<int>(args.size()), args.data(), keyCount);
}

// One message answers three mistakes: an unknown format, a known one in the wrong case ("Labwc"),
// and no format given. This differs from --press, where a missing value has a shorter message than
// a wrong one.
constexpr const char* kUnknownFormat = "--print-bindings knows sway, labwc, and list (the "
                                       "combinations and their commands, for any other "
                                       "compositor)";

TEST(InstanceCommandTest, ReadsTheKeyNumberOrSaysWhatIsWrong) {
    struct Case {
        std::vector<const char*> args;
        Kind kind;
        int key;
        std::string message;
    };
    // Without either command the result is None, with key 0 and no message, and an unrelated
    // option before --press does not hide it. The range includes both ends, 1 and 12. The whole
    // value has to be a number, so "3x" is refused rather than read as 3. A refused value leaves
    // key at 0, which is no key's number, and the message quotes the value as typed, even when it
    // is empty.
    const std::vector<Case> cases{
        {{}, Kind::None, 0, ""},
        {{"--verbose"}, Kind::None, 0, ""},
        {{"--press", "1"}, Kind::Press, 1, ""},
        {{"--verbose", "--press", "12"}, Kind::Press, 12, ""},
        {{"--press", "0"}, Kind::Invalid, 0, "--press needs a key number from 1 to 12, not \"0\""},
        {{"--press", "13"},
         Kind::Invalid,
         0,
         "--press needs a key number from 1 to 12, not \"13\""},
        {{"--press", "3x"},
         Kind::Invalid,
         0,
         "--press needs a key number from 1 to 12, not \"3x\""},
        {{"--press", "-1"},
         Kind::Invalid,
         0,
         "--press needs a key number from 1 to 12, not \"-1\""},
        {{"--press", ""}, Kind::Invalid, 0, "--press needs a key number from 1 to 12, not \"\""},
        {{"--press"}, Kind::Invalid, 0, "--press needs a key number"},
        {{"--print-bindings", "sway"}, Kind::PrintBindings, 0, ""},
        {{"--print-bindings", "labwc"}, Kind::PrintBindings, 0, ""},
        {{"--print-bindings", "list"}, Kind::PrintBindings, 0, ""},
        {{"--print-bindings", "kwin"}, Kind::Invalid, 0, kUnknownFormat},
        {{"--print-bindings", "Labwc"}, Kind::Invalid, 0, kUnknownFormat},
        {{"--print-bindings"}, Kind::Invalid, 0, kUnknownFormat},
    };
    // The expectations are non-fatal, so one failing row does not hide the rows after it; the
    // printed arguments tell which row failed.
    for (const Case& c : cases) {
        const InstanceCommand command = parse(c.args);
        EXPECT_EQ(command.kind, c.kind) << ::testing::PrintToString(c.args);
        EXPECT_EQ(command.key, c.key) << ::testing::PrintToString(c.args);
        EXPECT_EQ(command.message, c.message) << ::testing::PrintToString(c.args);
    }
}

// The table above checks the kind of these three command lines but has no column for the format,
// so the format is checked here.
TEST(InstanceCommandTest, PrintBindingsTakesTheFormatNamed) {
    EXPECT_EQ(parse({"--print-bindings", "sway"}).format, BindingsFormat::Sway);
    EXPECT_EQ(parse({"--print-bindings", "labwc"}).format, BindingsFormat::Labwc);
    EXPECT_EQ(parse({"--print-bindings", "list"}).format, BindingsFormat::List);
}

// The upper bound is the key count handed in, not a constant: 16 passes here but would be refused
// with the default of 12.
TEST(InstanceCommandTest, GlyphdeckTakesSixteenKeys) {
    EXPECT_EQ(parse({"--press", "16"}, 16).key, 16);
    EXPECT_EQ(parse({"--press", "17"}, 16).kind, Kind::Invalid);
}

// The whole text is compared, so the leading no_focus line, the order and the final newline are
// fixed too. Each letter takes two numbers, the odd one plain and the even one with Shift: "i" is
// the third letter, so it has 5 and 6. The letter stays lower case with Shift, because Shift is
// already named as a modifier.
TEST(SwayBindingsTest, HarfpadsSuperLetters) {
    EXPECT_EQ(swayBindings(harfpadHotkeyTable(), "harfpad"),
              "no_focus [app_id=\"harfpad\"]\n"
              "bindsym Mod4+c nop harfpad --press 1\n"
              "bindsym Mod4+Shift+c nop harfpad --press 2\n"
              "bindsym Mod4+g nop harfpad --press 3\n"
              "bindsym Mod4+Shift+g nop harfpad --press 4\n"
              "bindsym Mod4+i nop harfpad --press 5\n"
              "bindsym Mod4+Shift+i nop harfpad --press 6\n"
              "bindsym Mod4+o nop harfpad --press 7\n"
              "bindsym Mod4+Shift+o nop harfpad --press 8\n"
              "bindsym Mod4+u nop harfpad --press 9\n"
              "bindsym Mod4+Shift+u nop harfpad --press 10\n"
              "bindsym Mod4+s nop harfpad --press 11\n"
              "bindsym Mod4+Shift+s nop harfpad --press 12\n");
}

TEST(SwayBindingsTest, GlyphdecksCtrlDigits) {
    const std::string lines = swayBindings(glyphdeckHotkeyTable(), "glyphdeck");
    // The text is cut just before the first "--press 3", which is why the expected string breaks
    // off after "glyphdeck " in its fourth line.
    EXPECT_EQ(lines.substr(0, lines.find("--press 3")),
              "no_focus [app_id=\"glyphdeck\"]\n"
              "bindsym Ctrl+1 nop glyphdeck --press 1\n"
              "bindsym Ctrl+Shift+1 nop glyphdeck --press 2\n"
              "bindsym Ctrl+2 nop glyphdeck ");
    // The last key, checked by itself: digit 8 with Shift is number 2 * 8 = 16.
    EXPECT_NE(lines.find("bindsym Ctrl+Shift+8 nop glyphdeck --press 16\n"), std::string::npos);
}

// What the keypad hears of sway's bindings: only its own, with a key it has.
TEST(SwayBindingsTest, EveryPrintedBindingPressesItsKeyAndNothingElseDoes) {
    // What the writer prints is fed back to boundKey, so the two must agree on the form of the
    // command.
    const std::string lines = swayBindings(harfpadHotkeyTable(), "harfpad");
    int key = 0;
    // Each command runs from "nop " to the end of its line without the newline, as in "nop harfpad
    // --press 1". The key number expected goes up by one with each command, which also checks the
    // order.
    for (std::size_t start = lines.find("nop "); start != std::string::npos;
         start = lines.find("nop ", start + 1)) {
        const std::string command = lines.substr(start, lines.find('\n', start) - start);
        EXPECT_EQ(boundKey(command, "harfpad", 12), ++key) << command;
    }
    // Without this count the test would pass if no binding were found and the loop never ran.
    EXPECT_EQ(key, 12);
    // Zero means "not ours", which is unambiguous because keys count from 1. The strings cover
    // another program, numbers outside 1 to 12, trailing characters, a command other than nop, a
    // missing number, and a program name that merely begins with harfpad.
    for (const char* other :
         {"nop glyphdeck --press 1", "nop harfpad --press 13", "nop harfpad --press 0",
          "nop harfpad --press 1x", "exec harfpad --press 1", "nop harfpad --press ",
          "nop harfpadd --press 1"})
        EXPECT_EQ(boundKey(other, "harfpad", 12), 0) << other;
}

} // namespace
} // namespace gd::instance

namespace gd::instance {
namespace {

// Each writer's line for one hotkey of each kind the programs have: harfpad's Super+letter and
// Super+Shift+letter, glyphdeck's Ctrl+digit and Ctrl+Shift+digit. The keysym names are the
// layout's first-level ones whatever the layout (labwc and sway find the keys of a keysym in
// every layout of the keymap), so no layout is given.
TEST(CompositorBindingsTest, EachWriterNamesModifiersAndKeysInItsCompositorsSyntax) {
    // keyNumber counts from 1, as --press does, and line is the expected text without its newline.
    struct Case {
        const char* program;
        int keyNumber;
        BindingsFormat format;
        std::string line;
    };
    // Odd numbers are the plain combination and even ones add Shift, so glyphdeck's 15 and 16 are
    // both on digit 8. The list format shows letters in upper case and puts a tab between
    // combination and command.
    const Case cases[]{
        {"harfpad", 1, BindingsFormat::Labwc,
         R"(  <keybind key="W-c"><action name="Execute" command="harfpad --press 1"/></keybind>)"},
        {"harfpad", 12, BindingsFormat::Labwc,
         R"(  <keybind key="W-S-s"><action name="Execute" command="harfpad --press 12"/></keybind>)"},
        {"glyphdeck", 1, BindingsFormat::Labwc,
         R"(  <keybind key="C-1"><action name="Execute" command="glyphdeck --press 1"/></keybind>)"},
        {"glyphdeck", 16, BindingsFormat::Labwc,
         R"(  <keybind key="C-S-8"><action name="Execute" command="glyphdeck --press 16"/></keybind>)"},
        {"harfpad", 2, BindingsFormat::Sway, "bindsym Mod4+Shift+c nop harfpad --press 2"},
        {"glyphdeck", 4, BindingsFormat::Sway, "bindsym Ctrl+Shift+2 nop glyphdeck --press 4"},
        {"harfpad", 5, BindingsFormat::List, "Super+I\tharfpad --press 5"},
        {"harfpad", 6, BindingsFormat::List, "Super+Shift+I\tharfpad --press 6"},
        {"glyphdeck", 15, BindingsFormat::List, "Ctrl+8\tglyphdeck --press 15"},
        {"glyphdeck", 16, BindingsFormat::List, "Ctrl+Shift+8\tglyphdeck --press 16"},
    };
    for (const Case& c : cases) {
        // The name is made a std::string because comparing two const char* would compare
        // addresses, not text.
        const auto table =
            std::string(c.program) == "harfpad" ? harfpadHotkeyTable() : glyphdeckHotkeyTable();
        const std::string text = writeBindings(c.format, table, c.program);
        std::vector<std::string> lines;
        // Splits the text into lines without their newlines; it relies on the text ending in a
        // newline.
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        // One line per hotkey, in the table's order, after the writer's own lines.
        const std::size_t header =
            lines.size() - table.size() - (c.format == BindingsFormat::Labwc ? 1 : 0);
        ASSERT_GE(lines.size(), table.size()) << text;
        // The header is the number of lines before the first hotkey. Sway's text for harfpad has
        // 13 lines for 12 keys, so the header is 1 and key 2 is at index 1 + 2 - 1 = 2. For labwc
        // one more line is taken off, the closing keyboard tag at the end.
        EXPECT_EQ(lines[header + c.keyNumber - 1], c.line)
            << bindingsFormatName(c.format) << " " << c.program << " " << c.keyNumber;
    }
}

TEST(CompositorBindingsTest, LabwcsKeybindsMakeOneKeyboardElementToPasteIntoRcXml) {
    const std::string text = labwcBindings(glyphdeckHotkeyTable(), "glyphdeck");
    EXPECT_TRUE(text.starts_with("<!-- glyphdeck's hotkeys: put these keybinds inside <keyboard> "
                                 "in ~/.config/labwc/rc.xml"))
        << text;
    // The closing mark is three characters long, so it has to start three before the first
    // newline.
    EXPECT_EQ(text.find("-->"), text.find("\n") - 3) << "the comment is one line";
    EXPECT_TRUE(text.ends_with("</keybind>\n</keyboard>\n")) << text;
    std::size_t keybinds = 0;
    // The opening bracket and the trailing space keep closing tags and the word "keybinds" in the
    // leading comment out of the count.
    for (std::size_t at = text.find("<keybind "); at != std::string::npos;
         at = text.find("<keybind ", at + 1))
        ++keybinds;
    EXPECT_EQ(keybinds, 16u);
    EXPECT_EQ(text.find("--press 17"), std::string::npos);
}

TEST(CompositorBindingsTest, TheCheckNamesTheCompositorAndTheCommandAndFails) {
    const BindingsCheck check = checkCompositorBindings(
        harfpadHotkeyTable(), "harfpad", "labwc", BindingsFormat::Labwc, ClickReturn::ToplevelList);
    EXPECT_EQ(check.exitStatus, 1);
    // The inner find gives the first newline and the outer one the second, so the first two lines
    // are compared, without the newline that ends the second.
    EXPECT_EQ(check.report.substr(0, check.report.find('\n', check.report.find('\n') + 1)),
              "Wayland session: labwc binds the hotkeys itself, no program holds one; bind them "
              "with: harfpad --print-bindings labwc\n"
              "Super+C: not held here; bound in labwc, it runs harfpad --press 1");
    // The newlines at both ends make this match a whole line, not a part of one.
    EXPECT_NE(check.report.find("\nSuper+Shift+S: not held here; bound in labwc, it runs "
                                "harfpad --press 12\n"),
              std::string::npos);
    EXPECT_EQ(check.report.find(": ok"), std::string::npos);
    // The click line comes last, straight after the last hotkey. Its wording is taken from
    // clickReturnLine here and checked in the next test.
    EXPECT_TRUE(check.report.ends_with("\nSuper+Shift+S: not held here; bound in labwc, it runs "
                                       "harfpad --press 12\n" +
                                       clickReturnLine(ClickReturn::ToplevelList, "labwc") + "\n"))
        << check.report;
    // The compositor's name goes into the sentence as given, so a phrase such as "the compositor"
    // works too, and the command suggested follows the format passed in.
    const BindingsCheck other =
        checkCompositorBindings(glyphdeckHotkeyTable(), "glyphdeck", "the compositor",
                                BindingsFormat::List, ClickReturn::AltTab);
    EXPECT_TRUE(other.report.starts_with("Wayland session: the compositor binds the hotkeys "
                                         "itself, no program holds one; bind them with: "
                                         "glyphdeck --print-bindings list\n"))
        << other.report;
}

TEST(CompositorBindingsTest, TheClickLineSaysWhichWayAClickReturnsOnWhichCompositor) {
    const std::string start =
        "A key clicked in the keypad returns to the window you were typing in ";
    // Sway appears with two ways of returning and gets a different line for each, so the way
    // passed in decides the line, not the compositor's name.
    const struct {
        ClickReturn how;
        const char* compositor;
        std::string line;
    } cases[]{
        {ClickReturn::SwayIpc, "sway", start + "through sway's IPC"},
        {ClickReturn::ToplevelList, "labwc",
         start + "through labwc's list of toplevel windows (zwlr_foreign_toplevel_manager_v1)"},
        {ClickReturn::ToplevelList, "sway",
         start + "through sway's list of toplevel windows (zwlr_foreign_toplevel_manager_v1)"},
        {ClickReturn::AltTab, "the compositor",
         start + "only by a synthesized Alt+Tab, with neither sway's IPC nor a list of toplevel "
                 "windows from the compositor"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clickReturnLine(c.how, c.compositor), c.line) << c.compositor;
}

} // namespace
} // namespace gd::instance
