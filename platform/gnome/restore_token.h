#pragma once
// The RemoteDesktop portal's restore token, kept between runs so that the user is asked only
// once: a file readable by the user alone (it stands for the permission to type) in the
// program's configuration folder.
#include <QString>

namespace gd::gnome {

class RestoreToken {
  public:
    // The file in the user's configuration folder for this program (QStandardPaths).
    static RestoreToken forProgram(const QString& program);
    explicit RestoreToken(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }
    // Empty when none was kept or the file cannot be read.
    QString read() const;
    // Replaces the kept token; false (nothing kept) when the file cannot be written.
    bool write(const QString& token) const;
    void forget() const;

  private:
    QString path_;
};

} // namespace gd::gnome
