#pragma once
// The configurable keypad's program logic: loading language files into the keys and the menu
// commands, over the front end's window and dialogs.
#include <span>
#include <string>

#include "glyphdeck_form.h"
#include "hotkeys.h"
#include "keypad_ports.h"
#include "lang_file.h"

namespace gd::glyphdeck {

inline constexpr FileFilter kLangFileFilter{"UTF8 Text Files", "*.txt"};
inline constexpr ScreenPoint kHideMenuBarQuestionAt{20, 100};

class GlyphdeckKeypad {
  public:
    GlyphdeckKeypad(KeypadView& view, KeypadDialogs& dialogs);

    // At start-up: the first of the candidates that exists, with its content shown; when none
    // does, the not-found message for default.txt.
    void LoadDefaultLangFile(std::span<const std::u16string> candidates);

    // One load of a language file into the keys and the window height. A load that fails
    // says why and leaves the keys and the height as they were.
    void LoadLangFile(const std::u16string& fileName, bool showContent);

    // The menu commands.
    void OpenLangFile1Click();
    void Exit1Click();
    void ListShortcuts1Click();
    void HideMenuBar1Click();
    void GlyphdeckHelp1Click();
    void About1Click();
    void RunMenuCommand(MenuCommand command);

    // The hotkeys as registered, so that the hotkey list can tell which ones are not held.
    void UseRegisteredHotkeys(const Hotkeys& hotkeys) { hotkeys_ = &hotkeys; }

  private:
    KeypadView& view_;
    KeypadDialogs& dialogs_;
    const Hotkeys* hotkeys_ = nullptr;
    unsigned keysLabelled_ = 0; // loads that have labelled the keys so far
};

} // namespace gd::glyphdeck
