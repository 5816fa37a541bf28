"""e-wirlo outside a UTF-8 locale, as a person sees it: in a real xterm in
8-bit mode on a virtual X display (Xvfb), once under LANG=C and once under
an ISO-8859-1 locale made for the test (localedef into a private LOCPATH;
the machine's locales stay as they are), beside the same screens in a UTF-8
xterm. The frames must be joined lines (the line-drawing set, not ASCII and
not the bytes of UTF-8, which an 8-bit xterm takes for C1 controls), the
umlauts in ISO-8859-1 the very pixels the UTF-8 xterm shows, and the bytes
the program sent (recorded by script(1)) hold nothing from 80h to 9Fh; under
LANG=C nothing from 80h at all.

With WIRLO_SCREENSHOTS naming a directory the screenshots are written there
as PNG files; on a failure the last one is kept and named."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
import test_xterm_colours as xc  # noqa: E402
from test_hostile_bytes import latin1_locale  # noqa: E402

# Cells of the version notes (x, y, what stands there), 1-based.
ROW3 = " │ Eine andere Eröffnungs-Farbe - also erneute Änderungen / Verbesserungen(?) │ "
ROW4 = " │ Das Titelbild zeigt sich jetzt in Türkis, und die Versions-Nummer ist      │ "
UMLAUTS = [(ROW3.index("ö") + 1, 3), (ROW3.index("Ä") + 1, 3), (ROW4.index("ü") + 1, 4)]
LETTERS = [(ROW3.index("E") + 1, 3), (ROW3.index("F") + 1, 3)]
# Frame cells: a line must run through each to the edges it names.
FRAME = [(2, 1, "right bottom"),   # ┌
         (3, 1, "left right"),     # ─
         (79, 1, "left bottom"),   # ┐
         (2, 5, "top bottom"),     # │
         (79, 5, "top bottom"),
         (2, 25, "top right")]     # └


class LocaleXterm:
    """e-wirlo 1997-01 under script(1) in an xterm whose locale (and the
    program's) is env; utf8 False starts the xterm in 8-bit mode."""

    def __init__(self, display, multi, source, env, utf8):
        self.display = display
        self.dir = tempfile.mkdtemp(prefix="wirlo-xterm-locale-")
        for name in ("1997-01.DBF", "1997-01.DBT"):
            shutil.copy(os.path.join(source, "samples", name), self.dir)
        self.log = os.path.join(self.dir, "typescript")
        xenv = {k: v for k, v in os.environ.items()
                if k not in ("COLORTERM", "XTERM_VERSION", "NO_COLOR", "WIRLO_COLOURS", "TERM", "LANG",
                             "LANGUAGE") and not k.startswith("LC_")}
        xenv.update(env)
        xenv.update(DISPLAY=display.name, XENVIRONMENT=os.devnull, XUSERFILESEARCHPATH=os.devnull)
        wid_file = os.path.join(self.dir, "windowid")
        os.mkfifo(wid_file)
        wid_fd = os.open(wid_file, os.O_RDWR | os.O_NONBLOCK)
        script = 'echo "$WINDOWID" > %s; cd %s && exec script -q -f -e -c %s %s' % (
            xc._quote(wid_file), xc._quote(self.dir), xc._quote("exec %s 1997-01" % xc._quote(multi)),
            xc._quote(self.log))
        mode = ["-u8"] if utf8 else ["+u8", "-xrm", "XTerm*locale: false"]
        self.proc = subprocess.Popen(["xterm", "-fn", xc.FONT, "-geometry", "80x25+0+0", "-tn", "xterm"] + mode
                                     + ["-xrm", "XTerm*scrollBar: false", "-e", "sh", "-c", script],
                                     env=xenv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, cwd=self.dir)
        try:
            self.wid = xc._read_line(wid_fd, xc.SLOW, alive=lambda: self.proc.poll() is None)
        finally:
            os.close(wid_fd)
        if self.wid is None:
            ended = self.proc.poll() is not None
            self.close()
            raise AssertionError("xterm ended: %s" % self.proc.stderr.read().decode() if ended
                                 else "no xterm window within %d seconds" % xc.SLOW)
        self.shoot = xc.screenshot_command()
        self.xdotool("windowfocus", "--sync", self.wid)

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=self.display.name),
                       check=True, capture_output=True, timeout=xc.SLOW)

    def keys(self, *names):
        for n in names:
            self.xdotool("key", n)

    def shot(self):
        out = subprocess.run(self.shoot(self.wid), env=dict(os.environ, DISPLAY=self.display.name),
                             capture_output=True, check=True, timeout=xc.SLOW).stdout
        return xc.parse_xwd(out)

    def sent(self):
        with open(self.log, "rb") as f:
            return f.read()

    def close(self):
        xc._stop(self.proc)
        shutil.rmtree(self.dir, ignore_errors=True)


def cell_pixels(shot, x, y):
    m = shot.margin
    return [shot.pixel(px, py) for py in range(m + (y - 1) * xc.CELL_H, m + y * xc.CELL_H)
            for px in range(m + (x - 1) * xc.CELL_W, m + x * xc.CELL_W)]


def line_reaches(shot, x, y, edge):
    """Whether the cell's stroke touches the edge of the cell (a line that
    joins its neighbour's), by the cell's background colour."""
    bg, _ = xc.read_cell(shot, x, y)
    m = shot.margin
    x0, y0 = m + (x - 1) * xc.CELL_W, m + (y - 1) * xc.CELL_H
    if edge in ("left", "right"):
        px = x0 if edge == "left" else x0 + xc.CELL_W - 1
        return any(shot.pixel(px, py) != bg for py in range(y0, y0 + xc.CELL_H))
    py = y0 if edge == "top" else y0 + xc.CELL_H - 1
    return any(shot.pixel(px, py) != bg for px in range(x0, x0 + xc.CELL_W))


def wait_notes(run, saved, name, reference=None, umlauts=False):
    """Waits until the version notes stand with joined frames (and, with a
    reference, letters and umlauts as its pixels); the screenshot."""
    def wrong_in(shot):
        wrong = ["frame at (%d,%d) does not reach %s" % (x, y, e) for x, y, edges in FRAME for e in edges.split()
                 if not line_reaches(shot, x, y, e)]
        if reference is not None:
            cells = LETTERS + (UMLAUTS if umlauts else [])
            wrong += ["cell (%d,%d) differs from the UTF-8 xterm's" % (x, y) for x, y in cells
                      if cell_pixels(shot, x, y) != cell_pixels(reference, x, y)]
        return wrong

    return xc.wait_shot(run, name, wrong_in, saved)


def through_and_out(run, saved, name):
    """From the version notes over the memory report, the table of contents
    (double frames) and the title screen to the end, each screen waited for
    by its colours; waits for the xterm to close."""
    colours = xc.colours_of(False)  # TERM=xterm with XTERM_VERSION: the palette
    run.keys("Return")
    xc.wait_screen(run, name + "-memory_report", xc.MEMORY_REPORT, colours, saved)
    run.keys("Return")
    xc.wait_screen(run, name + "-contents", xc.CONTENTS, colours, saved)
    run.keys("Escape")
    xc.wait_screen(run, name + "-title", xc.TITLE, colours, saved)
    run.keys("9")
    run.proc.wait(xc.SLOW)


def test_readers_outside_utf8_in_an_8bit_xterm(args):
    work = tempfile.mkdtemp(prefix="wirlo-xterm-locales-")
    display = xc.Display()
    try:
        saved = xc.screenshot_saver("locale")
        run = LocaleXterm(display, args.multi, args.source, {"LC_ALL": "C.UTF-8"}, utf8=True)
        try:
            reference = wait_notes(run, saved, "utf-8")
            through_and_out(run, saved, "utf-8")
        finally:
            run.close()
        latin1 = latin1_locale(work)
        cases = [("C", {"LANG": "C"}, False)]
        if latin1 is None:
            print("note: no localedef or de_DE locale source; the ISO-8859-1 xterm is left out")
        else:
            cases.append(("ISO-8859-1", {k: latin1[k] for k in ("LOCPATH", "LC_ALL")}, True))
        for name, env, umlauts in cases:
            run = LocaleXterm(display, args.multi, args.source, env, utf8=False)
            try:
                wait_notes(run, saved, name, reference, umlauts)
                through_and_out(run, saved, name)
                sent = run.sent()
                assert b"E-WIRLO" in sent, sent[:200]
                bad = [i for i, b in enumerate(sent) if 0x80 <= b < 0xA0 or (not umlauts and b >= 0x80)]
                assert not bad, "%s: byte %02x sent at %d: %r" % (name, sent[bad[0]], bad[0],
                                                                  sent[max(0, bad[0] - 40):bad[0] + 40])
                if umlauts:
                    assert b"Er\xf6ffnungs" in sent and b"T\xfcrkis" in sent, sent[:400]
            finally:
                run.close()
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    missing = xc.missing_tools() + [t for t in ("script",) if not shutil.which(t)]
    if missing:
        print("SKIP: the readers in an 8-bit xterm need %s (Debian: xvfb xterm x11-apps xdotool "
              "xfonts-base bsdutils; scripts/setup.sh installs them)" % ", ".join(missing))
        sys.exit(77)
    tmuxdrive.run([test_readers_outside_utf8_in_an_8bit_xterm])
