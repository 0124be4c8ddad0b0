#!/usr/bin/python3
"""A desktop portal on the session bus with GlobalShortcuts as MODE says (full; held: as full, but the question
whether it offers GlobalShortcuts is answered only on AnswerOffer(); bare: without the interface), driven by the
test through org.chromapick.StubControl on the same object:
  AnswerOffer()      held: answers the questions asked so far (and later ones at once)
  OfferAsked() -> u  how many times it was asked whether it offers GlobalShortcuts
  Answer(u)          the Response code of the next CreateSession (0 at first)
  Activate(s)        emits Activated for that shortcut id on the open session
  CloseSession()     the desktop closes the open session (Session.Closed)
  ChangeShortcuts(ss) emits ShortcutsChanged on the open session: that shortcut id bound to that trigger
  Garble()           emits ShortcutsChanged on the open session with shortcuts of the wrong type (as)
  Created() -> s     "token trigger id, trigger id…" of the last CreateSession's shortcuts, "" before
  Closes() -> u      how many sessions the client closed itself
  Quit()             the portal leaves the bus
It writes "ready" to READY_FILE once it owns its name."""
import sys

import dbus
import dbus.lowlevel
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PATH = "/org/freedesktop/portal/desktop"
NAME = "org.freedesktop.portal.Desktop"
GS = "org.freedesktop.portal.GlobalShortcuts"

ready_file, mode = sys.argv[1:]
DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
loop = GLib.MainLoop()
state = {"answer": 0, "created": "", "closes": 0, "session": None, "held": mode == "held", "waiting": [],
         "asked": 0}


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, code, results):
        pass


class Session(dbus.service.Object):
    def __init__(self, connection, path):
        super().__init__(connection, path)
        self.path = path

    @dbus.service.method("org.freedesktop.portal.Session", in_signature="", out_signature="")
    def Close(self):
        state["closes"] += 1
        state["session"] = None
        self.remove_from_connection()

    @dbus.service.signal("org.freedesktop.portal.Session", signature="a{sv}")
    def Closed(self, details):
        pass


def sender_part(sender):
    return sender[1:].replace(".", "_")


class Control(dbus.service.Object):
    @dbus.service.method("org.chromapick.StubControl", in_signature="u", out_signature="")
    def Answer(self, code):
        state["answer"] = int(code)

    @dbus.service.method("org.chromapick.StubControl", in_signature="s", out_signature="")
    def Activate(self, shortcut_id):
        session = state["session"]
        if session is not None:
            self.Activated(dbus.ObjectPath(session.path), shortcut_id, dbus.UInt64(1), dbus.Dictionary({}, signature="sv"))

    @dbus.service.method("org.chromapick.StubControl", in_signature="", out_signature="")
    def CloseSession(self):
        session = state["session"]
        if session is not None:
            state["session"] = None
            session.Closed(dbus.Dictionary({}, signature="sv"))
            session.remove_from_connection()

    @dbus.service.method("org.chromapick.StubControl", in_signature="ss", out_signature="")
    def ChangeShortcuts(self, shortcut_id, trigger):
        session = state["session"]
        if session is not None:
            self.ShortcutsChanged(dbus.ObjectPath(session.path), dbus.Array(
                [(shortcut_id, {"description": "changed", "trigger_description": trigger})], signature="(sa{sv})"))

    @dbus.service.method("org.chromapick.StubControl", in_signature="", out_signature="")
    def Garble(self):
        session = state["session"]
        if session is not None:
            garbled = dbus.lowlevel.SignalMessage(PATH, GS, "ShortcutsChanged")
            garbled.append(dbus.ObjectPath(session.path), dbus.Array(["capture"], signature="s"), signature="oas")
            bus.send_message(garbled)

    @dbus.service.method("org.chromapick.StubControl", in_signature="", out_signature="s")
    def Created(self):
        return state["created"]

    @dbus.service.method("org.chromapick.StubControl", in_signature="", out_signature="u")
    def Closes(self):
        return state["closes"]

    @dbus.service.method("org.chromapick.StubControl", in_signature="", out_signature="")
    def AnswerOffer(self):
        state["held"] = False
        for reply in state["waiting"]:
            reply(dbus.UInt32(1))
        state["waiting"] = []

    @dbus.service.method("org.chromapick.StubControl", in_signature="", out_signature="u")
    def OfferAsked(self):
        return state["asked"]

    @dbus.service.method("org.chromapick.StubControl", in_signature="", out_signature="")
    def Quit(self):
        GLib.idle_add(loop.quit)


class Portal(Control):
    @dbus.service.method(GS, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender):
        request_path = "%s/request/%s/%s" % (PATH, sender_part(sender), options["handle_token"])
        session_path = "%s/session/%s/%s" % (PATH, sender_part(sender), options["session_handle_token"])
        shortcuts = options.get("shortcuts", [])
        state["created"] = options["session_handle_token"] + " " + ", ".join(
            "%s %s" % (properties.get("preferred_trigger", ""), shortcut_id) for shortcut_id, properties in shortcuts)
        request = Request(bus, request_path)
        code = state["answer"]
        results = {}
        if code == 0:
            state["session"] = Session(bus, session_path)
            results = {"session_handle": session_path, "shortcuts": dbus.Array(
                [(shortcut_id, {"description": properties.get("description", ""),
                                "trigger_description": properties.get("preferred_trigger", "")})
                 for shortcut_id, properties in shortcuts], signature="(sa{sv})")}

        def answer():
            request.Response(dbus.UInt32(code), dbus.Dictionary(results, signature="sv"))
            request.remove_from_connection()
            return False

        GLib.timeout_add(20, answer)
        return dbus.ObjectPath(request_path)

    @dbus.service.signal(GS, signature="osta{sv}")
    def Activated(self, session_handle, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(GS, signature="oa(sa{sv})")
    def ShortcutsChanged(self, session_handle, shortcuts):
        pass

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss", out_signature="v",
                         async_callbacks=("reply", "error"))
    def Get(self, interface, name, reply, error):
        if interface != GS or name != "version":
            error(dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.InvalidArgs"))
            return
        state["asked"] += 1
        if state["held"]:
            state["waiting"].append(reply)
        else:
            reply(dbus.UInt32(1))


class BarePortal(Control):
    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        raise dbus.exceptions.DBusException("no such interface", name="org.freedesktop.DBus.Error.InvalidArgs")


(BarePortal if mode == "bare" else Portal)(bus, PATH)
name = dbus.service.BusName(NAME, bus)
with open(ready_file, "w") as ready:
    ready.write("ready\n")
loop.run()
