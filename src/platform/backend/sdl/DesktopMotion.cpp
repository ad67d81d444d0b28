#include "platform/backend/sdl/DesktopMotion.h"

#include <dlfcn.h>

namespace ts {

namespace {

constexpr const char* kGio = "libgio-2.0.so.0";
constexpr const char* kSchema = "org.gnome.desktop.interface";
constexpr const char* kKey = "enable-animations";

// The few GLib calls needed, by their C types (GLib's gboolean is an int).
using SourceDefault = void* (*)();
using SourceLookup = void* (*)(void* source, const char* id, int recursive);
using SchemaHasKey = int (*)(void* schema, const char* name);
using SchemaUnref = void (*)(void* schema);
using SettingsNew = void* (*)(const char* id);
using GetBoolean = int (*)(void* settings, const char* key);
using ObjectUnref = void (*)(void* object);

}  // namespace

bool DesktopAsksLessMotion() {
    // Kept loaded once loaded: GLib does not expect to be unloaded.
    void* gio = dlopen(kGio, RTLD_NOW | RTLD_LOCAL);
    if (!gio) return false;
    const auto sourceDefault = reinterpret_cast<SourceDefault>(dlsym(gio, "g_settings_schema_source_get_default"));
    const auto lookup = reinterpret_cast<SourceLookup>(dlsym(gio, "g_settings_schema_source_lookup"));
    const auto hasKey = reinterpret_cast<SchemaHasKey>(dlsym(gio, "g_settings_schema_has_key"));
    const auto schemaUnref = reinterpret_cast<SchemaUnref>(dlsym(gio, "g_settings_schema_unref"));
    const auto settingsNew = reinterpret_cast<SettingsNew>(dlsym(gio, "g_settings_new"));
    const auto getBoolean = reinterpret_cast<GetBoolean>(dlsym(gio, "g_settings_get_boolean"));
    const auto objectUnref = reinterpret_cast<ObjectUnref>(dlsym(gio, "g_object_unref"));
    if (!sourceDefault || !lookup || !hasKey || !schemaUnref || !settingsNew || !getBoolean || !objectUnref)
        return false;
    // GSettings ends the program for a schema or key it does not know: both are asked for first.
    void* source = sourceDefault();
    void* schema = source ? lookup(source, kSchema, 1) : nullptr;
    if (!schema) return false;
    const bool known = hasKey(schema, kKey) != 0;
    schemaUnref(schema);
    if (!known) return false;
    void* settings = settingsNew(kSchema);
    if (!settings) return false;
    const bool animations = getBoolean(settings, kKey) != 0;
    objectUnref(settings);
    return !animations;
}

}  // namespace ts
