"""The journeys through the program shell: start-up notices, the title menu,
the note screen, the end, and the run-time error report."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import TITLE_FIXED, Pane, end_from_title, expect_run  # noqa: E402


def snapshot(p):
    return [[(c.ch, c.attr()) for c in row] for row in p.cells()]


def test_multi_title_menu_and_end(args):
    with Pane([args.multi]) as p:
        p.wait_for("E-WIRLO  Version 2.0")
        p.expect_screen("multi_version_notes")

        p.keys("Enter")
        p.wait_for("E - W I R L O    Vers: 2.0")
        p.expect_screen("multi_title", only=TITLE_FIXED)
        # The shadows fall on the random pattern: their characters change
        # from run to run, their attribute does not.
        cells = p.cells()
        for x, y, w, h in ((73, 5, 2, 4), (11, 9, 64, 1), (55, 13, 2, 8), (29, 21, 28, 1)):
            attrs = {c.attr() for row in cells[y - 1:y - 1 + h] for c in row[x - 1:x - 1 + w]}
            assert attrs == {0x00}, (x, y, attrs)

        # Other keys do nothing; 2 opens the note, any key brings the title
        # screen back exactly as it was.
        title = snapshot(p)
        p.type("x")
        p.type("3")
        p.keys("Down")
        p.keys("F1")
        p.keys("Escape")
        p.type("2")
        p.wait_for("E-WIRLO nutzt durch  XMS-Anwendung")
        expect_run(p.cells(), 6, 5, "E-WIRLO nutzt durch", 0x1B)
        p.keys("Space")
        p.wait_gone("E-WIRLO nutzt durch")
        assert snapshot(p) == title
        end_from_title(p)


def test_single_notes_hint_and_end(args):
    with Pane([args.single]) as p:
        p.wait_for("Einige Anmerkungen zu den Neuerungen dieser Version 2.7:")
        p.expect_screen("single_start_notes_1")
        p.keys("Enter")
        p.wait_for("Eine leider erforderliche Vorbemerkung zur Ausgabe 1997-03:")
        p.expect_screen("single_start_notes_2")
        # An extended key passes a page too: both its bytes are read.
        p.keys("Home")
        p.wait_for("E W I R L O    Vers: 2.7")
        p.expect_screen("single_title", only=TITLE_FIXED)

        title = snapshot(p)
        p.type("2")
        p.wait_for("Dieses Lese-Programm")
        p.type("q")
        p.wait_gone("Dieses Lese-Programm")
        assert snapshot(p) == title

        p.type("9")
        p.wait_for("Sie können Ihre gewünschte Ausgabe beim")
        p.expect_screen("single_command_line_hint")
        p.keys("Enter")
        assert p.wait_exit() == 0
        problem = p.terminal_restored()
        assert problem is None, problem


def test_single_missing_issue_is_runtime_error_2(args):
    with Pane([args.single, "1999-99"]) as p:
        tmuxdrive.past_single_notes(p)
        assert p.wait_exit() == 2
        # The report stands on the terminal after the end, under the shell's
        # screen that the program gave back.
        p.wait_for("Runtime error 2")
        problem = p.terminal_restored()
        assert problem is None, problem


if __name__ == "__main__":
    tmuxdrive.run([
        test_multi_title_menu_and_end,
        test_single_notes_hint_and_end,
        test_single_missing_issue_is_runtime_error_2,
    ])
