#!/usr/bin/python3
"""Takes a screenshot through the desktop portal without a dialog (the session's permission store grants it)
and prints the path of the PNG file the desktop wrote. Exits 1 when the portal refuses or does not answer
within 15 seconds.
  portal_screenshot.py
"""
import random
import sys
from urllib.parse import unquote, urlparse

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
loop = GLib.MainLoop()
portal = bus.get_object('org.freedesktop.portal.Desktop', '/org/freedesktop/portal/desktop')
token = 'shot%d' % random.randint(0, 10**8)
sender = bus.get_unique_name()[1:].replace('.', '_')
request = '/org/freedesktop/portal/desktop/request/%s/%s' % (sender, token)
answer = {}


def on_response(code, results):
    answer['code'] = int(code)
    answer['uri'] = str(results.get('uri', ''))
    loop.quit()


# Subscribed before the call: the portal may answer before the method returns.
bus.add_signal_receiver(on_response, 'Response', 'org.freedesktop.portal.Request', None, request)
dbus.Interface(portal, 'org.freedesktop.portal.Screenshot').Screenshot(
    '', dbus.Dictionary({'handle_token': token, 'interactive': False}, signature='sv'))
GLib.timeout_add_seconds(15, loop.quit)
loop.run()
if answer.get('code') != 0 or not answer.get('uri'):
    sys.exit('portal_screenshot: no screenshot (%s)' % answer)
print(unquote(urlparse(answer['uri']).path))
