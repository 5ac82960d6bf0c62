#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A screen reader's look at the desktop, for the end-to-end runs: through
# the accessibility bus (AT-SPI, as Orca reads it; package gir1.2-atspi-2.0).
#   accessibilita.py list PROGRAM
#     prints the widgets of the application PROGRAM, a line each ("role:
#     name", indented by depth); fails when no such application is there.
#   accessibilita.py service ADDRESS
#     owns org.a11y.Bus on the session bus, as the desktop's accessibility
#     launcher does: it says that a screen reader is on and gives ADDRESS as
#     the accessibility bus's; prints "ready" once the name is owned.
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402


def widgets(node, depth, out):
    if depth > 15 or len(out) > 2000:
        return
    out.append("  " * depth + node.get_role_name() + ": " + (node.get_name() or ""))
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            widgets(child, depth + 1, out)


def list_program(program):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == program:
            out = []
            widgets(app, 0, out)
            print("\n".join(out))
            return 0
    print("no application " + program, file=sys.stderr)
    return 1


SERVICE = """<node>
  <interface name="org.a11y.Bus">
    <method name="GetAddress"><arg type="s" direction="out"/></method>
  </interface>
  <interface name="org.a11y.Status">
    <property name="IsEnabled" type="b" access="readwrite"/>
    <property name="ScreenReaderEnabled" type="b" access="readwrite"/>
  </interface>
</node>"""


def service(address):
    info = Gio.DBusNodeInfo.new_for_xml(SERVICE)

    def call(connection, sender, path, interface, method, parameters, invocation):
        invocation.return_value(GLib.Variant("(s)", (address,)))

    def get(connection, sender, path, interface, name):
        return GLib.Variant("b", True)

    def acquired(connection, name):
        for interface in info.interfaces:
            connection.register_object("/org/a11y/bus", interface, call, get, None)

    def owned(connection, name):
        print("ready", flush=True)

    Gio.bus_own_name(Gio.BusType.SESSION, "org.a11y.Bus", Gio.BusNameOwnerFlags.NONE, acquired, owned, None)
    GLib.MainLoop().run()


if __name__ == "__main__":
    if sys.argv[1] == "list":
        sys.exit(list_program(sys.argv[2]))
    service(sys.argv[2])
