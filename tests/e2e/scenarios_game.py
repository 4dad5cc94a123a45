# The scenarios of one player: the demo walked through, undo, the notice board's keys, full
# screen, slots, the trace window, the arcade, walkthroughs and the launcher.
# pylint: disable=wildcard-import,unused-wildcard-import
from harness import *  # noqa: F401,F403 (the scenarios share the harness's helpers)


def scenario_demo_walk(s, a):
    """The demo from the opening click through its places to RECOMEÇAR, then the end button."""
    ini, trace, proc, window = start_demo(s, a, ())
    s.click(*at(s, window, 450, 210))
    trace.wait_place("praia")
    # The night sea's dark blue behind the game, over the rest of the screen.
    wait_for("the backdrop's colour", lambda: s.pixel(3, 3) == (0x10, 0x18, 0x20))
    window = demo_window(s, proc)
    # By typed commands, and by the arrow keys.
    for command, place in (("NORTE", "farol"), ("SUBIR", "torre"), ("DESCER", "farol"),
                           ("SUL", "praia"), ("LESTE", "gruta"), ("Left", "praia")):
        if command == "Left":
            walk(trace, place, lambda: (focus_input(s, window), s.key("Left")))
        else:
            go(s, window, trace, command, place)
    type_command(s, window, "RECOMEÇAR")
    trace.wait("Tudo volta ao seu lugar")
    quit_by_end_button(s, window, proc)
    if not os.path.exists(os.path.join(os.path.dirname(ini), "demo.nrg")):
        raise Failure("the player ended without saving the game's state")


def scenario_undo(s, a):
    """Ctrl+Z after a move puts back the picture and the panel as they were."""
    _, trace, proc, window = start_demo(s, a)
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
    go(s, window, trace, "NORTE", "farol")
    praia = trace.places("praia")
    s.key("z", ctrl=True)
    trace.wait_place("praia", praia)
    window = demo_window(s, proc)
    wait_for("the beach as it was before the move", lambda: shown() == before)
    quit_by_end_button(s, window, proc)


def scenario_page_keys(s, a):
    """Page Down and Page Up scroll the notice board with the focus in the command line."""
    _, trace, proc, window = start_demo(s, a)
    trace.wait_place("praia")
    go(s, window, trace, "NORTE", "farol")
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
    _, trace, proc, window = start_demo(s, a)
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
    _, trace, proc, window = start_demo(s, a)
    trace.wait_place("praia")
    slot = os.path.join(s.env["XDG_DATA_HOME"], "varneth/saves/demo/slots/1/slot.txt")
    focus_input(s, window)
    s.key("s", ctrl=True)
    dialog = wait_for("the list of slots",
                      lambda: next((w for w in s.clients(proc.pid)
                                    if s.geometry(w)[2:] != DEMO_SIZE and
                                    s.geometry(w)[2:] != (s.width, s.height)), None))
    press_return_in(s, "the list of slots", dialog, lambda: dialog in s.clients(proc.pid))
    wait_for("the slot on disk", lambda: os.path.exists(slot))
    go(s, window, trace, "NORTE", "farol")
    praia = trace.places("praia")
    focus_input(s, window)
    s.key("o", ctrl=True)
    dialog = wait_for("the list of slots",
                      lambda: other_window(s, proc, (DEMO_SIZE, (s.width, s.height))))
    press_return_in(s, "the list of slots", dialog,
                    lambda: dialog.id in [w.id for w in s.clients(proc.pid)])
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
    go(s, window, trace, "NORTE", "farol")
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


def scenario_missing_folder(s, a):
    """A game folder that is missing, and one that holds no game: a line and a box for each."""
    empty = os.path.join(a.work, "vazia")
    os.makedirs(empty)
    for folder in (os.path.join(a.work, "naoha"), empty):
        proc = s.start_player(a.player, [folder], os.path.join(a.work, "trace.txt"))
        box = wait_for("the box that says so", lambda: s.clients(proc.pid))[0]
        press_return_in(s, "the box", box, lambda: proc.poll() is None)
        expect_exit(proc, 2)
        err = proc.stderr.read().decode(errors="replace")
        if folder not in err:
            raise Failure("no line on the terminal for %s:\n%s" % (folder, err))


def scenario_slot_next_session(s, a):
    """A slot saved in one session looks, loaded in the next, as the game did when it was saved,
    though the map changed after the save: the picture with its links, the panel with the map's
    button, and the map."""
    ini, trace, proc, window = start_demo(s, a)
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
    go(s, window, trace, "LESTE", "gruta")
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
    _, trace, proc, window = start_demo(s, a)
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


def scenario_record_walk(s, a):
    """Start recording from the menu, walk with a typed command, a key and a click, stop, and the
    tool replays the walkthrough to the same trace."""
    _, trace, proc, window = start_demo(s, a)
    trace.wait_place("praia")
    praia = trace.places("praia")
    # "Start recording" is the last entry that can be chosen while nothing records: the game
    # starts again from its start script.
    menu_entry_from_the_end(s, window, 1)
    trace.wait_place("praia", praia)
    window = demo_window(s, proc)
    go(s, window, trace, "NORTE", "farol")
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


def scenario_undo_nothing(s, a):
    """Ctrl+Z with nothing to undo shows a notice over the foot of the game for a moment, and
    leaves the game where it is."""
    _, trace, proc, window = start_demo(s, a)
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
    _, trace, proc, window = start_demo(s, a)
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
