#!/usr/bin/python3
"""Injects pointer and keyboard input into a headless GNOME Shell through mutter's own RemoteDesktop D-Bus
API (what the desktop portal's GNOME backend uses underneath; no dialog), for the session tests.

  mutter_input.py ACK_FILE < COMMANDS

Reads one command a line from standard input, each started by a sequence number, and appends that number
to ACK_FILE once mutter has taken the command:
  SEQ move X Y        absolute pointer motion, in the coordinates of the monitor (which starts at 0, 0)
  SEQ click [BUTTON]  press and release (a Linux evdev button code, 272 = left unless given)
  SEQ key KEYCODE     press and release (a Linux evdev key code: 1 = Escape, 28 = Enter, 56 = left Alt)
  SEQ keydown KEYCODE, SEQ keyup KEYCODE
  SEQ sleep MS
  SEQ sweep RATE COUNT X Y   COUNT moves at RATE a second on an absolute schedule, one pixel at a time along
                      rows 700 pixels wide from (X, Y); prints "moves COUNT seconds ELAPSED" when done
Absolute motion needs a monitor stream linked to the session: one is recorded with the cursor as metadata,
and nothing reads it. Writes "ready" to ACK_FILE when the session has started; ends at the end of input.
"""
import sys
import time

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
loop = GLib.MainLoop()


def spin(ms):
    GLib.timeout_add(ms, loop.quit)
    loop.run()


def start_session():
    rd = dbus.Interface(bus.get_object('org.gnome.Mutter.RemoteDesktop', '/org/gnome/Mutter/RemoteDesktop'),
                        'org.gnome.Mutter.RemoteDesktop')
    session_path = rd.CreateSession()
    session_object = bus.get_object('org.gnome.Mutter.RemoteDesktop', session_path)
    session = dbus.Interface(session_object, 'org.gnome.Mutter.RemoteDesktop.Session')
    session_id = session_object.Get('org.gnome.Mutter.RemoteDesktop.Session', 'SessionId',
                                    dbus_interface='org.freedesktop.DBus.Properties')
    cast = dbus.Interface(bus.get_object('org.gnome.Mutter.ScreenCast', '/org/gnome/Mutter/ScreenCast'),
                          'org.gnome.Mutter.ScreenCast')
    cast_path = cast.CreateSession({'remote-desktop-session-id': session_id})
    cast_session = dbus.Interface(bus.get_object('org.gnome.Mutter.ScreenCast', cast_path),
                                  'org.gnome.Mutter.ScreenCast.Session')
    # An empty connector records the primary monitor; 2 is "metadata" in mutter's cursor modes.
    stream_path = cast_session.RecordMonitor('', {'cursor-mode': dbus.UInt32(2)})
    added = []
    bus.add_signal_receiver(lambda node: (added.append(int(node)), loop.quit()), 'PipeWireStreamAdded',
                            'org.gnome.Mutter.ScreenCast.Stream', 'org.gnome.Mutter.ScreenCast', stream_path)
    session.Start()
    timeout = GLib.timeout_add(10000, loop.quit)
    loop.run()
    if not added:
        sys.exit('mutter_input: the monitor stream did not start')
    GLib.source_remove(timeout)
    return session, stream_path


def sweep(session, stream, rate, count, x, y):
    started = time.monotonic()
    for move in range(count):
        due = started + move / rate
        delay = due - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        session.NotifyPointerMotionAbsolute(stream, float(x + move % 700), float(y + (move // 700) % 200))
    print('moves %d seconds %.3f' % (count, time.monotonic() - started), flush=True)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    ack = open(sys.argv[1], 'a', buffering=1)
    session, stream = start_session()
    ack.write('ready\n')
    for line in sys.stdin:
        words = line.split()
        if len(words) < 2:
            continue
        seq, command, args = words[0], words[1], words[2:]
        if command == 'move':
            session.NotifyPointerMotionAbsolute(stream, float(args[0]), float(args[1]))
        elif command == 'click':
            button = int(args[0]) if args else 272
            session.NotifyPointerButton(button, True)
            spin(30)
            session.NotifyPointerButton(button, False)
        elif command == 'key':
            session.NotifyKeyboardKeycode(dbus.UInt32(int(args[0])), True)
            spin(30)
            session.NotifyKeyboardKeycode(dbus.UInt32(int(args[0])), False)
        elif command in ('keydown', 'keyup'):
            session.NotifyKeyboardKeycode(dbus.UInt32(int(args[0])), command == 'keydown')
        elif command == 'sleep':
            spin(int(args[0]))
        elif command == 'sweep':
            sweep(session, stream, int(args[0]), int(args[1]), int(args[2]), int(args[3]))
        else:
            sys.exit('mutter_input: unknown command ' + command)
        # Let mutter dispatch the event before the caller looks at what it did.
        spin(20)
        ack.write(seq + '\n')
    session.Stop()


main()
