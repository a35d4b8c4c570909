#include "VarnelMotion/GioLibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace hoardwell {

namespace {

const GioLibrary* load() {
    void* handle = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    static GioLibrary functions{};
    bool complete = true;
    // Found in libgio or in the GObject library it loads with it.
    const auto bind = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handle, name));
        complete = complete && slot != nullptr;
    };
    bind(functions.schemaSourceDefault, "g_settings_schema_source_get_default");
    bind(functions.schemaSourceLookup, "g_settings_schema_source_lookup");
    bind(functions.schemaHasKey, "g_settings_schema_has_key");
    bind(functions.schemaUnref, "g_settings_schema_unref");
    bind(functions.settingsNew, "g_settings_new_full");
    bind(functions.settingsGetBoolean, "g_settings_get_boolean");
    bind(functions.signalConnect, "g_signal_connect_data");
    bind(functions.signalDisconnectMatched, "g_signal_handlers_disconnect_matched");
    bind(functions.objectUnref, "g_object_unref");
    // Kept loaded even when incomplete: GIO registers types that can't be unloaded.
    return complete ? &functions : nullptr;
}

}  // namespace

const GioLibrary* gioLibrary() {
    static const GioLibrary* const library = load();
    return library;
}

}  // namespace hoardwell
