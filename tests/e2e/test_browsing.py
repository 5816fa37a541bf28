"""The list and the viewer on a real terminal: what scrolling a long text
costs (the viewer moves its rows in video memory, and the terminal is made to
scroll them instead of being sent them again), next to less on the same text
in the same run, and the bell of refused keys."""

import glob
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import Pane, sample_files, to_course_list, to_multi_contents  # noqa: E402

# At most about twice what less writes for one line down in the same text
# on this terminal (about 90 bytes; the test prints both figures of the run).
BYTES_PER_LINE = 180


def open_course_list(p):
    """From the start of e-wirlo 1997-01 to the list of category 3150."""
    to_multi_contents(p)
    to_course_list(p)


def open_course_text(p):
    """On to the long course in C, the first post of 3150."""
    open_course_list(p)
    p.keys("Enter")
    p.wait_for("C für Umsteiger - Teil 1: Vom Quelltext zum Programm")


TERM_LOG = "term.log"  # in the program's directory


def log_events(path, offset):
    """The terminal log from offset on, as ("keys", count) for each batch of
    keys read and ("update", bytes) for each screen update written."""
    events = []
    with open(path) as f:
        f.seek(offset)
        for line in f:
            if line.startswith("  keys ("):
                events.append(("keys", int(line[8:line.index(")")]) // 2))  # two bytes a key
            elif line.startswith("update: "):
                events.append(("update", int(line.split()[1])))
    return events


def cost_of_keys(p, key, count, path=None):
    """What the program writes to the terminal for count presses of key, as
    its own log of the terminal layer (path, else TERM_LOG in the program's
    directory) tells it: the updates from the first of the keys read to the
    one after the last."""
    path = path or os.path.join(p.cwd, TERM_LOG)
    offset = os.path.getsize(path)
    p.tmux("send-keys", "-t", "w", *[key] * count)

    def measured():
        events = log_events(path, offset)
        # An update logged before the first key belongs to the screen before.
        while events and events[0][0] != "keys":
            events.pop(0)
        keys = sum(n for kind, n in events if kind == "keys")
        return keys >= count and events[-1][0] == "update", events

    p.wait_until(lambda: measured()[0], 10, "the updates of %d keys in the log" % count)
    return sum(n for kind, n in measured()[1] if kind == "update")


def bytes_written(pid):
    """What the process has written so far, as the kernel counts it."""
    with open("/proc/%d/io" % pid) as f:
        return next(int(line.split()[1]) for line in f if line.startswith("wchar:"))


def less_cost(path, lines):
    """What less writes for lines presses of Down, then of Up, in text: the
    bytes it has written once the pane shows where the keys lead (less
    writes each screen update in one go before it reads the next key)."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    with Pane(["less", "-S", "text"], env={"LESSHISTFILE": "-", "LESS": ""}, files=[(path, "text")]) as p:
        p.wait_for(text.split("\n")[0].rstrip())
        pid = p.program_pid()
        p.wait_until(lambda: p.text()[-1].startswith(("text", ":")), 10, "the prompt of less")
        costs = []
        for key, top in (("Down", lines), ("Up", 0)):
            start = bytes_written(pid)
            p.tmux("send-keys", "-t", "w", *[key] * lines)
            want = text.split("\n")[top].rstrip()
            p.wait_until(lambda: p.text()[0].rstrip() == want and p.text()[-1].startswith(":"), 10,
                         "less at line %d" % (top + 1))
            costs.append(bytes_written(pid) - start)
        p.type("q")
        p.wait_exit()
        return costs


def test_one_line_down_costs_about_one_line(args):
    tmpdir = tmuxdrive.scratch_copy(args.source)  # where the program makes its run directory
    with Pane([args.multi, "1997-01"], env={"WIRLO_TERM_LOG": TERM_LOG, "TMPDIR": tmpdir},
              files=sample_files(args.source, ["1997-01.DBF", "1997-01.DBT"])) as p:
        open_course_text(p)
        p.wait_for("Zeile   22 von")
        lines = 10
        down = cost_of_keys(p, "Down", lines)
        p.wait_for("Zeile   %d von" % (22 + lines))
        # And back up: the same.
        up = cost_of_keys(p, "Up", lines)
        p.wait_for("Zeile   22 von")
        # The same text for less: the viewer's line file (lines of 80 bytes
        # and CR LF), in UTF-8 with what the viewer shows: the line feed in
        # column 2 as a blank, any other as its glyph.
        with open(glob.glob(os.path.join(tmpdir, "e-wirlo-*", "ZEIG"))[0], "rb") as f:
            text = "\n".join((line[:1] + line[1:2].replace(b"\n", b" ") + line[2:]).decode("cp437")
                             .replace("\n", "◙").rstrip() for line in f.read().split(b"\r\n"))
        course = os.path.join(p.dir, "course.txt")
        with open(course, "w", encoding="utf-8") as f:
            f.write(text)
        less_down, less_up = less_cost(course, lines)
        print("browsing: %d lines down %d bytes, up %d bytes; less on the same text %d and %d"
              % (lines, down, up, less_down, less_up))
        assert down <= lines * BYTES_PER_LINE, "%d lines down cost %d bytes" % (lines, down)
        assert up <= lines * BYTES_PER_LINE, "%d lines up cost %d bytes" % (lines, up)
        assert p.text()[2].startswith(" C für Umsteiger - Teil 1"), p.dump()


def _utf8_len(s):
    return len(s.encode("utf-8"))


def test_one_line_down_against_less(args):
    """One ↓ in the viewer against less's j on the same text, in the same
    run. Both send the new line; the viewer also changes the line number in
    its status row and the colours (white on cyan text, black status), which
    less's ':' prompt row does not have, so it may send a little more: at most
    MORE_THAN_LESS bytes. On a terminal without bce a scrolled-in row comes in
    the terminal's own background, and the viewer's coloured row goes out
    whole, trailing blanks and all. Two ↓ against two j: a ↓ that starts
    where the last one left the cursor writes the status row first, the next
    one starts at the end of the new line, so two make a pair like all that
    follow."""
    MORE_THAN_LESS = 16
    for term, bce, env in (("tmux-256color", False, {}), ("xterm-256color", True, {}),
                           ("xterm-256color", True, {"COLORTERM": "truecolor"}),
                           ("tmux-256color", False, {"WIRLO_COLOURS": "terminal"})):
        d = tmuxdrive.scratch_copy(args.source)  # for the log and less's text
        log = os.path.join(d, "term.log")
        with Pane([args.multi, "1997-01"], env=dict(env, TERM=term, WIRLO_TERM_LOG=log),
                  files=sample_files(args.source, ["1997-01.DBF", "1997-01.DBT"])) as p:
            open_course_text(p)
            p.wait_for("Zeile   22 von")
            # The first ↓ also sets the scroll region and shows the ↑ of the
            # status row.
            p.keys("Down")
            p.wait_for("Zeile   23 von")
            before = p.text()
            ours = cost_of_keys(p, "Down", 2, log)
            p.wait_for("Zeile   25 von")
            new_lines = [r.rstrip() for r in p.text()[22:24]]
        # less shows 24 lines of the file and its prompt: two j bring lines
        # 25 and 26, the viewer's new lines.
        text = os.path.join(d, "text.txt")
        with open(text, "w", encoding="utf-8") as f:
            f.write("\n".join([r.rstrip() for r in before[:24]] + new_lines + before[2:12]) + "\n")
        with Pane(["less", text], d, env={"TERM": term, "LESS": "", "LESSOPEN": ""}) as q:
            # The prompt (the file name at first) is the last thing less writes.
            q.wait_until(lambda: q.text()[23].rstrip() == before[23].rstrip() and q.text()[24].strip() != "",
                         5, "less's first page")
            out = os.path.join(q.dir, "pane-output")
            q.tmux("pipe-pane", "-o", "-t", "w", "cat > %s" % out)
            q.type("jj")
            q.wait_until(lambda: q.text()[23].rstrip() == new_lines[1], 5, "less's two lines down")
            q.wait_until(lambda: os.path.exists(out) and new_lines[1].strip().encode() in open(out, "rb").read()
                         and open(out, "rb").read().endswith(b"\x1b[K"), 5, "less's prompt")
            theirs = os.path.getsize(out)
        shutil.rmtree(d, ignore_errors=True)
        text_bytes = sum(_utf8_len(n) for n in new_lines)
        rows = text_bytes if bce else 2 * 80 + text_bytes - sum(len(n) for n in new_lines)
        what = "%s%s" % (term, "".join(" %s=%s" % kv for kv in env.items()))
        print("%s: one line down (mean of two): e-wirlo %.1f bytes, less %.1f bytes (new line %.1f bytes;"
              " beyond the row e-wirlo %.1f, beyond the line less %.1f)"
              % (what, ours / 2, theirs / 2, text_bytes / 2, (ours - rows) / 2, (theirs - text_bytes) / 2))
        assert ours - rows <= theirs - text_bytes + 2 * MORE_THAN_LESS, (what, ours, theirs)


def test_refused_keys_ring_the_bell(args):
    with Pane([args.multi, "1997-01"], files=sample_files(args.source, ["1997-01.DBF", "1997-01.DBT"])) as p:
        open_course_list(p)
        out = os.path.join(p.dir, "pane-output")
        p.tmux("pipe-pane", "-o", "-t", "w", "cat > %s" % out)
        # PgUp on the first page is refused: each refusal rings once and keeps
        # its quarter-second pause. Three PgUps typed at once: sounds closer
        # together than a fifth of a second on the program's clock ring only
        # once, so without the pauses there would be one bell, not three.
        p.tmux("send-keys", "-t", "w", "PPage", "PPage", "PPage")
        bells = lambda: open(out, "rb").read().count(b"\a") if os.path.exists(out) else 0
        p.wait_until(lambda: bells() >= 3, 10, "three bells")
        p.keys("Down")
        p.wait_until(lambda: "►002" in p.text()[4], 5, "the cursor on the second post")
        assert bells() == 3, bells()


if __name__ == "__main__":
    tmuxdrive.run([test_one_line_down_costs_about_one_line, test_one_line_down_against_less,
                   test_refused_keys_ring_the_bell])
