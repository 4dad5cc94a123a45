# The real-window suite's harness: an X server of its own with openbox for each scenario, the
# player started on it, XTest for keys and clicks, the screen's pixels, the trace file, and the
# waits and helpers that the scenarios share. Waits poll the window's state or the trace; none
# sleeps for a fixed time before it looks.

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


def start_demo(s, a, options=("--skip-opening",)):
    """A copy of the demo played with `options` and its trace: the settings file, the trace, the
    player's process and the demo's window."""
    ini = copy_demo(a.demo, a.work)
    trace = Trace(os.path.join(a.work, "trace.txt"))
    proc = s.start_player(a.player, [*options, ini], trace.path)
    return ini, trace, proc, demo_window(s, proc)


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


def walk(trace, place, send):
    """Sends an input with `send` and waits until the game has arrived at `place` and the run
    there has ended. An input that arrives while the last run is still finishing is that run's to
    clear, and a loaded machine can stretch a run past the pause that wait_idle takes for its end:
    when the input started no run at all within a few seconds, it is sent again. An input that
    started anything is never sent twice."""
    before = trace.places(place)
    deadline = time.monotonic() + TIMEOUT
    while True:
        runs = trace.count("Executando script:")
        send()
        try:
            wait_for("a run for the input", lambda: trace.places(place) > before or
                     trace.count("Executando script:") > runs, timeout=4.0)
            break
        except Failure:
            if time.monotonic() > deadline:
                raise Failure("the input for %s started no run" % place)
    trace.wait_place(place, before)


def go(s, window, trace, command, place):
    """Types `command` in the command line and waits for the place it leads to."""
    walk(trace, place, lambda: type_command(s, window, command))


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


def free_port():
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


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


def press_return_in(s, what, window, still_open):
    """Return in a box that the window manager has just made active, pressed again while the box
    is still open a few seconds later: on a loaded machine the toolkit may not have taken the
    focus yet when the first press arrives, and drops it. Never pressed once the box is gone, so
    that no Return reaches the window behind it."""
    wait_active(s, what, window)
    deadline = time.monotonic() + TIMEOUT
    while True:
        s.key("Return")
        try:
            wait_for(what + " to close", lambda: not still_open(), timeout=3.0)
            return
        except Failure:
            if time.monotonic() > deadline:
                raise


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
    press_return_in(s, "the list of slots", dialog,
                    lambda: dialog.id in [w.id for w in s.clients(proc.pid)])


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


def menu_entry_from_the_end(s, window, steps):
    """Opens the player's menu (Ctrl+M) and triggers the entry `steps` up from its end (the
    disabled entries are passed over)."""
    focus_input(s, window)
    s.key("m", ctrl=True)
    time.sleep(0.5)
    for _ in range(steps):
        s.key("Up")
    s.key("Return")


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
