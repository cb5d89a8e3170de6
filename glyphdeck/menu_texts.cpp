/*
 * Builds the strings behind the help, about and hot key list commands. Help and about are fixed
 * text in std::string; the list is UTF-16 and is put together on each call from the key captions,
 * the hot key table and, when given, the registration state. Nothing is kept between calls, so a
 * list shows the state at the moment it was asked for.
 */
#include "menu_texts.h"

#include "hotkey_health.h"
#include "utf.h"

namespace gd::glyphdeck {

std::string helpText() {
    const std::string indent(4, ' ');
    std::string text;
    // Appends content and then the given number of carriage returns: 1 ends the line, 2 also
    // leaves an empty line below it.
    const auto line = [&](const std::string& content, int returns) {
        text += content;
        text.append(returns, '\r');
    };
    line("Welcome to Glyphdeck Assistant (GDA) 1.0", 1);
    line(std::string(82, '_'), 2);
    line("This tiny program is meant to help you type non-standard International Characters with "
         "ease",
         1);
    line("1 - Prepare a UTF-8 Encoded Text file with your character set (Turkish comes with "
         "package)",
         1);
    line(indent + "To do that open a text document with notepad and type your characters one line "
                  "at a time",
         1);
    line(indent + "Then click File > Save As. Then Specify the file name. Under Encoding at the "
                  "bottom of the  ",
         1);
    line(indent + "file Save Dialog specify UTF-8.", 2);
    line("2 - This will be your language file. If you place it where the program is located with "
         "the name default.txt",
         1);
    line(indent + "It will become your default char-set and the program will open with this set "
                  "everytime.",
         2);
    line("3 - To use open your Favorite text editor, or program. ", 1);
    line(indent + "Where needed click the appropriate buttons on GDA main window", 1);
    line(indent + "This will copy and switch back to the application you were on and paste the "
                  "charater clicked",
         2);
    line("4 - You can alternatively use the pre-defined hot keys instead. Locate those under "
         "Options > List hot keys",
         2);
    line("5 - You can hide the program in the tray bar by right clicking on the tray bar icon. "
         "Left Click will restore",
         2);
    line("Additional Notes : When creating the UTF-8 Encoded txt file, Follow these simple "
         "guidelines for ease",
         1);
    line("1 - Make sure they are alphabetical | 2 - Alternate lowercase and uppercase. That is how "
         "the shortcuts are planned",
         1);
    line("", 1);
    line("", 1);
    return text;
}

std::string aboutText() {
    // The std::string in front makes each + a concatenation, as two literals cannot be added. The
    // title's own return and the next two leave two empty lines.
    return std::string("Glyphdeck Assistant GDA 1.0\r") + "\r\r" +
           "Contact Info : " + kContactAddress + " \r\r" +
           "Feel Free to send question, bugs and suggestions to me";
}

std::u16string hotkeyListText(const KeyTexts& captions, const Hotkeys* registered) {
    std::u16string text;
    for (int key = 1; key <= kKeyCount; ++key) {
        const std::u16string& caption = captions[key - 1];
        // A key without text is left out together with its combinations, even when those are
        // registered.
        if (caption.empty())
            continue;
        text += caption;
        const auto table = hotkeyTable();
        // i has to stay the index in the whole table, since status() is asked with it. Several
        // entries for one key are joined on its line; a key with none shows just its text.
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i].keyNumber != key)
                continue;
            std::string label = " - " + describeCombination(table[i]);
            if (registered)
                label += hotkeyNote(registered->status(i));
            text += fromUtf8(label);
        }
        text += u'\r';
    }
    return text;
}

} // namespace gd::glyphdeck
