"""Reading the forum as a person would, on the sample archive: the table of
contents with its issue window, switching issues, a category's post list with
its paging and scrolling, and the text viewer with its status line and the
invert toggle; then the same path in the single-issue reader, up to the notice
behind line 250 of a long text. Cells (character and attribute) are checked
where the screens put them."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import (Pane, end_from_list, expect_run, sample_files, to_single_choice,  # noqa: E402
                       to_three_contents)

SAMPLES = ["1997-01.DBF", "1997-01.DBT", "1997-02.DBF", "1997-02.DBT", "1997-03.DBF", "1997-03.DBT"]


def list_number(p, y):
    """The post number the list shows on row y."""
    return p.text_at(2, y, 3)


def test_multi_contents_list_and_viewer(args):
    with Pane([args.multi], files=sample_files(args.source, SAMPLES)) as p:
        to_three_contents(p)
        p.expect_screen("multi_contents")

        # Up on "News" wraps to "Diskussionen" on row 23, Down comes back.
        p.keys("Up")
        p.wait_attr(8, 23, 0x7F)
        expect_run(p.cells(), 8, 11, "News", 0x4E)
        p.wait_text_at(39, 2, "9000")
        p.keys("Down")
        p.wait_attr(8, 11, 0x7F)
        p.wait_text_at(39, 2, "1000")

        # PgDn and PgUp move in the category column; PgUp on the first wraps.
        p.keys("PgDn")
        p.wait_attr(45, 3, 0x7F)
        expect_run(p.cells(), 44, 2, " Der neueste Traatsch ", 0x5E)
        p.keys("PgUp", "PgUp")
        p.wait_attr(45, 6, 0x7F)  # 1040, the last of "News"
        p.keys("PgDn")
        p.wait_attr(45, 2, 0x7F)

        # Right and Left switch the issue; the count column follows.
        p.keys("Right")
        p.wait_text_at(10, 2, " 1997-02  Der Inhalt ")
        p.expect_screen("multi_contents_second_issue")
        p.keys("Left")
        p.wait_text_at(77, 2, " 14")
        p.keys("Left")  # from the first issue to the last
        p.wait_text_at(10, 2, " 1997-03  Der Inhalt ")

        # 1997-03, "Spieletips & -Lösungen", category 3300 with 50 posts.
        for _ in range(9):
            p.keys("Down")
        p.wait_text_at(39, 2, "3300")
        p.wait_text_at(77, 2, " 50")
        p.keys("Enter")
        p.wait_for("1997-03-3300")
        # The last loaded issue offers "<" only.
        p.expect_screen("multi_post_list_last_issue")

        # Down to row 23, one more scrolls the page by one row.
        for _ in range(19):
            p.keys("Down")
        p.wait_until(lambda: p.text()[22].startswith("►020"), 5, "the cursor on row 23")
        p.keys("Down")
        p.wait_until(lambda: p.text()[22].startswith("►021"), 5, "the page to scroll")
        assert list_number(p, 4) == "002" and p.text()[21].startswith(" 020"), p.dump()

        # PgDn: the old last row becomes the new first; PgUp goes back a page.
        p.keys("PgDn")
        p.wait_until(lambda: p.text()[3].startswith("►021"), 5, "the next page")
        assert list_number(p, 23) == "040", p.dump()
        p.keys("PgUp")
        p.wait_until(lambda: p.text()[3].startswith("►002"), 5, "the page before")
        assert list_number(p, 23) == "021", p.dump()

        # Ctrl+End: a page with only the last post; Ctrl+Home: the first page.
        p.keys("C-End")
        p.wait_until(lambda: p.text()[3].startswith("►050"), 5, "the last post alone")
        assert p.text()[4].strip() == "", p.dump()
        p.keys("C-Home")
        p.wait_until(lambda: p.text()[3].startswith("►001"), 5, "the first page")
        # End and Home move the cursor within the page.
        p.keys("End")
        p.wait_until(lambda: p.text()[22].startswith("►020"), 5, "End")
        p.keys("Home")
        p.wait_until(lambda: p.text()[3].startswith("►001"), 5, "Home")

        # Read post 004: after ESC it stands on row 4 with the cursor on it.
        p.keys("Down", "Down", "Down")
        p.wait_until(lambda: p.text()[6].startswith("►004"), 5, "the cursor on 004")
        p.keys("Enter")
        p.wait_until(lambda: p.text_at(70, 25, 9) == " I nvert ", 5, "the viewer")
        p.expect_screen("multi_viewer")
        p.keys("Escape")
        p.wait_until(lambda: p.text()[3].startswith("►004"), 5, "post 004 on row 4")
        assert list_number(p, 5) == "005", p.dump()

        # To the long walkthrough, 3310-001 with over 4001 lines.
        p.keys("Escape")
        p.wait_for("Der Inhalt")
        p.keys("PgDn")
        p.wait_attr(45, 3, 0x7F)
        p.keys("Enter")
        p.wait_for("1997-03-3310")
        p.keys("Enter")
        p.wait_for("Zeile   22 von 4096 (max. 4001)")
        p.expect_screen("multi_viewer_long_text")
        p.keys("Down")
        p.wait_for("Zeile   23 von 4096")
        assert p.text_at(36, 25, 10) == "Cursor ↓ ↑", p.dump()
        p.keys("Up")
        p.wait_for("Zeile   22 von 4096")

        # I inverts the text rows, and the next post opened keeps it.
        p.keys("i")
        p.wait_attr(3, 3, 0x30)
        expect_run(p.cells(), 70, 25, " I ", 0x7F)
        p.keys("Escape")
        p.wait_for("1997-03-3310")
        p.keys("Down", "Enter")
        p.wait_until(lambda: p.text_at(70, 25, 9) == " I nvert ", 5, "the next post")
        p.wait_attr(3, 3, 0x30)
        p.keys("PgUp")  # PgUp toggles like I
        p.wait_attr(3, 3, 0x3F)
        p.keys("Right")  # closes like ESC
        p.wait_for("1997-03-3310")
        end_from_list(p)


def test_single_reading_and_long_text_notice(args):
    with Pane([args.single], files=sample_files(args.source, SAMPLES)) as p:
        to_single_choice(p)
        p.keys("Down", "Down", "Enter")
        p.wait_for("Der Inhalt")
        p.expect_screen("single_contents")  # without the window of issues
        # The table of contents drops typed-ahead keys: one key at a time.
        for row in range(9, 18):
            p.keys("Down")
            p.wait_attr(9, row, 0x7F)
        p.wait_text_at(38, 2, "3300")
        p.keys("PgDn")
        p.wait_attr(44, 3, 0x7F)
        p.keys("Enter")
        p.wait_for("1997-03-3310")
        assert "<" not in p.text_at(23, 25, 10), p.dump()
        p.keys("Enter")
        p.wait_for("Zeile   22 von 4096 (max. 250)")
        assert not p.contains("nvert"), p.dump()
        # The ↓ that brings line 250 into view shows the notice, and so does
        # every further ↓ there.
        p.keys(*(["Down"] * 227))
        p.wait_for("Zeile  249 von 4096 (max. 250)")
        assert not p.contains("Ein trauriger Fall!"), p.dump()
        p.keys("Down")
        p.wait_for(" Ein trauriger Fall! ")
        p.expect_screen("single_long_text_notice")
        p.keys("Enter")
        p.wait_gone(" Ein trauriger Fall! ")
        p.wait_for("Zeile  250 von 4096 (max. 250)")
        p.keys("Down")
        p.wait_for(" Ein trauriger Fall! ")
        p.keys("Enter")
        p.wait_gone(" Ein trauriger Fall! ")
        p.keys("Escape")
        p.wait_for("1997-03-3310")
        end_from_list(p, single=True)


if __name__ == "__main__":
    tmuxdrive.run([test_multi_contents_list_and_viewer, test_single_reading_and_long_text_notice])
