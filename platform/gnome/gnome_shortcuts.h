#pragma once
// GNOME's custom keyboard shortcuts (the settings daemon's media-keys plugin runs their
// commands), read and written through GSettings. Plain types only: GIO's headers stay out of
// Qt's translation units.
#include <optional>
#include <string>
#include <vector>

namespace gd::gnome {

struct CustomShortcut {
    std::string path; // the relocatable schema's path, ending in '/'
    std::string name;
    std::string command;
    std::string binding; // "<Super>c"
};

class GnomeShortcuts {
  public:
    // Null where GNOME's media-keys schemas are not installed.
    static std::optional<GnomeShortcuts> open();

    std::vector<CustomShortcut> list() const;
    // Writes the shortcut at its path and lists the path, keeping every other shortcut.
    void add(const CustomShortcut& shortcut) const;
    // Waits until the changes are stored.
    void sync() const;

    static std::string pathFor(const std::string& program, int keyNumber);

  private:
    GnomeShortcuts() = default;
};

} // namespace gd::gnome
