// harfpad on Windows: the Turkish keypad.
#include "harfpad_form.h"
#include "harfpad_program.h"
#include "hotkey_check.h"
#include "keypad_window.h"
#include "program_command_line.h"
#include "running_keypad.h"
#include "utf.h"

namespace {

using namespace gd;

// The design and showRunningKeypad share this one constant, so a second launch looks for the same
// class name the first one gave its window.
constexpr wchar_t kWindowClass[] = L"GlyphdeckHarfpad";

win32::KeypadDesign harfpadDesign() {
    win32::KeypadDesign design{};
    design.windowClass = kWindowClass;
    design.caption = fromUtf8(harfpad::kWindowCaption);
    design.applicationTitle = harfpad::kApplicationTitle;
    design.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    design.clientSize = harfpad::kClientSize;
    // Each caption is copied into a string the design owns.
    for (const auto& key : harfpad::kKeys)
        design.keys.push_back({key.bounds, std::u16string(key.caption)});
    design.stagingEdit = harfpad::kStagingEdit;
    design.stagingText = std::u16string(harfpad::kStagingInitialText);
    // The same table that --check-hotkeys tests, so the check and the running keypad cannot drift
    // apart.
    design.hotkeys = harfpad::hotkeyTable();
    design.keyFontHeight = 18;
    design.windowIconName = "FORMICON";
    return design;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    const CommandLine line = win32::readCommandLine(harfpad::kProgram);
    if (line.exitStatus)
        return *line.exitStatus;
    // Comes before the search for a running keypad, so the check gives its report even while one
    // is open.
    if (line.checkHotkeys)
        return win32::checkHotkeys(harfpad::hotkeyTable());
    if (win32::showRunningKeypad(kWindowClass))
        return 0;
    // Windows wants DPI awareness settled before the process creates its first window, so this
    // stays ahead of create().
    win32::becomeDpiAware();
    win32::Trace trace(line.verbose);
    win32::KeypadWindow keypad(instance, harfpadDesign(), trace,
                               line.typeDirectly ? DeliveryMethod::TypeDirectly
                                                 : DeliveryMethod::Paste);
    if (!keypad.create())
        return 1;
    keypad.show(showCommand);
    return keypad.run();
}
