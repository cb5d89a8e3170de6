// glyphdeck on Windows: the configurable keypad.
#include "glyphdeck_form.h"
#include "glyphdeck_program.h"
#include "glyphdeck_window.h"
#include "hotkey_check.h"
#include "program_command_line.h"
#include "running_keypad.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    using namespace gd;
    const CommandLine line = win32::readCommandLine(glyphdeck::kProgram);
    if (line.exitStatus)
        return *line.exitStatus;
    if (line.checkHotkeys)
        return win32::checkHotkeys(glyphdeck::hotkeyTable());
    // Before default.txt is read: a second keypad would only show its box and hold no hotkey.
    if (win32::showRunningKeypad(win32::kGlyphdeckWindowClass))
        return 0;
    win32::becomeDpiAware();
    win32::Trace trace(line.verbose);
    win32::GlyphdeckWindow keypad(
        instance, trace, line.typeDirectly ? DeliveryMethod::TypeDirectly : DeliveryMethod::Paste);
    if (!keypad.create())
        return 1;
    keypad.show(showCommand);
    return keypad.run();
}
