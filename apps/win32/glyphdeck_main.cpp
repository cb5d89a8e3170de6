// glyphdeck on Windows: the configurable keypad.
#include "glyphdeck_form.h"
#include "glyphdeck_program.h"
#include "glyphdeck_window.h"
#include "hotkey_check.h"
#include "program_command_line.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    if (const auto end = gd::win32::readCommandLine(gd::glyphdeck::kProgram).exitStatus)
        return *end;
    if (gd::win32::checkHotkeysRequested())
        return gd::win32::checkHotkeys(gd::glyphdeck::hotkeyTable());
    gd::win32::becomeDpiAware();
    gd::win32::Trace trace(gd::win32::verboseRequested());
    gd::win32::GlyphdeckWindow keypad(instance, trace);
    if (!keypad.create())
        return 1;
    keypad.show(showCommand);
    return keypad.run();
}
