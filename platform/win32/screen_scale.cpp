/*
 * Converts designed pixels to screen pixels from the dpi read once at construction, falling back
 * to 96, and builds the keys' font on the same scale.
 */
#include "screen_scale.h"

namespace gd::win32 {

ScreenScale::ScreenScale() {
    const HDC screen = GetDC(nullptr);
    dpi_ = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    if (dpi_ <= 0)
        dpi_ = 96;
}

// Scales the width, not the right edge, so keys of equal design stay equal. At 120 dpi, left 10
// and width 30 give 13 and 38, so right is 51, where scaling 40 gives 50.
RECT ScreenScale::rect(const Rect& designed) const {
    const int left = px(designed.left);
    const int top = px(designed.top);
    return {left, top, left + px(designed.width), top + px(designed.height)};
}

HFONT createKeyFont(const ScreenScale& scale, int designedPixelHeight) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW font{};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font = metrics.lfMessageFont;
    else
        lstrcpyW(font.lfFaceName, L"Tahoma");
    // A negative height asks for the character height, without the internal leading.
    font.lfHeight = -scale.px(designedPixelHeight);
    font.lfWidth = 0;
    font.lfQuality = CLEARTYPE_QUALITY;
    return CreateFontIndirectW(&font);
}

void becomeDpiAware() {
    SetProcessDPIAware();
}

} // namespace gd::win32
