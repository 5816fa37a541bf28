"""The programs on a terminal: what they need of it and how they give it back."""

import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import Pane  # noqa: E402

VERSION_NOTES = "E-WIRLO  Version 2.0"
TITLE = "E - W I R L O    Vers: 2.0"


def test_without_a_terminal(args):
    for prog in (args.multi, args.single):
        r = subprocess.run([prog], stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=10)
        assert r.returncode == 69, r.returncode
        lines = r.stderr.strip().split("\n")
        assert len(lines) == 1 and "not a terminal" in lines[0], r.stderr
        assert r.stdout == "", r.stdout
        v = subprocess.run([prog, "--version"], stdin=subprocess.DEVNULL, capture_output=True, text=True)
        assert v.returncode == 0 and v.stdout.strip() in ("E-WIRLO 2.0", "EWIRLO 2.7"), v.stdout


def test_unknown_terminal_type(args):
    with Pane([args.multi], env={"TERM": "no-such-terminal"}) as p:
        assert p.wait_exit() == 69
        p.wait_for("unknown terminal type 'no-such-terminal'")
        assert p.terminal_restored() is None


def test_too_small_then_large_enough(args):
    with Pane([args.multi], width=80, height=24) as p:
        p.wait_for("have 80 × 24, need 80 × 25")
        # A key typed now waits for the program: it passes the version notes
        # once the screen is there.
        p.keys("Enter")
        p.resize(80, 25)
        p.wait_for(TITLE)
        # Shrinking during the run brings the notice back, growing the screen.
        p.resize(78, 30)
        p.wait_for("have 78 × 30, need 80 × 25")
        p.resize(100, 30)
        p.wait_for(TITLE)
        rows = p.text()
        assert rows[3][25:55].strip() == TITLE, rows[3]  # top left of the larger window
        p.type("9")
        assert p.wait_exit() == 0
        assert p.terminal_restored() is None


def test_signals_restore_the_terminal(args):
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGSEGV):
        with Pane([args.multi]) as p:
            p.wait_for(VERSION_NOTES)
            os.kill(p.program_pid(), sig)
            status = p.wait_exit()
            assert status == 128 + sig, (sig, status)
            problem = p.terminal_restored()
            assert problem is None, (sig, problem)


def test_stop_and_continue(args):
    with Pane([args.multi]) as p:
        p.wait_for(VERSION_NOTES)
        pid = p.program_pid()
        os.kill(pid, signal.SIGTSTP)
        p.wait_until(lambda: p.display("#{alternate_on}") == "0", 5, "the main screen while stopped")
        os.kill(pid, signal.SIGCONT)
        p.wait_until(lambda: p.display("#{alternate_on}") == "1", 5, "the alternate screen again")
        p.wait_for(VERSION_NOTES)
        p.keys("Enter")
        p.wait_for(TITLE)
        p.type("9")
        assert p.wait_exit() == 0
        assert p.terminal_restored() is None


def test_other_terminal_types(args):
    # tmux understands what these terminals' descriptions send; screen and the
    # Linux console have eight colours (bright is bold), the console has no
    # alternate screen (the program clears the screen at its end instead).
    for term in ("xterm-256color", "screen", "linux"):
        with Pane([args.multi], env={"TERM": term}) as p:
            p.wait_for(VERSION_NOTES)
            p.keys("Home")
            p.wait_for(TITLE)
            cells = p.cells()
            for x, y, attr in ((26, 4, 0x1E), (34, 14, 0x7F), (28, 12, 0x7B), (73, 5, 0x00)):
                assert cells[y - 1][x - 1].attr() == attr, (term, x, y, cells[y - 1][x - 1])
            p.type("9")
            assert p.wait_exit() == 0, term
            problem = p.terminal_restored()
            assert problem is None, (term, problem)


def test_no_color_shows_monochrome(args):
    with Pane([args.multi], env={"NO_COLOR": "1"}) as p:
        p.wait_for(VERSION_NOTES)
        p.keys("Enter")
        p.wait_for(TITLE)
        coloured = [c for row in p.cells() for c in row if c.fg is not None or c.bg is not None]
        assert not coloured, coloured[:5]
        p.type("9")
        assert p.wait_exit() == 0


if __name__ == "__main__":
    tmuxdrive.run([
        test_without_a_terminal,
        test_unknown_terminal_type,
        test_too_small_then_large_enough,
        test_signals_restore_the_terminal,
        test_stop_and_continue,
        test_other_terminal_types,
        test_no_color_shows_monochrome,
    ])
