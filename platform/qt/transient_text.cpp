/*
 * Builds clipboard data holding one text in two formats, plus a marker format; the caller owns the
 * result.
 */
#include "transient_text.h"

#include <QMimeData>

namespace gd::qt {

std::unique_ptr<QMimeData> transientText(const QString& text) {
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    data->setData(QStringLiteral("text/plain;charset=utf-8"), text.toUtf8());
    data->setData(QString::fromLatin1(kTransientHintFormat), QByteArray(kTransientHintValue));
    return data;
}

} // namespace gd::qt
