#include "VarnelMotion/DesktopAnimations.h"

#include "VarnelMotion/GioLibrary.h"

namespace hoardwell {

namespace {

constexpr const char* schemaId = "org.gnome.desktop.interface";
constexpr const char* key = "enable-animations";

// GSettings aborts the program on a schema that is not installed or a key it lacks, so both
// are looked up first.
GSettingsSchema* installedSchema(const GioLibrary& gio) {
    GSettingsSchemaSource* source = gio.schemaSourceDefault();
    if (!source) return nullptr;
    GSettingsSchema* schema = gio.schemaSourceLookup(source, schemaId, TRUE);
    if (schema && !gio.schemaHasKey(schema, key)) {
        gio.schemaUnref(schema);
        return nullptr;
    }
    return schema;
}

}  // namespace

std::unique_ptr<DesktopAnimations> DesktopAnimations::open() {
    const GioLibrary* gio = gioLibrary();
    if (!gio) return nullptr;
    GSettingsSchema* schema = installedSchema(*gio);
    if (!schema) return nullptr;
    GSettings* settings = gio->settingsNew(schema, nullptr, nullptr);
    gio->schemaUnref(schema);
    return std::unique_ptr<DesktopAnimations>(new DesktopAnimations(*gio, settings));
}

DesktopAnimations::DesktopAnimations(const GioLibrary& gio, GSettings* settings) : gio_(gio), settings_(settings) {}

DesktopAnimations::~DesktopAnimations() {
    gio_.signalDisconnectMatched(settings_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    gio_.objectUnref(settings_);
}

bool DesktopAnimations::enabled() const { return gio_.settingsGetBoolean(settings_, key) != FALSE; }

void DesktopAnimations::follow(Notice notice) {
    if (!notice || notice_) return;
    notice_ = std::move(notice);
    auto changed = +[](GSettings*, const char*, gpointer self) {
        auto* animations = static_cast<DesktopAnimations*>(self);
        animations->notice_(animations->enabled());
    };
    gio_.signalConnect(settings_, "changed::enable-animations", G_CALLBACK(changed), this, nullptr, GConnectFlags(0));
}

}  // namespace hoardwell
