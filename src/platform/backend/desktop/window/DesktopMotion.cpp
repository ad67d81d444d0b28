#include "platform/backend/desktop/window/DesktopMotion.h"

#include <dlfcn.h>

#include <cstddef>
#include <optional>

namespace ts {

namespace {

constexpr const char* kGio = "libgio-2.0.so.0";
constexpr const char* kSchema = "org.gnome.desktop.interface";
constexpr const char* kKey = "enable-animations";

// The few GLib calls needed, by their C types (GLib's gboolean is an int, its enums ints).
using SourceDefault = void* (*)();
using SourceLookup = void* (*)(void* source, const char* id, int recursive);
using SchemaHasKey = int (*)(void* schema, const char* name);
using SchemaUnref = void (*)(void* schema);
using SettingsNew = void* (*)(const char* id);
using GetBoolean = int (*)(void* settings, const char* key);
using ObjectUnref = void (*)(void* object);
using BusGetSync = void* (*)(int busType, void* cancellable, void** error);
using VariantNew = void* (*)(const char* format, ...);
using CallSync = void* (*)(void* connection, const char* name, const char* path, const char* interface,
                           const char* method, void* parameters, const void* replyType, int flags,
                           int timeoutMs, void* cancellable, void** error);
using ChildValue = void* (*)(void* value, std::size_t index);
using GetVariant = void* (*)(void* value);
using IsOfType = int (*)(void* value, const void* type);
using VariantBoolean = int (*)(void* value);
using VariantUnref = void (*)(void* value);
using ErrorFree = void (*)(void* error);

constexpr int kSessionBus = 2;        // G_BUS_TYPE_SESSION
constexpr int kNoAutoStart = 1;       // G_DBUS_CALL_FLAGS_NO_AUTO_START: a portal not running stays so
constexpr int kPortalTimeoutMs = 250; // a start-up never waits longer for an answer

template <class F>
F Symbol(void* library, const char* name) {
    return reinterpret_cast<F>(dlsym(library, name));
}

// What the settings portal (org.freedesktop.portal.Settings, the way a sandboxed program reads the
// desktop's settings) says of the animations; empty without a session bus, a running portal or the
// key.
std::optional<bool> PortalAnimations(void* gio) {
    const auto busGet = Symbol<BusGetSync>(gio, "g_bus_get_sync");
    const auto variantNew = Symbol<VariantNew>(gio, "g_variant_new");
    const auto call = Symbol<CallSync>(gio, "g_dbus_connection_call_sync");
    const auto child = Symbol<ChildValue>(gio, "g_variant_get_child_value");
    const auto inner = Symbol<GetVariant>(gio, "g_variant_get_variant");
    const auto isOfType = Symbol<IsOfType>(gio, "g_variant_is_of_type");
    const auto boolean = Symbol<VariantBoolean>(gio, "g_variant_get_boolean");
    const auto variantUnref = Symbol<VariantUnref>(gio, "g_variant_unref");
    const auto errorFree = Symbol<ErrorFree>(gio, "g_error_free");
    const auto objectUnref = Symbol<ObjectUnref>(gio, "g_object_unref");
    if (!busGet || !variantNew || !call || !child || !inner || !isOfType || !boolean || !variantUnref ||
        !errorFree || !objectUnref)
        return std::nullopt;
    void* error = nullptr;
    void* bus = busGet(kSessionBus, nullptr, &error);
    if (!bus) {
        if (error) errorFree(error);
        return std::nullopt;
    }
    void* reply = call(bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                       "org.freedesktop.portal.Settings", "ReadOne", variantNew("(ss)", kSchema, kKey), nullptr,
                       kNoAutoStart, kPortalTimeoutMs, nullptr, &error);
    objectUnref(bus);
    if (!reply) {
        if (error) errorFree(error);
        return std::nullopt;
    }
    // "(v)": the value, in as many variants as the portal's version wraps it in.
    std::optional<bool> result;
    void* value = child(reply, 0);
    for (int depth = 0; value && depth < 4 && isOfType(value, "v"); ++depth) {
        void* unwrapped = inner(value);
        variantUnref(value);
        value = unwrapped;
    }
    if (value && isOfType(value, "b")) result = boolean(value) != 0;
    if (value) variantUnref(value);
    variantUnref(reply);
    return result;
}

// What GSettings says of them; empty without the schema or the key.
std::optional<bool> GSettingsAnimations(void* gio) {
    const auto sourceDefault = Symbol<SourceDefault>(gio, "g_settings_schema_source_get_default");
    const auto lookup = Symbol<SourceLookup>(gio, "g_settings_schema_source_lookup");
    const auto hasKey = Symbol<SchemaHasKey>(gio, "g_settings_schema_has_key");
    const auto schemaUnref = Symbol<SchemaUnref>(gio, "g_settings_schema_unref");
    const auto settingsNew = Symbol<SettingsNew>(gio, "g_settings_new");
    const auto getBoolean = Symbol<GetBoolean>(gio, "g_settings_get_boolean");
    const auto objectUnref = Symbol<ObjectUnref>(gio, "g_object_unref");
    if (!sourceDefault || !lookup || !hasKey || !schemaUnref || !settingsNew || !getBoolean || !objectUnref)
        return std::nullopt;
    // GSettings ends the program for a schema or key it does not know: both are asked for first.
    void* source = sourceDefault();
    void* schema = source ? lookup(source, kSchema, 1) : nullptr;
    if (!schema) return std::nullopt;
    const bool known = hasKey(schema, kKey) != 0;
    schemaUnref(schema);
    if (!known) return std::nullopt;
    void* settings = settingsNew(kSchema);
    if (!settings) return std::nullopt;
    const bool animations = getBoolean(settings, kKey) != 0;
    objectUnref(settings);
    return animations;
}

}  // namespace

bool DesktopAsksLessMotion() {
    // Kept loaded once loaded: GLib does not expect to be unloaded.
    void* gio = dlopen(kGio, RTLD_NOW | RTLD_LOCAL);
    if (!gio) return false;
    std::optional<bool> animations = PortalAnimations(gio);
    if (!animations) animations = GSettingsAnimations(gio);
    return animations && !*animations;
}

}  // namespace ts
