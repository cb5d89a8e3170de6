// glyphdeck on Windows: the configurable keypad.
#include "glyphdeck_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    gd::win32::becomeDpiAware();
    gd::win32::Trace trace(gd::win32::verboseRequested());
    gd::win32::GlyphdeckWindow keypad(instance, trace);
    if (!keypad.create())
        return 1;
    keypad.show(showCommand);
    return keypad.run();
}
