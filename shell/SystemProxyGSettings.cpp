// The Linux desktop's per-user proxy settings, through GIO's GSettings.

// GIO first: Qt's "signals" keyword would clash with a member of its headers.
#include <gio/gio.h>

#include "shell/SwitchSystemProxy.h"

namespace {

// GIO aborts the process on a missing schema or key, so both are looked up first.
GSettingsSchema* FindSchema(const char* id)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    return source ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr;
}

bool HasKeys(GSettingsSchema* schema, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (!g_settings_schema_has_key(schema, key)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool SwitchDesktopProxy(const QString& server, int port, bool enable)
{
    GSettingsSchema* proxy = FindSchema("org.gnome.system.proxy");
    GSettingsSchema* http = FindSchema("org.gnome.system.proxy.http");
    GSettingsSchema* https = FindSchema("org.gnome.system.proxy.https");
    const bool usable = proxy && http && https && HasKeys(proxy, {"mode", "ignore-hosts"}) &&
                        HasKeys(http, {"host", "port"}) && HasKeys(https, {"host", "port"});
    if (usable) {
        GSettings* settings = g_settings_new("org.gnome.system.proxy");
        if (enable) {
            const QByteArray host = server.toUtf8();
            for (const char* id : {"org.gnome.system.proxy.http", "org.gnome.system.proxy.https"}) {
                GSettings* protocol = g_settings_new(id);
                g_settings_set_string(protocol, "host", host.constData());
                g_settings_set_int(protocol, "port", port);
                g_object_unref(protocol);
            }
            // The desktop's own local default, the counterpart of "<local>".
            const char* const local[] = {"localhost", "127.0.0.0/8", "::1", nullptr};
            g_settings_set_strv(settings, "ignore-hosts", local);
            g_settings_set_string(settings, "mode", "manual");
        } else {
            g_settings_set_string(settings, "mode", "none");
        }
        g_settings_sync();
        g_object_unref(settings);
    }
    for (GSettingsSchema* schema : {proxy, http, https}) {
        if (schema) {
            g_settings_schema_unref(schema);
        }
    }
    return usable;
}
