"""Printing and export of one post, as a person would use them, on the sample
issue 1997-01: E exports a post into its file, compared byte for byte with
the lines worked out here from the issue files; D prints it into a file named
by LPT1, compared byte for byte too; a print command that fails brings up the
"Druckerfehler" dialog in E-WIRLO and ends EWIRLO with the run-time error
report; a printer that is not there shows the error box."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import (Pane, end_from_list, expect_run, memo_text, open_list, read_records,  # noqa: E402
                       sample_files, to_course_list, to_multi_contents, to_single_contents)

SAMPLES = ["1997-01.DBF", "1997-01.DBT"]


def read_post(folder, category, number):
    """Type, pseudonym, topic and memo text (up to its end byte) of a post of
    1997-01, read from the sample files as dBASE III lays them out."""
    for rec in read_records(os.path.join(folder, "1997-01.DBF")):
        if int(rec["RUBRIK"]) == category and int(rec["NUMMER"]) == number:
            break
    else:
        raise AssertionError("no post %d-%d" % (category, number))
    text = memo_text(os.path.join(folder, "1997-01.DBT"), int(rec["TEXT"]))
    return rec["ART"], rec["PSEUDO"], rec["THEMA"], text


def multi_lines(text):
    """E-WIRLO's lines of a text: column 1 blank, text from column 2; CR ends
    a line, every other byte is placed; a full line moves its last word on
    when the blank before it lies beyond column 40. 80 characters and CR LF
    each."""
    out, line = [], bytearray(b" " * 80)
    col = 2

    def emit():
        out.append(bytes(line) + b"\r\n")
        line[:] = b" " * 80

    pending = list(text)
    i = 0
    while i < len(pending):
        b = pending[i]
        i += 1
        if b == 13:
            emit()
            col = 2
            continue
        line[col - 1] = b
        col += 1
        if col <= 80:
            continue
        if line[79] < 33:
            emit()
            col = 2
            continue
        k = 79
        while line[k - 1] >= 33:
            k -= 1
        if k <= 40:
            emit()
            col = 2
            continue
        carry = bytes(line[k:80])
        line[k:80] = b" " * (80 - k)
        emit()
        col = 2
        pending[i:i] = list(carry)
    emit()  # the end byte writes the line in progress
    return b"".join(out)


def to_multi_list(p):
    """From the start of e-wirlo 1997-01 to the list of category 1000."""
    to_multi_contents(p)
    open_list(p)


def to_single_list(p):
    """From the start of ewirlo 1997-01 to the list of category 1000."""
    to_single_contents(p, " 1997-01  Der Inhalt ")
    open_list(p)


def test_multi_export_and_print_to_a_file(args):
    with Pane([args.multi, "1997-01"], env={"LPT1": "drucker.prn"},
              files=sample_files(args.source, SAMPLES)) as p:
        to_multi_list(p)
        kind, _, topic, text = read_post(p.cwd, 1000, 1)
        assert kind == b"I"
        lines = multi_lines(text)

        p.type("E")
        p.wait_for("Export in eine mit DOS- EDIT bearbeitbare Datei?")
        p.expect_screen("multi_export_dialog")
        assert not os.path.exists(os.path.join(p.cwd, "01971000.001"))
        p.type("J")
        p.wait_for("Datei wurde im aktuellen Verzeichnis erstellt.")
        p.keys("Enter")
        p.wait_gone("Export in eine")
        expect_run(p.cells(), 2, 25, " F1=Hilfe ", 0x5B)
        with open(os.path.join(p.cwd, "01971000.001"), "rb") as f:
            assert f.read() == lines

        p.type("D")
        p.wait_for("Seitenvorschub?  (J / N)")
        p.type("N")
        p.wait_gone("Seitenvorschub?")
        p.wait_for(" F1=Hilfe ")
        with open(os.path.join(p.cwd, "drucker.prn"), "rb") as f:
            printed = f.read()
        assert printed == b" ZEK 1997-01-1000-001  Info  " + topic + b"\n\r\n" + lines + b"\n\n\r\n", printed[:200]
        end_from_list(p)


def test_multi_long_printout_beside_cat(args):
    """The course in C (category 3150, the longest text of 1997-01) printed
    into a file, byte by byte through the printer service as E-WIRLO prints;
    cat copies the same bytes in the same run. Both figures are printed; the
    printout is compared, not timed."""
    with Pane([args.multi, "1997-01"], env={"LPT1": "drucker.prn"},
              files=sample_files(args.source, SAMPLES)) as p:
        to_multi_contents(p)
        to_course_list(p)
        _, _, topic, text = read_post(p.cwd, 3150, 1)
        lines = multi_lines(text)
        start = time.monotonic()
        p.type("D")
        p.wait_for("Seitenvorschub?  (J / N)", timeout=60)
        took = time.monotonic() - start
        path = os.path.join(p.cwd, "drucker.prn")
        with open(path, "rb") as f:
            printed = f.read()
        # The text lines, with a form feed wherever a page is full.
        assert printed.replace(b"\x0c", b"").endswith(lines + b"\n\n\r\n"), printed[-300:]
        assert printed.count(b"\x0c") == (2 + len(lines) // 82) // 58, printed.count(b"\x0c")
        start = time.monotonic()
        subprocess.run(["cat", path], stdout=open(os.path.join(p.cwd, "copy.prn"), "wb"), check=True)
        cat_took = time.monotonic() - start
        print("printout of %d bytes (%d lines): e-wirlo %.3f s, cat of the same bytes %.3f s"
              % (len(printed), len(lines) // 82, took, cat_took))
        p.type("N")
        p.wait_gone("Seitenvorschub?")
        end_from_list(p)


def test_multi_failing_print_command(args):
    with Pane([args.multi, "1997-01"], env={"LPT1": "|false"}, files=sample_files(args.source, SAMPLES)) as p:
        to_multi_list(p)
        p.type("D")
        # The command ends before it has the printout, or ends its job with a
        # failure at the form feed: the dialog comes either way.
        p.wait_until(lambda: p.contains("Druckerfehler") or p.contains("Seitenvorschub?"), 10, "the printout")
        at_the_end = not p.contains("Druckerfehler")
        if at_the_end:
            p.type("J")
            p.wait_for("Druckerfehler")
        expect_run(p.cells(), 34, 9, "Druckerfehler", 0x5E)
        expect_run(p.cells(), 29, 12, " A ", 0x7F)
        expect_run(p.cells(), 43, 12, " W ", 0x7F)
        p.type("A")
        p.wait_gone("Druckerfehler")
        if not at_the_end:
            p.wait_for("Seitenvorschub?  (J / N)")
            p.type("N")
        p.wait_for(" F1=Hilfe ")
        end_from_list(p)


def test_single_failing_print_command(args):
    with Pane([args.single, "1997-01"], env={"LPT1": "|false"}, files=sample_files(args.source, SAMPLES)) as p:
        to_single_list(p)
        p.type("D")
        assert p.wait_exit() == 160
        assert p.terminal_restored() is None
        p.wait_for("Runtime error 160")


def test_no_printer(args):
    for prog in (args.multi, args.single):
        with Pane([prog, "1997-01"], env={"LPT1": "kein/drucker"}, files=sample_files(args.source, SAMPLES)) as p:
            if prog == args.multi:
                to_multi_list(p)
            else:
                to_single_list(p)
            p.type("D")
            p.wait_for("K E I N   D R U C K E R  vorhanden !")
            if prog == args.multi:
                p.expect_screen("multi_no_printer")
            p.keys("Enter")
            p.wait_gone("K E I N")
            p.wait_for(" F1=Hilfe ")
            assert not os.path.exists(os.path.join(p.cwd, "kein"))


def test_mouse_reports_and_replies_type_no_keys(args):
    """A terminal left in a mouse mode by another program sends reports the
    program never asked for: a click on column 36 of the list is ESC [ M and
    the bytes 20 44 25 (press) and 23 44 25 (release), whose D would print
    the post, and a terminal's colour reply begins with ESC. None of it may
    act: the list stays, nothing is printed. The ↓ typed after them is taken
    once they are read, so its effect shows that they were."""
    with Pane([args.single, "1997-01"], env={"LPT1": "drucker.prn"},
              files=sample_files(args.source, SAMPLES)) as p:
        to_single_list(p)
        p.wait_until(lambda: p.text()[3].startswith("►"), 5, "the cursor on the first post")
        reports = [
            "1b 5b 4d 20 44 25", "1b 5b 4d 23 44 25",  # X10 press and release, column 36, row 5
            "1b 5b 3c 30 3b 33 36 3b 35 4d", "1b 5b 3c 30 3b 33 36 3b 35 6d",  # SGR
            "1b 5b 33 32 3b 33 36 3b 35 4d",  # urxvt
            "1b 5d 31 31 3b 72 67 62 3a 30 30 2f 30 30 2f 30 30 07",  # OSC 11 reply
            "1b 50 31 24 72 30 6d 1b 5c",  # DCS reply
        ]
        for r in reports:
            p.tmux("send-keys", "-t", "w", "-H", *r.split())
        p.keys("Down")
        p.wait_until(lambda: p.text()[4].startswith("►"), 10, "the cursor on the second post")
        assert not os.path.exists(os.path.join(p.cwd, "drucker.prn")), "a report printed the post"
        assert not p.contains("Export in eine"), p.dump()
        end_from_list(p)  # named on the command line: no hint at the end


if __name__ == "__main__":
    tmuxdrive.run([test_multi_export_and_print_to_a_file, test_multi_long_printout_beside_cat,
                   test_multi_failing_print_command,
                   test_single_failing_print_command, test_no_printer,
                   test_mouse_reports_and_replies_type_no_keys])
