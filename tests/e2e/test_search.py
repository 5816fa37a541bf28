"""Searching the sample issue 1997-01 as a person would: a pseudonym within a
category, the same over all categories with the light-blue list whose row 3
follows the cursor and R back to the category, a word whose post opens in the
viewer with its lines marked, and a word that no post holds. Both programs;
cells (character and attribute) are checked where the screens put them."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import Pane, expect_run, open_list, sample_files, to_multi_contents, to_single_contents  # noqa: E402

SAMPLES = ["1997-01.DBF", "1997-01.DBT"]


def multi_category_list(p):
    """e-wirlo 1997-01 from its start to the list of category 1000."""
    to_multi_contents(p)
    open_list(p)


def single_category_list(p):
    """ewirlo 1997-01 from its start to the list of category 1000."""
    to_single_contents(p)
    open_list(p)


def open_dialog(p, note=False):
    """S in the list; E-WIRLO's first dialog of the run shows its note first."""
    p.type("s")
    if note:
        p.wait_for("Eine kleine Anmerkung, deren Notwendigkeit sich aus der Kritik")
        p.keys("Enter")
    p.wait_for(" Suchkriterien ")
    p.wait_for("Sie können  klein/groß  schreiben")


# A field of the dialog: the fields before it, its hint and where its
# question of all categories shows "J / N" (None: not checked).
PSEUDONYM = (0, "Sie können  klein/groß  schreiben", (52, 15))
WORD = (2, "Stichwort-Suche in den einzelnen Texten", None)


def search_step(p, field, text, all_categories, then, note=False, on_open=None):
    """One search as a person types it: S (on_open sees the new dialog),
    Enter over the fields before `field` (its place in the dialog and its
    hint), `text` and Enter, J or N to the question of all categories, and
    on until `then` shows."""
    skipped, hint, yes_no = field
    open_dialog(p, note)
    if on_open:
        on_open(p.cells())
    p.keys(*(["Enter"] * skipped))
    p.wait_for(hint)
    p.type(text)
    p.keys("Enter")
    p.wait_for("Suche in allen Rubriken?")
    if yes_no:
        expect_run(p.cells(), *yes_no, "J / N", 0xBB)
    p.type("j" if all_categories else "n")
    p.wait_for(then)


def pseudonym_search_in_category(p, note):
    """MR finds the three posts of Mr. Soundblaster in category 1000."""
    def dialog(cells):
        expect_run(cells, 33, 8, " Suchkriterien ", 0x7F)
        expect_run(cells, 27, 12, " Thema    ................  ", 0x1E)
        expect_run(cells, 27, 19, " Antwort zu lfd. Nr.   ...  ", 0x1E)

    search_step(p, PSEUDONYM, "mr", False, "Sie haben also nicht  ESC  betätigt", note, dialog)
    p.keys("Escape")
    p.wait_for("Pseudo: MR")
    cells = p.cells()
    expect_run(cells, 2, 1, "1997-01-1000", 0x7B)
    expect_run(cells, 77, 1, "  3", 0x7B)
    expect_run(cells, 2, 3, "Pseudo: MR  ", 0x1A)
    expect_run(cells, 2, 4, "002", 0x1E)
    expect_run(cells, 55, 4, "Mr. Soundblaster", 0x1E)
    expect_run(cells, 2, 5, "009", 0x1E)
    expect_run(cells, 2, 6, "010", 0x1E)
    expect_run(cells, 1, 4, "►", 0x1F)
    assert p.text_at(2, 7, 3) == "   ", p.dump()


def word_in_category(p, word):
    """The word typed into the text search, N to the search in all
    categories: on to the J/N questions of the post types."""
    search_step(p, WORD, word, False, "Anmerkung zu  J/N-Fragen")


def word_search_that_finds_nothing(p, prefix):
    """A word no post holds: an empty list with only F1, S and R; a search
    without criteria brings the whole category back."""
    word_in_category(p, "Quarzuhrwerk")
    p.type("nnn")
    p.wait_for("Hier geben Sie die eben erwähnte Nummer der Frage ein.")
    p.keys("Enter")
    p.wait_for("Quarzuhrwerk")
    p.wait_gone(" Suchkriterien ")
    p.expect_screen(prefix + "_search_nothing_found")
    open_dialog(p)
    p.keys("Escape")
    p.wait_for("--- alle ---")
    p.wait_text_at(77, 1, " 14")
    expect_run(p.cells(), 2, 4, "001", 0x1E)


def test_multi_search_journeys(args):
    with Pane([args.multi, "1997-01"], files=sample_files(args.source, SAMPLES)) as p:
        multi_category_list(p)
        pseudonym_search_in_category(p, note=True)

        # The same over all categories: the light-blue list of every
        # category's posts by Mr. Soundblaster, and no note any more.
        search_step(p, PSEUDONYM, "mr", True, "Sie haben also nicht  ESC  betätigt")
        expect_run(p.cells(), 27, 19, " Suche über  alle  Rubriken ", 0x1F)
        p.keys("Escape")
        p.wait_for("*** Such-Ergebnis aus  a l l e n  Rubriken ***")
        p.expect_screen("multi_search_all_categories")

        # A second search from there never asks again; ESC in the pseudonym
        # lists every post of the issue, with row 3 naming the category of
        # the post under the cursor.
        open_dialog(p)
        expect_run(p.cells(), 27, 19, " Suche über  alle  Rubriken ", 0x1F)
        p.keys("Escape")
        p.wait_for("--- alle ---")
        p.wait_text_at(77, 1, "265")
        cells = p.cells()
        expect_run(cells, 16, 3, "News", 0x4E)
        expect_run(cells, 45, 3, "Der neueste Traatsch", 0x5E)
        expect_run(cells, 76, 25, "   1", 0x3B)
        p.keys(*(["Down"] * 14))
        p.wait_text_at(76, 25, "  15")
        expect_run(p.cells(), 2, 18, "1010-001", 0x3B)
        assert p.text_at(45, 3, 20) != "Der neueste Traatsch", p.dump()
        expect_run(p.cells(), 1, 18, "►", 0x3F)

        # R: back to the table of contents, whose category list is the
        # plain dark-blue one again.
        p.type("r")
        p.wait_for("Der Inhalt")
        p.keys("Enter")
        p.wait_for("1997-01-1000")
        cells = p.cells()
        expect_run(cells, 2, 3, "--- alle ---", 0x1A)
        expect_run(cells, 2, 4, "001", 0x1E)
        expect_run(cells, 1, 4, "►", 0x1F)

        # A word: the one post of the category that holds it, read in the
        # viewer with the line of the word marked.
        word_in_category(p, "BIOS")
        p.keys("Escape", "Escape", "Escape")
        p.wait_for("Hier geben Sie die eben erwähnte Nummer der Frage ein.")
        p.keys("Enter")
        p.wait_gone(" Suchkriterien ")
        p.wait_text_at(77, 1, "  1")
        expect_run(p.cells(), 2, 3, "BIOS", 0x1A)
        expect_run(p.cells(), 2, 4, "002", 0x1E)
        p.keys("Enter")
        p.wait_for("mit dem alten BIOS leider nicht ansprechen.")
        p.expect_screen("multi_search_word_viewer")
        rows = p.text()
        marked = [y for y, row in enumerate(rows[1:23], 2) if row.startswith("█")]
        holding = [y for y, row in enumerate(rows[1:23], 2) if "BIOS" in row]
        assert marked == holding and len(marked) == 1, p.dump()
        p.keys("Escape")
        p.wait_for("1997-01-1000")

        word_search_that_finds_nothing(p, "multi")
        p.type("r")
        p.wait_for("Der Inhalt")


def test_single_search_journeys(args):
    with Pane([args.single, "1997-01"], files=sample_files(args.source, SAMPLES)) as p:
        single_category_list(p)
        pseudonym_search_in_category(p, note=False)
        # EWIRLO's hint for the question number names what it ignores.
        open_dialog(p)
        p.keys("Enter", "Enter", "Enter")
        p.wait_for("Wollen Sie eine Fragenummer suchen ( Antwort zu lfd. Nr. ), so")
        p.type("nnj")
        p.wait_for("Infos und Fragen werden unabhängig von  J/N  ignoriert.")
        p.type("3")
        p.keys("Enter")
        p.wait_for("-- Frage Nummer: 003 --")
        cells = p.cells()
        expect_run(cells, 77, 1, "  2", 0x7B)
        expect_run(cells, 2, 4, "004", 0x1E)
        expect_run(cells, 2, 5, "007", 0x1E)
        word_search_that_finds_nothing(p, "single")


if __name__ == "__main__":
    tmuxdrive.run([test_multi_search_journeys, test_single_search_journeys])
