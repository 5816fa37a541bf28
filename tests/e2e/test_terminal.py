"""The programs on a terminal: what they need of it and how they give it back."""

import os
import re
import shlex
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import (MULTI_TITLE, VERSION_NOTES, Pane, end_from_list, end_from_title,  # noqa: E402
                       to_single_choice)

ISSUE_1997_03 = ["1997-03.DBF", "1997-03.DBT"]


def test_without_a_terminal(args):
    for prog in (args.multi, args.single):
        r = subprocess.run([prog], stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=10)
        assert r.returncode == 69, r.returncode
        lines = r.stderr.strip().split("\n")
        assert len(lines) == 1 and "not a terminal" in lines[0], r.stderr
        assert r.stdout == "", r.stdout
        v = subprocess.run([prog, "--version"], stdin=subprocess.DEVNULL, capture_output=True, text=True)
        line = r"%s \d+\.\d+\.\d+ \(%s\)\n" % (("e-wirlo", "E-WIRLO 2.0") if prog == args.multi else ("ewirlo", "EWIRLO 2.7"))
        assert v.returncode == 0 and re.fullmatch(line, v.stdout), v.stdout


def test_unknown_terminal_type(args):
    with Pane([args.multi], env={"TERM": "no-such-terminal"}) as p:
        assert p.wait_exit() == 69
        p.wait_for("unknown terminal type 'no-such-terminal'")
        assert p.terminal_restored() is None


def test_too_small_then_large_enough(args):
    with Pane([args.multi], width=80, height=24) as p:
        p.wait_for("vorhanden 80 × 24, nötig 80 × 25")
        # A key typed now is dropped: the version notes stand once the screen
        # is there, and the next key passes them.
        p.keys("Enter")
        p.resize(80, 25)
        p.wait_for(VERSION_NOTES)
        p.keys("Enter")
        p.wait_for(MULTI_TITLE)
        # Shrinking during the run brings the notice back, growing the screen.
        p.resize(78, 30)
        p.wait_for("vorhanden 78 × 30, nötig 80 × 25")
        p.resize(100, 30)
        p.wait_for(MULTI_TITLE)
        rows = p.text()
        assert rows[3][25:55].strip() == MULTI_TITLE, rows[3]  # top left of the larger window
        # Black around it, as a PC monitor's border.

        def border_black():
            cells = p.cells()
            return all(c.bg is not None and tmuxdrive.pc_colour(c.bg) == 0
                       for y, row in enumerate(cells) for x, c in enumerate(row) if x >= 80 or y >= 25)
        p.wait_until(border_black, what="a black border right of and below the screen")
        end_from_title(p)


def test_signals_restore_the_terminal(args):
    # Every signal whose default ends the process: the ending ones, the
    # crashes, the limits, the user, timer and real-time signals.
    names = ("SIGTERM", "SIGHUP", "SIGSEGV", "SIGILL", "SIGTRAP", "SIGSYS", "SIGXCPU", "SIGXFSZ",
             "SIGUSR1", "SIGUSR2", "SIGALRM", "SIGVTALRM", "SIGPWR")
    for sig in [getattr(signal, n) for n in names] + [signal.SIGRTMIN + 3]:
        with Pane([args.multi]) as p:
            p.wait_for(VERSION_NOTES)
            os.kill(p.program_pid(), sig)
            status = p.wait_exit()
            assert status == 128 + sig, (sig, status)
            problem = p.terminal_restored()
            assert problem is None, (sig, problem)


def test_terminal_gone_with_hangup_ignored(args):
    # Started with SIGHUP ignored (nohup, trap '' HUP), the program learns
    # that its terminal has gone only from the end of file (or EIO) it reads
    # there: it must end in order then, its run directory removed, with the
    # status of a hang-up, and not poll the dead terminal for ever. Both
    # readers, on a notice, in the viewer with its temporary files, and on
    # the notice that the window is too small.
    def on_notes(p):
        p.wait_for(VERSION_NOTES)

    def in_viewer(p):
        to_single_choice(p)
        p.keys("Enter")
        p.wait_for("Der Inhalt")
        p.keys("Enter")
        p.wait_until(lambda: p.text()[3].startswith("►"), 10, "the post list")
        p.keys("Enter")
        p.wait_until(lambda: p.text()[0].startswith(" ESC "), 10, "the viewer")

    def on_size_notice(p):
        p.wait_for("vorhanden 80 × 24, nötig 80 × 25")

    for prog, reach, height in ((args.multi, on_notes, 25), (args.single, in_viewer, 25),
                                (args.multi, on_size_notice, 24)):
        tmpdir = tmuxdrive.scratch_copy(args.source)
        status = os.path.join(tmpdir, "status")
        script = "trap '' HUP; %s; echo $? > %s.tmp; mv %s.tmp %s" % ((shlex.quote(prog),) + (shlex.quote(status),) * 3)
        pid = None
        try:
            with Pane(["sh", "-c", script], height=height, env={"TMPDIR": tmpdir},
                      files=tmuxdrive.sample_files(args.source, ISSUE_1997_03)) as p:
                reach(p)
                name = os.path.basename(prog)
                dirs = [d for d in os.listdir(tmpdir) if d.startswith(name + "-")]
                assert len(dirs) == 1, dirs
                pid = int(dirs[0].split("-")[-2])
                p.tmux("kill-server")  # the terminal goes away
                end = time.monotonic() + 60
                while not os.path.exists(status):
                    assert time.monotonic() < end, "%s still runs on a terminal that has gone" % name
                    time.sleep(0.05)
            assert open(status).read().strip() == "129", (name, open(status).read())
            assert tmuxdrive._process_gone(pid), name
            assert sorted(os.listdir(tmpdir)) == ["status"], (name, os.listdir(tmpdir))
        finally:
            if pid is not None and not tmuxdrive._process_gone(pid):
                os.kill(pid, signal.SIGKILL)


def to_single_walkthrough(p):
    """From EWIRLO's table of contents of 1997-03 into the long walkthrough,
    3310-001. The table of contents drops typed-ahead keys: one at a time."""
    p.wait_for("Der Inhalt")
    for _ in range(9):
        shown = p.text_at(38, 2, 4)
        p.keys("Down")
        p.wait_until(lambda: p.text_at(38, 2, 4) != shown, 5, "the next main category")
    assert p.text_at(38, 2, 4) == "3300", p.dump()
    # The cursor bar is a colour, or ► on a monochrome screen.
    look = lambda: [(c.ch, c.fg, c.bg, c.bold, c.reverse) for c in p.cells()[2][36:50]]
    shown = look()
    p.keys("PgDn")  # to the second subcategory, 3310
    p.wait_until(lambda: look() != shown, 5, "the cursor on 3310")
    p.keys("Enter")
    p.wait_for("1997-03-3310")
    p.keys("Enter")


def test_file_size_limit_while_reading(args):
    # A real SIGXFSZ: the line file of a long post outgrows a limit of one
    # block.
    with Pane(["sh", "-c", "ulimit -f 1; exec %s" % args.single], files=tmuxdrive.sample_files(args.source, ISSUE_1997_03)) as p:
        to_single_choice(p)
        p.keys("Enter")
        to_single_walkthrough(p)
        status = p.wait_exit()
        assert status == 128 + signal.SIGXFSZ, (status, p.dump())
        problem = p.terminal_restored()
        assert problem is None, problem


def test_typed_ahead_keys_beyond_the_buffer_are_dropped(args):
    # 1000 ↓ at the end of a list are refused one by one, each with its
    # quarter-second pause; only the 15 the keyboard buffer holds wait, so a
    # key typed afterwards is taken within seconds, not minutes. Waiting up to
    # a minute for it: a loaded machine does not break that, and 1000 pauses
    # would take over four.
    with Pane([args.single], files=tmuxdrive.sample_files(args.source, ISSUE_1997_03)) as p:
        to_single_choice(p)
        p.keys("Enter")
        p.wait_for("Der Inhalt")
        p.keys("Enter")
        p.wait_until(lambda: p.text()[3].startswith("►"), 5, "the post list")
        p.keys("End")
        p.wait_until(lambda: not p.text()[3].startswith("►"), 5, "the cursor on the last row")
        cursor_row = lambda: next(y for y, row in enumerate(p.text()) if row.startswith("►"))
        last = cursor_row()
        start = time.monotonic()
        p.tmux("send-keys", "-t", "w", *(["Down"] * 1000))
        # An ↑ typed while the buffer is full is dropped too: type it again
        # until one gets in.
        deadline = time.monotonic() + 60
        while cursor_row() == last:
            assert time.monotonic() < deadline, "typed-ahead keys still wait:\n" + p.dump()
            p.keys("Up")
            try:
                p.wait_until(lambda: cursor_row() < last, 0.2, "the cursor up")
            except AssertionError:
                pass
        # The figure for the record; the bound is the wait above.
        print("1000 typed-ahead Down at the end of the list: over after %.1f s" % (time.monotonic() - start))


def test_memory_that_cannot_be_had(args):
    # 10 MB of address space hold the program but not its working area: the
    # run-time error report with DOS error 8, after the terminal is back.
    with Pane(["prlimit", "--as=10485760", args.multi, "1997-01"],
              files=tmuxdrive.sample_files(args.source, ["1997-01.DBF", "1997-01.DBT"])) as p:
        p.wait_for(VERSION_NOTES)
        p.keys("Enter")
        assert p.wait_exit() == 8, p.dump()
        p.wait_for("Runtime error 8")
        problem = p.terminal_restored()
        assert problem is None, problem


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
        p.wait_for(MULTI_TITLE)
        end_from_title(p)


def test_other_terminal_types(args):
    # tmux understands what these terminals' descriptions send; screen and the
    # Linux console have eight colours (bright is bold), the console has no
    # alternate screen (the program clears the screen at its end instead).
    for term in ("xterm-256color", "screen", "linux"):
        with Pane([args.multi], env={"TERM": term}) as p:
            p.wait_for(VERSION_NOTES)
            p.keys("Home")
            p.wait_for(MULTI_TITLE)
            # Cell for cell what tmux-256color shows (test_shell.py).
            p.expect_screen("multi_title", only=tmuxdrive.TITLE_FIXED)
            assert p.cells()[4][72].attr() == 0x00, (term, p.cells()[4][72])  # the box's shadow
            p.type("9")
            assert p.wait_exit() == 0, term
            problem = p.terminal_restored()
            assert problem is None, (term, problem)


def test_terminals_with_padding(args):
    # Their descriptions ask for pauses after some sequences ($<5>); none of
    # that may reach the screen, and the viewer's scrolling stays right.
    for term in ("vt100", "vt220"):
        with Pane([args.single], env={"TERM": term}, files=tmuxdrive.sample_files(args.source, ISSUE_1997_03)) as p:
            to_single_choice(p)
            assert not any("$<" in row for row in p.text()), (term, p.dump())
            p.keys("Enter")
            to_single_walkthrough(p)
            p.wait_for("Zeile   22 von 4096")
            rows = lambda: [r.rstrip() for r in p.text()]
            before = rows()
            for n in range(23, 27):
                p.keys("Down")
                p.wait_for("Zeile   %d von 4096" % n)
            # The text rows 3 to 24 moved up by four.
            assert rows()[2:20] == before[6:24], (term, p.dump())
            p.keys("Up", "Up", "Up", "Up")
            p.wait_for("Zeile   22 von 4096")
            assert rows() == before, (term, p.dump())
            assert not any("$<" in row for row in p.text()), (term, p.dump())
            p.keys("Escape")  # the viewer
            end_from_list(p, single=True)


def test_no_color_shows_monochrome(args):
    with Pane([args.multi], env={"NO_COLOR": "1"}) as p:
        p.wait_for(VERSION_NOTES)
        p.keys("Enter")
        p.wait_for(MULTI_TITLE)
        coloured = [c for row in p.cells() for c in row if c.fg is not None or c.bg is not None]
        assert not coloured, coloured[:5]
        end_from_title(p)


if __name__ == "__main__":
    tmuxdrive.run([
        test_without_a_terminal,
        test_unknown_terminal_type,
        test_too_small_then_large_enough,
        test_signals_restore_the_terminal,
        test_terminal_gone_with_hangup_ignored,
        test_file_size_limit_while_reading,
        test_typed_ahead_keys_beyond_the_buffer_are_dropped,
        test_memory_that_cannot_be_had,
        test_stop_and_continue,
        test_other_terminal_types,
        test_terminals_with_padding,
        test_no_color_shows_monochrome,
    ])
