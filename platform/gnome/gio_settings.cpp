/*
 * Loads GIO, GLib and GObject at run time and fills a table of function pointers from them. It is
 * all or nothing: a missing library or a single missing function gives no table, so a caller that
 * gets a pointer can use each member without checking it.
 */
#include "gio_settings.h"

#include <QLibrary>
#include <optional>
#include <type_traits>

namespace gd::gnome {
namespace {

std::optional<GioSettings> load() {
    QLibrary gio(QStringLiteral("gio-2.0"), 0);
    QLibrary glib(QStringLiteral("glib-2.0"), 0);
    QLibrary gobject(QStringLiteral("gobject-2.0"), 0);
    if (!gio.load() || !glib.load() || !gobject.load())
        return std::nullopt;
    bool complete = true;
    const auto find = [&complete](QLibrary& library, const char* name, auto& function) {
        // decltype(function) is a reference to the member; with the reference removed it is the
        // pointer type that the untyped symbol has to be cast to.
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        complete = complete && function != nullptr;
    };
    GioSettings api{};
    find(gio, "g_settings_schema_source_get_default", api.schemaSourceGetDefault);
    find(gio, "g_settings_schema_source_lookup", api.schemaSourceLookup);
    find(gio, "g_settings_schema_unref", api.schemaUnref);
    find(gio, "g_settings_new", api.settingsNew);
    find(gio, "g_settings_new_with_path", api.settingsNewWithPath);
    find(gio, "g_settings_get_string", api.getString);
    find(gio, "g_settings_get_strv", api.getStrv);
    find(gio, "g_settings_set_string", api.setString);
    find(gio, "g_settings_set_strv", api.setStrv);
    find(gio, "g_settings_sync", api.sync);
    find(gobject, "g_object_unref", api.objectUnref);
    find(glib, "g_free", api.free);
    find(glib, "g_strfreev", api.strfreev);
    if (!complete)
        return std::nullopt;
    return api; // the libraries stay loaded: QLibrary unloads only when asked to
}

} // namespace

const GioSettings* gioSettings() {
    // Loading runs on the first call only; a failure is remembered too and not tried again.
    static const std::optional<GioSettings> api = load();
    return api ? &*api : nullptr;
}

} // namespace gd::gnome
