#!/usr/bin/python3
"""The program as staff meet it: the real client on a virtual screen with an accessibility bus,
read as a screen reader reads it.

On a demo database it opens every register window and every tab of the row panels, and checks
through the accessibility tree that each grid shows with its titles and rows, that Ctrl+F in a
register grid puts the keyboard into a search field, and that moving to the next row with a
panel open answers within a second after a reader has read the grid. A screenshot of every
window goes into the output folder.

Usage: gui_smoke.py --program build/bin/virda --demodb build/schema/tools/virda-demodb
                    --out FOLDER
"""

import argparse
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

REGISTERS = ["Фирмы", "Протоколы", "Приказы", "Персоны", "Словари"]
MOVE_BOUND = 1.0  # seconds: a move with a panel open answers within it
RAW_NAME = re.compile(r"^[A-Z][A-Z0-9_]*$")  # a column's name where a title belongs

failures = []


def fail(text):
    failures.append(text)
    print("FAIL:", text, flush=True)


def note(text):
    print(text, flush=True)


# --- the virtual screen, the buses and the program -------------------------------------------

def start_screen():
    read_end, write_end = os.pipe()
    screen = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24", "-nolisten",
         "tcp", "-noreset"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return screen, ":" + number.decode().strip()


def start_session_bus(env):
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    address = bus.stdout.readline().decode().strip()
    if not address:
        raise RuntimeError("the session bus did not start")
    return bus, address


def write_alias(config, database):
    folder = os.path.join(config, "FIBC_Software")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Aliases.ini"), "w", encoding="utf-8") as alias:
        alias.write('[virda]\nDatabase%%20Name="%s"\nuser_name=SYSDBA\n' % database)


# --- screenshots: xwd's dump written as PNG ----------------------------------------------------

def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def screenshot(env, path):
    dump = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True,
                          check=True).stdout
    header = struct.unpack(">25I", dump[:100])
    header_size, width, height = header[0], header[4], header[5]
    bits, line, ncolors = header[11], header[12], header[19]
    byte_order = header[7]
    if bits not in (24, 32):
        raise RuntimeError("xwd: %d bits per pixel" % bits)
    step = bits // 8
    pixels = dump[header_size + 12 * ncolors:]
    rows = []
    for y in range(height):
        row = pixels[y * line:y * line + width * step]
        rgb = bytearray(width * 3)
        if byte_order == 0:  # least significant first: blue, green, red
            rgb[0::3] = row[2::step]
            rgb[1::3] = row[1::step]
            rgb[2::3] = row[0::step]
        else:
            first = step - 3
            rgb[0::3] = row[first::step]
            rgb[1::3] = row[first + 1::step]
            rgb[2::3] = row[first + 2::step]
        rows.append(bytes(rgb))
    with open(path, "wb") as out:
        out.write(png(width, height, rows))


# --- reading the accessibility tree ------------------------------------------------------------

def walk(node, depth=0, limit=40):
    """Every node under `node` whose subtree a reader would visit; tables' cells are left out."""
    if node is None or depth > limit:
        return
    yield node
    if node.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
        return
    for index in range(node.childCount):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        yield from walk(child, depth + 1, limit)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def find(root, role, name=None, only_showing=True):
    for node in walk(root):
        if node.getRole() == role and (name is None or node.name == name) \
                and (not only_showing or showing(node)):
            return node
    return None


def find_all(root, role, only_showing=True):
    return [node for node in walk(root)
            if node.getRole() == role and (not only_showing or showing(node))]


def wait_for(what, timeout=30.0, step=0.1):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = what()
        if found:
            return found
        time.sleep(step)
    return None


def press(node):
    action = node.queryAction()
    names = [action.getName(index).lower() for index in range(action.nActions)]
    for wanted in ("press", "click", "toggle"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    raise RuntimeError("«%s» cannot be pressed (%s)" % (node.name, ", ".join(names)))


def titles(table):
    """The column titles a reader hears: the table's column descriptions."""
    found = []
    info = table.queryTable()
    for column in range(info.nColumns):
        header = info.getColumnHeader(column)
        text = header.name if header is not None else info.getColumnDescription(column)
        found.append(text or "")
    return found


def visible_titles(table):
    """Titles of the columns that are drawn: a hidden column's header is not showing."""
    result = []
    info = table.queryTable()
    for column in range(info.nColumns):
        header = info.getColumnHeader(column)
        if header is not None and showing(header):
            result.append(header.name or "")
    return result


def check_grid(table, where, need_rows=True):
    info = table.queryTable()
    shown = visible_titles(table) or titles(table)
    if not [t for t in shown if t.strip()]:
        fail("%s: a grid without titles" % where)
    raw = [t for t in shown if RAW_NAME.match(t.split("|")[-1].strip() or "x")
           and t not in ("ИНН", "ОГРН", "ОПФ", "КПП", "ID")]
    if raw:
        fail("%s: column names shown as titles: %s" % (where, ", ".join(raw)))
    if need_rows and info.nRows <= 0:
        fail("%s: a grid without rows" % where)
    note("  %s: %d rows, titles %s" % (where, info.nRows, " / ".join(shown[:6])))
    return info.nRows


def key(keysym_name, modifiers=()):
    codes = {"Control": 0xffe3, "Alt": 0xffe9, "Shift": 0xffe1}
    syms = {"Down": 0xff54, "Up": 0xff52, "Escape": 0xff1b, "f": ord("f"), "F3": 0xffc0}
    for modifier in modifiers:
        pyatspi.Registry.generateKeyboardEvent(codes[modifier], None, pyatspi.KEY_SYM_PRESS)
    pyatspi.Registry.generateKeyboardEvent(syms[keysym_name], None, pyatspi.KEY_SYM)
    for modifier in reversed(modifiers):
        pyatspi.Registry.generateKeyboardEvent(codes[modifier], None, pyatspi.KEY_SYM_RELEASE)
    time.sleep(0.2)


def focus_table(table):
    component = table.queryComponent()
    x, y, width, height = component.getExtents(pyatspi.DESKTOP_COORDS)
    # a click into the middle of the rows puts the keyboard into the grid, as a user does
    pyatspi.Registry.generateMouseEvent(x + min(width // 3, 300), y + min(height // 2, 120),
                                        "b1c")
    time.sleep(0.4)


def focused(app):
    for node in walk(app):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
    return None


def position_label(window):
    """The extra panel's "N / M" under the focused register grid."""
    for node in walk(window):
        if node.getRole() == pyatspi.ROLE_LABEL and re.match(r"^\d+ / \d+$", node.name or "") \
                and showing(node):
            return node
    return None


def read_every_cell(table):
    """What a screen reader does on a table: every cell's name and state."""
    info = table.queryTable()
    for row in range(min(info.nRows, 400)):
        for column in range(info.nColumns):
            cell = info.getAccessibleAt(row, column)
            if cell is not None:
                cell.name
                cell.getState()


# --- the checks ----------------------------------------------------------------------------------

def open_register(app, frame, name, out, env):
    button = next((find(frame, role, name) for role in (
        pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX)
        if find(frame, role, name) is not None), None)
    if button is None:
        fail("no tool bar button %s" % name)
        return None
    press(button)
    window = wait_for(lambda: next((w for w in find_all(frame, pyatspi.ROLE_INTERNAL_FRAME)
                                    + find_all(frame, pyatspi.ROLE_FRAME)
                                    + find_all(frame, pyatspi.ROLE_WINDOW)
                                    if w.name and w.name.startswith(name)), None), timeout=60)
    if window is None:
        fail("%s: the window did not open" % name)
        if os.environ.get("VIRDA_GUI_DEBUG"):
            for node in walk(frame, limit=6):
                note("    %s «%s»" % (node.getRoleName(), node.name))
        return None
    time.sleep(1.0)
    return window


def check_register(app, frame, name, out, env, index):
    window = open_register(app, frame, name, out, env)
    if window is None:
        return
    tables = wait_for(lambda: find_all(window, pyatspi.ROLE_TABLE), timeout=30)
    if not tables:
        fail("%s: no grid shows" % name)
        return
    main = tables[0]
    for number, table in enumerate(tables):
        check_grid(table, "%s, grid %d" % (name, number + 1), need_rows=number == 0)
    screenshot(env, os.path.join(out, "%02d-%s.png" % (index, name)))

    focus_table(main)
    key("f", ("Control",))
    field = wait_for(lambda: (lambda f: f if f is not None and f.getRole() in (
        pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY) else None)(focused(app)), timeout=3)
    if field is None:
        fail("%s: Ctrl+F put the keyboard nowhere to type" % name)
    else:
        note("  %s: Ctrl+F focuses «%s»" % (name, field.name))
    key("Escape")

    panel_checks(app, window, main, name, out, env, index)


def tab_lists(window):
    return find_all(window, pyatspi.ROLE_PAGE_TAB_LIST)


def panel_checks(app, window, main, name, out, env, index):
    focus_table(main)
    before = {id(t) for t in find_all(window, pyatspi.ROLE_TABLE)}
    key("Down", ("Alt",))
    time.sleep(0.8)
    tables = find_all(window, pyatspi.ROLE_TABLE)
    if len(tables) <= len(before) and not tab_lists(window):
        note("  %s: no row panel" % name)
        return
    tabs = tab_lists(window)
    if tabs:
        tab_list = tabs[0]
        for number in range(tab_list.childCount):
            tab = tab_list.getChildAtIndex(number)
            tab_list.querySelection().selectChild(number)
            time.sleep(0.6)
            shown = [t for t in find_all(window, pyatspi.ROLE_TABLE) if t is not main]
            inner = [t for t in shown if t.queryTable().nRows >= 0 and showing(t)]
            where = "%s, tab «%s»" % (name, tab.name)
            if len(inner) < 2:
                fail("%s: the tab shows no grid" % where)
            else:
                check_grid(inner[-1], where, need_rows=False)
            screenshot(env, os.path.join(out, "%02d-%s-tab%d.png" % (index, name, number + 1)))
    else:
        for number, table in enumerate(find_all(window, pyatspi.ROLE_TABLE)[1:]):
            check_grid(table, "%s, panel grid %d" % (name, number + 1), need_rows=False)
        screenshot(env, os.path.join(out, "%02d-%s-panel.png" % (index, name)))

    # a reader reads the grid; moving to the next row with the panel open still answers at once
    read_every_cell(main)
    label = position_label(window)
    if label is None:
        fail("%s: no row position shown" % name)
        return
    focus_table(main)
    start_text = label.name
    started = time.monotonic()
    key("Down")
    moved = wait_for(lambda: label.name != start_text, timeout=30, step=0.02)
    elapsed = time.monotonic() - started
    note("  %s: a move with the panel open took %.2f s (%s -> %s)"
         % (name, elapsed, start_text, label.name))
    if not moved or elapsed > MOVE_BOUND:
        fail("%s: a move with the panel open took %.1f s" % (name, elapsed))
    started = time.monotonic()
    key("Up", ("Alt",))
    app.childCount
    elapsed = time.monotonic() - started
    if elapsed > MOVE_BOUND + 0.5:
        fail("%s: closing the panel took %.1f s" % (name, elapsed))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--demodb", required=True)
    parser.add_argument("--out", required=True)
    arguments = parser.parse_args()
    arguments.program = os.path.abspath(arguments.program)
    arguments.out = os.path.abspath(arguments.out)
    os.makedirs(arguments.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="virda-gui-")
    processes = []
    try:
        database = os.path.join(work, "demo.fdb")
        subprocess.run([arguments.demodb, "--firms", "120", database], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env = dict(os.environ)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                     "AT_SPI_BUS_ADDRESS"):
            env.pop(name, None)
        env.update({"HOME": work, "XDG_CONFIG_HOME": os.path.join(work, "config"),
                    "XDG_RUNTIME_DIR": os.path.join(work, "run"),
                    "XDG_DATA_HOME": os.path.join(work, "data"),
                    "NO_AT_BRIDGE": "0"})
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        write_alias(env["XDG_CONFIG_HOME"], database)
        screen, display = start_screen()
        processes.append(screen)
        env["DISPLAY"] = display
        bus, address = start_session_bus(env)
        processes.append(bus)
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                    env=env, stderr=subprocess.DEVNULL)
        processes.append(launcher)
        os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                                                 "XDG_RUNTIME_DIR")})
        time.sleep(1.0)
        global pyatspi
        import pyatspi  # after the buses: it connects as it is imported

        program_env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                           QT_QPA_PLATFORM="xcb")
        program = subprocess.Popen([arguments.program], env=program_env, cwd=work,
                                   stdout=open(os.path.join(arguments.out, "virda.log"), "w"),
                                   stderr=subprocess.STDOUT)
        processes.append(program)
        desktop = pyatspi.Registry.getDesktop(0)
        app = wait_for(lambda: next((desktop.getChildAtIndex(i) for i in range(desktop.childCount)
                                     if desktop.getChildAtIndex(i) is not None
                                     and (desktop.getChildAtIndex(i).name or "").lower()
                                     .startswith("virda")), None), timeout=90)
        if app is None:
            fail("the program did not appear on the accessibility bus")
            return 1
        frame = wait_for(lambda: find(app, pyatspi.ROLE_FRAME), timeout=60)
        if frame is None:
            fail("no main window")
            return 1
        time.sleep(2.0)
        screenshot(env, os.path.join(arguments.out, "00-main.png"))
        for index, name in enumerate(REGISTERS, start=1):
            note(name)
            try:
                check_register(app, frame, name, arguments.out, env, index)
            except Exception as error:  # a dead or frozen program says so here
                fail("%s: %s" % (name, error))
            if program.poll() is not None:
                fail("the program ended (%s)" % program.returncode)
                break
        screenshot(env, os.path.join(arguments.out, "99-last.png"))
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(work, ignore_errors=True)
    for text in failures:
        print("FAILED:", text)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
