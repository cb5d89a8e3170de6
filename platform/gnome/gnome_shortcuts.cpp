#include "gnome_shortcuts.h"

#include <algorithm>
#include <gio/gio.h>
#include <memory>

namespace gd::gnome {
namespace {

constexpr const char* kListSchema = "org.gnome.settings-daemon.plugins.media-keys";
constexpr const char* kShortcutSchema =
    "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr const char* kFolder = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Settings = std::unique_ptr<GSettings, Unref>;

bool installed(const char* schema) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    GSettingsSchema* found = g_settings_schema_source_lookup(source, schema, TRUE);
    if (!found)
        return false;
    g_settings_schema_unref(found);
    return true;
}

std::string text(GSettings* settings, const char* key) {
    gchar* value = g_settings_get_string(settings, key);
    std::string result = value ? value : "";
    g_free(value);
    return result;
}

std::vector<std::string> paths(GSettings* list) {
    gchar** values = g_settings_get_strv(list, "custom-keybindings");
    std::vector<std::string> result;
    for (gchar** value = values; value && *value; ++value)
        result.emplace_back(*value);
    g_strfreev(values);
    return result;
}

} // namespace

std::optional<GnomeShortcuts> GnomeShortcuts::open() {
    if (!installed(kListSchema) || !installed(kShortcutSchema))
        return std::nullopt;
    return GnomeShortcuts();
}

std::string GnomeShortcuts::pathFor(const std::string& program, int keyNumber) {
    return std::string(kFolder) + program + "-key" + std::to_string(keyNumber) + "/";
}

std::vector<CustomShortcut> GnomeShortcuts::list() const {
    const Settings list(g_settings_new(kListSchema));
    std::vector<CustomShortcut> result;
    for (const std::string& path : paths(list.get())) {
        const Settings one(g_settings_new_with_path(kShortcutSchema, path.c_str()));
        result.push_back({path, text(one.get(), "name"), text(one.get(), "command"),
                          text(one.get(), "binding")});
    }
    return result;
}

void GnomeShortcuts::add(const CustomShortcut& shortcut) const {
    const Settings one(g_settings_new_with_path(kShortcutSchema, shortcut.path.c_str()));
    g_settings_set_string(one.get(), "name", shortcut.name.c_str());
    g_settings_set_string(one.get(), "command", shortcut.command.c_str());
    g_settings_set_string(one.get(), "binding", shortcut.binding.c_str());
    const Settings list(g_settings_new(kListSchema));
    std::vector<std::string> all = paths(list.get());
    if (std::find(all.begin(), all.end(), shortcut.path) != all.end())
        return;
    all.push_back(shortcut.path);
    std::vector<const gchar*> values;
    for (const std::string& path : all)
        values.push_back(path.c_str());
    values.push_back(nullptr);
    g_settings_set_strv(list.get(), "custom-keybindings", values.data());
}

void GnomeShortcuts::sync() const {
    g_settings_sync();
}

} // namespace gd::gnome
