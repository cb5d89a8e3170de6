/*
 * Reads a language file, splits it into key texts, lays the keys out and pushes captions,
 * visibility and height into the view. The view then holds the only copy of the captions, and the
 * hotkey list reads them back from there. Because dialogs serve events while they are up, one load
 * can start inside another; a counter of finished loads lets the outer one notice and give way.
 */
#include "glyphdeck_keypad.h"

#include "HUFiles_Unit.h"
#include "key_layout.h"
#include "lang_lines.h"
#include "menu_texts.h"
#include "utf.h"

namespace gd::glyphdeck {

GlyphdeckKeypad::GlyphdeckKeypad(KeypadView& view, KeypadDialogs& dialogs)
    : view_(view), dialogs_(dialogs) {}

void GlyphdeckKeypad::LoadDefaultLangFile(std::span<const std::u16string> candidates) {
    for (const std::u16string& candidate : candidates) {
        if (THUFile(candidate).Exists()) {
            LoadLangFile(candidate, true);
            // The search ends at the first file that exists, even if loading it fails.
            return;
        }
    }
    LoadLangFile(kDefaultLangFileName, true);
}

void GlyphdeckKeypad::LoadLangFile(const std::u16string& fileName, bool showContent) {
    LangFileRead read = readLangFile(fileName);
    if (const auto* failure = std::get_if<LangFileFailure>(&read)) {
        dialogs_.showMessageBox(failureMessage(fileName, *failure), u"error");
        return;
    }
    const std::u16string& text = std::get<std::u16string>(read);
    // Taken before the content box opens. If it was 0 and another load finishes while the box is
    // up, the counter is 1 afterwards and this load drops its older text.
    const unsigned labelledBefore = keysLabelled_;
    if (showContent)
        dialogs_.showMessageBox(text, fileName);
    // The content box serves events: a file chosen meanwhile is newer, so its keys stay.
    if (keysLabelled_ != labelledBefore)
        return;
    // Counted only past the early returns, so a load that failed while the box was up does not
    // make the outer one give way.
    ++keysLabelled_;

    const KeyTexts texts = keyTextsFromLines(splitLines(text));
    const KeyLayout layout = layoutKeys(texts);
    for (int key = 1; key <= kKeyCount; ++key)
        view_.setKeyCaption(key, texts[key - 1]);
    for (int key = 1; key <= kKeyCount; ++key)
        view_.setKeyVisible(key, layout.visible[key - 1]);
    view_.setHeight(layout.height);
}

void GlyphdeckKeypad::OpenLangFile1Click() {
    std::optional<std::u16string> chosen = dialogs_.chooseFileToOpen(kLangFileFilter);
    if (!chosen) {
        dialogs_.showMessage(u"Please Select A Text File saved with UTF-8 encoding");
        // Gives chosen an empty name, so that it can be dereferenced below and the load still runs
        // after a cancel.
        chosen.emplace();
    }
    LoadLangFile(*chosen, false);
}

void GlyphdeckKeypad::Exit1Click() {
    view_.close();
}

void GlyphdeckKeypad::ListShortcuts1Click() {
    KeyTexts captions;
    for (int key = 1; key <= kKeyCount; ++key)
        captions[key - 1] = view_.keyCaption(key);
    // hotkeys_ is null until UseRegisteredHotkeys has been called; only a pointer is kept, so the
    // registered hotkeys must outlive their use here.
    dialogs_.showMessageBox(hotkeyListText(captions, hotkeys_), u"Hotkeys");
}

void GlyphdeckKeypad::HideMenuBar1Click() {
    if (!dialogs_.askYesNoAt(u"You will have to restart app to get the menu back. Sure? ",
                             kHideMenuBarQuestionAt))
        return;
    // Read before the menu goes, so the bar's 20 comes off the height that included it: with four
    // rows, 175 becomes 155. The rows stay the same.
    const KeypadHeight height = view_.height();
    view_.detachMenu();
    view_.setHeight({height.outer - kMenuBarHeight, height.rows});
}

void GlyphdeckKeypad::GlyphdeckHelp1Click() {
    dialogs_.showMessageDialog(fromUtf8(helpText()));
}

void GlyphdeckKeypad::About1Click() {
    dialogs_.showMessageDialog(fromUtf8(aboutText()));
}

// Single entry point for the command values that the items of kMenus carry.
void GlyphdeckKeypad::RunMenuCommand(MenuCommand command) {
    switch (command) {
    case MenuCommand::OpenLangFile:
        return OpenLangFile1Click();
    case MenuCommand::Exit:
        return Exit1Click();
    case MenuCommand::ListHotkeys:
        return ListShortcuts1Click();
    case MenuCommand::HideMenuBar:
        return HideMenuBar1Click();
    case MenuCommand::GlyphdeckHelp:
        return GlyphdeckHelp1Click();
    case MenuCommand::About:
        return About1Click();
    }
}

} // namespace gd::glyphdeck
