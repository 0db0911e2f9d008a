#!/usr/bin/env python3
"""Reads a long grid of Valutiva through the accessibility bus as a screen reader would.

Usage: atspi_grids.py BUILD_DIR VALUTIVA_GEN (it runs itself again inside a private D-Bus session)

Lays an archive of CARDS sample cards beside the installed program, logs in through the bus,
opens the archive export from the register and reads its grid: only the rows on screen are
showing, the hidden row headers never are, the column headers read their captions, and the
current cell, moved to the last row from the keyboard, is focused and showing while the first
rows are scrolled away. Exits 77 (skipped) when pyatspi is missing.
"""
import os
import subprocess
import sys
import time

import atspi_smoke as bus
from gi.repository import Atspi, GLib
from atspi_smoke import check, role, showing, wait_for, window

pyatspi = bus.pyatspi
CARDS = 5000
# X keycodes of the virtual display's keyboard.
KEY_CONTROL, KEY_END, KEY_TAB, KEY_SHIFT = 37, 115, 23, 50


def write_archive(folder):
    subprocess.run([os.path.abspath(sys.argv[3]), os.path.join(folder, "Registro_Sondaggi.pro"),
                    str(CARDS)], check=True, stdout=subprocess.DEVNULL)


def press(win, name, opens_dialog=False):
    button = wait_for(lambda: next((n for n in bus.walk(win, into_tables=False)
                                    if role(n) == pyatspi.ROLE_PUSH_BUTTON and n.name == name),
                                   None), f"the button {name!r}")
    if not opens_dialog:
        return bus.do_action(button, "Press")
    # The dialog runs inside the press, whose answer comes only when the dialog closes: the
    # press is not waited for.
    Atspi.set_timeout(800, 800)
    try:
        bus.do_action(button, "Press")
    except GLib.GError:
        pass
    finally:
        Atspi.set_timeout(800, 15000)


def visible(node):
    return node.getState().contains(pyatspi.STATE_VISIBLE)


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def read_grid(stored_value):
    app, launcher = bus.log_in(stored_value)
    press(launcher, "Registro Sondaggi")
    register = wait_for(lambda: window(app, "Valutiva - Registro Sondaggi"), "the register")
    press(register, "Esporta in Excel", opens_dialog=True)
    screen = wait_for(lambda: window(app, "Esportazione registro sondaggi in Excel"),
                      "the archive export")
    table = wait_for(lambda: next((n for n in bus.walk(screen, into_tables=False)
                                   if role(n) == pyatspi.ROLE_TABLE and showing(n)), None),
                     "the grid")
    grid = table.queryTable()
    wait_for(lambda: grid.nRows == CARDS, f"the grid's {CARDS} rows")
    columns = grid.nColumns
    check(columns > 1, f"grid: {columns} columns")
    check(table.childCount == (CARDS + 1) * (columns + 1), f"grid: {table.childCount} children")

    # Column headers: read their captions, the first one on screen.
    first_header = table.getChildAtIndex(1)
    check(role(first_header) == pyatspi.ROLE_TABLE_COLUMN_HEADER,
          f"grid: child 1 is a {first_header.getRoleName()}")
    check(first_header.name.strip() and showing(first_header),
          f"grid: the first column header ({first_header.name!r}) reads its caption and shows")
    check(grid.getColumnHeader(0).name == first_header.name, "grid: the column header of column 0")

    # Rows: those on screen show, those scrolled away do not, row headers never.
    rows_on_screen = [r for r in range(60) if showing(grid.getAccessibleAt(r, 0))]
    check(rows_on_screen and rows_on_screen[0] == 0,
          f"grid: the first rows show ({rows_on_screen})")
    check(len(rows_on_screen) < 60, f"grid: {len(rows_on_screen)} of the first 60 rows show")
    for r in (rows_on_screen[-1] + 1 if rows_on_screen else 1, CARDS // 2, CARDS - 1):
        cell = grid.getAccessibleAt(r, 0)
        check(not showing(cell), f"grid: row {r}, scrolled away, is showing")
    for r in (0, 1, CARDS - 1):
        header = table.getChildAtIndex((r + 1) * (columns + 1))
        check(role(header) == pyatspi.ROLE_TABLE_ROW_HEADER,
              f"grid: row header slot of row {r} is a {header.getRoleName()}")
        check(not showing(header) and not visible(header),
              f"grid: the hidden row header of row {r} is showing or visible")
    corner = table.getChildAtIndex(0)
    check(not showing(corner), "grid: the corner between the headers is showing")

    # The keyboard takes the current cell to the last row: a reader is told of the focus on
    # that very cell, which is showing, and the first row is scrolled away.
    first = grid.getAccessibleAt(0, 0)
    last = grid.getAccessibleAt(CARDS - 1, columns - 1)
    told = []
    registry = pyatspi.Registry

    def on_focus(event):
        if event.detail1:
            told.append(event.source)

    registry.registerEventListener(on_focus, "object:state-changed:focused")
    registry.generateKeyboardEvent(KEY_CONTROL, None, pyatspi.KEY_PRESS)
    registry.generateKeyboardEvent(KEY_END, None, pyatspi.KEY_PRESSRELEASE)
    registry.generateKeyboardEvent(KEY_CONTROL, None, pyatspi.KEY_RELEASE)
    end = time.monotonic() + 20
    while time.monotonic() < end and not (told and focused(last)):
        while GLib.MainContext.default().iteration(False):
            pass
        time.sleep(0.1)
    registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    check(focused(last) and showing(last), "grid: Ctrl+End leaves the last cell focused, showing")
    check(not focused(first) and not showing(first), "grid: the first row is still showing")
    last_index = (CARDS + 1) * (columns + 1) - 1
    check(told and told[-1].getIndexInParent() == last_index,
          f"grid: the focus told of child {[t.getIndexInParent() for t in told]}, "
          f"not of the last cell ({last_index})")

    # Tab leaves the grid for the screen's next control and Shift+Tab comes back into it: the
    # arrows move inside a grid, Tab never stays in it.
    def focus_after(keys):
        told.clear()
        registry.registerEventListener(on_focus, "object:state-changed:focused")
        for code, kind in keys:
            registry.generateKeyboardEvent(code, None, kind)
        end = time.monotonic() + 20
        while time.monotonic() < end and not told:
            while GLib.MainContext.default().iteration(False):
                pass
            time.sleep(0.1)
        time.sleep(0.3)
        while GLib.MainContext.default().iteration(False):
            pass
        registry.deregisterEventListener(on_focus, "object:state-changed:focused")
        return told[-1] if told else None

    def in_table(node):
        for _ in range(60):
            if node is None:
                return False
            if role(node) == pyatspi.ROLE_TABLE:
                return True
            node = node.parent
        return False

    after_tab = focus_after([(KEY_TAB, pyatspi.KEY_PRESSRELEASE)])
    check(after_tab is not None and not in_table(after_tab),
          "grid: Tab leaves the grid" + (f" (the focus is on {after_tab.getRoleName()} "
                                         f"{after_tab.name!r})" if after_tab else ""))
    back = focus_after([(KEY_SHIFT, pyatspi.KEY_PRESS), (KEY_TAB, pyatspi.KEY_PRESSRELEASE),
                        (KEY_SHIFT, pyatspi.KEY_RELEASE)])
    check(back is not None and in_table(back), "grid: Shift+Tab comes back into the grid")


if __name__ == "__main__":
    sys.exit(bus.run(read_grid, "read a long grid through the accessibility bus",
                     prepare=write_archive))
