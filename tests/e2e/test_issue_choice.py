"""The issue choice of both programs on the sample archive, as cells: the
grid, the marker, chosen names in white, the maximum text, the refusal of one
issue too many, the analysis and its memory report, and an issue whose memo
file is missing."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import (Pane, end_from_contents, expect_run, sample_files, to_multi_choice,  # noqa: E402
                       to_multi_title, to_single_choice)

SAMPLES = ["1997-01.DBF", "1997-01.DBT", "1997-02.DBF", "1997-02.DBT", "1997-03.DBF", "1997-03.DBT"]
MARKER = " <──┘ "
# The choice stands over the title screen: its box, the window of the choice
# and the bottom line; the random pattern around them is left out.
OVER_TITLE = [tmuxdrive.TITLE_BOX, (10, 11, 62, 12), tmuxdrive.BOTTOM_LINE]


def grid_cell(i):
    """Column and row of the marker of candidate i (1-based)."""
    return 23 + 20 * ((i - 1) // 8), 13 + (i - 1) % 8


def wait_marker(p, i):
    x, y = grid_cell(i)
    p.wait_until(lambda: p.text_at(x, y, len(MARKER)) == MARKER, 5, "the marker at candidate %d" % i)


def test_multi_choose_three_and_analyse(args):
    with Pane([args.multi], files=sample_files(args.source, SAMPLES)) as p:
        to_multi_choice(p)
        p.expect_screen("multi_issue_choice", only=OVER_TITLE)

        # Down and Up move the marker; Enter chooses and moves on.
        p.keys("Down")
        wait_marker(p, 2)
        p.keys("Up")
        wait_marker(p, 1)
        p.keys("Enter", "Enter")
        wait_marker(p, 3)
        p.expect_screen("multi_issue_choice_two_chosen", only=OVER_TITLE)
        p.keys("Enter")
        wait_marker(p, 1)
        expect_run(p.cells(), 12, 12, " 3", 0x7F)

        # ESC: the analysis of the three issues, then the memory report.
        p.keys("Escape")
        p.wait_for("Falls es interesiert;")
        p.expect_screen("multi_memory_report", ignore=[(30, 6, 48, 2)])  # the host's memory
        p.keys("Enter")
        p.wait_for("Anzahl Beiträge")
        end_from_contents(p)


def test_multi_refuses_one_issue_too_many(args):
    # Seventeen issues for at most sixteen: the copies of 1997-01 as 1998-01
    # to 1998-14 come behind the three samples in the grid.
    first = sample_files(args.source, ["1997-01.DBF", "1997-01.DBT"])
    copies = [(f, "1998-%02d.%s" % (n, f[-3:])) for n in range(1, 15) for f in first]
    with Pane([args.multi], files=sample_files(args.source, SAMPLES) + copies) as p:
        to_multi_choice(p)
        p.expect_screen("multi_issue_choice_seventeen", only=OVER_TITLE)
        for _ in range(16):
            p.keys("Enter")
        wait_marker(p, 17)
        expect_run(p.cells(), 12, 12, "16", 0x7F)
        assert p.display("#{window_bell_flag}") == "0"

        p.keys("Enter")  # the seventeenth: refused with the beep, the marker moves on
        wait_marker(p, 1)
        p.wait_until(lambda: p.display("#{window_bell_flag}") == "1", 5, "the bell")
        p.expect_screen("multi_issue_choice_sixteen_chosen", only=OVER_TITLE)

        p.keys("Escape")
        p.wait_for("Falls es interesiert;", timeout=20)
        p.keys("Enter")
        p.wait_for("Anzahl Beiträge")


def test_single_choose_one(args):
    with Pane([args.single], files=sample_files(args.source, SAMPLES)) as p:
        to_single_choice(p)
        p.expect_screen("single_issue_choice", only=OVER_TITLE)

        # The user must choose: ESC changes nothing.
        p.keys("Escape", "Up")
        wait_marker(p, 3)
        assert p.contains(" Vorhandene Ausgaben ")
        p.keys("Up", "Enter")
        p.wait_for("Anzahl Beiträge")


def test_missing_memo_file_leaves_the_issue_out(args):
    with Pane([args.multi], files=sample_files(args.source, ["1997-01.DBF", "1997-01.DBT", "1997-02.DBF"])) as p:
        to_multi_title(p)
        p.type("1")
        p.wait_for("fehlt die")
        p.expect_screen("missing_memo_file", only=OVER_TITLE)
        p.keys("Enter")
        p.wait_for("Sie können maximal")
        p.expect_screen("multi_issue_choice_one", only=OVER_TITLE)


if __name__ == "__main__":
    tmuxdrive.run([
        test_multi_choose_three_and_analyse,
        test_multi_refuses_one_issue_too_many,
        test_single_choose_one,
        test_missing_memo_file_leaves_the_issue_out,
    ])
