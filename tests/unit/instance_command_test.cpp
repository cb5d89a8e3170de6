// The command lines a hotkey or a second launch runs: --press N and --print-bindings sway.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "hotkey_table.h"
#include "instance_command.h"

namespace gd::instance {
namespace {

using Kind = InstanceCommand::Kind;

// Puts a program name in front, as in a real argv, so the cases list only what follows it. The
// vector is taken by value, which leaves the caller's case unchanged for the failure messages.
InstanceCommand parse(std::vector<const char*> args, int keyCount = 12) {
    args.insert(args.begin(), "harfpad");
    return parseInstanceCommand(static_cast<int>(args.size()), args.data(), keyCount);
}

TEST(InstanceCommandTest, ReadsTheKeyNumberOrSaysWhatIsWrong) {
    struct Case {
        std::vector<const char*> args;
        Kind kind;
        int key;
        std::string message;
    };
    // Options the parser does not know are passed over, before --press as well as alone. The
    // number must be the whole argument, which rules out "3x", and lie from 1 to the key count.
    // The key stays 0 for everything but a valid press, and only invalid commands carry a message.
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
        {{"--print-bindings", "kwin"},
         Kind::Invalid,
         0,
         "--print-bindings knows one compositor: sway"},
        {{"--print-bindings"}, Kind::Invalid, 0, "--print-bindings knows one compositor: sway"},
    };
    for (const Case& c : cases) {
        const InstanceCommand command = parse(c.args);
        // Prints the arguments, since the loop would otherwise not tell which case failed.
        EXPECT_EQ(command.kind, c.kind) << ::testing::PrintToString(c.args);
        EXPECT_EQ(command.key, c.key) << ::testing::PrintToString(c.args);
        EXPECT_EQ(command.message, c.message) << ::testing::PrintToString(c.args);
    }
}

TEST(InstanceCommandTest, GlyphdeckTakesSixteenKeys) {
    // The upper limit is the count passed in, not a fixed 12: 16 is accepted here and 17 is not.
    EXPECT_EQ(parse({"--press", "16"}, 16).key, 16);
    EXPECT_EQ(parse({"--press", "17"}, 16).kind, Kind::Invalid);
}

TEST(SwayBindingsTest, HarfpadsSuperLetters) {
    // Letters come out in lower case although the table stores capitals, and Win becomes Mod4.
    // Each line binds to nop, which makes sway itself do nothing; the text after it names the
    // program and key for boundKey to recognise.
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
    // Compares only the start of the text, cut just before the third key's option, which is why
    // the expected text ends in the middle of a line.
    EXPECT_EQ(lines.substr(0, lines.find("--press 3")),
              "no_focus [app_id=\"glyphdeck\"]\n"
              "bindsym Ctrl+1 nop glyphdeck --press 1\n"
              "bindsym Ctrl+Shift+1 nop glyphdeck --press 2\n"
              "bindsym Ctrl+2 nop glyphdeck ");
    EXPECT_NE(lines.find("bindsym Ctrl+Shift+8 nop glyphdeck --press 16\n"), std::string::npos);
}

// What the keypad hears of sway's bindings: only its own, with a key it has.
TEST(SwayBindingsTest, EveryPrintedBindingPressesItsKeyAndNothingElseDoes) {
    const std::string lines = swayBindings(harfpadHotkeyTable(), "harfpad");
    int key = 0;
    // Each search begins one character past the last hit, so the loop moves on and ends when no
    // "nop " is left.
    for (std::size_t start = lines.find("nop "); start != std::string::npos;
         start = lines.find("nop ", start + 1)) {
        // Takes the command from "nop " up to the line's end, for example "nop harfpad --press 1",
        // without the newline.
        const std::string command = lines.substr(start, lines.find('\n', start) - start);
        // Counting up with each line requires the bindings to come in key order from 1 with no
        // gaps.
        EXPECT_EQ(boundKey(command, "harfpad", 12), ++key) << command;
    }
    // Makes sure the loop really saw all 12 bindings; with none found its checks would pass
    // unnoticed.
    EXPECT_EQ(key, 12);
    // Each text departs from a valid binding in one respect: another program, a number above or
    // below the range, trailing text, another command, no number, or a longer program name. For
    // all of them boundKey answers 0, which is no key.
    for (const char* other :
         {"nop glyphdeck --press 1", "nop harfpad --press 13", "nop harfpad --press 0",
          "nop harfpad --press 1x", "exec harfpad --press 1", "nop harfpad --press ",
          "nop harfpadd --press 1"})
        EXPECT_EQ(boundKey(other, "harfpad", 12), 0) << other;
}

} // namespace
} // namespace gd::instance
