#!/usr/bin/python3
"""A stand-in for the desktop's settings portal on a private session bus, for the desktop-motion test:
org.freedesktop.portal.Desktop at /org/freedesktop/portal/desktop answers Settings.ReadOne for
org.gnome.desktop.interface enable-animations with the boolean given as its one argument ("true" or
"false"), and every other key with the portal's NotFound error. Prints "ready" once it owns its name.
Debian's python3-gi; run with DBUS_SESSION_BUS_ADDRESS set to the private bus."""
import sys

from gi.repository import Gio, GLib

VALUE = sys.argv[1] == "true"
XML = """<node><interface name="org.freedesktop.portal.Settings">
  <method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="v" direction="out"/></method>
</interface></node>"""


def on_call(connection, sender, path, interface, method, parameters, invocation):
    namespace, key = parameters.unpack()
    if method == "ReadOne" and namespace == "org.gnome.desktop.interface" and key == "enable-animations":
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("b", VALUE),)))
    else:
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such setting")


def on_bus(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    connection.register_object("/org/freedesktop/portal/desktop", info, on_call, None, None)


def on_name(connection, name):
    print("ready", flush=True)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                 on_bus, on_name, lambda *args: sys.exit(1))
GLib.MainLoop().run()
