"""Drives the real programs in a tmux pane, as a person at a terminal would.

Every Pane runs on a private tmux server, 80 x 25 by default, without a
status line, with escape-time 0 and a fixed TERM. The server's socket and
everything else the pane needs live in one fresh directory of the pane's own
(prefix wirlo-e2e-), which close() removes once the server and the program
have ended, so a test run leaves nothing in /tmp or in /tmp/tmux-UID.

The program runs in a fresh directory of its own too, p.cwd, removed with
the pane: Pane(argv, files=[...]) copies the given files into it first, and
sample_files(source, names) names files of samples/. A test that prepares a
directory itself passes it as cwd and removes it itself; /tmp itself is
refused, because the program's exit path removes the temporary files
(INT.ZEK, ZEIG, H_DAT) of its current directory. scratch_copy() still makes
such a directory; what it made is removed when the script ends.

The program is started through a small shell wrapper that records its pid,
its exit status and the terminal's modes (stty -g) before and after, so that
a test can check the terminal was given back as it was; the wrapper then
waits, so that what the program left on the pane can still be read.

Looking at the pane: text(), text_at(), contains(), cells() (character and
colours as Cells, Cell.attr() the PC attribute byte, read from ANSI colours,
the 256-colour palette's entries or direct colours alike), cursor(). Waiting on
what the pane shows, never on a quiet time: wait_for(), wait_gone(),
wait_until(), expect_screen().

Golden screens of the whole pane, like the in-process ones of
tests/golden/: p.expect_screen(NAME) waits until the pane matches
tests/e2e/golden/NAME.txt and fails with the rows that differ when it does
not in time. The file holds the pane's rows as UTF-8 text, then one row of
attributes per row, each cell as two hex digits of its PC attribute ("--"
for the terminal's default colours, "-" and a hex digit of
bold 1, underline 2, blink 4, reverse 8 for default colours with those),
then the cursor ("cursor 12,5", 1-based, or "cursor hidden"). Of a blank
cell only the background is compared: its foreground, brightness and blink
cannot be seen, and renderers leave them as is cheapest. Cells that
change from run to run (the title screen's random pattern) are left out
with ignore=[(x, y, w, h), ...], or all but some with only=[(x, y, w, h),
...] (1-based, like the screens); they stand as "?" in both planes.
TITLE_FIXED lists the parts of the title screen that stand still; a window
over the title screen adds its own rectangle to TITLE_BOX and BOTTOM_LINE. With
WIRLO_UPDATE_GOLDEN=1 in the environment, the switch of the in-process
goldens, expect_screen writes the file instead, from the pane once it has
stopped changing; review the diff like code.

The steps of the journeys stand here once, for every script: to_multi_title,
to_multi_choice, to_multi_contents (an issue named), to_three_contents (all
three samples chosen), past_memory_report; past_single_notes, to_single_title,
to_single_choice, to_single_contents; open_list and to_course_list from a table of contents;
end_from_list, end_from_contents and end_from_title, the orderly end with its checks of the
exit status and the terminal. Pane.wait_text_at() and Pane.wait_attr() wait on
one place of the screen, expect_run() checks a run of cells. read_records()
and memo_text() read the issue files as dBASE III lays them out, for what a
test works out on its own to compare with.

COLORTERM, XTERM_VERSION, NO_COLOR and WIRLO_COLOURS of the environment do
not reach the panes: what chooses the colours is the test's. tmux gives its
panes TERM=tmux-256color here (256 colours: the VGA's colours as palette
entries); note that tmux sends Home and
End as ESC [1~ and ESC [4~ to its panes, the vt220 forms.
"""

import argparse
import atexit
import os
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback

TERM = "tmux-256color"
GOLDEN_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")


class Cell:
    """One cell of a captured pane: its character and its colours."""

    __slots__ = ("ch", "fg", "bg", "bold", "blink", "underline", "reverse")

    def __init__(self, ch, fg, bg, bold, blink, underline, reverse):
        self.ch, self.fg, self.bg = ch, fg, bg
        self.bold, self.blink, self.underline, self.reverse = bold, blink, underline, reverse

    def attr(self):
        """The PC attribute byte the cell shows, or None for default colours."""
        if self.fg is None or self.bg is None:
            return None
        fg = pc_colour(self.fg)
        if self.bold:  # eight-colour terminals show bright as bold
            fg |= 8
        return (0x80 if self.blink else 0) | (pc_colour(self.bg) << 4) | fg

    def __repr__(self):
        a = self.attr()
        return "Cell(%r, %s)" % (self.ch, "default" if a is None else "%02Xh" % a)


# ANSI numbers red, green, blue from bit 0; the PC numbers blue, green, red.
PC_FROM_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]

# The VGA's colours of the PC colours 0-15, and the entries of the
# 256-colour palette nearest to them, which the programs use on terminals
# with 256 colours.
VGA_RGB = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
           (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
           (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
           (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]
VGA_PALETTE_ENTRY = [16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231]


def pc_colour(c):
    """The PC colour number of a terminal colour as the pane holds it: an
    ANSI colour 0-15, a palette entry, or an (r, g, b) direct colour."""
    if isinstance(c, tuple):
        return VGA_RGB.index(c)
    if c >= 16:
        return VGA_PALETTE_ENTRY.index(c)
    return PC_FROM_ANSI[c & 7] | (c & 8)


def parse_sgr_screen(text, width):
    """Turns capture-pane -p -e output into rows of Cells."""
    rows = []
    fg = bg = None
    bold = blink = underline = reverse = False
    for line in text.split("\n"):
        row = []
        i = 0
        while i < len(line):
            c = line[i]
            if c == "\x1b" and i + 1 < len(line) and line[i + 1] == "[":
                j = i + 2
                while j < len(line) and not line[j].isalpha():
                    j += 1
                params = [int(p) if p else 0 for p in line[i + 2:j].split(";")]
                final = line[j] if j < len(line) else ""
                i = j + 1
                if final != "m":
                    continue
                k = 0
                while k < len(params):
                    p = params[k]
                    if p == 0:
                        fg = bg = None
                        bold = blink = underline = reverse = False
                    elif p == 1:
                        bold = True
                    elif p == 4:
                        underline = True
                    elif p == 5:
                        blink = True
                    elif p == 7:
                        reverse = True
                    elif p == 22:
                        bold = False
                    elif p == 24:
                        underline = False
                    elif p == 25:
                        blink = False
                    elif p == 27:
                        reverse = False
                    elif 30 <= p <= 37:
                        fg = p - 30
                    elif 90 <= p <= 97:
                        fg = p - 90 + 8
                    elif p == 39:
                        fg = None
                    elif 40 <= p <= 47:
                        bg = p - 40
                    elif 100 <= p <= 107:
                        bg = p - 100 + 8
                    elif p == 49:
                        bg = None
                    elif p in (38, 48) and k + 2 < len(params) and params[k + 1] == 5:
                        if p == 38:
                            fg = params[k + 2]
                        else:
                            bg = params[k + 2]
                        k += 2
                    elif p in (38, 48) and k + 4 < len(params) and params[k + 1] == 2:
                        if p == 38:
                            fg = tuple(params[k + 2:k + 5])
                        else:
                            bg = tuple(params[k + 2:k + 5])
                        k += 4
                    k += 1
                continue
            row.append(Cell(c, fg, bg, bold, blink, underline, reverse))
            i += 1
        while len(row) < width:
            row.append(Cell(" ", None, None, False, False, False, False))
        rows.append(row)
    return rows


class Pane:
    """A program running in a pane of its own tmux server.

    cwd None (the usual case): the program runs in a fresh directory of its
    own, p.cwd, with copies of the given files (paths, or (path, name) pairs
    for a copy under another name); close() removes it. Given a
    cwd, the program runs there and the caller owns the directory."""

    def __init__(self, argv, cwd=None, width=80, height=25, env=None, files=()):
        if cwd is not None and _is_tmp_itself(cwd):
            raise ValueError("a pane runs in a directory of its own, not in %s itself" % cwd)
        self.dir = tempfile.mkdtemp(prefix="wirlo-e2e-")
        self.server_pid = None
        try:
            self._start(argv, cwd, width, height, env, files)
        except BaseException:
            self.close()
            raise

    def _start(self, argv, cwd, width, height, env, files):
        if cwd is None:
            cwd = os.path.join(self.dir, "run")
            os.mkdir(cwd)
        self.cwd = os.path.abspath(cwd)
        for f in files:
            src, name = f if isinstance(f, tuple) else (f, os.path.basename(f))
            shutil.copy(src, os.path.join(self.cwd, name))
        # The socket in the pane's directory: removed with it, and none is
        # left in tmux's folder of sockets.
        self.socket = os.path.join(self.dir, "tmux.sock")
        self.width, self.height = width, height
        self.conf = os.path.join(self.dir, "tmux.conf")
        with open(self.conf, "w") as f:
            f.write("set -g default-terminal %s\n" % TERM)
            f.write("set -g escape-time 0\n")
            f.write("set -g status off\n")
        self.server_env = dict(os.environ)
        self.server_env["LC_ALL"] = "C.UTF-8"
        self.server_env.pop("TMUX", None)
        # What chooses the colours comes from the test alone.
        for name in ("COLORTERM", "XTERM_VERSION", "NO_COLOR", "WIRLO_COLOURS"):
            self.server_env.pop(name, None)
        assigns = " ".join("%s=%s" % (k, shlex.quote(v)) for k, v in (env or {}).items())
        prog = " ".join(shlex.quote(a) for a in argv)
        d = shlex.quote(self.dir)
        # The inner sh records its own pid and becomes the program.
        record_pid = shlex.quote('echo $$ > %s/program.pid; exec "$@"' % d)
        wrapper = (
            "ulimit -c 0; stty -g > %(d)s/stty.before; echo $$ > %(d)s/shell.pid; "
            "sh -c %(record)s program env %(assigns)s %(prog)s; echo $? > %(d)s/status.tmp; "
            "stty -g > %(d)s/stty.after; mv %(d)s/status.tmp %(d)s/status; exec sleep 86400"
        ) % {"d": d, "record": record_pid, "assigns": assigns, "prog": prog}
        self.tmux("new-session", "-d", "-s", "w", "-x", str(width), "-y", str(height),
                  "-c", self.cwd, "sh -c %s" % shlex.quote(wrapper))
        self.server_pid = int(self.tmux("display-message", "-p", "-t", "w", "#{pid}").strip())

    # -- tmux ---------------------------------------------------------------

    def tmux(self, *args):
        r = subprocess.run(["tmux", "-S", self.socket, "-f", self.conf] + list(args),
                           capture_output=True, text=True, env=self.server_env)
        if r.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def close(self):
        """Ends the server (the program with it: it gets the hangup), waits
        until both are gone, and removes the pane's directories."""
        program = self._recorded_pid()
        try:
            self.tmux("kill-server")
        except (RuntimeError, AttributeError):
            pass
        for pid in (program, self.server_pid):
            if pid is not None:
                _wait_process_gone(pid, 10)
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # -- keys ---------------------------------------------------------------

    def keys(self, *names):
        """Sends tmux key names (Enter, Escape, Down, F1, C-Home ...), one
        after the other, each as its own write to the pane."""
        for n in names:
            self.tmux("send-keys", "-t", "w", n)

    def type(self, text):
        """Types literal text."""
        self.tmux("send-keys", "-t", "w", "-l", text)

    def resize(self, width, height):
        self.tmux("resize-window", "-t", "w", "-x", str(width), "-y", str(height))
        self.width, self.height = width, height

    # -- looking ------------------------------------------------------------

    def text(self):
        """The pane's rows as text."""
        out = self.tmux("capture-pane", "-p", "-N", "-t", "w")
        return out.split("\n")[: self.height]

    def cells(self):
        """The pane's rows as Cells (character and colours)."""
        out = self.tmux("capture-pane", "-p", "-e", "-N", "-t", "w")
        return parse_sgr_screen(out, self.width)[: self.height]

    def text_at(self, x, y, n):
        """n characters from column x of row y, both 1-based as on the screens."""
        return self.text()[y - 1][x - 1:x - 1 + n]

    def contains(self, s):
        return any(s in row for row in self.text())

    def dump(self):
        return "\n".join("%2d|%s" % (i + 1, r) for i, r in enumerate(self.text()))

    def wait_for(self, s, timeout=10.0):
        """Waits until the text s appears on the pane."""
        self.wait_until(lambda: self.contains(s), timeout, "text %r" % s)

    def wait_gone(self, s, timeout=10.0):
        self.wait_until(lambda: not self.contains(s), timeout, "text %r to go" % s)

    def wait_text_at(self, x, y, text, timeout=5.0):
        """Waits until text stands at column x of row y (1-based)."""
        self.wait_until(lambda: self.text_at(x, y, len(text)) == text, timeout, "%r at (%d,%d)" % (text, x, y))

    def wait_attr(self, x, y, attr, timeout=5.0):
        """Waits until the cell at (x, y) (1-based) shows the PC attribute attr."""
        self.wait_until(lambda: self.cells()[y - 1][x - 1].attr() == attr, timeout,
                        "attribute %02Xh at (%d,%d)" % (attr, x, y))

    def wait_until(self, pred, timeout=10.0, what="condition"):
        end = time.monotonic() + timeout
        delay = 0.01
        while True:
            if pred():
                return
            if time.monotonic() > end:
                raise AssertionError("timed out waiting for %s; the pane shows:\n%s" % (what, self.dump()))
            time.sleep(delay)
            delay = min(delay * 2, 0.1)

    def cursor(self):
        """The cursor as (x, y), 1-based, or None while it is hidden."""
        flag, x, y = self.display("#{cursor_flag} #{cursor_x} #{cursor_y}").split()
        return (int(x) + 1, int(y) + 1) if flag == "1" else None

    # -- golden screens -----------------------------------------------------

    def screen(self, ignore=(), only=None):
        """The whole pane as a golden screen's text (see the module's notes)."""
        return screen_dump(self.cells(), self.cursor(), ignore, only)

    def expect_screen(self, name, ignore=(), only=None, timeout=10.0):
        """Waits until the pane matches tests/e2e/golden/NAME.txt; with
        WIRLO_UPDATE_GOLDEN=1 writes the file from the pane instead, once the
        pane has stopped changing."""
        path = os.path.join(GOLDEN_DIR, name + ".txt")
        if os.environ.get("WIRLO_UPDATE_GOLDEN") == "1":
            os.makedirs(GOLDEN_DIR, exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(self._steady_screen(ignore, only))
            return
        try:
            with open(path, encoding="utf-8") as f:
                want = f.read()
        except FileNotFoundError:
            raise AssertionError("no golden screen %s (run with WIRLO_UPDATE_GOLDEN=1)" % path)
        got = [None]

        def matches():
            got[0] = self.screen(ignore, only)
            return screens_match(want, got[0])

        end = time.monotonic() + timeout
        delay = 0.01
        while not matches():
            if time.monotonic() > end:
                raise AssertionError("the pane differs from %s:\n%s" % (path, screen_diff(want, got[0])))
            time.sleep(delay)
            delay = min(delay * 2, 0.1)

    def _steady_screen(self, ignore, only):
        # Only for rewriting a golden file: the pane as it stands once three
        # looks a tenth of a second apart agree.
        last, same = None, 0
        end = time.monotonic() + 10
        while same < 3 and time.monotonic() < end:
            now = self.screen(ignore, only)
            same = same + 1 if now == last else 1
            last = now
            time.sleep(0.1)
        return last

    def display(self, fmt):
        return self.tmux("display-message", "-p", "-t", "w", fmt).strip()

    # -- the program's end --------------------------------------------------

    def program_pid(self):
        """The pid of the program."""
        self.wait_until(lambda: self._recorded_pid() is not None, 5, "the program to start")
        return self._recorded_pid()

    def _recorded_pid(self):
        try:
            with open(os.path.join(self.dir, "program.pid")) as f:
                return int(f.read().strip())
        except (OSError, ValueError):
            return None

    def wait_exit(self, timeout=10.0):
        """Waits for the program to end; its exit status as the shell saw it."""
        path = os.path.join(self.dir, "status")
        self.wait_until(lambda: os.path.exists(path), timeout, "the program to end")
        return int(open(path).read().strip())

    def terminal_restored(self):
        """None when the terminal's modes, cursor and screen are as before the
        program; else what differs."""
        before = open(os.path.join(self.dir, "stty.before")).read().strip()
        after = open(os.path.join(self.dir, "stty.after")).read().strip()
        if before != after:
            return "stty modes differ: %s -> %s" % (before, after)
        # tmux reads the pane's last output in its own time: give it a moment.
        end = time.monotonic() + 3
        while True:
            cursor = self.display("#{cursor_flag}")
            alternate = self.display("#{alternate_on}")
            if (cursor, alternate) == ("1", "0") or time.monotonic() > end:
                break
            time.sleep(0.02)
        if cursor != "1":
            return "the cursor is hidden"
        if alternate != "0":
            return "still on the alternate screen"
        return None


# -- helpers of the Pane --------------------------------------------------


def _is_tmp_itself(path):
    real = os.path.realpath(path)
    return real in (os.path.realpath(tempfile.gettempdir()), "/tmp")


def _process_gone(pid):
    """True once pid has ended (a zombie counts as ended: in a container
    nobody may reap it)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return True
    return stat[stat.rindex(")") + 2:].startswith("Z")


def _wait_process_gone(pid, timeout):
    end = time.monotonic() + timeout
    while not _process_gone(pid) and time.monotonic() < end:
        time.sleep(0.01)


# -- golden screens --------------------------------------------------------

_FLAG_BITS = (("bold", 1), ("underline", 2), ("blink", 4), ("reverse", 8))


def _attr_code(cell):
    a = cell.attr()
    if a is None and cell.ch == " " and cell.bg is not None:
        a = (pc_colour(cell.bg) & 7) << 4 | 7  # a blank's foreground is not seen
    if a is not None:
        return "%02X" % a
    flags = sum(bit for name, bit in _FLAG_BITS if getattr(cell, name))
    return "-%X" % flags if flags else "--"


def _rect_cells(rects):
    return {(cx, cy) for x, y, w, h in rects for cx in range(x, x + w) for cy in range(y, y + h)}


def screen_dump(rows, cursor, ignore=(), only=None):
    """Rows of Cells and the cursor ((x, y) or None) as a golden screen's
    text: the text plane, the attribute plane, the cursor line. The cells of
    the ignore rectangles (x, y, w, h; 1-based), and with only given every
    cell outside its rectangles, stand as "?"."""
    masked = _rect_cells(ignore)
    if only is not None:
        kept = _rect_cells(only)
        masked.update((x, y) for y in range(1, len(rows) + 1) for x in range(1, len(rows[y - 1]) + 1)
                      if (x, y) not in kept)
    text, attrs = [], []
    for y, row in enumerate(rows, 1):
        text.append("".join("?" if (x, y) in masked else c.ch for x, c in enumerate(row, 1)))
        attrs.append("".join("??" if (x, y) in masked else _attr_code(c) for x, c in enumerate(row, 1)))
    where = "hidden" if cursor is None else "%d,%d" % cursor
    return "\n".join(text + attrs + ["cursor " + where]) + "\n"


def _same_cell(want, got, ch):
    """Two attribute codes of a cell that shows ch: for a blank only the
    background counts (its foreground, bright or blinking cannot be seen)."""
    if want == got:
        return True
    if ch != " ":
        return False
    try:
        return int(want, 16) & 0x70 == int(got, 16) & 0x70
    except ValueError:
        return False


def _row_marks(want, got, text, step):
    """A row of ^ under the cells in which two rows differ."""
    marks = []
    for k in range(0, max(len(want), len(got)), step):
        a, b = want[k:k + step], got[k:k + step]
        same = _same_cell(a, b, text[k // step] if k // step < len(text) else "") if step == 2 else a == b
        marks.append(" " * step if same else "^" * step)
    return "".join(marks).rstrip()


def _golden_rows(screen):
    rows = screen.split("\n")
    return rows, (len(rows) - 2) // 2


def screens_match(want, got):
    """Whether the pane's screen got matches the golden screen want: the
    same text and cursor, and the same attributes but for a blank's
    foreground."""
    w, height = _golden_rows(want)
    g, _ = _golden_rows(got)
    if len(w) != len(g):
        return False
    return all(w[i] == g[i] or (height <= i < 2 * height and not _row_marks(w[i], g[i], g[i - height], 2))
               for i in range(len(w)))


def screen_diff(want, got):
    """The rows in which two golden screens differ, with the differing
    columns marked."""
    w, _ = _golden_rows(want)
    g, height = _golden_rows(got)
    out = []
    for i in range(max(len(w), len(g))):
        a = w[i] if i < len(w) else ""
        b = g[i] if i < len(g) else ""
        if i < height:
            label, marks = "row %d text" % (i + 1), _row_marks(a, b, "", 1)
        elif i < 2 * height:
            text = g[i - height] if i - height < len(g) else ""
            label, marks = "row %d attributes" % (i - height + 1), _row_marks(a, b, text, 2)
        else:
            label, marks = "cursor", _row_marks(a, b, "", 1)
        if not marks:
            continue
        out.append("%s\n  want %s\n   got %s\n       %s" % (label, a, b, marks))
    return "\n".join(out) + "\nthe pane shows:\n" + got


# -- what the tests check and where they start -----------------------------


def expect_run(cells, x, y, text, attr):
    """text stands at (x, y) with every one of its cells in the PC attribute attr."""
    row = cells[y - 1]
    got = "".join(c.ch for c in row[x - 1:x - 1 + len(text)])
    assert got == text, "at (%d,%d): %r, want %r" % (x, y, got, text)
    attrs = {c.attr() for c in row[x - 1:x - 1 + len(text)]}
    assert attrs == {attr}, "at (%d,%d) %r: attributes %s, want %02Xh" % (
        x, y, text, ["%02Xh" % a if a is not None else "default" for a in attrs], attr)


# The parts of the title screen that stand still (x, y, w, h), for
# expect_screen(only=...): around them runs a random pattern of lines.
TITLE_BOX = (10, 4, 62, 5)
TITLE_MENU = (28, 12, 26, 9)
BOTTOM_LINE = (1, 25, 80, 1)
TITLE_FIXED = [TITLE_BOX, TITLE_MENU, BOTTOM_LINE]


VERSION_NOTES = "E-WIRLO  Version 2.0"
MULTI_TITLE = "E - W I R L O    Vers: 2.0"
SINGLE_TITLE = "E W I R L O    Vers: 2.7"


def to_multi_title(p):
    """E-WIRLO from its start: past the version notes to the title screen."""
    p.wait_for(VERSION_NOTES)
    p.keys("Enter")
    p.wait_for("S T A R T")


def past_single_notes(p):
    """EWIRLO from its start: past its two pages of start notes."""
    p.wait_for("Einige Anmerkungen")
    p.keys("Enter")
    p.wait_for("Eine leider erforderliche Vorbemerkung")
    p.keys("Enter")


def to_single_title(p):
    """EWIRLO from its start: past the two pages of start notes to the title screen."""
    past_single_notes(p)
    p.wait_for(SINGLE_TITLE)


def to_multi_choice(p):
    """E-WIRLO from its start to its issue choice (1 on the title screen)."""
    to_multi_title(p)
    p.type("1")
    p.wait_for("Sie können maximal")


def to_single_choice(p):
    """EWIRLO from its start to its issue choice (1 on the title screen)."""
    to_single_title(p)
    p.type("1")
    p.wait_for(" Vorhandene Ausgaben ")


def past_memory_report(p, contents="Der Inhalt"):
    """From the end of E-WIRLO's analysis: past the memory report to the
    table of contents, whose text contents is waited for."""
    p.wait_for("Falls es interesiert;")
    p.keys("Enter")
    p.wait_for(contents)


def to_multi_contents(p, contents="Der Inhalt"):
    """E-WIRLO started with an issue named: past the version notes and the
    memory report to the table of contents."""
    p.wait_for(VERSION_NOTES)
    p.keys("Enter")
    past_memory_report(p, contents)


def to_three_contents(p, contents="Der Inhalt"):
    """E-WIRLO started without an issue on the sample archive: all three
    issues chosen, past the memory report to the table of contents."""
    to_multi_choice(p)
    p.keys("Enter", "Enter", "Enter", "Escape")
    past_memory_report(p, contents)


def to_single_contents(p, contents="Der Inhalt"):
    """EWIRLO started with an issue named: past the start notes to the table
    of contents."""
    past_single_notes(p)
    p.wait_for(contents)


def open_list(p, head="1997-01-1000"):
    """Enter on the table of contents: the list of the highlighted category,
    head its name in the top row, with its bottom line."""
    p.keys("Enter")
    p.wait_for(head)
    p.wait_for(" F1=Hilfe ")


def _look(p):
    """What the pane shows, characters and colours, to see whether a key
    changed it."""
    return [[(c.ch, c.fg, c.bg, c.bold, c.blink, c.reverse) for c in row] for row in p.cells()]


def step_until(p, key, reached, what, timeout=30.0):
    """Presses key one at a time until reached() holds. Each press waits for
    the pane to change; EWIRLO's table of contents drops the keys typed
    ahead before each read, so a press the pane does not answer within two
    seconds was dropped and is pressed again."""
    end = time.monotonic() + timeout
    while not reached():
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for %s; the pane shows:\n%s" % (what, p.dump()))
        shown = _look(p)
        p.keys(key)
        try:
            p.wait_until(lambda: reached() or _look(p) != shown, 2.0, what)
        except AssertionError:
            pass


def cursor_subcategory(p):
    """The number of the subcategory under the cursor bar of a table of
    contents: the one of the right-hand column whose name stands in colours
    of its own (or behind a \u25ba on a monochrome screen); None
    while the column shows no numbers."""
    text, cells = p.text(), p.cells()
    rows = []
    for y in range(1, min(len(text), len(cells)) - 1):
        m = re.search(r"(\d{4})  (\S)", text[y][34:])
        if m:
            x = 34 + m.start(2)
            rows.append((m.group(1), cells[y][x].attr(), "\u25ba" in text[y][30:x]))
    for number, _, marked in rows:
        if marked:
            return number
    for number, attr, _ in rows:
        if [a for _, a, _ in rows].count(attr) == 1:
            return number
    return rows[0][0] if len(rows) == 1 else None


def to_course_list(p):
    """From the table of contents of 1997-01 to the list of category 3150,
    whose first post is the long course in C; one key at a time."""
    step_until(p, "Down", lambda: p.contains("3150  C/C++"), "the main category \"Programmierer\"")
    step_until(p, "C-Down", lambda: cursor_subcategory(p) == "3150", "the cursor on 3150")
    open_list(p, "1997-01-3150")


def end_from_title(p, single=False):
    """The orderly end from the title screen: 9 (and in EWIRLO Enter on the
    hint that follows); the program ends with status 0 and gives the
    terminal back as it was."""
    p.type("9")
    if single:
        p.wait_for("Programm-Start gleich mit angeben")
        p.keys("Enter")
    assert p.wait_exit() == 0, p.dump()
    problem = p.terminal_restored()
    assert problem is None, problem


def end_from_contents(p, single=False):
    """The orderly end from a table of contents: ESC to the title screen,
    then as end_from_title. EWIRLO's table of contents drops the keys typed
    before it is shown."""
    p.wait_for("Der Inhalt")
    p.keys("Escape")
    p.wait_for("S T A R T")
    end_from_title(p, single)


def end_from_list(p, single=False):
    """The orderly end from a post list: ESC to the table of contents, then
    as end_from_contents."""
    p.keys("Escape")
    p.wait_for("Der Inhalt")
    end_from_contents(p, single)


# -- what the issue files hold ----------------------------------------------


def read_records(path):
    """The records of a dBASE III .DBF, each a dict of field name -> the
    field's bytes as stored (blanks kept), in file order."""
    with open(path, "rb") as f:
        d = f.read()
    header, length = struct.unpack("<HH", d[8:12])
    fields, at, offset = [], 32, 1  # byte 0 of a record is its deleted flag
    while d[at] != 0x0D:
        name = d[at:at + 11].split(b"\0")[0].decode()
        fields.append((name, offset, d[at + 16]))
        offset += d[at + 16]
        at += 32
    records = []
    for i in range((len(d) - header) // length):
        rec = d[header + i * length:header + (i + 1) * length]
        records.append({name: rec[o:o + n] for name, o, n in fields})
    return records


def memo_text(path, block):
    """The memo text of a .DBT that starts in the given 512-byte block, up to
    its end byte 1Ah."""
    with open(path, "rb") as f:
        memo = f.read()
    text = memo[512 * block:]
    return text[:text.index(b"\x1a")]


# -- running the tests of a script ----------------------------------------


def arguments():
    p = argparse.ArgumentParser()
    p.add_argument("--multi", required=True, help="the e-wirlo binary")
    p.add_argument("--single", required=True, help="the ewirlo binary")
    p.add_argument("--tools", required=True, help="the folder of the built tools")
    p.add_argument("--source", required=True, help="the source tree")
    a = p.parse_args()
    for k in ("multi", "single", "tools", "source"):
        setattr(a, k, os.path.abspath(getattr(a, k)))
    return a


def run(tests):
    """Runs each test(args) in turn; the exit status says whether all passed.
    A hangup, interrupt or termination (ctest's timeout, Ctrl+C) ends the
    script through the open panes' close(), so nothing is left behind."""
    args = arguments()
    for sig in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM):
        signal.signal(sig, lambda s, _: sys.exit(128 + s))
    failed = 0
    for t in tests:
        start = time.monotonic()
        try:
            t(args)
            print("PASS %s (%.1fs)" % (t.__name__, time.monotonic() - start))
        except Exception:
            failed += 1
            print("FAIL %s" % t.__name__)
            traceback.print_exc(file=sys.stdout)
        sys.stdout.flush()
    sys.exit(1 if failed else 0)


def sample_files(source, names):
    """The paths of the named files of samples/, for Pane(files=...)."""
    return [os.path.join(source, "samples", n) for n in names]


_scratch_dirs = []


@atexit.register
def _remove_scratch_dirs():
    for d in _scratch_dirs:
        shutil.rmtree(d, ignore_errors=True)


def scratch_copy(source, names=()):
    """A fresh directory with copies of the named sample files, for a test
    that prepares more in it than Pane(files=...) can; removed when the
    script ends, if the test has not removed it before."""
    d = tempfile.mkdtemp(prefix="wirlo-e2e-data-")
    _scratch_dirs.append(d)
    for n in names:
        shutil.copy(os.path.join(source, "samples", n), d)
    return d
