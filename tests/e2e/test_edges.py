"""The edges of a session, as a new user meets them: an export that cannot be
written (a directory of the file's name here; a write-protected directory
and a full disk, which need a tmpfs of their own, in test_edges_tmpfs.py)
shows the error box and gives the list back, in both programs; exports
land where the user stands, also with -C, and keep a file's mode; a signal
during the writing of an export leaves nothing behind, and after kill -9 the
next start cleans up; a word typed or pasted at once arrives whole; the
window-too-small notice drops keys and lets Ctrl+C end the program; an issue
named with its extension opens; a mistyped issue name is named on standard
error after the run-time error report."""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import (VERSION_NOTES, Pane, end_from_contents, end_from_list, open_list, sample_files,  # noqa: E402
                       to_multi_contents, to_single_contents)

SAMPLES = ["1997-01.DBF", "1997-01.DBT"]
EXPORT = "01971000.001"  # post 1 of category 1000 in 1997-01, in both editions
DIALOG = "Export in eine mit DOS- EDIT bearbeitbare Datei?"
DONE = "Datei wurde im aktuellen Verzeichnis erstellt."


def programs(args):
    return [(args.multi, False), (args.single, True)]


def to_list(p, single):
    if single:
        to_single_contents(p, " 1997-01  Der Inhalt ")
    else:
        to_multi_contents(p)
    open_list(p)


def hidden_files(folder):
    return sorted(n for n in os.listdir(folder) if n.startswith(".") and ".wirlo-" in n)


def export(p):
    p.type("E")
    p.wait_for(DIALOG)
    p.type("J")


def export_fails(p, message):
    """E and J on the list: the error box names the cause; a key takes it and
    the dialog away, and the list is as it was."""
    before = p.text()
    export(p)
    p.wait_for(message)
    p.wait_for(" Fehler ")
    p.keys("Enter")
    p.wait_gone(DIALOG)
    p.wait_until(lambda: p.text() == before, 5, "the list as it was")


def failing_export(args, start_dir, message, old):
    """In both programs: the archive read with -C from start_dir, where the
    export fails with message; old is what stands under the export's name
    there (a path), unchanged afterwards; no hidden file is left."""
    archive = tmuxdrive.scratch_copy(args.source, SAMPLES)
    with open(old, "rb") as f:
        was = f.read()
    for prog, single in programs(args):
        with Pane([prog, "-C", archive, "1997-01"], cwd=start_dir) as p:
            to_list(p, single)
            export_fails(p, message)
            with open(old, "rb") as f:
                assert f.read() == was, prog
            assert hidden_files(start_dir) == [], hidden_files(start_dir)
            end_from_list(p)
    assert sorted(os.listdir(archive)) == SAMPLES, os.listdir(archive)


def test_export_onto_a_directory_of_its_name(args):
    d = tmuxdrive.scratch_copy(args.source)
    os.mkdir(os.path.join(d, EXPORT))
    with open(os.path.join(d, EXPORT, "inside"), "wb") as f:
        f.write(b"kept")
    failing_export(args, d, "Export unmöglich: Verzeichnis gleichen Namens!", os.path.join(d, EXPORT, "inside"))


def test_export_lands_where_the_user_stands_and_keeps_the_mode(args):
    """With -C (and with an ISSUE with a directory part) the export goes to
    the start directory, not to the archive; a file of mode 600 there is
    replaced and stays 600."""
    archive = tmuxdrive.scratch_copy(args.source, SAMPLES)
    for argv, (prog, single) in (([args.multi, "-C", archive, "1997-01"], programs(args)[0]),
                                 ([args.single, os.path.join(archive, "1997-01.DBF")], programs(args)[1])):
        here = tmuxdrive.scratch_copy(args.source)
        target = os.path.join(here, EXPORT)
        with open(target, "wb") as f:
            f.write(b"old export\r\n")
        os.chmod(target, 0o600)
        with Pane(argv, cwd=here) as p:
            to_list(p, single)
            export(p)
            p.wait_for(DONE)
            p.keys("Enter")
            p.wait_gone(DIALOG)
            end_from_list(p)
        with open(target, "rb") as f:
            lines = f.read()
        assert lines.startswith(b" ") and lines.endswith(b"\r\n") and len(lines) % 82 == 0, lines[:100]
        assert os.stat(target).st_mode & 0o777 == 0o600, oct(os.stat(target).st_mode)
        assert sorted(os.listdir(here)) == [EXPORT], os.listdir(here)
        assert sorted(os.listdir(archive)) == SAMPLES, os.listdir(archive)


def test_signals_during_an_export_leave_nothing(args):
    """The export slowed down in its writes (a preloaded library): SIGTERM in
    the middle removes the hidden file; after SIGKILL it stays, and the next
    start in that directory removes it."""
    shim = os.path.join(args.tools, "wirlo_slow_write.so")
    env = {"LD_PRELOAD": shim, "WIRLO_SLOW_WRITE_MS": "20000"}
    for sig in (signal.SIGTERM, signal.SIGKILL):
        here = tmuxdrive.scratch_copy(args.source, SAMPLES)
        with Pane([args.multi, "1997-01"], cwd=here, env=env) as p:
            to_list(p, False)
            export(p)
            p.wait_until(lambda: hidden_files(here) != [], 10, "the hidden file of the export")
            name = hidden_files(here)[0]
            assert name.startswith("." + EXPORT + ".wirlo-%d-" % p.program_pid()), name
            os.kill(p.program_pid(), sig)
            assert p.wait_exit() == 128 + sig
            if sig == signal.SIGTERM:
                assert p.terminal_restored() is None
        assert not os.path.exists(os.path.join(here, EXPORT))
        if sig == signal.SIGTERM:
            assert hidden_files(here) == [], hidden_files(here)
            continue
        assert hidden_files(here) == [name], hidden_files(here)
        with Pane([args.single], cwd=here) as p:
            tmuxdrive.past_single_notes(p)
            p.wait_for("S T A R T")
            assert hidden_files(here) == [], hidden_files(here)
            tmuxdrive.end_from_title(p, True)


def test_a_word_typed_or_pasted_at_once_arrives_whole(args):
    """A 16-letter word, as long as the search fields, typed in one burst and
    pasted (bracketed, as tmux pastes for a program that asks for it), both
    while the dialog waits: every letter arrives."""
    word = "Druckertreiberxy"
    assert len(word) == 16
    with Pane([args.multi, "1997-01"], files=sample_files(args.source, SAMPLES)) as p:
        to_list(p, False)
        p.type("s")
        p.wait_for("Eine kleine Anmerkung")
        p.keys("Enter")
        p.wait_for("Sie können  klein/groß  schreiben")
        p.type(word)
        p.wait_for(word)
        p.keys("Escape")
        p.wait_gone(" Suchkriterien ")
        p.wait_for(" F1=Hilfe ")
        p.type("s")
        p.wait_for("Sie können  klein/groß  schreiben")
        p.tmux("set-buffer", "-b", "word", word[::-1])
        p.tmux("paste-buffer", "-p", "-d", "-b", "word", "-t", "w")
        p.wait_for(word[::-1])
        assert not p.contains("200~") and not p.contains("201~"), p.dump()
        p.keys("Escape")
        p.wait_gone(" Suchkriterien ")
        end_from_list(p)


def test_too_small_window_drops_keys_and_ctrl_c_ends(args):
    tmpdir = tmuxdrive.scratch_copy(args.source)
    with Pane([args.multi], width=80, height=24, env={"TMPDIR": tmpdir}) as p:
        p.wait_for("vorhanden 80 × 24, nötig 80 × 25")
        p.wait_for("Strg+C beendet E-WIRLO, andere Tasten werden solange verworfen.")
        # Enter typed now is dropped: the version notes wait once the window
        # is large enough.
        p.keys("Enter")
        p.resize(80, 25)
        p.wait_for(VERSION_NOTES)
        p.resize(80, 20)
        p.wait_for("vorhanden 80 × 20, nötig 80 × 25")
        p.resize(80, 25)
        p.wait_for(VERSION_NOTES)
        p.resize(70, 25)
        p.wait_for("vorhanden 70 × 25, nötig 80 × 25")
        p.keys("C-c")
        assert p.wait_exit() == 130, p.dump()
        assert p.terminal_restored() is None
    assert [n for n in os.listdir(tmpdir) if n.startswith("e-wirlo-")] == [], os.listdir(tmpdir)


def test_issue_named_with_its_extension(args):
    for argv, single in (([args.multi, "1997-01.DBF"], False), ([args.single, "1997-01.dbt"], True)):
        with Pane(argv, files=sample_files(args.source, SAMPLES)) as p:
            to_list(p, single)
            p.wait_for("1997-01-1000")
            p.keys("Escape")
            p.wait_for("Der Inhalt")
            end_from_contents(p)


def test_mistyped_issue_is_named_after_runtime_error_2(args):
    with Pane([args.single, "1999-09"]) as p:
        tmuxdrive.past_single_notes(p)
        assert p.wait_exit() == 2
        p.wait_for("Runtime error 2")
        p.wait_for("ewirlo: 1999-09.dbf: No such file or directory")
        assert p.terminal_restored() is None


if __name__ == "__main__":
    tmuxdrive.run([
        test_export_onto_a_directory_of_its_name,
        test_export_lands_where_the_user_stands_and_keeps_the_mode,
        test_signals_during_an_export_leave_nothing,
        test_a_word_typed_or_pasted_at_once_arrives_whole,
        test_too_small_window_drops_keys_and_ctrl_c_ends,
        test_issue_named_with_its_extension,
        test_mistyped_issue_is_named_after_runtime_error_2,
    ])
