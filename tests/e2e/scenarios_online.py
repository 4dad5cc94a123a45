# The scenarios with the service: the chat window on a small screen, two players side by side,
# two players over HTTPS through nginx, and the chat of a player whose window is not active.
# pylint: disable=wildcard-import,unused-wildcard-import
from harness import *  # noqa: F401,F403 (the scenarios share the harness's helpers)


def scenario_chat_inside(s, a):
    """The group's chat window opens inside the screen, beside the game where there is room."""
    url = start_service(s, a)
    if url is None:
        log("no varneth-service: skipped")
        return SKIP
    ini = copy_demo(a.demo, a.work)
    trace = Trace(os.path.join(a.work, "trace.txt"))
    proc = s.start_player(
        a.player, ["--skip-opening", "--service", url, ini], trace.path)
    window = demo_window(s, proc)
    trace.wait_place("praia")
    go(s, window, trace, "NORTE", "farol")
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
    go(s, window, trace, "NORTE", "farol")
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
        go(s, window, trace, "NORTE", "farol")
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
