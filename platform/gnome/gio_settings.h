#pragma once
// GIO's settings functions, loaded when GNOME's shortcuts are first looked at. Linked, GIO would
// bring itself, GObject and their libraries into every start of both programs (4–6 ms before
// the first frame, measured), for the GNOME users among them only.
#include <gio/gio.h>

namespace gd::gnome {

struct GioSettings {
    decltype(&g_settings_schema_source_get_default) schemaSourceGetDefault;
    decltype(&g_settings_schema_source_lookup) schemaSourceLookup;
    decltype(&g_settings_schema_unref) schemaUnref;
    decltype(&g_settings_new) settingsNew;
    decltype(&g_settings_new_with_path) settingsNewWithPath;
    decltype(&g_settings_get_string) getString;
    decltype(&g_settings_get_strv) getStrv;
    decltype(&g_settings_set_string) setString;
    decltype(&g_settings_set_strv) setStrv;
    decltype(&g_settings_sync) sync;
    decltype(&g_object_unref) objectUnref;
    decltype(&g_free) free;
    decltype(&g_strfreev) strfreev;
};

// Null when GIO cannot be loaded (then GNOME's settings cannot be read either).
const GioSettings* gioSettings();

} // namespace gd::gnome
