"""The list and the viewer on a real terminal: what scrolling a long text
costs (the viewer moves its rows in video memory, and the terminal is made to
scroll them instead of being sent them again), and the bell of refused keys."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import Pane, sample_files  # noqa: E402

# less sends about 120 bytes for one line down in a text on this terminal.
BYTES_PER_LINE = 180


def open_course_list(p):
    """From the start of e-wirlo 1997-01 to the list of category 3150."""
    p.wait_for("E-WIRLO  Version 2.0")
    p.keys("Enter")
    p.wait_for("Falls es interesiert")
    p.keys("Enter")
    p.wait_for("Der Inhalt")
    for _ in range(7):
        p.keys("Down")  # to the main category "Programmierer"
    p.wait_for("3150  C/C++")
    for _ in range(5):
        p.keys("C-Down")  # to the category 3150
    p.keys("Enter")
    p.wait_for("1997-01-3150")


def open_course_text(p):
    """On to the long course in C, the first post of 3150."""
    open_course_list(p)
    p.keys("Enter")
    p.wait_for("C für Umsteiger - Teil 1: Vom Quelltext zum Programm")


def settled_size(path):
    """The size of a file that is still being written, once it stops growing."""
    last, stable_since = -1, time.monotonic()
    while True:
        size = os.path.getsize(path) if os.path.exists(path) else 0
        if size != last:
            last, stable_since = size, time.monotonic()
        elif time.monotonic() - stable_since > 0.2:
            return size
        time.sleep(0.02)


def test_one_line_down_costs_about_one_line(args):
    with Pane([args.multi, "1997-01"], files=sample_files(args.source, ["1997-01.DBF", "1997-01.DBT"])) as p:
        open_course_text(p)
        p.wait_for("Zeile   22 von")
        out = os.path.join(p.dir, "pane-output")
        p.tmux("pipe-pane", "-o", "-t", "w", "cat > %s" % out)
        start = settled_size(out)
        lines = 10
        for i in range(lines):
            p.keys("Down")
        p.wait_for("Zeile   %d von" % (22 + lines))
        cost = settled_size(out) - start
        assert cost <= lines * BYTES_PER_LINE, "%d lines down cost %d bytes" % (lines, cost)
        # And back up: the same.
        start = settled_size(out)
        for i in range(lines):
            p.keys("Up")
        p.wait_for("Zeile   22 von")
        cost = settled_size(out) - start
        assert cost <= lines * BYTES_PER_LINE, "%d lines up cost %d bytes" % (lines, cost)
        assert p.text()[2].startswith(" C für Umsteiger - Teil 1"), p.dump()


def test_refused_keys_ring_the_bell(args):
    with Pane([args.multi, "1997-01"], files=sample_files(args.source, ["1997-01.DBF", "1997-01.DBT"])) as p:
        open_course_list(p)
        out = os.path.join(p.dir, "pane-output")
        p.tmux("pipe-pane", "-o", "-t", "w", "cat > %s" % out)
        settled_size(out)
        # PgUp on the first page is refused: each refusal rings once, and
        # keeps its quarter-second pause.
        start = time.monotonic()
        for _ in range(3):
            p.keys("PPage")
        bells = lambda: open(out, "rb").read().count(b"\a")
        p.wait_until(lambda: bells() >= 3, 10, "three bells")
        took = time.monotonic() - start
        # Three bells, the last two each after the pause of the one before.
        assert took >= 0.45, took
        p.keys("Down")
        p.wait_until(lambda: "►002" in p.text()[4], 5, "the cursor on the second post")
        assert bells() == 3, bells()

if __name__ == "__main__":
    tmuxdrive.run([test_one_line_down_costs_about_one_line, test_refused_keys_ring_the_bell])
