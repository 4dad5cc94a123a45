#!/usr/bin/python3
# The real player under an X server with a window manager: each scenario starts its own Xvfb
# (on a free display number) and openbox, runs varneth, presses keys and clicks through XTest,
# and checks the windows, the screen's pixels and the trace file. Waits poll the window's state
# or the trace; none sleeps for a fixed time before it looks.
#
#   e2e.py SCENARIO --player PATH --demo DIR [--service PATH] [--work DIR]
#
# The harness is in harness.py, the scenarios in scenarios_game.py (one player) and
# scenarios_online.py (with the service).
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

from harness import SKIP, Failure, Session, log, xdisplay
from scenarios_game import *  # noqa: F401,F403
from scenarios_online import *  # noqa: F401,F403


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
