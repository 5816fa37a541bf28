"""Drives the real programs in a tmux pane, as a person at a terminal would.

Every Pane runs on a private tmux server (its own socket), 80 x 25 by
default, without a status line, with escape-time 0 and a fixed TERM. The
program is started through a small shell wrapper that records its exit status
and the terminal's modes (stty -g) before and after, so that a test can check
the terminal was given back as it was; the wrapper then waits, so that what
the program left on the pane can still be read.

tmux gives its panes TERM=tmux-256color here; note that tmux sends Home and
End as ESC [1~ and ESC [4~ to its panes, the vt220 forms.
"""

import argparse
import itertools
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

TERM = "tmux-256color"
_counter = itertools.count()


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
        fg = PC_FROM_ANSI[self.fg & 7] | (self.fg & 8)
        if self.bold:  # eight-colour terminals show bright as bold
            fg |= 8
        return (0x80 if self.blink else 0) | (PC_FROM_ANSI[self.bg & 7] << 4) | fg

    def __repr__(self):
        a = self.attr()
        return "Cell(%r, %s)" % (self.ch, "default" if a is None else "%02Xh" % a)


# ANSI numbers red, green, blue from bit 0; the PC numbers blue, green, red.
PC_FROM_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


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
                    k += 1
                continue
            row.append(Cell(c, fg, bg, bold, blink, underline, reverse))
            i += 1
        while len(row) < width:
            row.append(Cell(" ", None, None, False, False, False, False))
        rows.append(row)
    return rows


class Pane:
    """A program running in a pane of its own tmux server."""

    def __init__(self, argv, cwd, width=80, height=25, env=None):
        self.dir = tempfile.mkdtemp(prefix="wirlo-e2e-")
        self.socket = "wirlo-e2e-%d-%d" % (os.getpid(), next(_counter))
        self.width, self.height = width, height
        self.conf = os.path.join(self.dir, "tmux.conf")
        with open(self.conf, "w") as f:
            f.write("set -g default-terminal %s\n" % TERM)
            f.write("set -g escape-time 0\n")
            f.write("set -g status off\n")
        self.server_env = dict(os.environ)
        self.server_env["LC_ALL"] = "C.UTF-8"
        self.server_env.pop("TMUX", None)
        assigns = " ".join("%s=%s" % (k, shlex.quote(v)) for k, v in (env or {}).items())
        prog = " ".join(shlex.quote(a) for a in argv)
        d = shlex.quote(self.dir)
        wrapper = (
            "ulimit -c 0; stty -g > %(d)s/stty.before; echo $$ > %(d)s/shell.pid; "
            "env %(assigns)s %(prog)s; echo $? > %(d)s/status.tmp; "
            "stty -g > %(d)s/stty.after; mv %(d)s/status.tmp %(d)s/status; exec sleep 86400"
        ) % {"d": d, "assigns": assigns, "prog": prog}
        self.tmux("new-session", "-d", "-s", "w", "-x", str(width), "-y", str(height),
                  "-c", cwd, "sh -c %s" % shlex.quote(wrapper))

    # -- tmux ---------------------------------------------------------------

    def tmux(self, *args):
        r = subprocess.run(["tmux", "-L", self.socket, "-f", self.conf] + list(args),
                           capture_output=True, text=True, env=self.server_env)
        if r.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def close(self):
        try:
            self.tmux("kill-server")
        except RuntimeError:
            pass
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

    def display(self, fmt):
        return self.tmux("display-message", "-p", "-t", "w", fmt).strip()

    # -- the program's end --------------------------------------------------

    def program_pid(self):
        """The pid of the program (the wrapper shell's child)."""
        path = os.path.join(self.dir, "shell.pid")
        self.wait_until(lambda: os.path.exists(path) and open(path).read().strip(), 5, "the wrapper")
        sh = open(path).read().strip()
        kids = ""
        end = time.monotonic() + 5
        while not kids and time.monotonic() < end:
            try:
                kids = open("/proc/%s/task/%s/children" % (sh, sh)).read().split()
            except OSError:
                r = subprocess.run(["ps", "-o", "pid=", "--ppid", sh], capture_output=True, text=True)
                kids = r.stdout.split()
            if not kids:
                time.sleep(0.02)
        return int(kids[0])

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


# -- what the tests check and where they start -----------------------------


def expect_run(cells, x, y, text, attr):
    """text stands at (x, y) with every one of its cells in the PC attribute attr."""
    row = cells[y - 1]
    got = "".join(c.ch for c in row[x - 1:x - 1 + len(text)])
    assert got == text, "at (%d,%d): %r, want %r" % (x, y, got, text)
    attrs = {c.attr() for c in row[x - 1:x - 1 + len(text)]}
    assert attrs == {attr}, "at (%d,%d) %r: attributes %s, want %02Xh" % (
        x, y, text, ["%02Xh" % a if a is not None else "default" for a in attrs], attr)


def to_multi_title(p):
    """E-WIRLO from its start: past the version notes to the title screen."""
    p.wait_for("E-WIRLO  Version 2.0")
    p.keys("Enter")
    p.wait_for("S T A R T")


def to_single_title(p):
    """EWIRLO from its start: past the two pages of start notes to the title screen."""
    p.wait_for("Einige Anmerkungen")
    p.keys("Enter")
    p.wait_for("Eine leider erforderliche Vorbemerkung")
    p.keys("Enter")
    p.wait_for("E W I R L O    Vers: 2.7")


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
    """Runs each test(args) in turn; the exit status says whether all passed."""
    args = arguments()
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


def scratch_copy(source, names=()):
    """A fresh directory with copies of the named sample files."""
    d = tempfile.mkdtemp(prefix="wirlo-e2e-data-")
    for n in names:
        shutil.copy(os.path.join(source, "samples", n), d)
    return d
