#pragma once
// Designed positions and sizes, in pixels at 96 dots per inch; front ends scale them.

namespace gd {

struct Rect {
    int left, top, width, height;
};

struct Size {
    int width, height;
};

} // namespace gd
