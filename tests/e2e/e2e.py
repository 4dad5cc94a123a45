#!/usr/bin/python3
# The real player under an X server with a window manager: each scenario starts its own Xvfb
# (on a free display number) and openbox, runs varneth, presses keys and clicks through XTest,
# and checks the windows, the screen's pixels and the trace file. Waits poll the window's state
# or the trace; none sleeps for a fixed time before it looks.
#
#   e2e.py SCENARIO --player PATH --demo DIR [--service PATH] [--work DIR]
#
# Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, openbox or python3-xlib here).
import argparse
import glob
import os
import shutil
import signal
import socket
import subprocess
import sys
import struct
import tempfile
import time
import zlib

SKIP = 77
TIMEOUT = 20.0  # seconds that a wait polls before it fails: generous, for a loaded machine

try:
    from Xlib import X, XK, display as xdisplay
    from Xlib.ext import xtest
except ImportError:
    xdisplay = None


class Failure(Exception):
    pass


def log(text):
    print("e2e: " + text, flush=True)


def wait_for(what, predicate, timeout=TIMEOUT, interval=0.05):
    """Polls `predicate` until it gives something true; fails with `what` after `timeout`."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


class Session:
    """An X server of its own with openbox, and the players started on it."""

    def __init__(self, work, width, height):
        self.work = work
        self.procs = []
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + TIMEOUT
        with os.fdopen(read_fd, "rb") as pipe:
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            raise Failure("Xvfb did not start")
        self.name = ":" + number.strip().decode()
        self.env = dict(os.environ)
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "runtime")
        for folder in (home, runtime):
            os.makedirs(folder, exist_ok=True)
        os.chmod(runtime, 0o700)
        self.env.update({
            "DISPLAY": self.name, "QT_QPA_PLATFORM": "xcb", "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"), "XDG_RUNTIME_DIR": runtime,
            "QT_ACCESSIBILITY": "0", "NO_AT_BRIDGE": "1",
        })
        self.env.pop("WAYLAND_DISPLAY", None)
        self.d = xdisplay.Display(self.name)
        self.root = self.d.screen().root
        self.width, self.height = width, height
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check = self.d.intern_atom("_NET_SUPPORTING_WM_CHECK")
        wait_for("openbox", lambda: self.root.get_full_property(check, X.AnyPropertyType))
        self.spares = {}
        self.shift = self.d.keysym_to_keycode(XK.string_to_keysym("Shift_L"))
        self.control = self.d.keysym_to_keycode(XK.string_to_keysym("Control_L"))

    def close(self):
        for proc in self.procs + [self.wm]:
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        try:
            self.d.close()
        except Exception:
            pass
        self.xvfb.terminate()
        self.xvfb.wait()

    # --- players -------------------------------------------------------------------------------

    def start_player(self, player, args, trace, cwd=None):
        proc = subprocess.Popen([player, "--trace", trace] + args, env=self.env, cwd=cwd,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.procs.append(proc)
        return proc

    # --- windows -------------------------------------------------------------------------------

    def atom(self, name):
        return self.d.intern_atom(name)

    def clients(self, pid=None):
        """The windows the window manager manages, mapped, in stacking order (bottom first)."""
        prop = self.root.get_full_property(self.atom("_NET_CLIENT_LIST_STACKING"),
                                           X.AnyPropertyType)
        found = []
        for wid in (prop.value if prop else []):
            w = self.d.create_resource_object("window", wid)
            try:
                if w.get_attributes().map_state != X.IsViewable:
                    continue
                if pid is not None:
                    p = w.get_full_property(self.atom("_NET_WM_PID"), X.AnyPropertyType)
                    if not p or p.value[0] != pid:
                        continue
                found.append(w)
            except Exception:
                continue
        return found

    def geometry(self, w):
        g = w.get_geometry()
        at = w.translate_coords(self.root, 0, 0)
        return (-at.x, -at.y, g.width, g.height)

    def title(self, w):
        try:
            p = w.get_full_property(self.atom("_NET_WM_NAME"), X.AnyPropertyType)
            if p:
                return p.value.decode("utf-8", "replace")
            return w.get_wm_name() or ""
        except Exception:
            return ""

    def window_of_size(self, pid, width, height):
        for w in self.clients(pid):
            x, y, ww, hh = self.geometry(w)
            if (ww, hh) == (width, height):
                return w
        return None

    def wait_window(self, what, pid, width, height):
        return wait_for(what, lambda: self.window_of_size(pid, width, height))

    # --- input ---------------------------------------------------------------------------------

    def click(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        self.d.sync()
        xtest.fake_input(self.d, X.ButtonPress, 1)
        self.d.sync()
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()

    def move(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        self.d.sync()

    def keycode(self, keysym):
        code = self.spares.get(keysym) or self.d.keysym_to_keycode(keysym)
        if code:
            return code
        # A character that the keyboard has no key for (a "Ç" on a US map) gets a spare key.
        for spare in range(255, 8, -1):
            if not any(self.d.keycode_to_keysym(spare, i) for i in range(4)):
                self.d.change_keyboard_mapping(spare, [(keysym,) * 4])
                self.d.sync()
                self.spares[keysym] = spare
                return spare
        raise Failure("no spare key for keysym %#x" % keysym)

    def key(self, name, ctrl=False):
        keysym = XK.string_to_keysym(name)
        if not keysym:
            raise Failure("no keysym " + name)
        code = self.keycode(keysym)
        shift = self.d.keycode_to_keysym(code, 0) != keysym and self.d.keycode_to_keysym(
            code, 1) == keysym
        for down in (True, False):
            kind = X.KeyPress if down else X.KeyRelease
            if down:
                if ctrl:
                    xtest.fake_input(self.d, kind, self.control)
                if shift:
                    xtest.fake_input(self.d, kind, self.shift)
                xtest.fake_input(self.d, kind, code)
            else:
                xtest.fake_input(self.d, kind, code)
                if shift:
                    xtest.fake_input(self.d, kind, self.shift)
                if ctrl:
                    xtest.fake_input(self.d, kind, self.control)
            self.d.sync()

    def type(self, text):
        names = {" ": "space", "\n": "Return", "Ç": "Ccedilla", "Á": "Aacute", "Ã": "Atilde"}
        for ch in text:
            self.key(names.get(ch, ch))

    # --- the screen ----------------------------------------------------------------------------

    def pixels(self, x, y, w, h):
        """The screen's pixels in a rectangle, as rows of (r, g, b)."""
        image = self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        if isinstance(data, str):
            data = data.encode("latin-1")
        rows = []
        stride = len(data) // h
        for row in range(h):
            line = data[row * stride:row * stride + w * 4]
            rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, w * 4, 4)])
        return rows

    def pixel(self, x, y):
        return self.pixels(x, y, 1, 1)[0][0]


class Trace:
    def __init__(self, path):
        self.path = path

    def text(self):
        try:
            with open(self.path, "rb") as f:
                return f.read().decode("cp1252", "replace")
        except FileNotFoundError:
            return ""

    def count(self, part):
        return self.text().count(part)

    def wait(self, part, times=1):
        wait_for("'%s' in the trace (%d times)" % (part, times),
                 lambda: self.count(part) >= times)

    def places(self, name):
        """How many times the game arrived at the place `name` ("local=" in the trace)."""
        return sum(1 for line in self.text().splitlines()
                   if line.strip().endswith(": local= " + name))

    def wait_place(self, name, times=0):
        """Waits until the game has arrived at `name` more than `times` times, and the place's
        run has ended (input typed during a run is the run's to clear)."""
        wait_for("the place %s (after %d arrivals)" % (name, times),
                 lambda: self.places(name) > times)
        self.wait_idle()

    def wait_idle(self, quiet=0.3):
        """Waits until the trace has not grown for `quiet` seconds: the run is over."""
        last = [None, time.monotonic()]

        def still():
            size = os.path.getsize(self.path) if os.path.exists(self.path) else 0
            if size != last[0]:
                last[0], last[1] = size, time.monotonic()
                return False
            return time.monotonic() - last[1] >= quiet

        wait_for("the run to end", still)

    def wait_script(self, name, times=None):
        """Waits until the trace has run the script `name` once more than `times` (default:
        once at all)."""
        part = "Executando script: %s.scp" % name
        self.wait(part, 1 if times is None else times + 1)


def copy_demo(demo, work):
    target = os.path.join(work, "demo")
    shutil.copytree(demo, target)
    return os.path.join(target, "demo.ini")


# The demo's window: 900 x 420, the picture at (24, 20), the panel at (650, 20), the command
# line at (24, 380), the end button at (652, 318).
DEMO_SIZE = (900, 420)
PICTURE = (24, 20)


def demo_window(s, proc):
    window = s.wait_window("the demo's window", proc.pid, *DEMO_SIZE)
    # Mapped is not yet placed: the window manager may still move it, and a click aimed at it
    # would land beside it.
    settled("the demo's window to settle", lambda: s.geometry(window))
    return window


def at(s, window, x, y):
    gx, gy, _, _ = s.geometry(window)
    return gx + x, gy + y


def focus_input(s, window):
    s.click(*at(s, window, 24 + 300, 380 + 12))
    # The keys go where the window manager sends them: to the game once its window is active.
    active = s.atom("_NET_ACTIVE_WINDOW")

    def game_active():
        prop = s.root.get_full_property(active, X.AnyPropertyType)
        return prop and prop.value and prop.value[0] == window.id

    wait_for("the game's window to be active", game_active)
    # And the click itself is through before the first key (a round trip to the server and
    # back through the player is not needed: X keeps the order of the events it was given).
    s.d.sync()


def type_command(s, window, text):
    focus_input(s, window)
    s.type(text + "\n")


def region(s, window, x, y, w, h):
    gx, gy, _, _ = s.geometry(window)
    return s.pixels(gx + x, gy + y, w, h)


def expect_exit(proc, status=0):
    try:
        code = proc.wait(TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("the player did not end")
    if code != status:
        err = proc.stderr.read().decode(errors="replace")
        raise Failure("the player ended with %s, not %s:\n%s" % (code, status, err))


def quit_by_end_button(s, window, proc):
    s.click(*at(s, window, 652 + 8, 318 + 8))
    expect_exit(proc)


# --- scenarios -----------------------------------------------------------------------------------

def scenario_demo_walk(s, a):
    """The demo from the opening click through its places to RECOMEÇAR, then the end button."""
    ini = copy_demo(a.demo, a.work)
    trace = Trace(os.path.join(a.work, "trace.txt"))
    proc = s.start_player(a.player, [ini], trace.path)
    window = demo_window(s, proc)
    s.click(*at(s, window, 450, 210))
    trace.wait_place("praia")
    # The night sea's dark blue behind the game, over the rest of the screen.
    wait_for("the backdrop's colour", lambda: s.pixel(3, 3) == (0x10, 0x18, 0x20))
    window = demo_window(s, proc)
    # By typed commands, and by the arrow keys.
    for command, place in (("NORTE", "farol"), ("SUBIR", "torre"), ("DESCER", "farol"),
                           ("SUL", "praia"), ("LESTE", "gruta"), ("Left", "praia")):
        before = trace.places(place)
        if command == "Left":
            focus_input(s, window)
            s.key("Left")
        else:
            type_command(s, window, command)
        trace.wait_place(place, before)
    type_command(s, window, "RECOMEÇAR")
    trace.wait("Tudo volta ao seu lugar")
    quit_by_end_button(s, window, proc)
    if not os.path.exists(os.path.join(os.path.dirname(ini), "demo.nrg")):
        raise Failure("the player ended without saving the game's state")


def scenario_undo(s, a):
    """Ctrl+Z after a move puts back the picture and the panel as they were."""
    ini = copy_demo(a.demo, a.work)
    trace = Trace(os.path.join(a.work, "trace.txt"))
    proc = s.start_player(a.player, ["--skip-opening", ini], trace.path)
    window = demo_window(s, proc)
    trace.wait_place("praia")
    # The picture above the message box, and the panel with its buttons and the map's button.
    areas = [(PICTURE[0], PICTURE[1], 592, 271), (650, 20, 230, 281)]

    def shown():
        return [region(s, window, *r) for r in areas]

    # The screen is what it is once two looks a moment apart agree.
    last = [None]

    def settled():
        now = shown()
        same = now == last[0]
        last[0] = now
        return now if same else None

    before = wait_for("the beach to settle", settled)
    type_command(s, window, "NORTE")
    trace.wait_place("farol")
    praia = trace.places("praia")
    s.key("z", ctrl=True)
    trace.wait_place("praia", praia)
    window = demo_window(s, proc)
    wait_for("the beach as it was before the move", lambda: shown() == before)
    quit_by_end_button(s, window, proc)


def scenario_page_keys(s, a):
    """Page Down and Page Up scroll the notice board with the focus in the command line."""
    ini = copy_demo(a.demo, a.work)
    trace = Trace(os.path.join(a.work, "trace.txt"))
    proc = s.start_player(a.player, ["--skip-opening", ini], trace.path)
    window = demo_window(s, proc)
    trace.wait_place("praia")
    type_command(s, window, "NORTE")
    trace.wait_place("farol")
    # "Ler os avisos" on the picture.
    s.click(*at(s, window, PICTURE[0] + 430 + 25, PICTURE[1] + 70 + 7))
    trace.wait_script("avisos")
    box = (PICTURE[0], PICTURE[1], 592, 271)
    last = [None]

    def settled():
        now = region(s, window, *box)
        same = now == last[0]
        last[0] = now
        return now if same else None

    top = wait_for("the notice board", settled)
    focus_input(s, window)
    s.key("Next")
    wait_for("Page Down to scroll the board", lambda: region(s, window, *box) != top)
    last[0] = None
    scrolled = wait_for("the board to settle", settled)
    s.key("Prior")
    wait_for("Page Up to scroll it back", lambda: region(s, window, *box) != scrolled)
    # And with the pointer over the text, after a click on it.
    s.click(*at(s, window, PICTURE[0] + 300, PICTURE[1] + 120))
    last[0] = None
    here = wait_for("the board to settle", settled)
    s.key("Next")
    wait_for("Page Down after a click on the text", lambda: region(s, window, *box) != here)
    quit_by_end_button(s, window, proc)


def scenario_fullscreen(s, a):
    """F11 fills the screen with the game, and F11 again gives back the window as it was."""
    ini = copy_demo(a.demo, a.work)
    trace = Trace(os.path.join(a.work, "trace.txt"))
    proc = s.start_player(a.player, ["--skip-opening", ini], trace.path)
    window = demo_window(s, proc)
    trace.wait_place("praia")
    focus_input(s, window)
    # The window manager may still be moving the new window into place: its place is the one
    # that holds for several polls in a row.
    seen = []

    def settled():
        seen.append(s.geometry(window))
        return len(seen) >= 5 and len(set(seen[-5:])) == 1 and seen[-1]

    place = wait_for("the game's window to settle", settled, interval=0.1)
    s.key("F11")
    def full_on_top():
        mine = s.clients(proc.pid)
        return mine and s.geometry(mine[-1])[2:] == (s.width, s.height)

    wait_for("a window over the whole screen, on top", full_on_top)
    # The second F11 goes to the full-screen view only once it has the keys; the backdrop, as
    # large, may be on top for a moment before the view is.
    def view_has_keys():
        mine = s.clients(proc.pid)
        return (mine and mine[-1].id == active_window(s) and
                s.geometry(mine[-1])[2:] == (s.width, s.height))

    wait_for("the full-screen view on top with the keys", view_has_keys)
    s.key("F11")
    def back_in_place():
        back = s.window_of_size(proc.pid, *DEMO_SIZE)
        return back is not None and s.geometry(back) == place

    try:
        wait_for("the game's window back in its place", back_in_place)
    except Failure:
        raise Failure("the game's window did not come back to %s: its windows are %s" %
                      (place, [s.geometry(w) for w in s.clients(proc.pid)]))
    window = demo_window(s, proc)
    quit_by_end_button(s, window, proc)


def scenario_slots(s, a):
    """Ctrl+S saves into the first slot, and Ctrl+O loads it back after a move."""
    ini = copy_demo(a.demo, a.work)
    trace = Trace(os.path.join(a.work, "trace.txt"))
    proc = s.start_player(a.player, ["--skip-opening", ini], trace.path)
    window = demo_window(s, proc)
    trace.wait_place("praia")
    slot = os.path.join(s.env["XDG_DATA_HOME"], "varneth/saves/demo/slots/1/slot.txt")
    focus_input(s, window)
    s.key("s", ctrl=True)
    dialog = wait_for("the list of slots",
                      lambda: next((w for w in s.clients(proc.pid)
                                    if s.geometry(w)[2:] != DEMO_SIZE and
                                    s.geometry(w)[2:] != (s.width, s.height)), None))
    wait_active(s, "the list of slots", dialog)
    s.key("Return")
    wait_for("the slot on disk", lambda: os.path.exists(slot))
    wait_for("the list to close", lambda: dialog not in s.clients(proc.pid))
    type_command(s, window, "NORTE")
    trace.wait_place("farol")
    praia = trace.places("praia")
    focus_input(s, window)
    s.key("o", ctrl=True)
    dialog = wait_for("the list of slots",
                      lambda: other_window(s, proc, (DEMO_SIZE, (s.width, s.height))))
    wait_active(s, "the list of slots", dialog)
    s.key("Return")
    trace.wait_place("praia", praia)
    window = demo_window(s, proc)
    quit_by_end_button(s, window, proc)


def scenario_trace_source(s, a):
    """The trace window shows the script's own lines; a double click on one opens the script at
    that line in $VISUAL (here a stand-in named "vi" that writes down its arguments)."""
    ini = copy_demo(a.demo, a.work)
    bin_dir = os.path.join(a.work, "bin")
    os.makedirs(bin_dir)
    opened = os.path.join(a.work, "opened.txt")
    editor = os.path.join(bin_dir, "vi")
    with open(editor, "w") as f:
        f.write("#!/bin/sh\nprintf '%%s\\n' \"$@\" > '%s.new' && mv '%s.new' '%s'\n"
                % (opened, opened, opened))
    os.chmod(editor, 0o755)
    s.env["VISUAL"] = editor
    trace = Trace(os.path.join(a.work, "trace.txt"))
    proc = s.start_player(a.player, ["--skip-opening", ini], trace.path)
    window = demo_window(s, proc)
    trace.wait_place("praia")
    focus_input(s, window)
    s.key("F12", ctrl=True)

    def trace_window():
        for w in s.clients(proc.pid):
            if s.title(w) in ("Trace", "Rastro"):
                return w
        return None

    traces = wait_for("the trace window", trace_window)
    type_command(s, window, "NORTE")
    trace.wait_place("farol")
    # Down the lines at the left of the window, a double click every few pixels, until one
    # lands on a line with a script line beside it (the script's headings have none).
    gx, gy, width, height = s.geometry(traces)
    for y in range(gy + height // 4, gy + height - 20, 6):
        for _ in range(2):
            s.click(gx + width // 10, y)
        try:
            wait_for("the editor", lambda: os.path.exists(opened), timeout=0.5)
            break
        except Failure:
            continue
    else:
        raise Failure("no double click opened a script line")
    with open(opened, "rb") as f:
        arguments = f.read().decode("utf-8").splitlines()
    if len(arguments) != 2 or not arguments[0].startswith("+") or \
            not arguments[1].endswith(".scp"):
        raise Failure("the editor got %s" % arguments)
    with open(arguments[1], "rb") as f:
        script = f.read().decode("cp1252").splitlines()
    number = int(arguments[0][1:])
    if not 1 <= number <= len(script):
        raise Failure("line %d is not in %s" % (number, arguments[1]))
    log("opened %s at line %d: %s" % (arguments[1], number, script[number - 1].strip()))
    # Escape closes the trace window, which may lie over the end button.
    s.key("Escape")
    wait_for("the trace window to close", lambda: trace_window() is None)
    quit_by_end_button(s, window, proc)


def free_port():
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


def scenario_chat_inside(s, a):
    """The group's chat window opens inside the screen, beside the game where there is room."""
    if not a.service or not os.path.exists(a.service):
        log("no varneth-service: skipped")
        return SKIP
    port = free_port()
    data = os.path.join(a.work, "service")
    os.makedirs(data)
    service = subprocess.Popen(
        [a.service, "--host", "127.0.0.1", "--port", str(port), "--db",
         os.path.join(data, "service.db")], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    s.procs.append(service)

    def answers():
        try:
            with socket.create_connection(("127.0.0.1", port), 0.5):
                return True
        except OSError:
            return service.poll() is not None

    wait_for("the service", answers)
    if service.poll() is not None:
        raise Failure("the service did not start: " + service.stderr.read().decode(errors="replace"))
    ini = copy_demo(a.demo, a.work)
    trace = Trace(os.path.join(a.work, "trace.txt"))
    proc = s.start_player(
        a.player, ["--skip-opening", "--service", "http://127.0.0.1:%d/" % port, ini], trace.path)
    window = demo_window(s, proc)
    trace.wait_place("praia")
    type_command(s, window, "NORTE")
    trace.wait_place("farol")
    s.click(*at(s, window, PICTURE[0] + 430 + 25, PICTURE[1] + 100 + 7))
    trace.wait_script("grupo")
    # The game's own message, not the script's comment that mentions it.
    if "o servi\u00e7o online n\u00e3o responde" in trace.text():
        log("the game finds no network here: skipped")
        quit_by_end_button(s, window, proc)
        return SKIP
    # The nickname, in the line that the game puts over the picture.
    s.click(*at(s, window, PICTURE[0] + 30 + 100, PICTURE[1] + 230 + 13))
    s.type("Ana\n")
    chat = wait_for("the chat window",
                    lambda: next((w for w in s.clients(proc.pid)
                                  if s.geometry(w)[2] >= 300 and
                                  s.geometry(w)[2:] not in (DEMO_SIZE, (s.width, s.height))),
                                 None))
    x, y, w, h = settled("the chat window's place", lambda: s.geometry(chat))
    if x < 0 or y < 0 or x + w > s.width or y + h > s.height:
        raise Failure("the chat window %s lies outside the %dx%d screen" %
                      ((x, y, w, h), s.width, s.height))
    quit_by_end_button(s, window, proc)


def scenario_two_players(s, a):
    """A second player opens beside the first, and its backdrop stays below the first's game."""
    first_ini = copy_demo(a.demo, os.path.join(a.work, "first"))
    second_ini = copy_demo(a.demo, os.path.join(a.work, "second"))
    first_trace = Trace(os.path.join(a.work, "first.txt"))
    second_trace = Trace(os.path.join(a.work, "second.txt"))
    first = s.start_player(a.player, ["--skip-opening", first_ini], first_trace.path)
    first_window = demo_window(s, first)
    first_trace.wait_place("praia")
    wait_for("the first backdrop", lambda: s.window_of_size(first.pid, s.width, s.height))
    second = s.start_player(a.player, ["--skip-opening", second_ini], second_trace.path)
    second_window = demo_window(s, second)
    second_trace.wait_place("praia")
    wait_for("the second backdrop", lambda: s.window_of_size(second.pid, s.width, s.height))

    def rect(w):
        x, y, ww, hh = settled("a window's place", lambda: s.geometry(w))
        return x, y, x + ww, y + hh

    # Two windows of 900 x 420 cannot lie apart on this screen once the first is centred: the
    # second covers as little of the first as the screen lets it, never most of it.
    a1, a2 = rect(first_window), rect(second_window)
    common = max(0, min(a1[2], a2[2]) - max(a1[0], a2[0])) * max(
        0, min(a1[3], a2[3]) - max(a1[1], a2[1]))
    if common * 4 > DEMO_SIZE[0] * DEMO_SIZE[1]:
        raise Failure("the second window %s covers much of the first %s" % (a2, a1))

    def first_game_above_second_backdrop():
        stacking = s.clients()
        ids = [w.id for w in stacking]
        backdrop = s.window_of_size(second.pid, s.width, s.height)
        game = s.window_of_size(first.pid, *DEMO_SIZE)
        return backdrop and game and ids.index(game.id) > ids.index(backdrop.id)

    wait_for("the first game above the second's backdrop", first_game_above_second_backdrop, 5)
    # Clicking the second game keeps its backdrop below the first game too.
    s.click(*at(s, second_window, 400, 330))
    wait_for("the first game above the second's backdrop", first_game_above_second_backdrop, 5)
    quit_by_end_button(s, second_window, second)
    quit_by_end_button(s, first_window, first)


def start_https_deployment(s, a):
    """scripts/service --nodes 1 --port 0: one node on SQLite behind nginx with HTTPS and a
    certificate made for the run. Its address and the certificate, or None to skip."""
    if not a.service or not os.path.exists(a.service):
        log("no varneth-service: skipped")
        return None
    missing = [p for p in ("nginx", "openssl")
               if not shutil.which(p) and not os.path.exists("/usr/sbin/" + p)]
    if missing:
        log("SKIPPED: %s not installed (scripts/install-deps installs them)" % ", ".join(missing))
        return None
    root = os.path.dirname(os.path.dirname(os.path.abspath(a.demo)))
    out = os.path.join(a.work, "deployment.txt")
    env = dict(os.environ, VARNETH_SERVICE_BINARY=a.service, TMPDIR=a.work)
    with open(out, "wb") as sink:
        deployment = subprocess.Popen(
            [os.path.join(root, "scripts", "service"), "--nodes", "1", "--port", "0", "--db",
             os.path.join(a.work, "service.db")], env=env, stdout=sink, stderr=subprocess.STDOUT)
    s.procs.append(deployment)

    def said():
        with open(out, errors="replace") as f:
            text = f.read()
        return ("ready on" in text or deployment.poll() is not None) and text

    text = wait_for("the deployment", said, 60)
    if deployment.poll() is not None:
        raise Failure("the deployment did not start:\n" + text)
    url = text.split("ready on ", 1)[1].split()[0]
    ca = text.split("the certificate players must trust: ", 1)[1].split()[0]
    return url, ca


def https_get(url, ca):
    import ssl
    import urllib.request
    context = ssl.create_default_context(cafile=ca)
    with urllib.request.urlopen(url, context=context, timeout=5) as reply:
        return reply.read().decode("cp1252")


def join_lighthouse_group(s, window, proc, trace, nick):
    """Walks to the lighthouse, joins its group as `nick` and returns the chat window."""
    trace.wait_place("praia")
    type_command(s, window, "NORTE")
    trace.wait_place("farol")
    s.click(*at(s, window, PICTURE[0] + 430 + 25, PICTURE[1] + 100 + 7))
    trace.wait_script("grupo")
    if "o servi\u00e7o online n\u00e3o responde" in trace.text():
        raise Failure("%s's player found no service over HTTPS" % nick)
    s.click(*at(s, window, PICTURE[0] + 30 + 100, PICTURE[1] + 230 + 13))
    s.type(nick + "\n")
    return wait_for("%s's chat window" % nick,
                    lambda: next((w for w in s.clients(proc.pid)
                                  if s.geometry(w)[2:] == (440, 400)), None))


def say_in_chat(s, chat, text):
    """Types a line into the chat's typing field, at the foot of its window, and sends it."""
    x, y, w, h = s.geometry(chat)
    s.click(x + w // 2, y + h - 24)
    active = s.atom("_NET_ACTIVE_WINDOW")

    def chat_active():
        prop = s.root.get_full_property(active, X.AnyPropertyType)
        return prop and prop.value and prop.value[0] == chat.id

    wait_for("the chat window to be active", chat_active)
    s.d.sync()
    s.type(text + "\n")


def scenario_two_players_https(s, a):
    """Two players join the lighthouse's group and chat through the reference deployment: nginx
    with HTTPS and a certificate of its own, which the players trust with --service-ca."""
    deployment = start_https_deployment(s, a)
    if not deployment:
        return SKIP
    url, ca = deployment
    base = url + "varneth/trovk/"
    group = "Pfx=demo&Grupo=farol&Posic=&Nick="

    def players():
        return https_get(base + "MPgetjgs.php?" + group, ca)

    def messages():
        return https_get(base + "MPgetmsg.php?" + group + "&NuMsg=0", ca)

    started = []
    for name in ("Ana", "Bia"):
        ini = copy_demo(a.demo, os.path.join(a.work, name))
        trace = Trace(os.path.join(a.work, name + ".txt"))
        proc = s.start_player(a.player, ["--skip-opening", "--service", url, "--service-ca", ca,
                                         ini], trace.path)
        window = demo_window(s, proc)
        chat = join_lighthouse_group(s, window, proc, trace, name)
        wait_for("%s in the group's list" % name, lambda: name + " (farol)" in players())
        # The top of the chat's history, right of the player list.
        x, y, _, _ = s.geometry(chat)
        started.append((proc, window, chat, s.pixels(x + 120, y, 300, 120)))
    (ana, ana_window, ana_chat, ana_history), (bia, bia_window, bia_chat, _) = started

    say_in_chat(s, bia_chat, "Ola Ana")
    wait_for("Bia's line in the service", lambda: "\nBia\nOla Ana" in messages())
    # Bia's windows go, so that Ana's are seen whole: her history shows the line that her own
    # poll brought (a failed poll never writes there).
    quit_by_end_button(s, bia_window, bia)
    x, y, _, _ = s.geometry(ana_chat)
    wait_for("Bia's line in Ana's chat",
             lambda: s.pixels(x + 120, y, 300, 120) != ana_history)
    say_in_chat(s, ana_chat, "Oi Bia")
    wait_for("Ana's line in the service", lambda: "\nAna\nOi Bia" in messages())
    quit_by_end_button(s, ana_window, ana)


def scenario_missing_folder(s, a):
    """A game folder that is missing, and one that holds no game: a line and a box for each."""
    empty = os.path.join(a.work, "vazia")
    os.makedirs(empty)
    for folder in (os.path.join(a.work, "naoha"), empty):
        proc = s.start_player(a.player, [folder], os.path.join(a.work, "trace.txt"))
        box = wait_for("the box that says so", lambda: s.clients(proc.pid))[0]
        wait_active(s, "the box", box)
        s.key("Return")
        expect_exit(proc, 2)
        err = proc.stderr.read().decode(errors="replace")
        if folder not in err:
            raise Failure("no line on the terminal for %s:\n%s" % (folder, err))


# --- waits for the window manager ---------------------------------------------------------------

def settled(what, look, polls=3, interval=0.1):
    """What `look` gives once it has given the same `polls` times in a row: the window manager
    and the player have stopped moving, drawing or placing."""
    seen = []

    def same():
        seen.append(look())
        return len(seen) >= polls and all(v == seen[-1] for v in seen[-polls:]) and (seen[-1],)

    return wait_for(what, same, interval=interval)[0]


def active_window(s):
    prop = s.root.get_full_property(s.atom("_NET_ACTIVE_WINDOW"), X.AnyPropertyType)
    return prop.value[0] if prop and len(prop.value) else 0


def wait_active(s, what, window):
    wait_for(what + " to be active", lambda: active_window(s) == window.id)


def other_window(s, proc, known):
    """A window of the player other than those of the sizes in `known`."""
    return next((w for w in s.clients(proc.pid) if s.geometry(w)[2:] not in known), None)


# --- helpers of the scenarios below --------------------------------------------------------------

FIXTURES = os.path.dirname(os.path.abspath(__file__))


def popups(s):
    """The mapped windows that no window manager places: menus and tooltips."""
    found = []
    for w in s.root.query_tree().children:
        try:
            attrs = w.get_attributes()
            if attrs.override_redirect and attrs.map_state == X.IsViewable:
                found.append(w.id)
        except Exception:
            continue
    return found


def demo_looks(s, window):
    """The demo's picture with its links, and the panel with its buttons and the map's."""
    return [region(s, window, *r) for r in ((PICTURE[0], PICTURE[1], 592, 271),
                                            (650, 20, 230, 281))]


def use_first_slot(s, window, proc, key):
    """Ctrl+S or Ctrl+O, and Enter on the first slot of the list once the list has the keys."""
    focus_input(s, window)
    s.key(key, ctrl=True)
    dialog = wait_for("the list of slots",
                      lambda: other_window(s, proc, (DEMO_SIZE, (s.width, s.height))))
    wait_active(s, "the list of slots", dialog)
    s.key("Return")
    wait_for("the list to close", lambda: dialog.id not in [w.id for w in s.clients(proc.pid)])


def start_service(s, a):
    """The service on a free port of this machine, or None where there is none to start."""
    if not a.service or not os.path.exists(a.service):
        return None
    port = free_port()
    data = os.path.join(a.work, "service")
    os.makedirs(data)
    service = subprocess.Popen(
        [a.service, "--host", "127.0.0.1", "--port", str(port), "--db",
         os.path.join(data, "service.db")], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    s.procs.append(service)

    def answers():
        try:
            with socket.create_connection(("127.0.0.1", port), 0.5):
                return True
        except OSError:
            return service.poll() is not None

    wait_for("the service", answers)
    if service.poll() is not None:
        raise Failure("the service did not start: " + service.stderr.read().decode(errors="replace"))
    return "http://127.0.0.1:%d/" % port


def toggle_map(s, window, before):
    """A click on the map's button on the panel, and the window once it has changed and
    settled."""
    s.click(*at(s, window, 650 + 140 + 30, 20 + 150 + 20))
    wait_for("the map to open or close", lambda: demo_looks(s, window) != before)
    return settled("the map to open or close", lambda: demo_looks(s, window))


def drag_map(s, window):
    """Drags the open map 300 pixels to the left, to show its eastern part, and returns the
    window once it has settled."""
    x, y = at(s, window, PICTURE[0] + 500, PICTURE[1] + 200)
    s.move(x, y)
    xtest.fake_input(s.d, X.ButtonPress, 1)
    s.d.sync()
    for step in range(1, 11):
        s.move(x - 30 * step, y)
    xtest.fake_input(s.d, X.ButtonRelease, 1)
    s.d.sync()
    return settled("the map to settle", lambda: demo_looks(s, window))


def scenario_slot_next_session(s, a):
    """A slot saved in one session looks, loaded in the next, as the game did when it was saved,
    though the map changed after the save: the picture with its links, the panel with the map's
    button, and the map."""
    ini = copy_demo(a.demo, a.work)
    trace = Trace(os.path.join(a.work, "trace.txt"))
    proc = s.start_player(a.player, ["--skip-opening", ini], trace.path)
    window = demo_window(s, proc)
    trace.wait_place("praia")
    # The pointer rests on the command line, where loading the slot will leave it.
    focus_input(s, window)
    beach = settled("the beach to settle", lambda: demo_looks(s, window))
    toggle_map(s, window, beach)
    mapped = drag_map(s, window)
    toggle_map(s, window, mapped)
    slot = os.path.join(s.env["XDG_DATA_HOME"], "varneth/saves/demo/slots/1/slot.txt")
    use_first_slot(s, window, proc, "s")
    wait_for("the slot on disk", lambda: os.path.exists(slot))
    # The cave goes onto the map, which the next session starts with.
    type_command(s, window, "LESTE")
    trace.wait_place("gruta")
    quit_by_end_button(s, window, proc)

    trace = Trace(os.path.join(a.work, "trace2.txt"))
    proc = s.start_player(a.player, ["--skip-opening", ini], trace.path)
    window = demo_window(s, proc)
    trace.wait_place("praia")
    praia = trace.places("praia")
    use_first_slot(s, window, proc, "o")
    trace.wait_place("praia", praia)

    def looks_as_saved(what, looks):
        try:
            wait_for(what + " as it was saved", lambda: demo_looks(s, window) == looks)
        except Failure:
            now = demo_looks(s, window)
            raise Failure("%s does not look as when the slot was saved: %s differs" %
                          (what, " and ".join(part for part, was, shown in zip(
                              ("the picture", "the panel"), looks, now) if was != shown)))

    looks_as_saved("the beach", beach)
    toggle_map(s, window, beach)
    drag_map(s, window)
    looks_as_saved("the map's eastern part", mapped)
    quit_by_end_button(s, window, proc)


def scenario_trace_window(s, a):
    """The player's menu (Ctrl+M) opens the trace window, and a click on the game brings its
    lines there."""
    ini = copy_demo(a.demo, a.work)
    trace = Trace(os.path.join(a.work, "trace.txt"))
    proc = s.start_player(a.player, ["--skip-opening", ini], trace.path)
    window = demo_window(s, proc)
    trace.wait_place("praia")
    focus_input(s, window)
    before = popups(s)
    s.key("m", ctrl=True)
    wait_for("the player's menu", lambda: set(popups(s)) - set(before))
    s.key("t")
    viewer = wait_for("the trace window",
                      lambda: other_window(s, proc, (DEMO_SIZE, (s.width, s.height))))
    vx, vy, vw, vh = settled("the trace window's place", lambda: s.geometry(viewer))
    # The lines take the left of the window below its bar; the registers the right.
    lines = (vx + 10, vy + 80, vw // 2, vh - 100)
    shown = settled("the trace window to settle", lambda: s.pixels(*lines))
    # The sign on the beach leads to the lighthouse; or the panel's north button, where the
    # trace window covers the sign.
    gx, gy, _, _ = s.geometry(window)
    targets = [(gx + PICTURE[0] + 40, gy + PICTURE[1] + 160), (gx + 650 + 75, gy + 20 + 20)]
    target = next(((x, y) for x, y in targets
                   if not (vx <= x < vx + vw and vy <= y < vy + vh)), None)
    if target is None:
        raise Failure("the trace window %s covers the game's window" % ((vx, vy, vw, vh),))
    farol = trace.places("farol")
    s.click(*target)
    trace.wait_place("farol", farol)
    wait_for("the new lines in the trace window", lambda: s.pixels(*lines) != shown)
    quit_by_end_button(s, window, proc)


def scenario_arcade_keys(s, a):
    """The arcade takes the keys when it opens, without a click, and gives them back to the
    game's command line when it closes."""
    game = shutil.copytree(os.path.join(FIXTURES, "arcade_keys"), os.path.join(a.work, "teclas"))
    trace = Trace(os.path.join(a.work, "trace.txt"))
    proc = s.start_player(a.player, ["--skip-opening", os.path.join(game, "teclas.ini")],
                          trace.path)
    window = demo_window(s, proc)
    trace.wait_script("start")
    trace.wait_idle()
    # The keys in the command line, as a player leaves them; then the link that opens the arcade.
    focus_input(s, window)
    s.click(*at(s, window, PICTURE[0] + 20 + 12, PICTURE[1] + 20 + 6))
    arcade = s.wait_window("the arcade window", proc.pid, 300, 200)
    wait_active(s, "the arcade window", arcade)
    # The arcade's game reads the arrow; the game's window, which has a west exit, must not.
    s.key("Left")
    trace.wait("the arrow reached the arcade")
    trace.wait_idle()
    if trace.places("fora"):
        raise Failure("the arrow pressed in the arcade walked the game's west exit")
    wait_active(s, "the game's window, once the arcade closed,", window)
    s.key("Right")
    trace.wait_place("praia")


def luminance(colour):
    """The relative luminance of an sRGB colour, as WCAG defines it."""
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (linear(c) for c in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(one, other):
    """The WCAG contrast ratio of two colours, 1 to 21."""
    light, dark = sorted((luminance(one), luminance(other)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def check_contrast(s, what, rect, least=4.5):
    """Fails unless the text in `rect` of the screen has `least` contrast with its ground: the
    ground is the area's most common colour, the text the most common other one."""
    import collections
    counts = collections.Counter(p for row in s.pixels(*rect) for p in row)
    (ground, _), *others = counts.most_common()
    if not others:
        raise Failure("no text in %s" % what)
    text = others[0][0]
    ratio = contrast(text, ground)
    log("%s: #%02X%02X%02X on #%02X%02X%02X, %.1f:1" % ((what,) + text + ground + (ratio,)))
    if ratio < least:
        raise Failure("%s, #%02X%02X%02X on #%02X%02X%02X, has a contrast of %.1f:1, under "
                      "%.1f:1" % ((what,) + text + ground + (ratio, least)))


def scenario_chat_inactive(s, a):
    """Two players in the group: a line that the first writes reaches the second's chat within a
    few seconds while the second's windows are all inactive."""
    service = start_service(s, a)
    if not service:
        log("no varneth-service: skipped")
        return SKIP
    players = []
    for name in ("Ana", "Rui"):
        ini = copy_demo(a.demo, os.path.join(a.work, name))
        trace = Trace(os.path.join(a.work, name + ".txt"))
        proc = s.start_player(a.player, ["--skip-opening", "--service", service, ini], trace.path)
        window = demo_window(s, proc)
        trace.wait_place("praia")
        type_command(s, window, "NORTE")
        trace.wait_place("farol")
        s.click(*at(s, window, PICTURE[0] + 430 + 25, PICTURE[1] + 100 + 7))
        trace.wait_script("grupo")
        if "o servi\u00e7o online n\u00e3o responde" in trace.text():
            log("the game finds no network here: skipped")
            return SKIP
        s.click(*at(s, window, PICTURE[0] + 30 + 100, PICTURE[1] + 230 + 13))
        s.type(name + "\n")
        chat = wait_for("the chat window of " + name,
                        lambda: next((w for w in s.clients(proc.pid)
                                      if s.geometry(w)[2] >= 300 and
                                      s.geometry(w)[2:] not in (DEMO_SIZE, (s.width, s.height))),
                                     None))
        players.append((proc, window, chat))
    (first, first_window, first_chat), (second, second_window, second_chat) = players
    # The second's history (the right three quarters of its chat window, above the typing
    # field) once both players are listed and nothing moves.
    cx, cy, cw, ch = settled("the second's chat window's place", lambda: s.geometry(second_chat))
    history = (cx + cw // 4 + 5, cy, cw - cw // 4 - 5, ch - 60)
    quiet = settled("the second's chat to settle", lambda: s.pixels(*history), polls=15)
    # The first writes in its typing field, which makes the first's chat the active window.
    fx, fy, fw, fh = s.geometry(first_chat)
    s.click(fx + fw // 2, fy + fh - 20)
    wait_for("the first's chat to take the keys",
             lambda: active_window(s) in (first_chat.id, first_window.id))
    s.type("Ola\n")
    mine = [w.id for w in s.clients(second.pid)]
    if active_window(s) in mine:
        raise Failure("a window of the second player is active")
    wait_for("the line in the second's chat", lambda: s.pixels(*history) != quiet, timeout=8)
    # The chat's lines and the list of players read well on their ground: the text's own
    # colour (its most common one; the rest are its smoothed edges) against the ground's.
    # (Short of the scroll bar at the right.)
    check_contrast(s, "the chat's lines", (cx + cw // 4 + 5, cy, cw // 2, ch - 60))
    check_contrast(s, "the list of players", (cx, cy, cw // 4, ch - 60))
    quit_by_end_button(s, second_window, second)
    quit_by_end_button(s, first_window, first)


def menu_entry_from_the_end(s, window, steps):
    """Opens the player's menu (Ctrl+M) and triggers the entry `steps` up from its end (the
    disabled entries are passed over)."""
    focus_input(s, window)
    s.key("m", ctrl=True)
    time.sleep(0.5)
    for _ in range(steps):
        s.key("Up")
    s.key("Return")


def scenario_record_walk(s, a):
    """Start recording from the menu, walk with a typed command, a key and a click, stop, and the
    tool replays the walkthrough to the same trace."""
    ini = copy_demo(a.demo, a.work)
    trace = Trace(os.path.join(a.work, "trace.txt"))
    proc = s.start_player(a.player, ["--skip-opening", ini], trace.path)
    window = demo_window(s, proc)
    trace.wait_place("praia")
    praia = trace.places("praia")
    # "Start recording" is the last entry that can be chosen while nothing records: the game
    # starts again from its start script.
    menu_entry_from_the_end(s, window, 1)
    trace.wait_place("praia", praia)
    window = demo_window(s, proc)
    type_command(s, window, "NORTE")
    trace.wait_place("farol")
    praia = trace.places("praia")
    focus_input(s, window)
    s.key("Down")
    trace.wait_place("praia", praia)
    s.click(*at(s, window, 820, 88))
    trace.wait_place("gruta")
    # "Stop recording" is the last entry now.
    menu_entry_from_the_end(s, window, 1)
    folder = os.path.join(s.env["XDG_DATA_HOME"], "varneth", "walkthroughs")

    def finished():
        walks = glob.glob(os.path.join(folder, "*.walk"))
        if len(walks) != 1:
            return None
        with open(walks[0], "rb") as f:
            lines = f.read().splitlines()
        return walks[0] if lines and lines[-1].startswith(b"at ") and \
            lines[-1].endswith(b" end") else None

    walk = wait_for("the walkthrough to be saved", finished)
    quit_by_end_button(s, window, proc)
    with open(walk, "rb") as f:
        inputs = [line for line in f.read().splitlines() if line.startswith(b"at ")]
    # The clicks that gave the command line the keyboard are the game's clicks too.
    kinds = [line.split(b" ")[2] for line in inputs if not line.endswith(b" click 324,392")]
    if kinds != [b"start", b"type", b"key", b"click", b"end"]:
        raise Failure("the walkthrough's inputs are %s" % b" / ".join(inputs))
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    replay = subprocess.run([a.tool, "replay", "--service", "http://127.0.0.1:9/", walk], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
    if replay.returncode != 0:
        raise Failure("the replay ended with %d:\n%s%s" % (
            replay.returncode, replay.stdout.decode("cp1252", "replace"),
            replay.stderr.decode(errors="replace")))


def read_png(path):
    """A PNG's pixels as rows of (r, g, b): 8-bit grey, RGB, grey with alpha or RGBA, not
    interlaced (what Qt writes). Alpha is dropped."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("%s is no PNG" % path)
    pos, idat, header = 8, b"", None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise Failure("%s: a PNG kind this reader does not know (%s)" % (path, header))
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) \
                    & 0xFF
        previous = line
        if channels >= 3:
            rows.append([tuple(line[i:i + 3]) for i in range(0, stride, channels)])
        else:
            rows.append([(line[i],) * 3 for i in range(0, stride, channels)])
    return rows


def scaled_down(rows, width, height):
    """`rows` averaged down to `width` x `height`, box by box."""
    source_h, source_w = len(rows), len(rows[0])
    out = []
    for y in range(height):
        y0, y1 = y * source_h // height, max(y * source_h // height + 1, (y + 1) * source_h // height)
        line = []
        for x in range(width):
            x0 = x * source_w // width
            x1 = max(x0 + 1, (x + 1) * source_w // width)
            box = [rows[j][i] for j in range(y0, y1) for i in range(x0, x1)]
            line.append(tuple(sum(p[k] for p in box) // len(box) for k in range(3)))
        out.append(line)
    return out


def mean_difference(one, other):
    """The mean difference per channel of two images of one size, 0 to 255."""
    total = count = 0
    for row_a, row_b in zip(one, other):
        for p, q in zip(row_a, row_b):
            total += sum(abs(p[k] - q[k]) for k in range(3))
            count += 3
    return total / count


def scenario_undo_nothing(s, a):
    """Ctrl+Z with nothing to undo shows a notice over the foot of the game for a moment, and
    leaves the game where it is."""
    ini = copy_demo(a.demo, a.work)
    trace = Trace(os.path.join(a.work, "trace.txt"))
    proc = s.start_player(a.player, ["--skip-opening", ini], trace.path)
    window = demo_window(s, proc)
    trace.wait_place("praia")
    focus_input(s, window)
    # The foot of the window, over the message box and the command line.
    foot = (0, DEMO_SIZE[1] - 140, DEMO_SIZE[0], 140)
    before = settled("the game to settle", lambda: region(s, window, *foot))
    praia = trace.places("praia")
    s.key("z", ctrl=True)

    def notice_shown():
        now = region(s, window, *foot)
        # The notice's dark ground, a strip of it at least as wide as a word.
        return now != before and any(
            sum(1 for p in row if p == (0x20, 0x20, 0x20)) >= 40 for row in now)

    wait_for("a notice at the foot of the game", notice_shown, timeout=5)
    wait_for("the notice to go", lambda: region(s, window, *foot) == before, timeout=8)
    if trace.places("praia") != praia or trace.places("farol"):
        raise Failure("Ctrl+Z with nothing to undo moved the game")
    quit_by_end_button(s, window, proc)


def scenario_slot_thumbnail(s, a):
    """Ctrl+S writes a thumbnail of the game's window, not of the whole screen: it has the
    window's shape, and its pixels are the window's, scaled down."""
    ini = copy_demo(a.demo, a.work)
    trace = Trace(os.path.join(a.work, "trace.txt"))
    proc = s.start_player(a.player, ["--skip-opening", ini], trace.path)
    window = demo_window(s, proc)
    trace.wait_place("praia")
    focus_input(s, window)
    shown = settled("the beach to settle", lambda: region(s, window, 0, 0, *DEMO_SIZE))
    screen = s.pixels(0, 0, s.width, s.height)
    thumbnail = os.path.join(s.env["XDG_DATA_HOME"], "varneth/saves/demo/slots/1/thumbnail.png")
    use_first_slot(s, window, proc, "s")
    wait_for("the thumbnail on disk", lambda: os.path.exists(thumbnail))
    # Written whole once the slot's text is there beside it.
    wait_for("the slot on disk", lambda: os.path.exists(os.path.join(
        os.path.dirname(thumbnail), "slot.txt")))
    image = read_png(thumbnail)
    height, width = len(image), len(image[0])
    if abs(width / height - DEMO_SIZE[0] / DEMO_SIZE[1]) > 0.03:
        raise Failure("the thumbnail is %dx%d, not of the game window's shape %dx%d" %
                      ((width, height) + DEMO_SIZE))
    if width > 240:
        raise Failure("the thumbnail is %d pixels wide" % width)
    game = mean_difference(image, scaled_down(shown, width, height))
    whole = mean_difference(image, scaled_down(screen, width, height))
    log("the thumbnail differs from the game's window by %.1f, from the screen by %.1f" %
        (game, whole))
    if game > 12 or game * 2 > whole:
        raise Failure("the thumbnail does not show the game's window (%.1f from it, %.1f "
                      "from the whole screen)" % (game, whole))
    quit_by_end_button(s, window, proc)


def scenario_add_game_home(s, a):
    """"Add game..." in the launcher (the player started without a game, from another folder)
    opens its folder dialog in the home folder: the name of a game there, typed, is found."""
    home = s.env["HOME"]
    shutil.copytree(a.demo, os.path.join(home, "casa"))
    elsewhere = os.path.join(a.work, "elsewhere")
    os.makedirs(elsewhere)
    proc = s.start_player(a.player, [], os.path.join(a.work, "trace.txt"), cwd=elsewhere)
    launcher = wait_for("the launcher", lambda: next(iter(s.clients(proc.pid)), None))
    settled("the launcher's place", lambda: s.geometry(launcher))
    wait_active(s, "the launcher", launcher)
    # Alt+A is the button's mnemonic.
    alt = s.d.keysym_to_keycode(XK.string_to_keysym("Alt_L"))
    code = s.keycode(XK.string_to_keysym("a"))
    for kind, key in ((X.KeyPress, alt), (X.KeyPress, code), (X.KeyRelease, code),
                      (X.KeyRelease, alt)):
        xtest.fake_input(s.d, kind, key)
        s.d.sync()
    dialog = wait_for("the folder dialog",
                      lambda: next((w for w in s.clients(proc.pid) if w.id != launcher.id),
                                   None))
    wait_active(s, "the folder dialog", dialog)
    settled("the folder dialog to settle", lambda: s.geometry(dialog))
    s.type("casa")
    added = os.path.join(s.env["XDG_DATA_HOME"], "varneth", "games", "casa")

    def asked():
        # The completer may take the first Enter; the question "copy or link" comes after.
        mine = [w for w in s.clients(proc.pid) if w.id not in (launcher.id, dialog.id)]
        if mine:
            return mine[0]
        s.key("Return")
        return None

    question = wait_for("the dialog to take the home folder's game", asked, interval=0.5)
    # A folder dialog that started elsewhere says it finds no "casa", and stays open.
    if dialog.id in [w.id for w in s.clients(proc.pid)]:
        raise Failure("the folder dialog found no \"casa\": it did not start in the home folder")
    wait_active(s, "the question", question)
    s.key("Return")
    wait_for("the game copied into the games folder",
             lambda: os.path.exists(os.path.join(added, "demo.ini")))
    s.key("Escape")
    expect_exit(proc)


SCENARIOS = {
    "demo_walk": (scenario_demo_walk, (1600, 900)),
    "undo": (scenario_undo, (1600, 900)),
    "page_keys": (scenario_page_keys, (1600, 900)),
    "fullscreen": (scenario_fullscreen, (1600, 900)),
    "slots": (scenario_slots, (1600, 900)),
    "chat_inside": (scenario_chat_inside, (1366, 768)),
    "two_players": (scenario_two_players, (1920, 1080)),
    "two_players_https": (scenario_two_players_https, (1920, 1080)),
    "missing_folder": (scenario_missing_folder, (1280, 800)),
    "slot_next_session": (scenario_slot_next_session, (1600, 900)),
    # Room beside the game for the trace window with its source pane.
    "trace_window": (scenario_trace_window, (2560, 1200)),
    "arcade_keys": (scenario_arcade_keys, (1600, 900)),
    "chat_inactive": (scenario_chat_inactive, (1920, 1080)),
    "record_walk": (scenario_record_walk, (1600, 900)),
    "trace_source": (scenario_trace_source, (1600, 900)),
    "undo_nothing": (scenario_undo_nothing, (1600, 900)),
    "slot_thumbnail": (scenario_slot_thumbnail, (1600, 900)),
    "add_game_home": (scenario_add_game_home, (1600, 900)),
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--player", required=True)
    parser.add_argument("--demo", required=True)
    parser.add_argument("--service")
    parser.add_argument("--tool")
    parser.add_argument("--work")
    a = parser.parse_args()
    missing = [p for p in ("Xvfb", "openbox") if not shutil.which(p)]
    if xdisplay is None:
        missing.append("python3-xlib")
    if missing:
        print("e2e: SKIPPED: %s not installed (scripts/install-deps installs them)" %
              ", ".join(missing), flush=True)
        return SKIP
    run, (width, height) = SCENARIOS[a.scenario]
    a.work = a.work or tempfile.mkdtemp(prefix="varneth-e2e-")
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    session = None
    try:
        session = Session(a.work, width, height)
        status = run(session, a)
        return status or 0
    except Failure as e:
        log("FAILED: %s" % e)
        if session:
            for proc in session.procs:
                if proc.poll() is None:
                    proc.send_signal(signal.SIGTERM)
        trace = os.path.join(a.work, "trace.txt")
        if os.path.exists(trace):
            with open(trace, "rb") as f:
                tail = f.read()[-3000:].decode("cp1252", "replace")
            log("the trace ends with:\n" + tail)
        return 1
    finally:
        if session:
            session.close()


if __name__ == "__main__":
    sys.exit(main())
