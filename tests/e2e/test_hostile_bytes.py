"""Nothing a file name, an argument or a post holds drives the terminal.

The readers with an argument full of escape sequences (OSC, DCS, CSI): the
bytes their terminal gets (tmux's pipe-pane) hold none of them, the
run-time error's line names the argument in the shell's $'...' form. wirlo
on a pty and into a pipe: a directory of hostile names under -r, a hostile
post under env -i (C locale) and under an ISO-8859-1 locale made for the
test, and paths that are UTF-8 or Latin-1 bytes, which come out as the
host's bytes (quoted on a terminal where they need it)."""

import errno
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import VERSION_NOTES, Pane, past_single_notes  # noqa: E402

HOSTILE_ARG = "\x1b]0;PWNED\x07\x1bP1$r\x1b\\\x1b[6n\x1b[2J"
HOSTILE_ARG_QUOTED = b"$'\\033]0;PWNED\\a\\033P1$r\\033\\\\\\033[6n\\033[2J.dbf'"
# 16 bytes for the 16 of "Hieroglyphen an." in a line of 1997-02 that holds
# "Modem": a title, a status report request, a screen clear by a CSI as C1
# (9Bh, the cent sign of code page 437).
HOSTILE_TEXT = b"\x1b]0;PWN\x07\x1b[6n\x9b2J."
assert len(HOSTILE_TEXT) == 16


def wirlo(args):
    return os.path.join(args.tools, "wirlo")


def pty_run(argv, env, cwd=None):
    """Runs argv on a pty of 80 x 25 until it ends; (status, the bytes it
    wrote). The pty turns each line end into CR LF."""
    pid, fd = pty.fork()
    if pid == 0:
        try:
            if cwd is not None:
                os.chdir(cwd)
            os.execve(argv[0], argv, env)
        finally:
            os._exit(127)
    out = b""
    try:
        while True:
            try:
                b = os.read(fd, 65536)
            except OSError as e:
                if e.errno == errno.EIO:  # the child has closed its end
                    break
                raise
            if not b:
                break
            out += b
    finally:
        os.close(fd)
        _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status), out


def pipe_run(argv, env, cwd=None):
    r = subprocess.run(argv, env=env, cwd=cwd, capture_output=True, timeout=60)
    return r.returncode, r.stdout, r.stderr


def wirlos_colours_taken_out(out):
    """The output without the colours and line erases grep's --color=auto
    writes on a terminal, which are wirlo's own."""
    return re.sub(rb"\x1b\[[0-9;]*[mK]", b"", out)


def assert_no_controls(out, what, high_too=True):
    """No control byte but the pty's CR LF, and none of 80h-FFh."""
    for i, b in enumerate(out):
        ok = b >= 0x20 and b != 0x7F or b in (0x0D, 0x0A)
        if high_too:
            ok = ok and b < 0x80
        assert ok, "%s: byte %02x at %d: %r" % (what, b, i, out[max(0, i - 40):i + 40])


def latin1_locale(work):
    """An ISO-8859-1 locale made into a private LOCPATH (the machine's
    locales stay as they are); the environment that chooses it, or None
    where localedef or the locale sources are missing."""
    if shutil.which("localedef") is None or not os.path.exists("/usr/share/i18n/locales/de_DE"):
        return None
    path = os.path.join(work, "locales")
    os.mkdir(path)
    r = subprocess.run(["localedef", "-i", "de_DE", "-f", "ISO-8859-1", os.path.join(path, "de_DE.ISO-8859-1")],
                       capture_output=True, text=True)
    if not os.path.isdir(os.path.join(path, "de_DE.ISO-8859-1")):
        raise AssertionError("localedef failed: %s" % r.stderr)
    env = {"PATH": "/usr/bin:/bin", "LOCPATH": path, "LC_ALL": "de_DE.ISO-8859-1"}
    probe = subprocess.run(["locale", "charmap"], env=env, capture_output=True, text=True)
    assert probe.stdout.strip() == "ISO-8859-1", probe.stdout + probe.stderr
    return env


def test_hostile_argument_in_the_readers(args):
    for prog, single in ((args.multi, False), (args.single, True)):
        with Pane([prog, HOSTILE_ARG]) as p:
            raw = os.path.join(p.dir, "raw")
            # The bytes the pane gets from here on: the notes wait for a key.
            p.tmux("pipe-pane", "-t", "w", "-o", "cat >> '%s'" % raw)
            if single:
                past_single_notes(p)
            else:
                p.wait_for(VERSION_NOTES)
                p.keys("Enter")
            assert p.wait_exit(30) == 2
            p.wait_for("No such file")
            p.wait_until(lambda: os.path.exists(raw) and b"No such file" in open(raw, "rb").read(), 10,
                         "the pane's bytes")
            data = open(raw, "rb").read()
            assert HOSTILE_ARG_QUOTED in data, data[-300:]
            for seq in (b"\x1b]", b"\x1bP", b"\x1b[6n", b"PWNED\x07", b"\x9b", b"\x9d"):
                assert seq not in data, (prog, seq, data[-300:])
            assert p.terminal_restored() is None


def test_directory_of_hostile_names_under_r(args):
    work = tempfile.mkdtemp(prefix="wirlo-e2e-hostile-")
    try:
        evil = "\x1b]0;PWNED\x07"
        os.makedirs(os.path.join(work, "zek", evil))
        os.makedirs(os.path.join(work, "zek", "sub"))
        for ext in (".DBF", ".DBT"):
            shutil.copy(os.path.join(args.source, "samples", "1997-01" + ext), os.path.join(work, "zek", evil))
        with open(os.path.join(work, "zek", "sub", "\x1b[2J1997-05.DBF"), "wb") as f:
            f.write(b"dBASE?")  # too short for a header
        open(os.path.join(work, "zek", "sub", "\x1b[2J1997-05.DBT"), "wb").close()
        env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}
        status, out = pty_run([wirlo(args), "-r", "-C", "zek", "list"], env, cwd=work)
        assert status == 2, (status, out)
        assert_no_controls(out, "wirlo -r list on a pty")
        assert b"wirlo: $'zek/sub/\\033[2J1997-05.DBF': too short for a dBASE header\r\n" in out, out
        assert b"  $'zek/\\033]0;PWNED\\a/1997-01.DBF'\r\n" in out, out
        # Into a pipe: the path as the host's bytes, which open the file;
        # standard error quoted all the same.
        status, out, err = pipe_run([wirlo(args), "-r", "-C", "zek", "list"], env, cwd=work)
        assert status == 2
        assert err == b"wirlo: $'zek/sub/\\033[2J1997-05.DBF': too short for a dBASE header\n", err
        path = out.split(b"  ")[-1].rstrip(b"\n")
        assert path == ("zek/" + evil + "/1997-01.DBF").encode(), out
        assert os.path.isfile(os.path.join(work.encode(), path))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def test_hostile_post(args):
    work = tempfile.mkdtemp(prefix="wirlo-e2e-hostile-")
    try:
        shutil.copy(os.path.join(args.source, "samples", "1997-02.DBF"), work)
        with open(os.path.join(args.source, "samples", "1997-02.DBT"), "rb") as f:
            memo = f.read()
        with open(os.path.join(work, "1997-02.DBT"), "wb") as f:
            f.write(memo.replace(b"Hieroglyphen an.", HOSTILE_TEXT, 1))
        # No pager: these are wirlo's own bytes to the terminal, whose own
        # colours are taken out before they are looked at.
        argv = [wirlo(args), "--no-pager", "-C", work, "grep", "-n", "Modem", "1997-02"]
        # env -i: the C locale, ASCII.
        status, out = pty_run(argv, {})
        out = wirlos_colours_taken_out(out)
        assert status == 0, status
        assert_no_controls(out, "env -i wirlo grep -n on a pty")
        assert b":6:  ?ber das Modem kommen nur noch ^[]0;PWN^G^[[6n?2J." in out, out[:400]
        # Into a pipe the C locale still gets no byte from 80h.
        status, piped, _ = pipe_run(argv, {})
        assert status == 0 and max(piped) < 0x80 and HOSTILE_TEXT[:12] in piped, piped[:300]
        # --charset=cp437 into a pipe: the stored bytes, the only raw way.
        status, raw, _ = pipe_run(argv[:1] + ["--charset=cp437"] + argv[1:], {})
        assert status == 0 and b"\x9aber das Modem kommen nur noch " + HOSTILE_TEXT in raw, raw[:300]
        # ... and on a terminal not even then: caret notation, M-^[ for the C1 CSI.
        status, out = pty_run(argv[:1] + ["--charset=cp437"] + argv[1:], {})
        out = wirlos_colours_taken_out(out)
        assert status == 0
        assert_no_controls(out, "--charset=cp437 on a pty", high_too=False)
        assert not any(0x80 <= b < 0xA0 and b != 0x9A for b in out.replace(b"\x9aber", b"")), out[:300]
        assert b"^[]0;PWN^G^[[6nM-^[2J." in out
        # An ISO-8859-1 locale: the umlauts as its bytes, no C1 byte.
        latin1 = latin1_locale(work)
        if latin1 is None:
            print("note: no localedef or de_DE locale source; the ISO-8859-1 case is left out")
            return
        status, out = pty_run(argv, latin1)
        out = wirlos_colours_taken_out(out)
        assert status == 0
        assert b":6:  \xdcber das Modem kommen nur noch ^[]0;PWN^G^[[6n\xa22J." in out, out[:400]
        assert not any(0x80 <= b < 0xA0 for b in out), out[:400]
        assert b"M\xf6glicherweise" in out
    finally:
        shutil.rmtree(work, ignore_errors=True)


def test_paths_are_the_hosts_bytes(args):
    work = tempfile.mkdtemp(prefix="wirlo-e2e-paths-")
    try:
        names = {b"M\xc3\xa4rchen": b"M\xc3\xa4rchen",  # UTF-8: as it is, on a terminal too
                 b"M\xe4rchen": b"$'M\\344rchen/1997-01.DBF'"}  # Latin-1: no UTF-8, quoted there
        for name in names:
            d = os.path.join(work.encode(), name)
            os.mkdir(d)
            for ext in (b".DBF", b".DBT"):
                shutil.copy(os.path.join(args.source.encode(), b"samples", b"1997-01" + ext), d)
        env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}
        for name, on_terminal in names.items():
            dir_arg = os.path.join(work.encode(), name)
            status, out, err = pipe_run([wirlo(args).encode(), b"-C", dir_arg, b"list"], env)
            assert status == 0, err
            path = out.split(b"  ")[-1].rstrip(b"\n")
            assert path == dir_arg + b"/1997-01.DBF" and os.path.isfile(path), out
            status, out = pty_run([wirlo(args), "-C", name.decode("utf-8", "surrogateescape"), "list"], env, cwd=work)
            assert status == 0
            assert out.endswith(b"  " + (on_terminal + b"/1997-01.DBF" if on_terminal == name else on_terminal)
                                + b"\r\n"), out
            for label_cmd in (["grep", "-l", "Modem"], ["grep", "-c", "Modem"]):
                status, out, _ = pipe_run([wirlo(args), "-C", dir_arg.decode("utf-8", "surrogateescape")]
                                          + label_cmd, env)
                assert status == 0 and out.startswith(b"1997-01"), out[:100]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def test_letters_typed_in_latin1(args):
    """E-WIRLO under an ISO-8859-1 locale: an ö typed as its byte F6h comes
    back in the search field as the same byte (the pane's raw bytes), and
    nothing the program sends is from 80h to 9Fh."""
    work = tempfile.mkdtemp(prefix="wirlo-e2e-latin1-")
    try:
        latin1 = latin1_locale(work)
        if latin1 is None:
            print("note: no localedef or de_DE locale source; left out")
            return
        env = {k: latin1[k] for k in ("LOCPATH", "LC_ALL")}
        with Pane([args.multi, "1997-01"], env=env,
                  files=tmuxdrive.sample_files(args.source, ["1997-01.DBF", "1997-01.DBT"])) as p:
            raw = os.path.join(p.dir, "raw")
            p.tmux("pipe-pane", "-t", "w", "-o", "cat >> '%s'" % raw)
            tmuxdrive.to_multi_contents(p)
            tmuxdrive.open_list(p)
            p.type("s")
            p.wait_for("Eine kleine Anmerkung")
            p.keys("Enter")
            p.wait_for(" Suchkriterien ")

            def got():
                with open(raw, "rb") as f:
                    return f.read()
            # The hint's last row, then the field waiting for the pseudonym:
            # the ö of the hint's words is in the bytes before the count.
            last_hint = b"Suchen Sie  kein  bestimmtes Pseudo"
            p.wait_until(lambda: last_hint in got() and b"_" * 15 in got()[got().rindex(last_hint):], 30,
                         "the pseudonym field in the pane's bytes")
            before = got().count(b"\xf6")
            p.tmux("send-keys", "-t", "w", "-H", "f6")
            p.wait_until(lambda: got().count(b"\xf6") > before, 30, "the typed letter back")
            p.keys("Escape")
            sent = open(raw, "rb").read()
            assert not any(0x80 <= b < 0xA0 for b in sent), [hex(b) for b in sent if 0x80 <= b < 0xA0][:5]
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    tmuxdrive.run([test_hostile_argument_in_the_readers, test_directory_of_hostile_names_under_r, test_hostile_post,
                   test_paths_are_the_hosts_bytes, test_letters_typed_in_latin1])
