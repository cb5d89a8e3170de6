/*
 * Lists and stores GNOME custom shortcuts, which are kept in two places: a list of paths under one
 * schema, and name, command and binding under a second schema at each path. open() has to succeed
 * first, since it checks that GIO is loaded and both schemas are there; list, add and sync rely on
 * that. Results are copied into standard strings, and what GIO allocated is released through its
 * own functions.
 */
#include "gnome_shortcuts.h"

#include <algorithm>
#include <memory>

#include "gio_settings.h"

namespace gd::gnome {
namespace {

constexpr const char* kListSchema = "org.gnome.settings-daemon.plugins.media-keys";
constexpr const char* kShortcutSchema =
    "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr const char* kFolder = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

const GioSettings& gio() {
    return *gioSettings(); // GnomeShortcuts exist only where it loaded
}

struct Unref {
    void operator()(gpointer object) const { gio().objectUnref(object); }
};
using Settings = std::unique_ptr<GSettings, Unref>;

// g_settings_new ends the program when its schema is missing, so the schema is looked up first.
// TRUE includes the parent sources.
bool installed(const char* schema) {
    GSettingsSchemaSource* source = gio().schemaSourceGetDefault();
    if (!source)
        return false;
    GSettingsSchema* found = gio().schemaSourceLookup(source, schema, TRUE);
    if (!found)
        return false;
    gio().schemaUnref(found);
    return true;
}

std::string text(GSettings* settings, const char* key) {
    gchar* value = gio().getString(settings, key);
    std::string result = value ? value : "";
    gio().free(value);
    return result;
}

std::vector<std::string> paths(GSettings* list) {
    gchar** values = gio().getStrv(list, "custom-keybindings");
    std::vector<std::string> result;
    for (gchar** value = values; value && *value; ++value)
        result.emplace_back(*value);
    gio().strfreev(values);
    return result;
}

} // namespace

std::optional<GnomeShortcuts> GnomeShortcuts::open() {
    if (!gioSettings() || !installed(kListSchema) || !installed(kShortcutSchema))
        return std::nullopt;
    return GnomeShortcuts();
}

std::string GnomeShortcuts::pathFor(const std::string& program, int keyNumber) {
    // Key 3 of "harfpad" gives a path ending in "custom-keybindings/harfpad-key3/". The same key
    // gets the same path each time, so adding it again overwrites its entry.
    return std::string(kFolder) + program + "-key" + std::to_string(keyNumber) + "/";
}

std::vector<CustomShortcut> GnomeShortcuts::list() const {
    const Settings list(gio().settingsNew(kListSchema));
    std::vector<CustomShortcut> result;
    for (const std::string& path : paths(list.get())) {
        const Settings one(gio().settingsNewWithPath(kShortcutSchema, path.c_str()));
        result.push_back({path, text(one.get(), "name"), text(one.get(), "command"),
                          text(one.get(), "binding")});
    }
    return result;
}

void GnomeShortcuts::add(const CustomShortcut& shortcut) const {
    // The values are written before the path is listed, so a newly listed path already has its
    // shortcut.
    const Settings one(gio().settingsNewWithPath(kShortcutSchema, shortcut.path.c_str()));
    gio().setString(one.get(), "name", shortcut.name.c_str());
    gio().setString(one.get(), "command", shortcut.command.c_str());
    gio().setString(one.get(), "binding", shortcut.binding.c_str());
    const Settings list(gio().settingsNew(kListSchema));
    std::vector<std::string> all = paths(list.get());
    if (std::find(all.begin(), all.end(), shortcut.path) != all.end())
        return;
    all.push_back(shortcut.path);
    // These pointers borrow the strings in all, which must stay unchanged until setStrv returns;
    // the null pushed last marks the end of the array.
    std::vector<const gchar*> values;
    for (const std::string& path : all)
        values.push_back(path.c_str());
    values.push_back(nullptr);
    gio().setStrv(list.get(), "custom-keybindings", values.data());
}

void GnomeShortcuts::sync() const {
    // A GSettings write can return before it is stored, so a program about to exit needs this
    // call.
    gio().sync();
}

} // namespace gd::gnome
