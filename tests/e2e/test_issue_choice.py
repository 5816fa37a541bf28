"""The issue choice of both programs on the sample archive, as cells: the
grid, the marker, chosen names in white, the maximum text, the refusal of one
issue too many, the analysis and its memory report, and an issue whose memo
file is missing."""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import Pane, expect_run, to_multi_title, to_single_title  # noqa: E402

SAMPLES = ["1997-01.DBF", "1997-01.DBT", "1997-02.DBF", "1997-02.DBT", "1997-03.DBF", "1997-03.DBT"]
MARKER = " <──┘ "


def grid_cell(i):
    """Column and row of the marker of candidate i (1-based)."""
    return 23 + 20 * ((i - 1) // 8), 13 + (i - 1) % 8


def wait_marker(p, i):
    x, y = grid_cell(i)
    p.wait_until(lambda: p.text_at(x, y, len(MARKER)) == MARKER, 5, "the marker at candidate %d" % i)


def to_multi_choice(p):
    to_multi_title(p)
    p.type("1")
    p.wait_for("Sie können maximal")


def test_multi_choose_three_and_analyse(args):
    data = tmuxdrive.scratch_copy(args.source, SAMPLES)
    with Pane([args.multi], data) as p:
        to_multi_choice(p)
        cells = p.cells()
        expect_run(cells, 15, 11, " Sie können maximal  3 Ausgaben aus/ab-wählen  (16) ", 0x7F)
        expect_run(cells, 12, 21, "  Aus/Ab-Wahl mit Cursor-Tasten + Enter;    Fertig = ESC  ", 0x1F)
        expect_run(cells, 12, 12, " 0", 0x7F)
        for i, name in enumerate(["1997-01", "1997-02", "1997-03"], 1):
            expect_run(cells, 15, 12 + i, name, 0x70)
        expect_run(cells, 23, 13, MARKER, 0x7F)

        # Down and Up move the marker; Enter chooses and moves on.
        p.keys("Down")
        wait_marker(p, 2)
        p.keys("Up")
        wait_marker(p, 1)
        p.keys("Enter", "Enter")
        wait_marker(p, 3)
        cells = p.cells()
        expect_run(cells, 12, 12, " 2", 0x7F)
        expect_run(cells, 14, 13, " 1997-01 ", 0x7F)
        expect_run(cells, 14, 14, " 1997-02 ", 0x7F)
        expect_run(cells, 15, 15, "1997-03", 0x70)
        p.keys("Enter")
        wait_marker(p, 1)
        expect_run(p.cells(), 12, 12, " 3", 0x7F)

        # ESC: the analysis of the three issues, then the memory report.
        p.keys("Escape")
        p.wait_for("Falls es interesiert;")
        cells = p.cells()
        expect_run(cells, 5, 2, "Falls es interesiert;", 0x1A)
        assert p.text_at(36, 25, 9) == " ▼  ▼  ▼ ", p.dump()
        p.keys("Enter")
        p.wait_for("Anzahl Beiträge")
        p.keys("Escape")
        p.wait_for("S T A R T")
        p.type("9")
        assert p.wait_exit() == 0
    shutil.rmtree(data, ignore_errors=True)


def test_multi_refuses_one_issue_too_many(args):
    # Seventeen issues for at most sixteen: the copies of 1997-01 as 1998-01
    # to 1998-14 come behind the three samples in the grid.
    data = tmuxdrive.scratch_copy(args.source, SAMPLES)
    for n in range(1, 15):
        for ext in ("DBF", "DBT"):
            shutil.copy(os.path.join(data, "1997-01." + ext), os.path.join(data, "1998-%02d.%s" % (n, ext)))
    with Pane([args.multi], data) as p:
        to_multi_choice(p)
        cells = p.cells()
        expect_run(cells, 15, 11, " Sie können maximal 16 Ausgaben aus/ab-wählen  (16) ", 0x7F)
        expect_run(cells, 55, 13, "1998-14", 0x70)
        for _ in range(16):
            p.keys("Enter")
        wait_marker(p, 17)
        expect_run(p.cells(), 12, 12, "16", 0x7F)
        assert p.display("#{window_bell_flag}") == "0"

        p.keys("Enter")  # the seventeenth: refused with the beep, the marker moves on
        wait_marker(p, 1)
        p.wait_until(lambda: p.display("#{window_bell_flag}") == "1", 5, "the bell")
        cells = p.cells()
        expect_run(cells, 12, 12, "16", 0x7F)
        expect_run(cells, 55, 13, "1998-14", 0x70)
        expect_run(cells, 34, 20, " 1998-13 ", 0x7F)

        p.keys("Escape")
        p.wait_for("Falls es interesiert;", timeout=20)
        p.keys("Enter")
        p.wait_for("Anzahl Beiträge")
    shutil.rmtree(data, ignore_errors=True)


def test_single_choose_one(args):
    data = tmuxdrive.scratch_copy(args.source, SAMPLES)
    with Pane([args.single], data) as p:
        to_single_title(p)
        p.type("1")
        p.wait_for(" Vorhandene Ausgaben ")
        cells = p.cells()
        expect_run(cells, 31, 11, " Vorhandene Ausgaben ", 0x7F)
        expect_run(cells, 24, 22, " Auswahl mit Cursor-Tasten + Enter ", 0x7F)
        for i, name in enumerate(["1997-01", "1997-02", "1997-03"], 1):
            expect_run(cells, 15, 12 + i, name, 0x7F)
        expect_run(cells, 23, 13, MARKER, 0x70)

        # The user must choose: ESC changes nothing.
        p.keys("Escape", "Up")
        wait_marker(p, 3)
        assert p.contains(" Vorhandene Ausgaben ")
        p.keys("Up", "Enter")
        p.wait_for("Anzahl Beiträge")
    shutil.rmtree(data, ignore_errors=True)


def test_missing_memo_file_leaves_the_issue_out(args):
    data = tmuxdrive.scratch_copy(args.source, ["1997-01.DBF", "1997-01.DBT", "1997-02.DBF"])
    with Pane([args.multi], data) as p:
        to_multi_title(p)
        p.type("1")
        p.wait_for("fehlt die")
        cells = p.cells()
        expect_run(cells, 17, 16, "  Zur  1997-02.DBF  fehlt die  1997-02.DBT !", 0x0E)
        p.keys("Enter")
        p.wait_for("Sie können maximal")
        cells = p.cells()
        expect_run(cells, 15, 11, " Sie können maximal  1  Ausgabe aus/ab-wählen  (16) ", 0x7F)
        expect_run(cells, 15, 13, "1997-01", 0x70)
        expect_run(cells, 15, 14, "       ", 0x7F)
    shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    tmuxdrive.run([
        test_multi_choose_three_and_analyse,
        test_multi_refuses_one_issue_too_many,
        test_single_choose_one,
        test_missing_memo_file_leaves_the_issue_out,
    ])
