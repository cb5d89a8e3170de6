#pragma once
// The designed sizes are pixels at 96 dots per inch; the programs are DPI aware and scale them to
// the screen. Also the keys' font, which is the system's message font at a size the keys can show.
#include "form_geometry.h"
#include "win32_api.h"

namespace gd::win32 {

class ScreenScale {
  public:
    ScreenScale(); // the screen's dots per inch, as this DPI-aware process sees them
    int dpi() const { return dpi_; }
    int px(int designed) const { return MulDiv(designed, dpi_, 96); }
    RECT rect(const Rect& designed) const;

  private:
    int dpi_;
};

// Owns a GDI font.
class Font {
  public:
    explicit Font(HFONT font) : font_(font) {}
    ~Font() {
        if (font_)
            DeleteObject(font_);
    }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    HFONT get() const { return font_; }

  private:
    HFONT font_;
};

// The system's message font (Segoe UI, Tahoma ...) with a character height of the given designed
// pixels, scaled.
HFONT createKeyFont(const ScreenScale& scale, int designedPixelHeight);

// Declares the process DPI aware when no manifest has done it.
void becomeDpiAware();

} // namespace gd::win32
