"""The screens' colours as a person sees them: e-wirlo in a real xterm on a
virtual X display (Xvfb), 80 x 25 cells of a fixed font, screenshots of the
title screen, the table of contents, the post list and the viewer taken with
xwd (or ImageMagick's import). Each screen's known cells are read off the
pixels: the background is the colour most of a cell's pixels have, the text
stroke the other one. They must be the VGA's colours under direct colour
(COLORTERM=truecolor), and the fixed entries of the 256-colour palette
nearest to them under TERM=xterm-256color and under Debian's own TERM=xterm
(8 colours in terminfo, XTERM_VERSION set): never the xterm theme's ANSI
colours, which no pixel of the screen may have. White on light grey, the
cursor bars, keeps the VGA's contrast.

With WIRLO_SCREENSHOTS naming a directory the screenshots are written there
as PNG files, to look at; on a failure the last one is kept and named, in
the folder xterm-screenshots-failed of the directory the test runs in (the
build tree under ctest), so that nothing is left in TMPDIR.

Every wait is for what shows the step done (the display's number, the
window's id, the screen's cells in their colours) and gives up only after
SLOW seconds: a loaded machine (a load of 15 on 15 cores) may take many
seconds for a screenshot or a screen."""

import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import VGA_PALETTE_ENTRY, VGA_RGB  # noqa: E402

FONT = "-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso10646-1"  # xfonts-base
SLOW = 90.0  # seconds: the bound of every wait
CELL_W, CELL_H = 10, 20  # its cells, in pixels

# The ways an xterm shows the VGA's colours: (name, TERM, what the shell in
# the xterm adds to the environment, direct colour or the palette). xterm
# takes COLORTERM out of its child's environment: a user sets it in the
# shell, as here.
TERMINALS = [
    ("COLORTERM=truecolor", "xterm-256color", {"COLORTERM": "truecolor"}, True),
    ("xterm-direct", "xterm-direct", {}, True),  # RGB in terminfo
    ("xterm-256color", "xterm-256color", {}, False),
    ("Debian's TERM=xterm", "xterm", {}, False),  # with XTERM_VERSION
]


def palette_rgb(entry):
    """The colour of an entry of xterm's 256-colour palette, 16 to 255."""
    if entry >= 232:
        v = 8 + 10 * (entry - 232)
        return (v, v, v)
    levels = (0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF)
    i = entry - 16
    return (levels[i // 36], levels[i // 6 % 6], levels[i % 6])


def colours_of(direct):
    """The colours of the PC colours 0-15 on the screen."""
    return [VGA_RGB[pc] if direct else palette_rgb(VGA_PALETTE_ENTRY[pc]) for pc in range(16)]


def contrast(a, b):
    """The contrast ratio of two colours, as WCAG counts it."""
    def luminance(c):
        lin = [v / 255 / 12.92 if v / 255 <= 0.03928 else ((v / 255 + 0.055) / 1.055) ** 2.4 for v in c]
        return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


# -- screenshots -------------------------------------------------------------


class Shot:
    """A screenshot of the xterm window as rows of RGB bytes."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb
        # The cells stand in the middle: xterm's inner border and the
        # window's own around them.
        self.margin = (width - 80 * CELL_W) // 2
        assert (80 * CELL_W + 2 * self.margin, 25 * CELL_H + 2 * self.margin) == (width, height), \
            "the window is not 80 x 25 cells of %d x %d pixels: %d x %d" % (CELL_W, CELL_H, width, height)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def cell_colours(self, x, y):
        """How many pixels of each colour the cell (x, y), 1-based, has."""
        counts = {}
        m = self.margin
        for py in range(m + (y - 1) * CELL_H, m + y * CELL_H):
            for px in range(m + (x - 1) * CELL_W, m + x * CELL_W):
                c = self.pixel(px, py)
                counts[c] = counts.get(c, 0) + 1
        return counts

    def screen_colours(self):
        """The set of colours of the pixels of the 80 x 25 cells."""
        m = self.margin
        x0, y0, x1, y1 = m, m, m + 80 * CELL_W, m + 25 * CELL_H
        seen = set()
        for py in range(y0, y1):
            row = self.rgb[(py * self.width + x0) * 3:(py * self.width + x1) * 3]
            seen.update(bytes(row[i:i + 3]) for i in range(0, len(row), 3))
        return {tuple(c) for c in seen}

    def save_png(self, path):
        raw = b"".join(b"\0" + bytes(self.rgb[y * self.width * 3:(y + 1) * self.width * 3])
                       for y in range(self.height))

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data
                    + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            f.write(chunk(b"IEND", b""))


def parse_xwd(data):
    """A screenshot from X's window dump format (TrueColor, 24 or 32 bits a
    pixel, the byte order it names)."""
    header = struct.unpack(">25I", data[:100])
    (header_size, _version, pixmap_format, _depth, width, height, _xoffset, byte_order, _unit, _bit_order,
     _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask, blue_mask, _bits_rgb,
     _entries, ncolors) = header[:20]
    assert pixmap_format == 2 and bits_per_pixel in (24, 32), ("not a true-colour dump", header)
    assert (red_mask, green_mask, blue_mask) == (0xFF0000, 0xFF00, 0xFF), ("colour masks", header)
    image = data[header_size + 12 * ncolors:]
    step = bits_per_pixel // 8
    rgb = bytearray(width * height * 3)
    # LSB first: blue, green, red from the pixel's first byte; MSB first the
    # other way round.
    r, g, b = (2, 1, 0) if byte_order == 0 else (step - 3, step - 2, step - 1)
    for y in range(height):
        row = image[y * bytes_per_line:y * bytes_per_line + width * step]
        out = y * width * 3
        rgb[out:out + width * 3:3] = row[r::step]
        rgb[out + 1:out + width * 3:3] = row[g::step]
        rgb[out + 2:out + width * 3:3] = row[b::step]
    return Shot(width, height, rgb)


def screenshot_command():
    """xwd of x11-apps, else import of ImageMagick, as a command that writes
    an XWD dump of a window to standard output; None when neither is there."""
    if shutil.which("xwd"):
        return lambda wid: ["xwd", "-silent", "-nobdrs", "-id", wid]
    if shutil.which("import"):
        return lambda wid: ["import", "-silent", "-window", wid, "xwd:-"]
    return None


def missing_tools():
    missing = [t for t in ("Xvfb", "xterm", "xdotool") if not shutil.which(t)]
    if screenshot_command() is None:
        missing.append("xwd or import")
    return missing


# -- the display and the terminal -----------------------------------------------


class Display:
    """An Xvfb server on a display number it chooses itself (-displayfd), so
    that runs side by side never meet; stopped with close()."""

    def __init__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-nolisten", "tcp", "-screen", "0",
                                      "1024x768x24"], pass_fds=(w,), stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        os.close(w)
        try:
            number = _read_line(r, SLOW, alive=lambda: self.proc.poll() is None)
        finally:
            os.close(r)
        if number is None:
            self.close()
            raise AssertionError("Xvfb did not start: %s" % self.proc.stderr.read().decode())
        self.name = ":" + number

    def close(self):
        _stop(self.proc)


class XtermRun:
    """e-wirlo with an issue named, in an xterm of its own on the display."""

    def __init__(self, display, multi, source, term, env):
        self.display = display
        self.dir = tempfile.mkdtemp(prefix="wirlo-xterm-")
        for name in ("1997-01.DBF", "1997-01.DBT"):
            shutil.copy(os.path.join(source, "samples", name), self.dir)
        xenv = {k: v for k, v in os.environ.items()
                if k not in ("COLORTERM", "XTERM_VERSION", "NO_COLOR", "WIRLO_COLOURS", "TERM")}
        # No resource files of the user: xterm's own palette and sizes.
        xenv.update(DISPLAY=display.name, LC_ALL="C.UTF-8", XENVIRONMENT=os.devnull,
                    XUSERFILESEARCHPATH=os.devnull)
        # The shell in the xterm says the window's id through a FIFO, read
        # as soon as it is written (opened for writing too, so that it never
        # reads as ended before the shell opens it).
        wid_file = os.path.join(self.dir, "windowid")
        os.mkfifo(wid_file)
        wid_fd = os.open(wid_file, os.O_RDWR | os.O_NONBLOCK)
        script = 'echo "$WINDOWID" > %s; cd %s && exec env %s %s 1997-01' % (
            _quote(wid_file), _quote(self.dir), " ".join(_quote("%s=%s" % kv) for kv in env.items()),
            _quote(multi))
        self.proc = subprocess.Popen(["xterm", "-fn", FONT, "-geometry", "80x25+0+0", "-tn", term,
                                      "-xrm", "XTerm*scrollBar: false", "-e", "sh", "-c", script],
                                     env=xenv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, cwd=self.dir)
        try:
            self.wid = _read_line(wid_fd, SLOW, alive=lambda: self.proc.poll() is None)
        finally:
            os.close(wid_fd)
        if self.wid is None:
            ended = self.proc.poll() is not None
            self.close()
            raise AssertionError("xterm ended: %s" % self.proc.stderr.read().decode() if ended
                                 else "no xterm window within %d seconds" % SLOW)
        self.shoot = screenshot_command()
        self.xdotool("windowfocus", "--sync", self.wid)

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=self.display.name),
                       check=True, capture_output=True, timeout=SLOW)

    def keys(self, *names):
        for n in names:
            self.xdotool("key", n)

    def shot(self):
        out = subprocess.run(self.shoot(self.wid), env=dict(os.environ, DISPLAY=self.display.name),
                             capture_output=True, check=True, timeout=SLOW).stdout
        return parse_xwd(out)

    def close(self):
        _stop(self.proc)
        shutil.rmtree(self.dir, ignore_errors=True)


def _read_line(fd, timeout, alive):
    """A line from the pipe or FIFO fd (without its end), waiting for it at
    most timeout seconds; None if it does not come, or its writer ends
    (alive() false) or closes it first."""
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0:
            return None
        readable, _, _ = select.select([fd], [], [], min(left, 0.5))
        if not readable:
            if not alive():
                return None
            continue
        chunk = os.read(fd, 64)
        if not chunk:
            return None
        data += chunk
    return data.decode().strip()


def _stop(proc):
    """Ends a process that may still run, and waits for it."""
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def _quote(s):
    return "'" + s.replace("'", "'\\''") + "'"


# -- the screens ------------------------------------------------------------------

# Known cells of each screen: (x, y) 1-based, the PC attribute, and what
# stands there (a character with a stroke to read its colour from).
VERSION_NOTES = [(4, 3, 0x70, "E")]
MEMORY_REPORT = [(5, 2, 0x1A, "F")]
CONTENTS = [
    (3, 1, 0x7F, "S"),     # ESC
    (11, 2, 0x7F, "1"),    # the "1997-01  Der Inhalt" box
    (8, 11, 0x7F, "N"),    # the cursor bar on "News"
    (45, 2, 0x7F, "D"),    # the cursor bar on "Der neueste Traatsch"
    (8, 12, 0x4E, "L"),    # Literatur
    (39, 3, 0x5E, "1"),    # 1010
    (8, 25, 0x4E, "C"),    # the key line: Cursor
    (40, 25, 0x5E, "C"),   # ^Cursor
    (71, 25, 0x7F, "z"),   # = zeigen
    (40, 15, 0x1F, " "),   # the blue background
]
POST_LIST = [
    (2, 1, 0x7B, "1"),     # 1997-01-1000
    (17, 1, 0x4E, "N"),    # News
    (2, 2, 0x76, "N"),     # the column heads, brown on light grey
    (2, 4, 0x1E, "0"),     # the first post
    (79, 4, 0x1A, "1"),    # its text blocks
    (3, 25, 0x5B, "F"),    # the key line: F1=Hilfe
    (16, 25, 0x7F, "S"),   # S uchen
    (18, 25, 0x76, "u"),
]
VIEWER = [
    (2, 3, 0x3F, "H"),     # Hallo Forum,
    (3, 1, 0x7F, "S"),     # ESC
    (7, 1, 0x0A, "N"),     # the topic
    (71, 25, 0x70, "I"),   # the key line:  I nvert
    (73, 25, 0x7F, "n"),
]
TITLE = [
    (21, 5, 0x7F, "E"),    # Ein Programm zum Lesen
    (11, 4, 0x1E, "─"),    # the frame of the name
    (39, 14, 0x7F, "S"),   # S T A R T
    (28, 12, 0x7B, "╔"),   # the menu's frame
    (11, 25, 0x1B, "F"),   # Freeware
    (2, 1, 0x3A, " "),     # the cyan background
    (73, 5, 0x00, " "),    # the box's shadow
]


def read_cell(shot, x, y):
    """(background, stroke) of a cell; stroke None for a cell of one colour."""
    counts = sorted(shot.cell_colours(x, y).items(), key=lambda kv: -kv[1])
    return counts[0][0], (counts[1][0] if len(counts) > 1 else None)


def check_cells(shot, cells, colours):
    """The cells that do not show their attribute's colours, as messages."""
    wrong = []
    for x, y, attr, what in cells:
        bg, stroke = read_cell(shot, x, y)
        want_bg, want_fg = colours[attr >> 4 & 7], colours[attr & 15]
        if bg != want_bg or (what != " " and stroke != want_fg):
            wrong.append("%r at (%d,%d), attribute %02Xh: background %s stroke %s, want %s on %s"
                         % (what, x, y, attr, bg, stroke, want_fg, want_bg))
    return wrong


def wait_shot(run, name, wrong_in, saved, timeout=SLOW):
    """Waits until wrong_in(screenshot) finds nothing wrong; returns the
    screenshot. Fails with what it found in the last one."""
    deadline = time.monotonic() + timeout
    while True:
        shot = run.shot()
        wrong = wrong_in(shot)
        if not wrong:
            saved(shot, name)
            return shot
        if time.monotonic() > deadline:
            path = saved(shot, name, failed=True)
            raise AssertionError("%s: %s (the screenshot: %s)" % (name, "; ".join(wrong), path))
        time.sleep(0.1)


def wait_screen(run, name, cells, colours, saved, timeout=SLOW):
    """Waits until the screen's known cells show their colours; returns the
    screenshot. Fails with the cells that differ."""
    return wait_shot(run, name, lambda shot: check_cells(shot, cells, colours), saved, timeout)


def screenshot_saver(label):
    folder = os.environ.get("WIRLO_SCREENSHOTS")

    def saved(shot, name, failed=False):
        if not folder and not failed:
            return None
        d = folder or os.path.abspath("xterm-screenshots-failed")
        os.makedirs(d, exist_ok=True)
        path = os.path.join(d, "%s-%s.png" % (label.replace(" ", "_").replace("'", "").replace("=", "-"), name))
        shot.save_png(path)
        return path
    return saved


def test_vga_colours_in_xterm(args):
    display = Display()
    try:
        for label, term, env, direct in TERMINALS:
            colours = colours_of(direct)
            saved = screenshot_saver(label)
            run = XtermRun(display, args.multi, args.source, term, env)
            try:
                wait_screen(run, "version_notes", VERSION_NOTES, colours, saved)
                run.keys("Return")
                wait_screen(run, "memory_report", MEMORY_REPORT, colours, saved)
                run.keys("Return")
                shot = wait_screen(run, "contents", CONTENTS, colours, saved)
                # Only the VGA's colours anywhere on the screen: none of the
                # theme's ANSI colours.
                screen = shot.screen_colours()
                assert screen <= set(colours), (label, sorted(screen - set(colours)))
                # White on light grey: the VGA's contrast of about 2.3 : 1.
                bg, stroke = read_cell(shot, 8, 11)
                vga = contrast(VGA_RGB[15], VGA_RGB[7])
                assert abs(contrast(stroke, bg) / vga - 1) < 0.05, (label, contrast(stroke, bg), vga)
                run.keys("Return")
                wait_screen(run, "post_list", POST_LIST, colours, saved)
                run.keys("Return")
                wait_screen(run, "viewer", VIEWER, colours, saved)
                run.keys("Escape")
                wait_screen(run, "post_list_again", POST_LIST, colours, lambda *a, **k: None)
                run.keys("Escape")
                wait_screen(run, "contents_again", CONTENTS, colours, lambda *a, **k: None)
                run.keys("Escape")
                shot = wait_screen(run, "title", TITLE, colours, saved)
                screen = shot.screen_colours()
                assert screen <= set(colours), (label, sorted(screen - set(colours)))
                run.keys("9")
                run.proc.wait(SLOW)
            finally:
                run.close()
    finally:
        display.close()


if __name__ == "__main__":
    missing = missing_tools()
    if missing:
        print("SKIP: the colours in a real xterm need %s (Debian: xvfb xterm x11-apps xdotool "
              "xfonts-base; scripts/setup.sh installs them)" % ", ".join(missing))
        sys.exit(77)
    tmuxdrive.run([test_vga_colours_in_xterm])
