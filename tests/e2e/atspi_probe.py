#!/usr/bin/python3
"""What a screen reader gets from the running program over AT-SPI, one question per run
(a query that hangs the program hangs its client too, so the caller runs each under a
timeout). Checks print "ok   <what>" or "FAIL <what>: <detail>"; queries print their
answer. Usage: atspi_probe.py <command> <application name> [arguments]

  found                    exit 0 when the application is on the desktop
  tree CAPTION...          checks the window's tree against the 24 captions in code order
  listen SECONDS EVENTS -- COMMAND...
                           runs COMMAND once the listeners are in place and prints each
                           event of the comma-separated types from its start until
                           SECONDS after it ended, as
                           "type|role|name|detail1|any_data"
  text-at OFFSET BOUNDARY  getTextAtOffset on the field (OFFSET "end": its length);
                           prints "text|start|end"
  name ROLE                prints the name of the first object with this role name
  selection                prints the field's number of selections
  descriptions DESCRIPTION...
                           checks the 24 buttons' descriptions in code order
  box TEXT [ICON]          checks the open box: a modal alert holding TEXT, OK the one
                           focused object
"""
import subprocess
import sys

import pyatspi
from gi.repository import GLib

# A call the program does not answer fails after this long instead of the default 25 s.
pyatspi.setTimeout(1500, 15000)

BOUNDARIES = {
    "char": pyatspi.TEXT_BOUNDARY_CHAR,
    "word-start": pyatspi.TEXT_BOUNDARY_WORD_START,
    "word-end": pyatspi.TEXT_BOUNDARY_WORD_END,
    "sentence-start": pyatspi.TEXT_BOUNDARY_SENTENCE_START,
    "sentence-end": pyatspi.TEXT_BOUNDARY_SENTENCE_END,
    "line-start": pyatspi.TEXT_BOUNDARY_LINE_START,
    "line-end": pyatspi.TEXT_BOUNDARY_LINE_END,
}

INSTRUCTION = "Input value you need to convert and press button with converting direction"


def role(acc):
    """The role's name; Debian 13's AT-SPI (2.56) calls a push button "button"."""
    name = acc.getRoleName()
    return "push button" if name == "button" else name


def find_app(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


def app_or_exit(name):
    app = find_app(name)
    if app is None:
        print("FAIL application '%s' on the desktop: not found" % name)
        sys.exit(1)
    return app


def walk(acc, depth=0):
    yield acc, depth
    for child in acc:
        if child is not None:
            yield from walk(child, depth + 1)


def first(root, role_name):
    for acc, _ in walk(root):
        if role(acc) == role_name:
            return acc
    return None


def states(acc):
    return {pyatspi.stateToString(s) for s in acc.getState().getStates()}


def relations(acc):
    """[(relation name, [targets])]"""
    result = []
    for rel in acc.getRelationSet():
        kind = pyatspi.relationToString(rel.getRelationType())
        result.append((kind, [rel.getTarget(i) for i in range(rel.getNTargets())]))
    return result


def describe(acc):
    return "%s '%s'" % (role(acc), acc.name)


class Checks:
    def __init__(self):
        self.failed = 0

    def expect(self, what, condition, detail=""):
        if condition:
            print("ok   %s" % what)
        else:
            self.failed += 1
            print("FAIL %s: %s" % (what, detail))

    def expect_eq(self, what, expected, actual):
        self.expect(what, expected == actual, "expected %r, got %r" % (expected, actual))


def check_tree(app, captions):
    c = Checks()
    c.expect_eq("the application's role", "application", role(app))
    frames = [child for child in app if child is not None]
    c.expect_eq("one top-level window", 1, len(frames))
    if not frames:
        return 1
    frame = frames[0]
    c.expect_eq("the window is a frame named by its caption", "frame 'Orvane 1.0'",
                describe(frame))

    # A level between the frame and the controls (a scroll area) carries a name and a
    # role of its own, not the filler Qt gives a plain container.
    controls = []
    for acc, depth in walk(frame):
        if acc is frame:
            continue
        kind = role(acc)
        if kind in ("label", "text", "push button"):
            controls.append(acc)
            continue
        c.expect("level %d between the frame and the controls is named and has a fitting role"
                 % depth, acc.name != "" and kind not in ("filler", "unknown"),
                 describe(acc))
    roles = [role(acc) for acc in controls]
    c.expect_eq("the controls: the label, the field, 24 buttons, in this order",
                ["label", "text"] + ["push button"] * 24, roles)
    if roles != ["label", "text"] + ["push button"] * 24:
        return 1
    label, field = controls[0], controls[1]
    buttons = controls[2:]
    c.expect_eq("the label's text", INSTRUCTION, label.name)
    c.expect_eq("the buttons' captions in code order", captions, [b.name for b in buttons])

    field_rel = relations(field)
    labelled_by = [t for kind, targets in field_rel if kind == "labelled by" for t in targets]
    spoken = " ".join([field.name, field.description])
    c.expect("the field is labelled by the label, or carries its words",
             any(t.name == INSTRUCTION for t in labelled_by) or INSTRUCTION in spoken,
             "relations %s, name '%s', description '%s'"
             % ([(k, [describe(t) for t in ts]) for k, ts in field_rel], field.name,
                field.description))
    for kind, targets in field_rel:
        c.expect("the field's relation '%s' points at the label" % kind,
                 kind == "labelled by" and all(t.name == INSTRUCTION for t in targets),
                 str([describe(t) for t in targets]))
    for kind, targets in relations(label):
        c.expect("the label's relation '%s' points at the field" % kind,
                 kind == "label for" and all(role(t) == "text" for t in targets),
                 str([describe(t) for t in targets]))
    stray = [(b.name, kind) for b in buttons for kind, _ in relations(b)]
    c.expect("no button carries a relation", not stray, str(stray))

    field_states = states(field)
    for state in ("editable", "focusable", "enabled", "sensitive", "showing"):
        c.expect("the field is %s" % state, state in field_states, str(sorted(field_states)))
    c.expect("the field is one line", "multi line" not in field_states, str(sorted(field_states)))
    for b in buttons:
        missing = {"focusable", "enabled", "sensitive", "showing"} - states(b)
        if missing:
            c.expect("button '%s' is focusable, enabled and showing" % b.name, False,
                     str(sorted(missing)))
            break
    else:
        c.expect("every button is focusable, enabled and showing", True)
    c.expect("the frame is active", "active" in states(frame), str(sorted(states(frame))))
    return 1 if c.failed else 0


def check_box(app, text, icon_name):
    """icon_name: the name of the box's icon, "" where the box has none."""
    c = Checks()
    alerts = [acc for acc in app if acc is not None and role(acc) == "alert"]
    c.expect_eq("one box exposed as an alert", 1, len(alerts))
    if not alerts:
        print("     top-level: %s" % [describe(acc) for acc in app if acc is not None])
        return 1
    box = alerts[0]
    names = [acc.name for acc, _ in walk(box)]
    c.expect("the alert holds the text", text in names, str(names))
    # Qt exposes a label that shows a picture with the label role.
    pictures = [acc.name for acc, _ in walk(box)
                if role(acc) in ("label", "icon", "image") and acc.name != text]
    c.expect_eq("its icon's name", [icon_name] if icon_name else [], pictures)
    buttons = [acc for acc, _ in walk(box) if role(acc) == "push button"]
    c.expect_eq("one button, OK", ["OK"], [b.name for b in buttons])
    c.expect("the alert is modal", "modal" in states(box), str(sorted(states(box))))
    c.expect_eq("OK is the one focused object", ["push button 'OK'"],
                [describe(acc) for acc, _ in walk(box) if "focused" in states(acc)])
    # The main window takes nothing while the box is open, and says so.
    controls = [acc for frame in app if frame is not None and role(frame) == "frame"
                for acc, _ in walk(frame) if role(acc) in ("text", "push button")]
    c.expect_eq("the main window's field and 24 buttons behind it", 25, len(controls))
    c.expect_eq("... neither enabled nor sensitive", [],
                [describe(acc) for acc in controls if states(acc) & {"enabled", "sensitive"}])
    return 1 if c.failed else 0


def check_descriptions(app, descriptions):
    c = Checks()
    buttons = [acc for acc, _ in walk(app) if role(acc) == "push button"]
    c.expect_eq("the 24 buttons' descriptions in code order", descriptions,
                [b.description for b in buttons])
    return 1 if c.failed else 0


def listen(app_name, seconds, types, command):
    # What registering the listeners brings (the program tells a new listener where the
    # focus is) comes before the command and is not its doing.
    started = []

    def on_event(event):
        if not started:
            return
        try:
            source = event.source
            if source.getApplication().name != app_name:
                return
            print("%s|%s|%s|%s|%s" % (event.type, role(source), source.name,
                                      event.detail1, event.any_data), flush=True)
        except Exception:  # an object gone by the time it is read
            pass

    for kind in types:
        pyatspi.Registry.registerEventListener(on_event, kind)

    def run_command():
        started.append(True)
        process = subprocess.Popen(command)

        def wait_for_command():
            if process.poll() is None:
                return True
            GLib.timeout_add(int(seconds * 1000), stop)
            return False

        GLib.timeout_add(50, wait_for_command)
        return False

    def stop():
        pyatspi.Registry.stop()
        return False

    # The listeners are registered with the registry by the time the loop runs.
    GLib.timeout_add(300, run_command)
    pyatspi.Registry.start()
    return 0


def main():
    command, app_name, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    if command == "found":
        return 0 if find_app(app_name) is not None else 1
    if command == "listen":
        split = args.index("--")
        return listen(app_name, float(args[0]), args[1].split(","), args[split + 1:])
    app = app_or_exit(app_name)
    if command == "tree":
        return check_tree(app, args)
    if command == "box":
        return check_box(app, args[0], args[1] if len(args) > 1 else "")
    if command == "descriptions":
        return check_descriptions(app, args)
    if command == "selection":
        print(first(app, "text").queryText().getNSelections())
        return 0
    if command == "name":
        acc = first(app, args[0])
        print(acc.name if acc is not None else "")
        return 0 if acc is not None else 1
    if command == "text-at":
        field = first(app, "text")
        text = field.queryText()
        offset = text.characterCount if args[0] == "end" else int(args[0])
        answer, start, end = text.getTextAtOffset(offset, BOUNDARIES[args[1]])
        print("%s|%d|%d" % (answer, start, end))
        return 0
    print("unknown command %s" % command, file=sys.stderr)
    return 2


sys.exit(main())
