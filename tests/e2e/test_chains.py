"""Question/answer chains, the contributor card and the help windows on the
sample archive with its three issues loaded: a back walk through two issues,
a forward walk with one answer in each later issue and the closing message,
an editorial chain within one issue, a walk that stops at an issue not loaded,
the card of a post and of the issue's last post, both help pages and the
help of the all-categories mode; then EWIRLO's card and help."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import (Pane, end_from_list, expect_run, open_list, read_records, sample_files,  # noqa: E402
                       to_single_contents, to_three_contents)

SAMPLES = ["1997-01.DBF", "1997-01.DBT", "1997-02.DBF", "1997-02.DBT", "1997-03.DBF", "1997-03.DBT"]


def open_list_at(p, head, number):
    """The list of the highlighted category (1000 unless moved), the cursor on post number."""
    open_list(p, head)
    for _ in range(number - 1):
        p.keys("Down")
    p.wait_until(lambda: any(r.startswith("►%03d" % number) for r in p.text()), 5, "the cursor on %03d" % number)


def through_viewer(p, box_line, text, golden=None):
    """A post of a walk: the chain info box naming it, then its text in the viewer."""
    p.wait_for(box_line)
    expect_run(p.cells(), 28, 19, box_line, 0x1F)
    if golden:
        p.expect_screen(golden)
    p.keys("Enter")
    p.wait_gone(box_line)
    p.wait_for(text)
    expect_run(p.cells(), 47, 25, " D ", 0x7F)  # printing and export offered during a walk
    expect_run(p.cells(), 59, 25, " E ", 0x7F)
    p.keys("Escape")


def error_box(p, message):
    p.wait_for(message)
    expect_run(p.cells(), 17, 16, message, 0x0E)
    p.keys("Enter")
    p.wait_gone(message)


def back_at(p, issue_row1, number):
    p.wait_for(issue_row1)
    p.wait_text_at(1, 4, "►%03d" % number)
    assert p.text_at(2, 1, len(issue_row1)) == issue_row1, p.dump()


def open_card(p, pseudonym):
    """? on the list: the card with the pseudonym (24 bytes, blanks kept) in its top border."""
    p.type("?")
    p.wait_text_at(27, 7, " %s " % pseudonym)
    expect_run(p.cells(), 27, 7, " %s " % pseudonym, 0x5F)
    assert p.text_at(18, 7, 1) == "§", p.dump()


def close_card(p):
    p.keys("Enter")
    p.wait_until(lambda: p.text_at(18, 7, 1) != "§", 5, "the card to close")
    expect_run(p.cells(), 2, 25, " F1=Hilfe ", 0x5B)


def last_record_pseudonym(path):
    """The pseudonym of the last record of a .DBF, blanks and all."""
    return read_records(path)[-1]["PSEUDO"].decode("cp437")


def test_multi_chains_card_and_help(args):
    with Pane([args.multi], files=sample_files(args.source, SAMPLES)) as p:
        to_three_contents(p, " 1997-01  Der Inhalt ")
        p.keys("Left")  # from the first issue to the last
        p.wait_for(" 1997-03  Der Inhalt ")

        # <: from 1997-03-1000-015 back through 1997-02 to the question in 1997-01.
        open_list_at(p, "1997-03-1000", 15)
        p.type("<")
        through_viewer(p, "Antwort  1997-02-1000-012", "Druckerkabel", "multi_chain_box")
        through_viewer(p, "Frage    1997-01-1000-008", "Nadeldrucker")
        back_at(p, "1997-03-1000", 15)

        # < on an answer to an issue of 89: 2089-07 is not loaded.
        for _ in range(3):
            p.keys("Down")
        p.wait_until(lambda: p.text()[6].startswith("►018"), 5, "the cursor on 018")
        p.type("<")
        error_box(p, "Die Bezugsausgabe 2089-07 ist nicht eingelesen!")
        assert p.text()[6].startswith("►018"), p.dump()  # the list as it was

        # ?: the card of 1997-03-1000-015, the pseudonym centred in the § border.
        p.keys("Up", "Up", "Up")
        p.wait_until(lambda: p.text()[3].startswith("►015"), 5, "the cursor on 015")
        open_card(p, "Netzkatze".ljust(24))
        p.expect_screen("multi_card")
        cells = p.cells()
        expect_run(cells, 20, 8, "Vorname", 0x5B)
        expect_run(cells, 31, 8, "Anja", 0x5E)
        expect_run(cells, 31, 13, "Bremen", 0x5E)
        close_card(p)

        # F1 with three issues: the key page, then the page on the chain walks.
        p.keys("F1")
        p.wait_for("H i l f e  -  F e n s t e r")
        expect_run(p.cells(), 8, 6, " < > ", 0x7F)
        p.keys("Enter")
        p.wait_for("Eine Hilfe zu der Bezugs-Beitrag- und Antwort-Beitrag-Suche:")
        p.expect_screen("multi_help_chains")
        p.keys("Enter")
        p.wait_gone("Eine Hilfe zu der Bezugs-Beitrag")
        back_at(p, "1997-03-1000", 15)
        expect_run(p.cells(), 2, 25, " F1=Hilfe ", 0x5B)

        # A search over all categories; F1 there explains that mode.
        p.type("s")
        p.wait_for("Eine kleine Anmerkung, deren Notwendigkeit sich aus der Kritik")
        p.keys("Enter")
        p.wait_for(" Suchkriterien ")
        p.type("mr")
        p.keys("Enter")
        p.wait_for("Suche in allen Rubriken?")
        p.type("j")
        p.wait_for("Sie haben also nicht  ESC  betätigt")
        p.keys("Escape")
        p.wait_for("*** Such-Ergebnis aus  a l l e n  Rubriken ***")
        p.keys("F1")
        p.wait_for("Mit der Suche von Pseudo/Thema/Wort in allen Rubriken haben Sie in")
        p.expect_screen("multi_help_all_categories")
        p.keys("Enter")
        p.wait_gone("Mit der Suche von Pseudo/Thema/Wort")
        expect_run(p.cells(), 2, 25, " F1=Hilfe ", 0x5B)
        assert p.contains("*** Such-Ergebnis aus  a l l e n  Rubriken ***"), p.dump()

        # An editorial chain within the last issue: > on 9000-004.
        p.keys("Escape")
        p.wait_for(" 1997-03  Der Inhalt ")
        p.keys("Up")  # "News" wraps to "Diskussionen", whose first category is 9000
        p.wait_text_at(39, 2, "9000")
        open_list_at(p, "1997-03-9000", 4)
        p.type(">")
        through_viewer(p, "Antwort  1997-03-9000-006", "Antwort")
        error_box(p, "   Kein (weiterer) Folge-Beitrag vorhanden!")
        back_at(p, "1997-03-9000", 4)

        # The card of the issue's last post, the last of 9060: from 9000 up
        # round to 9070 and on to 9060.
        p.keys("Escape")
        p.wait_for(" 1997-03  Der Inhalt ")
        p.keys("PgUp")
        p.wait_text_at(39, 9, "9070")
        p.keys("PgUp")
        p.wait_until(lambda: p.cells()[7][44].attr() == 0x7F, 5, "9060 highlighted")
        p.keys("Enter")
        p.wait_for("1997-03-9060")
        p.keys("C-End")
        p.wait_until(lambda: p.text()[3].startswith("►") and p.text()[4][1:4] == "   ", 5, "the last post alone")
        open_card(p, last_record_pseudonym(os.path.join(p.cwd, "1997-03.DBF")))
        close_card(p)
        p.keys("Escape")
        p.wait_for(" 1997-03  Der Inhalt ")
        p.keys("Down")  # from "Diskussionen" round to "News"
        p.wait_text_at(39, 2, "1000")

        # >: from the question 1997-01-1000-014, one answer in each later issue.
        p.keys("Right")  # from the last issue to the first
        p.wait_for(" 1997-01  Der Inhalt ")
        open_list_at(p, "1997-01-1000", 14)
        p.type(">")
        through_viewer(p, "Antwort  1997-02-1000-011", "nicht vor dem Sommer")
        through_viewer(p, "Antwort  1997-03-1000-016", "knapp 400 Mark")
        error_box(p, "   Kein (weiterer) Folge-Beitrag vorhanden!")
        back_at(p, "1997-01-1000", 14)

        # < in the first issue is refused.
        p.type("<")
        error_box(p, "1997-01 ist doch die *erste* gelesene Ausgabe!")
        back_at(p, "1997-01-1000", 14)

        end_from_list(p)


def test_single_card_and_help(args):
    with Pane([args.single, "1997-01"], files=sample_files(args.source, SAMPLES)) as p:
        to_single_contents(p, " 1997-01  Der Inhalt ")
        open_list(p)
        # < and > do nothing in EWIRLO.
        p.type("<>")
        open_card(p, "Basic-Bastler".ljust(24))
        p.expect_screen("single_card")
        close_card(p)
        assert not p.contains("Fehler"), p.dump()
        p.keys("F1")
        p.wait_for("Am besten probieren Sie alle Möglichkeiten aus.")
        p.expect_screen("single_help")
        assert not p.contains(" < > "), p.dump()
        expect_run(p.cells(), 8, 6, " D ", 0x7F)
        p.keys("Enter")
        p.wait_gone("Am besten probieren")
        expect_run(p.cells(), 2, 25, " F1=Hilfe ", 0x5B)
        p.wait_text_at(1, 4, "►001")


if __name__ == "__main__":
    tmuxdrive.run([test_multi_chains_card_and_help, test_single_card_and_help])
