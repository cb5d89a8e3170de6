/*
 * Turns harfpad's form tables into the layout of the X11 keypad window, and supplies the program's
 * icon. The key descriptions are worked out during the call, so the layout holds finished strings
 * for tool tip, name and combination.
 */
#include "harfpad_x11_layout.h"

#include "desktop_names.h"
#include "harfpad_form.h"
#include "icu_character_names.h"
#include "key_description.h"
#include "program_icon.h"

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

x11::KeypadLayout qtLayout() {
    x11::KeypadLayout layout;
    layout.caption = QString::fromLatin1(kWindowCaption);
    layout.clientSize = {kClientSize.width, kClientSize.height};
    // One source of names serves the whole loop. It can end with this function because the layout
    // keeps the resulting texts, not the source.
    const x11::IcuCharacterNames names;
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        const KeyDesign& key = kKeys[i];
        // Hotkey numbers start at 1, so table index 0 is described as key 1.
        const KeyDescription description = describeKey(
            hotkeyTable(), static_cast<int>(i) + 1, key.caption, &names, winKeyName(Desktop::X11));
        layout.keys.push_back({QString::fromLatin1(key.name), toQRect(key.bounds),
                               toQString(key.caption), QString::fromStdString(description.toolTip),
                               QString::fromStdString(description.name),
                               QString::fromStdString(description.combination)});
    }
    layout.stagingBounds = toQRect(kStagingEdit);
    layout.stagingText = toQString(kStagingInitialText);
    return layout;
}

QIcon icon() {
    return x11::programIcon(QStringLiteral("harfpad"));
}

} // namespace gd::harfpad
