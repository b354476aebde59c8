/*
 * Sends one D-Bus message and asks for no answer; the no-auto-start flag keeps the call from
 * launching a service that is not running.
 */
#include "render/gui/ScreenSaverPoke.h"

#include <gio/gio.h>

void PokeScreenSaver()
{
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr)
        return;
    g_dbus_connection_call(bus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                           "org.freedesktop.ScreenSaver", "SimulateUserActivity", nullptr, nullptr,
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
    g_object_unref(bus);
}
