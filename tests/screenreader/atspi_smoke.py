#!/usr/bin/env python3
"""Reads Valutiva through the accessibility bus as a screen reader would.

Usage: atspi_smoke.py BUILD_DIR (it runs itself again inside a private D-Bus session)

Installs the program into a temporary folder, starts it on a virtual X display with Qt's bridge
to the bus switched on, logs in with the first-access password through the bus alone (typing
into the password field from the keyboard, with no character of it in the events the bus
carries, and pressing OK by its accessible action), then reads the launcher
and the register: no working state of the screens, roles, names taken from captions, the Press action of every button, the
labels of the pick-only fields and the information bar's hint. Exits 77 (skipped) when pyatspi
is missing.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77

try:
    import pyatspi
except ImportError:
    print("SKIP: python3-pyatspi is not installed (scripts/deps.sh test installs it)")
    sys.exit(SKIP)
for tool, package in (("Xvfb", "xvfb"), ("dbus-run-session", "dbus-daemon")):
    if not shutil.which(tool):
        print(f"FAIL: {tool} is missing: scripts/deps.sh test installs {package} with pyatspi")
        sys.exit(1)

FIRST_PASSWORD = "valutiva"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)
    return condition


def wait_for(find, what, seconds=20.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = find()
        if found:
            return found
        time.sleep(0.2)
    raise SystemExit(f"FAIL: {what} did not appear within {seconds:.0f} s")


def walk(node, depth=0, into_tables=True):
    """`node` and the objects under it; without a table's cells unless `into_tables`."""
    if node is None or depth > 60:
        return
    yield node
    if not into_tables and role(node) == pyatspi.ROLE_TABLE:
        return
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1, into_tables)


def role(node):
    return node.getRole()


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def actions(node):
    try:
        a = node.queryAction()
    except NotImplementedError:
        return []
    return [a.getName(i) for i in range(a.nActions)]


def do_action(node, name):
    a = node.queryAction()
    for i in range(a.nActions):
        if a.getName(i) == name:
            return a.doAction(i)
    raise SystemExit(f"FAIL: {node.name!r} has no action {name!r}")


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Valutiva":
            return app
    return None


def window(app, name):
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and w.name == name and showing(w):
            return w
    return None


def window_name(app, i):
    w = app.getChildAtIndex(i)
    return w.name if w is not None else ""


def labelled_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def read_buttons(win, screen):
    buttons = [n for n in walk(win) if role(n) == pyatspi.ROLE_PUSH_BUTTON and showing(n)]
    check(buttons, f"{screen}: push buttons")
    for b in buttons:
        check(b.name.strip(), f"{screen}: a push button without a name")
        if b.getState().contains(pyatspi.STATE_ENABLED):
            check("Press" in actions(b), f"{screen}: {b.name!r} has no Press action")
        extents = b.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        check(extents.width > 0 and extents.height > 0, f"{screen}: {b.name!r} is 0x0")
    return buttons


def start_display():
    """A virtual display at a number of its own. Numbers from 100 up keep clear of the displays
    of other sessions on the machine, which may share the X sockets without sharing /tmp. The
    display stays as it is when its first client (the accessibility bus) leaves: a reset then
    would turn the program away."""
    for number in random.sample(range(100, 1000), 20):
        xvfb = subprocess.Popen(["Xvfb", f":{number}", "-displayfd", "1", "-screen", "0",
                                 "1280x1024x24", "-nolisten", "tcp", "-noreset"], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
        if xvfb.stdout.readline().strip():
            return xvfb, f":{number}"
        xvfb.wait(10)
    raise SystemExit("FAIL: no virtual display could be started")


def run(read, done, prepare=None):
    """Installs the program, lets `prepare(folder)` lay its files, starts it and hands the stored
    password value to `read`; prints `done` when nothing failed."""
    if sys.argv[1:2] != ["--inside-session"]:
        # A virtual display and a private session bus, both ended with the run. The display is
        # started first so that the accessibility bus the session starts, and its registry that
        # types keys for a test, reach it.
        xvfb, display = start_display()
        try:
            return subprocess.run(["dbus-run-session", "--", sys.executable,
                                   os.path.abspath(sys.argv[0]), "--inside-session",
                                   *sys.argv[1:]], env=dict(os.environ, DISPLAY=display)).returncode
        finally:
            xvfb.terminate()
            xvfb.wait(10)
    build = os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory(prefix="valutiva-atspi-") as folder:
        subprocess.run(["cmake", "--install", build, "--prefix", folder], check=True,
                       stdout=subprocess.DEVNULL)
        if prepare:
            prepare(folder)
        stored = open(os.path.join(folder, "unins000.dll"), encoding="latin-1").read()
        stored_value = next((line.split("=", 1)[1].strip() for line in stored.splitlines()
                             if line.startswith("Valore=")), "")
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1")
        program = subprocess.Popen([os.path.join(folder, "Valutiva")], cwd=folder, env=env)
        try:
            read(stored_value)
        finally:
            program.terminate()
            program.wait(10)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print(done)
    return 0


def type_password(field):
    """Types the first-access password into `field` from the keyboard, as the user does, while
    listening to the text events any program on the bus receives: none may hold a character of
    the password."""
    from gi.repository import GLib
    heard = []

    def on_insert(event):
        heard.append(str(event.any_data))

    registry = pyatspi.Registry
    registry.registerEventListener(on_insert, "object:text-changed:insert")
    field.queryComponent().grabFocus()
    wait_for(lambda: field.getState().contains(pyatspi.STATE_FOCUSED), "the focus on the field")
    for character in FIRST_PASSWORD:
        registry.generateKeyboardEvent(0, character, pyatspi.KEY_STRING)
    end = time.monotonic() + 20
    while time.monotonic() < end and len(heard) < len(FIRST_PASSWORD):
        while GLib.MainContext.default().iteration(False):
            pass
        time.sleep(0.1)
    registry.deregisterEventListener(on_insert, "object:text-changed:insert")
    check(len(heard) >= len(FIRST_PASSWORD),
          f"a text event for each typed character of the password ({heard})")
    check(not any(c in text for text in heard for c in FIRST_PASSWORD),
          f"the typed password travels on the bus: {heard}")


def log_in(stored_value):
    """Logs in through the bus with the first-access password; returns the program and the
    launcher."""
    app = wait_for(application, "the program on the accessibility bus")

    # The password screen: a frame named by its caption, the field named by its caption.
    login = wait_for(lambda: window(app, "Valutiva - Autenticazione"), "the password screen")
    check(role(login) == pyatspi.ROLE_FRAME, f"password screen role {login.getRoleName()}")
    texts = [n.name for n in walk(login)] + [n.description for n in walk(login)]
    check(any("Per il primo accesso usa" in t for t in texts),
          "the first-access words of the padlock picture")
    if stored_value:
        check(not any(stored_value in t for t in texts), "the stored password is within reach")
    field = next((n for n in walk(login) if role(n) == pyatspi.ROLE_PASSWORD_TEXT), None)
    check(field is not None and field.name == "Password", "the password field named Password")
    read_buttons(login, "password screen")
    type_password(field)
    ok = wait_for(lambda: next((n for n in walk(login) if role(n) == pyatspi.ROLE_PUSH_BUTTON
                                and n.name == "OK"
                                and n.getState().contains(pyatspi.STATE_ENABLED)), None),
                  "the OK button enabled by the typed password")
    do_action(ok, "Press")

    # The first-access password is still in force: the program offers to change it (declined).
    def shown_windows(kind):
        return [app.getChildAtIndex(i) for i in range(app.childCount)
                if app.getChildAtIndex(i) is not None and app.getChildAtIndex(i).name == "Valutiva"
                and showing(app.getChildAtIndex(i)) and kind(role(app.getChildAtIndex(i)))]
    offer = wait_for(lambda: next(iter(shown_windows(lambda r: r != pyatspi.ROLE_FRAME)), None),
                     "the offer to change the initial password")
    check("Cambiarla ora?" in offer.description, f"the offer reads {offer.description!r}")
    no = next((n for n in walk(offer) if role(n) == pyatspi.ROLE_PUSH_BUTTON and n.name == "No"),
              None)
    check(no is not None, "the offer's No button")
    do_action(no, "Press")
    return app, wait_for(lambda: next(iter(shown_windows(lambda r: r == pyatspi.ROLE_FRAME)), None),
                         "the launcher")


def read_program(stored_value):
    app, launcher = log_in(stored_value)

    # The launcher.
    check(role(launcher) == pyatspi.ROLE_FRAME, f"launcher role {launcher.getRoleName()}")
    names = {b.name for b in read_buttons(launcher, "launcher")}
    for expected in ("Registro Sondaggi", "Indici Gradimento", "Esci", "Manutenzione archivio"):
        check(expected in names, f"launcher: button {expected!r}")
    check(any(n.name == "Valutiva" and role(n) == pyatspi.ROLE_IMAGE for n in walk(launcher)),
          "launcher: the title picture read as its words")
    # The screens' working state (hidden labels holding which screen comes next) stays off
    # the bus, on the windows shown and on those made but hidden alike, and so does any object
    # a reader could not name the kind of (Qt's splitter grips, say).
    working = {"avvio", "prodotti", "dipendenti", "sondaggi_datapro", "lblMemory"}
    for i in range(app.childCount):
        for n in walk(app.getChildAtIndex(i), into_tables=False):
            check(n.name not in working, f"the working state {n.name!r} is on the bus")
            check(role(n) != pyatspi.ROLE_UNKNOWN,
                  f"an object of unknown role in {window_name(app, i)!r}")
    register_button = next(n for n in walk(launcher)
                           if role(n) == pyatspi.ROLE_PUSH_BUTTON and n.name == "Registro Sondaggi")
    do_action(register_button, "Press")

    # The register.
    register = wait_for(lambda: window(app, "Valutiva - Registro Sondaggi"), "the register")
    check(role(register) == pyatspi.ROLE_FRAME, f"register role {register.getRoleName()}")
    names = {b.name for b in read_buttons(register, "register")}
    for expected in ("Nuova scheda", "Trova", "Esci"):
        check(expected in names, f"register: button {expected!r}")
    combos = {n.name: n for n in walk(register) if role(n) == pyatspi.ROLE_COMBO_BOX}
    for caption in ("Giorno", "Mese", "Ore", "Minuti"):
        combo = combos.get(caption)
        if check(combo is not None, f"register: combo box {caption!r} (found {sorted(combos)})"):
            check(labelled_by(combo), f"register: {caption!r} has no labelled-by relation")
    bar = [n for n in walk(register)
           if role(n) == pyatspi.ROLE_LABEL and n.description == "Barra delle informazioni"]
    check(bar and bar[0].name.startswith("Pronto per"),
          f"register: the information bar's hint ({[b.name for b in bar]})")


if __name__ == "__main__":
    sys.exit(run(read_program,
                 "read through the accessibility bus: password screen, launcher, register"))
