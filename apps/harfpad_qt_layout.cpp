/*
 * Turns harfpad's form tables into the layout a Qt keypad window is built from: caption, sizes,
 * keys and staging field. Each key carries a function instead of finished description text, so
 * character names are looked up when the window asks and from the source it passes in.
 */
#include "harfpad_qt_layout.h"

#include "desktop_names.h"
#include "harfpad_form.h"
#include "key_description.h"

namespace gd::harfpad {
namespace {

QRect toQRect(const Rect& r) {
    return {r.left, r.top, r.width, r.height};
}

// The length is passed because a string_view need not end in a null character.
QString toQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

qt::KeypadLayout qtLayout() {
    qt::KeypadLayout layout;
    layout.caption = QString::fromLatin1(kWindowCaption);
    layout.clientSize = {kClientSize.width, kClientSize.height};
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        const KeyDesign& key = kKeys[i];
        // Table index 0 is key number 1. The function below captures this number by value, as the
        // loop is over when it is called, and takes 1 off again to find the caption.
        const int number = static_cast<int>(i) + 1;
        layout.keys.push_back({QString::fromLatin1(key.name), toQRect(key.bounds),
                               toQString(key.caption), [number](const CharacterNameSource& names) {
                                   return describeKey(hotkeyTable(), number,
                                                      kKeys[number - 1].caption, &names,
                                                      winKeyName(Desktop::X11));
                               }});
    }
    layout.stagingBounds = toQRect(kStagingEdit);
    layout.stagingText = toQString(kStagingInitialText);
    return layout;
}

} // namespace gd::harfpad
