#include "harfpad_x11_layout.h"

#include "harfpad_form.h"

namespace gd::harfpad {
namespace {

QRect toQRect(const Rect& r) {
    return {r.left, r.top, r.width, r.height};
}

QString toQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

x11::KeypadLayout qtLayout() {
    x11::KeypadLayout layout;
    layout.caption = QString::fromLatin1(kWindowCaption);
    layout.clientSize = {kClientSize.width, kClientSize.height};
    for (const auto& key : kKeys)
        layout.keys.push_back(
            {QString::fromLatin1(key.name), toQRect(key.bounds), toQString(key.caption)});
    layout.stagingBounds = toQRect(kStagingEdit);
    layout.stagingText = toQString(kStagingInitialText);
    return layout;
}

QIcon icon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/harfpad-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace gd::harfpad
