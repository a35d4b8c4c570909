#pragma once

#include <gio/gio.h>

namespace hoardwell {

// The few GIO calls the motion kit makes, from libgio loaded when first needed: linked into
// the program, it and the libraries it needs would be loaded before every first window.
struct GioLibrary {
    decltype(&g_settings_schema_source_get_default) schemaSourceDefault;
    decltype(&g_settings_schema_source_lookup) schemaSourceLookup;
    decltype(&g_settings_schema_has_key) schemaHasKey;
    decltype(&g_settings_schema_unref) schemaUnref;
    decltype(&g_settings_new_full) settingsNew;
    decltype(&g_settings_get_boolean) settingsGetBoolean;
    decltype(&g_signal_connect_data) signalConnect;
    decltype(&g_signal_handlers_disconnect_matched) signalDisconnectMatched;
    decltype(&g_object_unref) objectUnref;
};

// Null where libgio can't be loaded or lacks one of them. Safe from any thread.
const GioLibrary* gioLibrary();

}  // namespace hoardwell
