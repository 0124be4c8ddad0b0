#!/usr/bin/python3
"""A desktop portal on the session bus with a ScreenCast interface that answers as MODE says:
  grant         every request succeeds; Start gives two monitors (or, with STUB_NODE set, that PipeWire node
                as one 64 x 48 monitor) and restore token "token-N" (N counts the sessions);
                OpenPipeWireRemote gives a connection to PIPEWIRE_SOCKET when set, else /dev/null
  early         the same, each Response sent before the method's reply
  refuse        the user refuses the dialog: Start answers code 1
  revoke        as grant, then the desktop closes the session (Session.Closed) 300 ms after Start
  vanish        as grant, then the portal leaves the bus 300 ms after Start
  nometadata    AvailableCursorModes has no metadata
  bare          the portal is there, without the ScreenCast interface
  silent        the desktop's dialog is never answered: Start gets its reply and no Response
  die           the portal leaves the bus while its dialog is open, Start unanswered
  garbled       Start's Response gives "streams" as a string
  forged        another client of the bus sends a refusal on each request's path before the portal's answer
Each Request.Close appends "request closed" to LOG_FILE, and each Session.Close "closed".
Screenshot.PickColor answers (0, 0, 0), as a click would.
org.chromapick.StubControl.CloseSessions closes every session as a desktop that revokes it does.
org.chromapick.StubControl.Hold leaves the dialog of every later Start open (no Response) until Release, which
answers those not closed (as grant does); each Start held appends "dialog open" to LOG_FILE.
Each SelectSources' options are appended to LOG_FILE, one line a call, and each PipeWire connection given
"remote socket:[INODE]", as /proc/PID/fd names the socket. It writes "ready" to READY_FILE once it
owns its name."""
import os
import socket
import sys

import dbus
import dbus.bus
import dbus.lowlevel
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PATH = "/org/freedesktop/portal/desktop"
NAME = "org.freedesktop.portal.Desktop"
SC = "org.freedesktop.portal.ScreenCast"

ready_file, log_file, mode = sys.argv[1:4]
DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
loop = GLib.MainLoop()
sessions = 0
keep = []
held = {"on": False, "starts": []}  # the Starts whose dialog is left open: (request, results)


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, code, results):
        pass

    @dbus.service.method("org.freedesktop.portal.Request", in_signature="", out_signature="")
    def Close(self):
        with open(log_file, "a") as log:
            log.write("request closed\n")
        held["starts"] = [start for start in held["starts"] if start[0] is not self]


class Session(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Session", signature="a{sv}")
    def Closed(self, details):
        pass

    @dbus.service.method("org.freedesktop.portal.Session", in_signature="", out_signature="")
    def Close(self):
        with open(log_file, "a") as log:
            log.write("closed\n")


def respond(sender, options, code, results):
    path = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), options["handle_token"])
    request = Request(bus, path)
    keep.append(request)
    results = dbus.Dictionary(results, signature="sv")
    if mode == "forged":
        forger = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
        keep.append(forger)
        refusal = dbus.lowlevel.SignalMessage(path, "org.freedesktop.portal.Request", "Response")
        refusal.append(dbus.UInt32(1), dbus.Dictionary({}, signature="sv"), signature="ua{sv}")
        forger.send_message(refusal)
        forger.flush()
    if mode == "early":
        request.Response(dbus.UInt32(code), results)
    else:
        GLib.timeout_add(30, lambda: request.Response(dbus.UInt32(code), results) and False)
    return dbus.ObjectPath(path)


class Portal(dbus.service.Object):
    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface != SC:
            raise dbus.exceptions.DBusException("no such interface", name="org.freedesktop.DBus.Error.InvalidArgs")
        if name == "version":
            return dbus.UInt32(4)
        if name == "AvailableCursorModes":
            return dbus.UInt32(3 if mode == "nometadata" else 7)
        if name == "AvailableSourceTypes":
            return dbus.UInt32(7)
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(SC, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender):
        global sessions
        sessions += 1
        path = "%s/session/%s/%s" % (PATH, sender[1:].replace(".", "_"), options["session_handle_token"])
        keep.append(Session(bus, path))
        return respond(sender, options, 0, {"session_handle": dbus.String(path)})

    @dbus.service.method(SC, in_signature="oa{sv}", out_signature="o", sender_keyword="sender")
    def SelectSources(self, session, options, sender):
        with open(log_file, "a") as log:
            log.write(" ".join("%s=%s" % (k, options[k]) for k in sorted(options) if k != "handle_token") + "\n")
        return respond(sender, options, 0, {})

    @dbus.service.method(SC, in_signature="osa{sv}", out_signature="o", sender_keyword="sender")
    def Start(self, session, parent_window, options, sender):
        if mode == "refuse":
            return respond(sender, options, 1, {})
        if mode in ("silent", "die"):
            path = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), options["handle_token"])
            keep.append(Request(bus, path))
            if mode == "die":
                GLib.timeout_add(300, loop.quit)
            return dbus.ObjectPath(path)
        streams = dbus.Array([
            dbus.Struct([dbus.UInt32(41), dbus.Dictionary({"position": dbus.Struct([dbus.Int32(0), dbus.Int32(0)]),
                                                          "size": dbus.Struct([dbus.Int32(1280), dbus.Int32(800)])},
                                                         signature="sv")]),
            dbus.Struct([dbus.UInt32(42), dbus.Dictionary({"position": dbus.Struct([dbus.Int32(1280), dbus.Int32(0)]),
                                                          "size": dbus.Struct([dbus.Int32(1024), dbus.Int32(768)])},
                                                         signature="sv")]),
        ], signature="(ua{sv})")
        if os.environ.get("STUB_NODE"):
            streams = dbus.Array([dbus.Struct([dbus.UInt32(int(os.environ["STUB_NODE"])), dbus.Dictionary(
                {"position": dbus.Struct([dbus.Int32(0), dbus.Int32(0)]),
                 "size": dbus.Struct([dbus.Int32(64), dbus.Int32(48)])}, signature="sv")])], signature="(ua{sv})")
        if mode == "garbled":
            streams = dbus.String("two monitors")
        if mode == "revoke":
            GLib.timeout_add(300, lambda: [s.Closed({}) for s in keep if isinstance(s, Session) and
                                           s.__dbus_object_path__ == session] and False)
        elif mode == "vanish":
            GLib.timeout_add(300, loop.quit)
        results = {"streams": streams, "restore_token": dbus.String("token-%d" % sessions)}
        if held["on"]:
            path = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), options["handle_token"])
            request = Request(bus, path)
            keep.append(request)
            held["starts"].append((request, dbus.Dictionary(results, signature="sv")))
            with open(log_file, "a") as log:
                log.write("dialog open\n")
            return dbus.ObjectPath(path)
        return respond(sender, options, 0, results)

    @dbus.service.method(SC, in_signature="oa{sv}", out_signature="h")
    def OpenPipeWireRemote(self, session, options):
        socket_path = os.environ.get("PIPEWIRE_SOCKET")
        if socket_path:
            connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            connection.connect(socket_path)
            keep.append(connection)
            with open(log_file, "a") as log:
                log.write("remote socket:[%d]\n" % os.fstat(connection.fileno()).st_ino)
            return dbus.types.UnixFd(connection.fileno())
        with open("/dev/null") as null:
            return dbus.types.UnixFd(null.fileno())


    @dbus.service.method("org.freedesktop.portal.Screenshot", in_signature="sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def PickColor(self, parent_window, options, sender):
        black = dbus.Struct([dbus.Double(0.0)] * 3, signature="ddd")
        return respond(sender, options, 0, {"color": black})

    @dbus.service.method("org.chromapick.StubControl", in_signature="", out_signature="")
    def Hold(self):
        held["on"] = True

    @dbus.service.method("org.chromapick.StubControl", in_signature="", out_signature="")
    def Release(self):
        held["on"] = False
        for request, results in held["starts"]:
            request.Response(dbus.UInt32(0), results)
        held["starts"] = []

    @dbus.service.method("org.chromapick.StubControl", in_signature="", out_signature="")
    def CloseSessions(self):
        for session in keep:
            if isinstance(session, Session):
                session.Closed({})


class BarePortal(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Settings", in_signature="", out_signature="u")
    def Version(self):
        return 1


(BarePortal if mode == "bare" else Portal)(bus, PATH)
name = dbus.service.BusName(NAME, bus)
with open(ready_file, "w") as ready:
    ready.write("ready\n")
loop.run()
