#!/usr/bin/env python3
"""Walks Valutiva from the keyboard alone, as a blind user does, and reads what a screen reader
is told through the accessibility bus.

Usage: atspi_keys.py BUILD_DIR (it runs itself again inside a private D-Bus session)

Logs in through the bus, then with keys typed on the virtual display: Tab goes round the
launcher once per command in the order of the screen; in the register Tab brings each helper
button right after its field; the day is picked from its list with F4, the arrows and Enter and
the field then holds the day picked; after a save and its message the focus is on a named field.
Exits 77 (skipped) when pyatspi is missing.
"""
import shutil
import subprocess
import sys
import time

import atspi_smoke as bus
from gi.repository import Atspi, GLib
from atspi_smoke import check, role, showing, wait_for, window

pyatspi = bus.pyatspi
if not shutil.which("xdotool"):
    print("FAIL: xdotool is missing: scripts/deps.sh test installs it")
    sys.exit(1)
# X keycodes of the virtual display's keyboard.
KEY_TAB, KEY_RETURN, KEY_DOWN, KEY_F4, KEY_DELETE = 23, 36, 116, 70, 119
LAUNCHER_STOPS = ["Informazioni su Valutiva", "Manutenzione archivio", "Guida",
                  "Registro Sondaggi", "Indici Gradimento"]


def key(code):
    pyatspi.Registry.generateKeyboardEvent(code, None, pyatspi.KEY_PRESSRELEASE)


def settle(seconds=0.3):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while GLib.MainContext.default().iteration(False):
            pass
        time.sleep(0.05)


def focused_in(win):
    return next((n for n in bus.walk(win, into_tables=False)
                 if n.getState().contains(pyatspi.STATE_FOCUSED) and role(n) != pyatspi.ROLE_LIST_ITEM),
                None)


def same(a, b):
    return a is not None and b is not None and a.path == b.path


def focus_after(code, win, before):
    """Types `code` and returns the object that has the focus next (waiting for it to move)."""
    key(code)
    end = time.monotonic() + 10
    now = None
    while time.monotonic() < end:
        settle(0.1)
        now = focused_in(win)
        if now is not None and not same(now, before):
            return now
    return now


def tab_walk(win, count):
    stops = []
    now = focused_in(win)
    for _ in range(count):
        now = focus_after(KEY_TAB, win, now)
        stops.append(now.name if now is not None else None)
    return stops


def text_of(combo):
    """What a reader hears as the combo box's text: its edit's text."""
    for node in bus.walk(combo):
        try:
            text = node.queryText()
        except NotImplementedError:
            continue
        return text.getText(0, -1)
    return None


def press_without_waiting(button):
    # A press that opens a box answers only when the box closes.
    Atspi.set_timeout(800, 800)
    try:
        bus.do_action(button, "Press")
    except GLib.GError:
        pass
    finally:
        Atspi.set_timeout(800, 15000)


def read_keys(stored_value):
    app, launcher = bus.log_in(stored_value)

    # The launcher: one stop per command, round and round in the order of the screen.
    stops = tab_walk(launcher, 16)
    print("launcher stops:", stops)
    check(None not in stops, f"launcher: a Tab stop without a focused object ({stops})")
    cycle = stops[8:16]
    check(stops[:8] == cycle, f"launcher: Tab goes round eight stops ({stops})")
    check(len(set(cycle)) == 8, f"launcher: a command has two stops ({cycle})")
    if "Informazioni su Valutiva" in cycle:
        at = cycle.index("Informazioni su Valutiva")
        check((cycle[at:] + cycle[:at])[:5] == LAUNCHER_STOPS,
              f"launcher: the stops out of the order of the screen ({cycle})")

    register_button = next(n for n in bus.walk(launcher)
                           if role(n) == pyatspi.ROLE_PUSH_BUTTON and n.name == "Registro Sondaggi")
    bus.do_action(register_button, "Press")
    register = wait_for(lambda: window(app, "Valutiva - Registro Sondaggi"), "the register")
    day = wait_for(lambda: next((n for n in bus.walk(register) if role(n) == pyatspi.ROLE_COMBO_BOX
                                 and n.name == "Giorno"), None), "the day field")
    # The register opens on the product; the day is the first field of its rings.
    day.queryComponent().grabFocus()
    wait_for(lambda: same(focused_in(register), day), "the focus on the day field")

    # The day picked from its list by keys.
    key(KEY_DELETE)
    wait_for(lambda: text_of(day) == "", "the day emptied by Delete")
    # The list is a popup of its own, out of the window's tree: a reader follows it by the
    # focus it is told of, on each item the arrows reach.
    told = []

    def on_focus(event):
        if event.detail1:
            try:
                told.append((role(event.source), event.source.name))
            except Exception:
                pass

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    settle(0.5)
    key(KEY_F4)
    wait_for(lambda: settle(0.1) or any(r in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_LIST)
                                        for r, _ in told) or None,
             "the focus told in the day's list opened by F4")
    key(KEY_DOWN)
    key(KEY_DOWN)
    settle(1.0)
    items = [name for r, name in told if r == pyatspi.ROLE_LIST_ITEM]
    key(KEY_RETURN)
    picked = wait_for(lambda: settle(0.1) or text_of(day) or None, "a day picked by keys")
    pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    print("told in the list:", items, "picked:", picked)
    check(items and items[-1] == picked,
          f"the day picked reads {picked!r}, the list told of {items}")
    check(len(items) >= 3, f"the list told of the items the arrows reached ({items})")
    check(same(focused_in(register), day), "the focus back on the day field after the pick")

    # Tab along the register: each helper button right after its field.
    stops = tab_walk(register, 17)
    print("register stops:", stops)
    expected = ["Mese", "Anno", "Data corrente", "Ore", "Minuti", "Ora corrente",
                "Prodotto o servizio", "Data fornitura"]
    check(stops[:len(expected)] == expected, f"register: Tab order {stops}")
    if "E-mail" in stops:
        at = stops.index("E-mail")
        check(stops[at + 1:at + 2] == ["Invia una e-mail"],
              f"register: the e-mail button is not right after the e-mail field ({stops})")
    else:
        check(False, f"register: Tab never reached the e-mail field ({stops})")

    # Saves, from the customer's field: nothing nameless is told of meanwhile, and once the
    # message is answered the focus is on a field: the first one for a card saved as new, the
    # customer's again for a card saved again.
    texts = {n.name: n for n in bus.walk(register) if role(n) == pyatspi.ROLE_TEXT}
    for name, value in (("Prodotto o servizio", "Revisione caldaia"),
                        ("Dipendente fornitore del servizio", "Bianchi Lucia"),
                        ("Cognome e nome cliente", "Rossi Mario")):
        if check(name in texts, f"register: the field {name!r} ({sorted(texts)})"):
            texts[name].queryEditableText().setTextContents(value)
    customer = texts.get("Cognome e nome cliente")
    notes = texts.get("Note")
    save = next(n for n in bus.walk(register)
                if role(n) == pyatspi.ROLE_PUSH_BUTTON and n.name == "Salva")
    for what, expected in (("new card", "Giorno"), ("card saved again", customer.name)):
        if what == "card saved again":
            notes.queryEditableText().setTextContents("Richiamare")
        customer.queryComponent().grabFocus()
        wait_for(lambda: same(focused_in(register), customer), "the focus on the customer's field")
        told.clear()
        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
        settle(0.5)
        press_without_waiting(save)
        box = wait_for(lambda: next((app.getChildAtIndex(i) for i in range(app.childCount)
                                     if app.getChildAtIndex(i) is not None
                                     and showing(app.getChildAtIndex(i))
                                     and role(app.getChildAtIndex(i)) != pyatspi.ROLE_FRAME),
                                    None), f"{what}: the save's message")
        check("salvat" in box.description or any("salvat" in n.name for n in bus.walk(box)),
              f"{what}: the save's message reads {box.description!r}")
        ok = wait_for(lambda: next((n for n in bus.walk(box)
                                    if role(n) == pyatspi.ROLE_PUSH_BUTTON), None),
                      f"{what}: the message's button")
        bus.do_action(ok, "Press")
        wait_for(lambda: not showing(box) or None, f"{what}: the message closed")
        # The virtual display has no window manager to give the focus back to the register.
        subprocess.run(["xdotool", "search", "--name", "Valutiva - Registro Sondaggi$",
                        "windowfocus", "--sync"], check=False, timeout=20)
        after = wait_for(lambda: settle(0.1) or focused_in(register),
                         f"{what}: a focused object after the save")
        settle(0.5)
        pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
        print(what, "told:", [n for _, n in told])
        nameless = [(r.value_nick, n) for r, n in told if not n.strip() or r == pyatspi.ROLE_INVALID]
        check(not nameless, f"{what}: the focus told of nameless objects {nameless}")
        check(after.name == expected,
              f"{what}: after the save the focus is on {after.getRoleName()} {after.name!r}, "
              f"not on {expected!r}")


if __name__ == "__main__":
    sys.exit(bus.run(read_keys, "walked by keys through the accessibility bus: launcher, register"))
