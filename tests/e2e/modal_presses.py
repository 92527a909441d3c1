#!/usr/bin/python3
"""Presses the main window's buttons the way a screen reader does, through AT-SPI's
action interface, and reads what the program shows. One question per run.
Usage: modal_presses.py <command> <application name> [arguments]

  press CAPTION COUNT [GAP]
                           the button's press action COUNT times, GAP ms apart (0)
  press-then-key CAPTION KEY
                           the press action once, then KEY through xdotool at once,
                           while the click the press queued may still be pending
  boxes                    prints how many boxes (alerts) the application shows
  field                    prints the field's text
  enabled                  prints how many of the field and the buttons report
                           themselves enabled or sensitive
"""
import subprocess
import sys
import time

import pyatspi

pyatspi.setTimeout(1500, 15000)


def role(acc):
    name = acc.getRoleName()
    return "push button" if name == "button" else name


def walk(acc):
    yield acc
    for child in acc:
        if child is not None:
            yield from walk(child)


def find_app(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    raise SystemExit("application '%s' is not on the desktop" % name)


def main_window(app):
    for window in app:
        if window is not None and role(window) == "frame":
            return window
    raise SystemExit("no main window")


def press(app, caption, count, gap_ms=0):
    button = next((acc for acc in walk(main_window(app))
                   if role(acc) == "push button" and acc.name == caption), None)
    if button is None:
        raise SystemExit("no button '%s'" % caption)
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        raise SystemExit("button '%s' offers no press: %s" % (caption, names))
    for i in range(count):
        if i and gap_ms:
            time.sleep(gap_ms / 1000)
        action.doAction(names.index("Press"))


def main():
    command, app = sys.argv[1], find_app(sys.argv[2])
    args = sys.argv[3:]
    if command == "press":
        press(app, args[0], int(args[1]), int(args[2]) if len(args) > 2 else 0)
    elif command == "press-then-key":
        press(app, args[0], 1)
        subprocess.run(["xdotool", "key", args[1]], check=True)
    elif command == "boxes":
        print(sum(1 for acc in app if acc is not None and role(acc) == "alert"))
    elif command == "field":
        field = next(acc for acc in walk(main_window(app)) if role(acc) == "text")
        text = field.queryText()
        print(text.getText(0, text.characterCount))
    elif command == "enabled":
        wanted = {pyatspi.STATE_ENABLED, pyatspi.STATE_SENSITIVE}
        print(sum(1 for acc in walk(main_window(app))
                  if role(acc) in ("text", "push button")
                  and wanted & set(acc.getState().getStates())))
    else:
        raise SystemExit("unknown command %s" % command)
    return 0


sys.exit(main())
