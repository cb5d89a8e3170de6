#pragma once
// What start-up allocated and freed again (the language file's text, glyphdeck's start-up box,
// keymaps read twice, Qt's set-up) stays in the C library's heap, partly resident, for the whole
// run of a program that then sits idle. It is given back to the system once, on the event loop's
// pass after the window is shown.
namespace gd::qt {

// Call right after showing the program's window.
void giveBackStartUpHeap();

} // namespace gd::qt
