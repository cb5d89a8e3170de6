/*
 * Keeps one token string in a small private file. write() prepares the new content in a
 * neighbouring file and renames it into place, so read() finds either the old token or the new
 * one, never half of one.
 */
#include "restore_token.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gd::gnome {

RestoreToken RestoreToken::forProgram(const QString& program) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return RestoreToken(folder + QLatin1Char('/') + program +
                        QStringLiteral("/remote-desktop-token"));
}

QString RestoreToken::read() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Trimming takes off the newline that write() adds, and the limit bounds what is read from an
    // oversized file.
    return QString::fromUtf8(file.read(4096)).trimmed();
}

bool RestoreToken::write(const QString& token) const {
    if (!QDir().mkpath(QFileInfo(path_).path()))
        return false;
    // Written beside the file and renamed over it, created 0600 so that no other user can read
    // it even for a moment.
    const QByteArray next = QFile::encodeName(path_ + QStringLiteral(".new"));
    // O_TRUNC clears a leftover from an interrupted write.
    const int fd = ::open(next.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray bytes = token.toUtf8() + '\n';
    // The mode given to open() applies only to a file it creates, so fchmod() also tightens a
    // leftover one. fsync() comes before the rename, so that a crash does not leave the new name
    // on missing data.
    const bool written = ::fchmod(fd, 0600) == 0 &&
                         ::write(fd, bytes.constData(), bytes.size()) == bytes.size() &&
                         ::fsync(fd) == 0;
    ::close(fd);
    // On failure the side file is removed and the token already in place stays untouched.
    if (!written || ::rename(next.constData(), QFile::encodeName(path_).constData()) != 0) {
        ::unlink(next.constData());
        return false;
    }
    return true;
}

void RestoreToken::forget() const {
    QFile::remove(path_);
}

} // namespace gd::gnome
