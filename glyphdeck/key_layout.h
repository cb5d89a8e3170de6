#pragma once
// Which keys show and how tall the window is for them.
#include <array>

#include "glyphdeck_form.h"
#include "lang_lines.h"

namespace gd::glyphdeck {

// The window's height for its rows of keys. outer is the height with frame, caption and menu
// bar as the Windows front end sets it; rows is how many rows of keys (1-4) the window shows,
// for front ends that fit their client area to the menu bar and the rows instead.
struct KeypadHeight {
    int outer;
    int rows;
    bool operator==(const KeypadHeight&) const = default;
};

// What "&Hide Menu Bar" takes off the outer height.
inline constexpr int kMenuBarHeight = 20;

struct KeyLayout {
    std::array<bool, kKeyCount> visible; // a key shows exactly when its text is not empty
    KeypadHeight height;
};

// The rows in use follow the first key of each row: key 13 shown gives four rows, else key 9
// three, else key 5 two, else one; the other keys of a row do not count.
KeyLayout layoutKeys(const KeyTexts& texts);

} // namespace gd::glyphdeck
