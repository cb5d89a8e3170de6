/*
 * Checks the keypad's commands without a real window. The keypad works on a fake view, which keeps
 * captions, visibility and height, and on fake dialogs, which record each box and give the answers
 * a test has prepared. Language files are written to a temporary folder and loaded from there, so
 * a test can compare the keys before and after. The last tests leave the keypad aside and check
 * the design of the form and its menus.
 */
#include "glyphdeck_keypad.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_glyphdeck_front_end.h"
#include "menu_texts.h"
#include "temp_dir.h"
#include "utf.h"

namespace gd::glyphdeck {
namespace {

namespace fs = std::filesystem;
using test::FakeDialogs;
using test::FakeView;
using test::Shown;
using Kind = Shown::Kind;

// "x" and then one line per character of keys.
std::string langFile(std::string_view keys, std::string_view lineEnd = "\r\n") {
    // langFile("ab") gives "x\r\na\r\nb\r\n". The "x" fills the title line, which labels no key,
    // so "a" lands on key 1 and "b" on key 2.
    std::string text = "x";
    for (char c : keys)
        (text += lineEnd) += c;
    return text + std::string(lineEnd);
}

class Keypad : public testing::Test {
  protected:
    std::u16string write(const std::string& name, std::string_view bytes) {
        dir.write(name, bytes);
        return dir.name(name);
    }
    // Takes one character for each key. A '.' or a position past the end stands for a hidden key
    // with an empty caption, so expectKeys("ab") also checks that keys 3 to 16 are cleared and
    // hidden.
    void expectKeys(std::string_view expected) {
        for (int key = 1; key <= kKeyCount; ++key) {
            const char c = key <= int(expected.size()) ? expected[key - 1] : '.';
            const std::u16string text = c == '.' ? u"" : std::u16string(1, char16_t(c));
            EXPECT_EQ(view.captions[key - 1], text) << "key " << key;
            EXPECT_EQ(view.visible[key - 1], c != '.') << "key " << key;
        }
    }

    test::TempDir dir;
    FakeView view;
    FakeDialogs dialogs;
    // Declared last because it is built from view and dialogs, which have to exist before it and
    // outlive it.
    GlyphdeckKeypad keypad{view, dialogs};
};

TEST_F(Keypad, LoadLabelsTheKeysFromLinesOneToSixteen) {
    // The file has nineteen labels for sixteen keys; the last three, q, r and s, are ignored
    // without a message.
    keypad.LoadLangFile(write("all.txt", langFile("abcdefghijklmnopqrs")), false);
    expectKeys("abcdefghijklmnop");
    EXPECT_EQ(view.currentHeight, (KeypadHeight{175, 4}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Keypad, LfLineEndsLoadLikeCrLf) {
    keypad.LoadLangFile(write("lf.txt", langFile("abcdefgh", "\n")), false);
    expectKeys("abcdefgh");
    // Keys stand four to a row, so eight labels need two rows, and the window is made lower to
    // fit.
    EXPECT_EQ(view.currentHeight, (KeypadHeight{115, 2}));
}

// The second file names only four keys. The other twelve still carry labels from the first load
// and have to be cleared, not left as they were.
TEST_F(Keypad, EachLoadSetsEveryKeyAnew) {
    keypad.LoadLangFile(write("all.txt", langFile("abcdefghijklmnop")), false);
    keypad.LoadLangFile(write("few.txt", langFile("wxyz")), false);
    expectKeys("wxyz");
    EXPECT_EQ(view.currentHeight, (KeypadHeight{80, 1}));
}

TEST_F(Keypad, StartUpShowsTheContentTitledByTheFileBeforeLabellingTheKeys) {
    const std::u16string name = write("tr.txt", "TR\r\n\xC3\xA7\r\n\xC3\x87");
    // Runs while the content box is open, and shows that the first key has no label until the user
    // has closed it.
    dialogs.whileBoxIsUp = [&] { EXPECT_EQ(view.captions[0], u""); };
    keypad.LoadLangFile(name, true);
    EXPECT_THAT(dialogs.shown,
                testing::ElementsAre(Shown{Kind::MessageBox, u"TR\r\n\u00E7\r\n\u00C7", name}));
    EXPECT_EQ(view.captions[0], u"\u00E7");
    EXPECT_EQ(view.captions[1], u"\u00C7");
}

// The second load runs inside the first, while that one waits for its box to be closed. When the
// first goes on, it must not put its own eight labels over the newer four, nor set its height of
// two rows.
TEST_F(Keypad, ALoadMadeWhileTheContentBoxIsUpKeepsItsOwnKeys) {
    const std::u16string first = write("first.txt", langFile("abcdefgh"));
    const std::u16string second = write("second.txt", langFile("wxyz"));
    dialogs.whileBoxIsUp = [&] { keypad.LoadLangFile(second, false); };
    keypad.LoadLangFile(first, true);
    expectKeys("wxyz");
    EXPECT_EQ(view.currentHeight, (KeypadHeight{80, 1}));
}

struct FailedLoad {
    const char* name;
    // Runs inside the test because the temporary folder, and with it the full file name, is not
    // known when the table is built.
    std::function<std::u16string(test::TempDir&)> make; // the file name to load
    std::u16string message;                             // with NAME for the file name
};

// Replaces the first NAME only, and returns a message without one unchanged.
std::u16string withName(std::u16string message, const std::u16string& name) {
    const auto at = message.find(u"NAME");
    return at == std::u16string::npos ? message : message.replace(at, 4, name);
}

// Keypad already derives from testing::Test, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second Test base.
class FailedLoads : public Keypad, public testing::WithParamInterface<FailedLoad> {};

TEST_P(FailedLoads, SayWhyAndLeaveKeysAndHeightAsTheyWere) {
    // A good load first gives the keys and the height values that a failed load could spoil.
    keypad.LoadLangFile(write("good.txt", langFile("abcdefghi")), false);
    const FakeView before = view;
    const std::u16string name = GetParam().make(dir);
    // The content box is asked for here too, but a file that cannot be loaded must bring up the
    // error box alone.
    keypad.LoadLangFile(name, true);
    EXPECT_THAT(dialogs.shown,
                testing::ElementsAre(
                    Shown{Kind::MessageBox, withName(GetParam().message, name), u"error"}));
    EXPECT_EQ(view.captions, before.captions);
    EXPECT_EQ(view.visible, before.visible);
    EXPECT_EQ(view.currentHeight, before.currentHeight);
}

const FailedLoad kFailedLoads[] = {
    {"Missing", [](test::TempDir& d) { return d.name("missing.txt"); },
     u"error : file NAME not found"},
    {"Folder",
     [](test::TempDir& d) {
         fs::create_directory(d.path() / "folder");
         return d.name("folder");
     },
     u"error : file NAME cannot be read: it is a folder"},
    {"NotUtf8",
     [](test::TempDir& d) {
         // "x\r\n" takes up bytes 0 to 2, so the bad byte is at offset 3. In UTF-8, \xE7 opens a
         // sequence of three bytes, and the \r after it cannot continue one.
         d.write("bad.txt", "x\r\n\xE7\r\n");
         return d.name("bad.txt");
     },
     u"error : file NAME is not UTF-8 text (invalid byte sequence at byte offset 3); save it "
     u"with UTF-8 encoding"},
};

INSTANTIATE_TEST_SUITE_P(Files, FailedLoads, testing::ValuesIn(kFailedLoads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Keypad, EmptyAndTitleOnlyFilesHideEveryKey) {
    for (const char* bytes : {"", "\r\n", "just a title"}) {
        // The full file is loaded anew in each round, so that the hidden keys are the work of the
        // file under test. Even without any key the height stays at one row.
        keypad.LoadLangFile(write("all.txt", langFile("abcdefghijklmnop")), false);
        keypad.LoadLangFile(write("empty.txt", bytes), false);
        expectKeys("");
        EXPECT_EQ(view.currentHeight, (KeypadHeight{80, 1})) << bytes;
    }
}

// Start-up looks for default.txt in the current folder, beside the program, then in the
// configuration folder.
class DefaultLangFile : public Keypad {
  protected:
    DefaultLangFile() : previous(fs::current_path()) {
        fs::create_directories(dir.path() / "cwd");
        fs::current_path(dir.path() / "cwd");
    }
    // The current folder belongs to the whole process, so later tests would run in the wrong place
    // if it were not put back. This happens before the base class removes the temporary folder.
    ~DefaultLangFile() override { fs::current_path(previous); }
    void startUp() {
        // The folders are given in the order program, configuration, shipped files. The current
        // folder is not passed, since a plain default.txt already refers to it.
        const auto candidates =
            defaultLangFileCandidates({dir.name("bin"), dir.name("config"), dir.name("share")});
        keypad.LoadDefaultLangFile(candidates);
    }
    fs::path previous;
};

// Each file labels key 1 with a different letter, so the caption shows which of them was loaded.
TEST_F(DefaultLangFile, CurrentFolderFirst) {
    write("cwd/default.txt", langFile("c"));
    write("bin/default.txt", langFile("b"));
    write("config/default.txt", langFile("g"));
    startUp();
    expectKeys("c");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // In the current folder the file is named without a path, and the box shows that name. The
    // next test gets the full path instead.
    EXPECT_EQ(dialogs.shown[0].caption, u"default.txt");
}

TEST_F(DefaultLangFile, ThenBesideTheProgram) {
    write("bin/default.txt", langFile("b"));
    write("config/default.txt", langFile("g"));
    startUp();
    expectKeys("b");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, dir.name("bin/default.txt"));
}

TEST_F(DefaultLangFile, ThenInTheConfigFolder) {
    write("config/default.txt", langFile("g"));
    write("share/default.txt", langFile("s"));
    startUp();
    expectKeys("g");
}

TEST_F(DefaultLangFile, ThenTheShippedDefault) {
    write("share/default.txt", langFile("s"));
    startUp();
    expectKeys("s");
}

TEST_F(DefaultLangFile, NowhereGivesTheNotFoundBoxAndKeepsTheDesignedKeys) {
    startUp();
    EXPECT_THAT(dialogs.shown,
                testing::ElementsAre(
                    Shown{Kind::MessageBox, u"error : file default.txt not found", u"error"}));
    // The fake view starts with all keys visible, and a failed load must leave it that way, unlike
    // an empty file, which hides them.
    EXPECT_THAT(view.visible, testing::Each(true));
    EXPECT_EQ(view.currentHeight, FakeView().currentHeight);
}

TEST_F(Keypad, OpenLangFileLoadsTheChosenFileWithoutContentBox) {
    dialogs.fileToChoose = write("de.txt", langFile("ab"));
    keypad.OpenLangFile1Click();
    EXPECT_EQ(dialogs.filterAsked, "UTF8 Text Files|*.txt");
    EXPECT_TRUE(dialogs.shown.empty());
    expectKeys("ab");
}

// No file is set in the fake dialogs, which stands for Cancel. After the request to select a file,
// the load still runs with an empty name, hence the two spaces in "file  not found". The keys
// loaded before stay.
TEST_F(Keypad, OpenLangFileCancelledAsksForAFileThenReportsTheEmptyName) {
    keypad.LoadLangFile(write("good.txt", langFile("ab")), false);
    keypad.OpenLangFile1Click();
    EXPECT_THAT(
        dialogs.shown,
        testing::ElementsAre(
            Shown{Kind::Message, u"Please Select A Text File saved with UTF-8 encoding", {}},
            Shown{Kind::MessageBox, u"error : file  not found", u"error"}));
    expectKeys("ab");
}

TEST_F(Keypad, ListHotkeysShowsTheCurrentCaptions) {
    view.captions[0] = u"\u00E7";
    // Index 3 is key 4. Keys come in pairs for each number, the second with Shift, so this one is
    // Ctrl+Shift+2. Keys without a caption are left out of the list, and each line ends with \r
    // alone.
    view.captions[3] = u"\u011E";
    keypad.ListShortcuts1Click();
    EXPECT_THAT(dialogs.shown, testing::ElementsAre(Shown{
                                   Kind::MessageBox,
                                   u"\u00E7 - Ctrl + 1\r\u011E - Ctrl + Shift + 2\r", u"Hotkeys"}));
}

TEST_F(Keypad, ListHotkeysTellsWhichCombinationsAreNotHeld) {
    UnavailableRegistrar registrar("no X11 display");
    CountingIdSource ids;
    Hotkeys hotkeys(hotkeyTable(), ids, registrar);
    // Has to run before the list is asked for: the attempt to register gives each hotkey the
    // status, here a refusal with the registrar's reason, that the list shows.
    hotkeys.registerAll();
    keypad.UseRegisteredHotkeys(hotkeys);
    view.captions[1] = u"b";
    keypad.ListShortcuts1Click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, u"b - Ctrl + Shift + 1 (not available: no X11 display)\r");
}

TEST_F(Keypad, HideMenuBarAnsweredNoChangesNothing) {
    view.currentHeight = {175, 4};
    keypad.HideMenuBar1Click();
    ASSERT_THAT(
        dialogs.shown,
        testing::ElementsAre(Shown{
            Kind::Question, u"You will have to restart app to get the menu back. Sure? ", {}}));
    EXPECT_EQ(dialogs.questionAt->x, 20);
    EXPECT_EQ(dialogs.questionAt->y, 100);
    EXPECT_TRUE(view.menuAttached);
    EXPECT_EQ(view.currentHeight, (KeypadHeight{175, 4}));
}

TEST_F(Keypad, HideMenuBarAnsweredYesDetachesTheMenuAndTakesItsHeight) {
    view.currentHeight = {175, 4};
    dialogs.answerYes = true;
    keypad.HideMenuBar1Click();
    EXPECT_FALSE(view.menuAttached);
    // The menu bar accounts for 20 of the 175. The number of rows stays 4, as no key is hidden.
    EXPECT_EQ(view.currentHeight, (KeypadHeight{155, 4}));
}

TEST_F(Keypad, HelpAndAboutShowTheirTextsInTheMessageDialog) {
    keypad.GlyphdeckHelp1Click();
    keypad.About1Click();
    EXPECT_THAT(dialogs.shown,
                testing::ElementsAre(Shown{Kind::MessageDialog, fromUtf8(helpText()), {}},
                                     Shown{Kind::MessageDialog, fromUtf8(aboutText()), {}}));
}

TEST_F(Keypad, ExitClosesTheWindowWithoutAQuestion) {
    keypad.Exit1Click();
    EXPECT_TRUE(view.closed);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Keypad, EveryMenuItemRunsItsCommand) {
    view.captions[0] = u"a";
    dialogs.answerYes = true;
    for (const MenuDesign& menu : kMenus)
        for (const MenuItemDesign& item : menu.items)
            keypad.RunMenuCommand(item.command);
    // Open (cancelled), then Exit, List Hotkeys, Hide Menu Bar, Help and About, in menu order.
    ASSERT_EQ(dialogs.shown.size(), 6u);
    // The cancelled Open shows two boxes, the request at 0 and the error at 1, while Exit shows
    // none. List Hotkeys is therefore at 2, and the question, help and about follow at 3 to 5.
    EXPECT_EQ(dialogs.shown[0].kind, Kind::Message);
    EXPECT_EQ(dialogs.shown[2].caption, u"Hotkeys");
    EXPECT_EQ(dialogs.shown[3].kind, Kind::Question);
    EXPECT_EQ(dialogs.shown[4].text, fromUtf8(helpText()));
    EXPECT_EQ(dialogs.shown[5].text, fromUtf8(aboutText()));
    EXPECT_TRUE(view.closed);
    EXPECT_FALSE(view.menuAttached);
}

TEST(Form, KeysSitOnA32PixelGrid) {
    EXPECT_STREQ(keyDesign(1).name, "TntButton1");
    EXPECT_STREQ(keyDesign(16).name, "TntButton16");
    for (int key = 1; key <= kKeyCount; ++key) {
        const Rect r = keyDesign(key).bounds;
        // Key 16 is in the last column and row: 15 % 4 and 15 / 4 are both 3, so left and top are
        // 96. Keys 30 wide on a grid of 32 leave a gap of 2.
        EXPECT_EQ(r.left, 32 * ((key - 1) % 4)) << key;
        EXPECT_EQ(r.top, 32 * ((key - 1) / 4)) << key;
        EXPECT_EQ(r.width, 30);
        EXPECT_EQ(r.height, 30);
    }
    // Four rows fill the designed client area exactly, so this fails if the grid and the window's
    // size are not changed together.
    EXPECT_EQ(keyAreaHeight(4), kClientSize.height);
    EXPECT_EQ(keyAreaHeight(1), 33);
}

// The & stands before the access letter. Items without a shortcut give an empty text, so their
// lines end with the slash.
TEST(Form, MenuTreeWithAccessLettersAndShortcuts) {
    std::vector<std::string> items;
    for (const MenuDesign& menu : kMenus)
        for (const MenuItemDesign& item : menu.items)
            items.push_back(std::string(menu.caption) + "/" + item.caption + "/" +
                            shortcutText(item.shortcut));
    EXPECT_THAT(items, testing::ElementsAre("File/&Open Lang File/Ctrl+O", "File/E&xit/Ctrl+X",
                                            "Options/&List Hotkeys/Ctrl+L",
                                            "Options/&Hide Menu Bar/Ctrl+H", "Help/Glyphdeck Help/",
                                            "Help/About/"));
}

} // namespace
} // namespace gd::glyphdeck
