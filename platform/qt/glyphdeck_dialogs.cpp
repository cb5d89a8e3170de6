/*
 * Turns the keypad's UTF-16 texts into Qt dialogs and the user's answers back into plain values.
 * The message boxes and the Yes/No question pass their text through dialogText and wait in
 * MessageBox::run, whose nested event loop keeps other windows working until the box closes. The
 * open dialog waits in exec and gives back a path or nothing.
 */
#include "glyphdeck_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QUrl>

#include "message_box.h"

namespace gd::qt {
namespace {

void showBox(const QString& caption, const std::u16string& text) {
    MessageBox box(caption, dialogText(text), QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    box.run();
}

} // namespace

QString dialogText(const std::u16string& text) {
    QString lines = QString::fromStdU16String(text);
    // The pair must go first: replacing lone carriage returns before it would turn "a\r\nb" into
    // "a\n\nb", with an extra empty line.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

QString qtFileFilter(const glyphdeck::FileFilter& filter) {
    // One arg call fills both places, so a "%2" inside the description is not taken for a marker.
    return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(filter.description),
                                         QString::fromLatin1(filter.pattern));
}

GlyphdeckDialogs::GlyphdeckDialogs(QString applicationTitle, QStringList extraFolders)
    : title_(std::move(applicationTitle)), extraFolders_(std::move(extraFolders)) {}

void GlyphdeckDialogs::showMessageBox(const std::u16string& text, const std::u16string& caption) {
    showBox(QString::fromStdU16String(caption), text);
}

void GlyphdeckDialogs::showMessage(const std::u16string& text) {
    showBox(title_, text);
}

void GlyphdeckDialogs::showMessageDialog(const std::u16string& text) {
    showBox(title_, text);
}

bool GlyphdeckDialogs::askYesNoAt(const std::u16string& text, glyphdeck::ScreenPoint topLeft) {
    // Enter alone must not take the menu away for the rest of the run.
    MessageBox box(title_, dialogText(text), QDialogButtonBox::Yes | QDialogButtonBox::No,
                   QDialogButtonBox::No);
    box.move(topLeft.x, topLeft.y);
    // Closing the box without choosing leaves its preset answer, No.
    return box.run() == QDialogButtonBox::Yes;
}

std::optional<std::u16string>
GlyphdeckDialogs::chooseFileToOpen(const glyphdeck::FileFilter& filter) {
    QFileDialog dialog(nullptr, QString(), QDir::currentPath(), qtFileFilter(filter));
    dialog.setObjectName(QStringLiteral("TntOpenDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name is taken as it is; a missing file is then reported by the load.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly);
    // setSidebarUrls replaces the list, so the extra folders are added to the current places. A
    // missing folder is skipped, and a relative one is made absolute before it becomes a URL.
    QList<QUrl> places = dialog.sidebarUrls();
    for (const QString& folder : extraFolders_)
        if (QDir(folder).exists())
            places.append(QUrl::fromLocalFile(QDir(folder).absolutePath()));
    dialog.setSidebarUrls(places);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst().toStdU16String();
}

} // namespace gd::qt
