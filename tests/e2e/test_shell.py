"""The journeys through the program shell: start-up notices, the title menu,
the note screen, the end, and the run-time error report."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import Pane, expect_run  # noqa: E402


def snapshot(p):
    return [[(c.ch, c.attr()) for c in row] for row in p.cells()]


def test_multi_title_menu_and_end(args):
    with Pane([args.multi]) as p:
        p.wait_for("E-WIRLO  Version 2.0")
        p.expect_screen("multi_version_notes")

        p.keys("Enter")
        p.wait_for("E - W I R L O    Vers: 2.0")
        cells = p.cells()
        expect_run(cells, 26, 4, "  E - W I R L O    Vers: 2.0  ", 0x1E)
        expect_run(cells, 10, 4, "┌", 0x1E)
        expect_run(cells, 71, 8, "┘", 0x1E)
        expect_run(cells, 19, 5, "  Ein Programm zum Lesen mehrerer Ausgaben  ", 0x7F)
        expect_run(cells, 28, 12, "╔", 0x7B)
        expect_run(cells, 53, 20, "╝", 0x7B)
        expect_run(cells, 34, 14, "1    S T A R T", 0x7F)
        expect_run(cells, 34, 16, "2    Anmerkung", 0x7F)
        expect_run(cells, 34, 18, "9     E N D E", 0x7F)
        expect_run(cells, 73, 5, "  ", 0x00)  # the title box's shadow
        expect_run(cells, 29, 21, " " * 28, 0x00)  # the menu box's shadow
        assert cells[24][10].attr() == 0x1B, cells[24][10]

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

        p.type("9")
        assert p.wait_exit() == 0
        problem = p.terminal_restored()
        assert problem is None, problem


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
        cells = p.cells()
        expect_run(cells, 27, 4, "  E W I R L O    Vers: 2.7  ", 0x1E)
        expect_run(cells, 19, 6, "  <Jahr-Nr> .DBF und .DBT  ohne  WIRLO.EXE  ", 0x7F)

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
        p.wait_for("Einige Anmerkungen")
        p.keys("Enter")
        p.wait_for("Eine leider erforderliche Vorbemerkung")
        p.keys("Enter")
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
