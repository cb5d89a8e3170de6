/*
 * Checks how a list of arguments becomes a CommandLine: flags and values for a run that goes on,
 * or an exit status with a message for one that ends. Most tests go through one helper that parses
 * against a fixed program, two toolkit options and one value option. Status 0 comes with help or
 * version text, status 2 with an error. The last test needs no parsing: it sets a flag by hand and
 * reads the note for a second launch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"

namespace gd::test {
namespace {

constexpr ProgramDescription kProgram{"keypad", "A keypad for the tests."};
// The flag says whether a value follows: platform takes the next argument with it, reverse stands
// alone.
constexpr ToolkitOption kToolkit[] = {{"platform", true}, {"reverse", false}};
constexpr ValueOption kValues[] = {{"press", "N", "Type key N."}};

// The arguments start after the program name, so an empty list is a plain start without options.
CommandLine read(std::vector<std::string_view> arguments) {
    return readCommandLine(kProgram, arguments, kToolkit, kValues);
}

TEST(CommandLine, RunsWithTheOptionsGiven) {
    struct Case {
        std::vector<std::string_view> arguments;
        bool verbose;
        bool checkHotkeys;
        bool typeDirectly = false;
    };
    const Case cases[] = {
        {{}, false, false},
        {{"--verbose"}, true, false},
        {{"--check-hotkeys"}, false, true},
        {{"--check-hotkeys", "--verbose"}, true, true},
        {{"--verbose", "--"}, true, false},
        {{"--type-directly"}, false, false, true},
        {{"--verbose", "--type-directly"}, true, false, true},
        // The toolkit's own, with one dash or two, and the value after one that takes it.
        {{"-platform", "offscreen", "--verbose"}, true, false},
        {{"--platform", "xcb", "-reverse"}, false, false},
    };
    for (const Case& c : cases) {
        const CommandLine line = read(c.arguments);
        // The empty case has no first element to read, hence the placeholder.
        const std::string shown = c.arguments.empty() ? "(none)" : std::string(c.arguments[0]);
        EXPECT_FALSE(line.exitStatus) << shown << ": " << line.message;
        EXPECT_EQ(line.verbose, c.verbose) << shown;
        EXPECT_EQ(line.checkHotkeys, c.checkHotkeys) << shown;
        EXPECT_EQ(line.typeDirectly, c.typeDirectly) << shown;
    }
}

TEST(CommandLine, KeepsTheValuesOfTheFrontEndsOptions) {
    EXPECT_EQ(read({"--press", "3"}).values.at("press"), "3");
    // A repeated option keeps its last value: 3 is replaced by 12.
    EXPECT_EQ(read({"--press", "3", "--press", "12"}).values.at("press"), "12");
    EXPECT_TRUE(read({"--verbose"}).values.empty());
    const CommandLine missing = read({"--press"});
    EXPECT_EQ(missing.exitStatus, 2);
    EXPECT_NE(missing.message.find("option '--press' needs a value"), std::string::npos);
    // The description starts after 20 columns: two of indent, nine for "--press N" and nine of
    // padding.
    EXPECT_NE(read({"--help"}).message.find("  --press N         Type key N."), std::string::npos);
}

TEST(CommandLine, RefusesWhatItDoesNotKnowWithStatusTwoAndAPointerToHelp) {
    // The program's own options need their exact spelling with two dashes, so neither -verbose nor
    // --versions passes. After "--" even --help is a plain argument, and a lone dash is one too.
    const std::pair<std::vector<std::string_view>, std::string> cases[] = {
        {{"--frobnicate"}, "keypad: unknown option '--frobnicate'"},
        {{"--verbose", "-x"}, "keypad: unknown option '-x'"},
        {{"--versions"}, "keypad: unknown option '--versions'"},
        {{"-verbose"}, "keypad: unknown option '-verbose'"},
        {{"--verbose=yes"}, "keypad: option '--verbose' takes no value"},
        {{"--type-directly=1"}, "keypad: option '--type-directly' takes no value"},
        {{"file.txt"}, "keypad: unexpected argument 'file.txt'"},
        {{"-"}, "keypad: unexpected argument '-'"},
        {{"--", "--help"}, "keypad: unexpected argument '--help'"},
        {{"-platform"}, "keypad: option '-platform' needs a value"},
    };
    for (const auto& [arguments, problem] : cases) {
        const CommandLine line = read(arguments);
        EXPECT_EQ(line.exitStatus, 2) << problem;
        EXPECT_TRUE(line.messageIsError) << problem;
        EXPECT_EQ(line.message, problem + "\nTry 'keypad --help' for more information.\n");
    }
}

TEST(CommandLine, VersionIsTheProgramAndTheProjectsVersion) {
    // In the second list --version settles the result, so the unknown --bogus behind it does not
    // turn status 0 into 2.
    for (const std::vector<std::string_view>& arguments :
         {std::vector<std::string_view>{"--version"}, {"--verbose", "--version", "--bogus"}}) {
        const CommandLine line = read(arguments);
        EXPECT_EQ(line.exitStatus, 0);
        EXPECT_FALSE(line.messageIsError);
        // The literals are joined at compile time, so GD_EXPECTED_VERSION has to be defined as a
        // quoted string.
        EXPECT_EQ(line.message, "keypad " GD_EXPECTED_VERSION "\n");
    }
    EXPECT_EQ(projectVersion(), GD_EXPECTED_VERSION);
}

TEST(CommandLine, HelpListsEveryOptionWithinEightyColumns) {
    for (const std::string_view option : {"--help", "-h"}) {
        const CommandLine line = read({option});
        EXPECT_EQ(line.exitStatus, 0);
        EXPECT_FALSE(line.messageIsError);
        EXPECT_TRUE(line.message.starts_with("Usage: keypad [options]\nA keypad for the tests.\n"))
            << line.message;
        for (const char* listed :
             {"-h, --help", "--version", "--verbose", "--check-hotkeys", "--type-directly"})
            EXPECT_NE(line.message.find(listed), std::string::npos) << listed;
        // start moves past each line end: for "ab\ncd\n" it goes 0, 3, 6, which is the size. Text
        // after the last line end would leave start short of the size and fail the final check.
        std::size_t start = 0;
        for (std::size_t end; (end = line.message.find('\n', start)) != std::string::npos;
             start = end + 1)
            EXPECT_LE(end - start, 79u) << line.message.substr(start, end - start);
        EXPECT_EQ(start, line.message.size()) << "ends with a line end";
    }
}

} // namespace

TEST(CommandLine, ASecondLaunchThatAskedToTypeDirectlySaysTheRunningKeypadKeepsItsWay) {
    CommandLine line;
    // Without typeDirectly there is nothing to explain, so the note is empty.
    EXPECT_EQ(secondLaunchNote("harfpad", line), "");
    line.typeDirectly = true;
    EXPECT_EQ(secondLaunchNote("harfpad", line),
              "harfpad: the keypad already running was shown; it goes on delivering as it was "
              "started. To type directly, quit it and start 'harfpad --type-directly'.\n");
}
} // namespace gd::test
