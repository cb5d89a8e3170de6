#pragma once
// Designed positions and sizes, in pixels at 96 dots per inch; front ends scale them.
#include <algorithm>
#include <cmath>

namespace gd {

struct Rect {
    int left, top, width, height;
};

struct Size {
    int width, height;
};

// The desktop font size the forms were designed around.
inline constexpr double kDesignFontPointSize = 10.0;

// How much the forms grow for a desktop font of pointSize: never shrink below the design.
inline double fontScale(double pointSize) {
    return std::max(1.0, pointSize / kDesignFontPointSize);
}

// Edges are scaled, not sizes, so that keys keep their gaps and the grid its proportions.
inline Rect scaled(const Rect& r, double scale) {
    const auto edge = [scale](int designed) {
        return static_cast<int>(std::lround(designed * scale));
    };
    const int left = edge(r.left), top = edge(r.top);
    return {left, top, edge(r.left + r.width) - left, edge(r.top + r.height) - top};
}

inline int scaled(int designed, double scale) {
    return static_cast<int>(std::lround(designed * scale));
}

} // namespace gd
