#!/usr/bin/python3
"""A desktop portal on the session bus whose Screenshot.PickColor answers as MODE says:
  color R G B   the Response carries (R, G, B), sent after the method's reply
  early R G B   the same, sent before the reply
  forged R G B  as color, but first another client of the bus sends a black Response on the request's path
                (before and after the reply) and a NameOwnerChanged saying the portal left
  cancel        Response code 1
  refuse        Response code 2
  vanish        the portal leaves the bus without a Response
  bare          the portal is there, without the Screenshot interface
It writes "ready" to READY_FILE once it owns its name."""
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PATH = "/org/freedesktop/portal/desktop"
NAME = "org.freedesktop.portal.Desktop"

ready_file, mode, *numbers = sys.argv[1:]
DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
loop = GLib.MainLoop()


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, code, results):
        pass


def forge(path):
    forger = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
    forgers.append(forger)
    black = dbus.Struct([dbus.Double(0.0)] * 3, signature="ddd")
    response = dbus.lowlevel.SignalMessage(path, "org.freedesktop.portal.Request", "Response")
    response.append(dbus.UInt32(0), dbus.Dictionary({"color": black}, signature="sv"), signature="ua{sv}")
    forger.send_message(response)
    gone = dbus.lowlevel.SignalMessage("/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged")
    gone.append(NAME, bus.get_unique_name(), "", signature="sss")
    forger.send_message(gone)
    forger.flush()
    return False


forgers = []


def answer(request):
    if mode in ("color", "early", "forged"):
        rgb = dbus.Struct([dbus.Double(float(n)) for n in numbers], signature="ddd")
        request.Response(dbus.UInt32(0), {"color": rgb})
    elif mode == "cancel":
        request.Response(dbus.UInt32(1), dbus.Dictionary({}, signature="sv"))
    elif mode == "refuse":
        request.Response(dbus.UInt32(2), dbus.Dictionary({}, signature="sv"))
    elif mode == "vanish":
        loop.quit()
    return False


class Portal(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Screenshot", in_signature="sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def PickColor(self, parent_window, options, sender):
        path = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), options["handle_token"])
        request = Request(bus, path)
        if mode == "early":
            answer(request)
        elif mode == "forged":
            forge(path)
            GLib.timeout_add(20, forge, path)
            GLib.timeout_add(50, answer, request)
        else:
            GLib.timeout_add(50, answer, request)
        return dbus.ObjectPath(path)


class BarePortal(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Settings", in_signature="", out_signature="u")
    def Version(self):
        return 1


(BarePortal if mode == "bare" else Portal)(bus, PATH)
name = dbus.service.BusName(NAME, bus)
with open(ready_file, "w") as ready:
    ready.write("ready\n")
loop.run()
