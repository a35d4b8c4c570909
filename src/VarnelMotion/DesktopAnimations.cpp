#include "VarnelMotion/DesktopAnimations.h"

#include <gio/gio.h>

namespace hoardwell {

namespace {

constexpr const char* schemaId = "org.gnome.desktop.interface";
constexpr const char* key = "enable-animations";

// GSettings aborts the program on a schema that is not installed or a key it lacks, so both
// are looked up first.
GSettingsSchema* installedSchema() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (schema && !g_settings_schema_has_key(schema, key)) {
        g_settings_schema_unref(schema);
        return nullptr;
    }
    return schema;
}

}  // namespace

std::unique_ptr<DesktopAnimations> DesktopAnimations::open(Notice notice) {
    GSettingsSchema* schema = installedSchema();
    if (!schema) return nullptr;
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    g_settings_schema_unref(schema);
    return std::unique_ptr<DesktopAnimations>(new DesktopAnimations(settings, std::move(notice)));
}

DesktopAnimations::DesktopAnimations(GSettings* settings, Notice notice)
    : settings_(settings), notice_(std::move(notice)) {
    if (!notice_) return;
    auto changed = +[](GSettings* settings, const char*, gpointer self) {
        static_cast<DesktopAnimations*>(self)->notice_(g_settings_get_boolean(settings, key) != FALSE);
    };
    g_signal_connect(settings_, "changed::enable-animations", G_CALLBACK(changed), this);
}

DesktopAnimations::~DesktopAnimations() {
    g_signal_handlers_disconnect_by_data(settings_, this);
    g_object_unref(settings_);
}

bool DesktopAnimations::enabled() const { return g_settings_get_boolean(settings_, key) != FALSE; }

}  // namespace hoardwell
