"""Print jobs through real print commands, as a user sets LPT1 to one: each
printout is one run of the command (the pages of a long post, and in
E-WIRLO the posts that share a page after N, up to J); a command that does
not take the whole job, or hangs, is a failed write: E-WIRLO's
"Druckerfehler" dialog (W sends the job again, A gives it up), EWIRLO's
"Runtime error 160"; no run is left behind. E-WIRLO's dialog comes at the
first look at the printer after the run failed: before the form-feed
question when the run has not taken the printout, on N when it has ended
while N keeps the job open. While a command holds its input, "Druck  läuft"
stands on the screen. A command gets the printout as UTF-8 text (the line
feed of column 2 a blank), a file in code page 437, byte for byte."""

import fcntl
import os
import struct
import sys
import termios

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import Pane, end_from_list, read_records, sample_files, to_course_list, to_multi_contents  # noqa: E402
from test_output import multi_lines, read_post, to_multi_list, to_single_list  # noqa: E402

SAMPLES = ["1997-01.DBF", "1997-01.DBT"]

# The glyphs the screen shows for the bytes below 32 (0 is a blank there,
# and left out of a printout).
CONTROL_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"

# A recording print command: every run appends its pid to runs.log and
# writes what it reads into job.PID.
RECORDER = 'echo $$ >> runs.log\nexec cat > job.$$\n'


def utf8(cp437):
    """What a print command gets for code page 437 bytes: CR, LF, tab and form
    feed as they are, 0 left out, every other byte as the screen's glyph."""
    out = []
    for b in cp437:
        if b in (9, 10, 12, 13):
            out.append(chr(b))
        elif b == 0:
            continue
        elif b < 32:
            out.append(CONTROL_GLYPHS[b])
        elif b == 127:
            out.append("⌂")
        else:
            out.append(bytes([b]).decode("cp437"))
    return "".join(out).encode("utf-8")


def write_script(p, name, body):
    with open(os.path.join(p.cwd, name), "w") as f:
        f.write(body)


def runs(p):
    """The jobs the recording command got, in the order of its runs."""
    try:
        with open(os.path.join(p.cwd, "runs.log")) as f:
            pids = f.read().split()
    except OSError:
        return []
    jobs = []
    for pid in pids:
        with open(os.path.join(p.cwd, "job." + pid), "rb") as f:
            jobs.append(f.read())
    return jobs


def group_alive(pgid):
    """Whether a process of the group still runs (zombies do not)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        if int(fields[2]) == pgid and fields[0] != "Z":
            return True
    return False


def recorded_group(p):
    """The process group of a command that wrote its pid (as sh -c, the
    group's leader) into cmd.pid."""
    path = os.path.join(p.cwd, "cmd.pid")
    p.wait_until(lambda: os.path.exists(path) and open(path).read().strip(), 10, "the command's pid")
    return int(open(path).read().strip())


def print_and_answer(p, answer, timeout=20):
    p.type("D")
    p.wait_for("Seitenvorschub?  (J / N)", timeout=timeout)
    p.type(answer)
    p.wait_gone("Seitenvorschub?")
    p.wait_for(" F1=Hilfe ")


def multi_printout(folder, category, number, text_lines=False):
    """E-WIRLO's printout of an info as the first of the run, before the
    answer to the form-feed question, without its form feeds. text_lines: as
    a print command gets it (before the UTF-8), the line feed that a CR LF
    leaves in column 2 of a line a blank."""
    kind, _, topic, text = read_post(folder, category, number)
    assert kind == b"I"
    lines = multi_lines(text)
    if text_lines:
        records = [bytearray(lines[at:at + 82]) for at in range(0, len(lines), 82)]
        for r in records:
            if r[1] == 10:
                r[1] = 32
        lines = b"".join(bytes(r) for r in records)
    return b" ZEK 1997-01-%4d-%03d  Info  " % (category, number) + topic + b"\n\r\n" + lines + b"\n\n\r\n"


def spooled(folder, category, number):
    """What a print command gets of that printout."""
    return utf8(multi_printout(folder, category, number, text_lines=True))


def test_one_run_per_printout(args):
    """The course in C (six pages) is one run in each edition, its form feeds
    inside it; two E-WIRLO posts that share a page after N are one run, sent
    when J lets the page go."""
    for prog in (args.multi, args.single):
        with Pane([prog, "1997-01"], env={"LPT1": "|sh rec.sh"}, files=sample_files(args.source, SAMPLES)) as p:
            write_script(p, "rec.sh", RECORDER)
            if prog == args.multi:
                to_multi_contents(p)
                to_course_list(p)
                print_and_answer(p, "J")
            else:
                tmuxdrive.to_single_contents(p, " 1997-01  Der Inhalt ")
                to_course_list(p)
                p.type("D")
                p.wait_until(lambda: runs(p) and runs(p)[0].endswith(b"\n\n\r\n"), 20, "the job")
            jobs = runs(p)
            assert len(jobs) == 1, [j[:80] for j in jobs]
            assert jobs[0].count(b"\x0c") >= 5, jobs[0].count(b"\x0c")
            assert jobs[0].endswith(b"\n\n\r\n\x0c" if prog == args.multi else b"\n\n\r\n"), jobs[0][-20:]
            if prog == args.multi:
                assert jobs[0].replace(b"\x0c", b"") == spooled(p.cwd, 3150, 1), jobs[0][-200:]
            p.keys("Escape")
            p.wait_for("Der Inhalt")

    with Pane([args.multi, "1997-01"], env={"LPT1": "|sh rec.sh"}, files=sample_files(args.source, SAMPLES)) as p:
        write_script(p, "rec.sh", RECORDER)
        to_multi_list(p)
        print_and_answer(p, "N")
        p.wait_until(lambda: os.path.exists(os.path.join(p.cwd, "runs.log")), 5, "the run")
        p.keys("Down")
        print_and_answer(p, "J")
        jobs = runs(p)
        assert len(jobs) == 1, len(jobs)
        assert jobs[0] == spooled(p.cwd, 1000, 1) + spooled(p.cwd, 1000, 2) + b"\x0c", jobs[0][-300:]
        end_from_list(p)


def test_multi_commands_that_fail(args):
    """Each command that does not take the job brings up the dialog, during
    the printout or after J; A gives it up and leaves no run behind. A
    command that fails once gets the whole job again on W."""
    hang = 'sh -c "echo \\$\\$ > cmd.pid; cat > /dev/null; exec sleep 60"'
    for lpt1, recorded in (("|false", False), ("|head -c 100", False), ("|" + hang, True)):
        with Pane([args.multi, "1997-01"], env={"LPT1": lpt1}, files=sample_files(args.source, SAMPLES)) as p:
            to_multi_list(p)
            p.type("D")
            p.wait_until(lambda: p.contains("Druckerfehler") or p.contains("Seitenvorschub?"), 10, "the printout")
            during = p.contains("Druckerfehler")
            if not during:
                p.type("J")
                p.wait_for("Druckerfehler", timeout=10)
            p.type("A")
            p.wait_gone("Druckerfehler")
            if during:
                p.wait_for("Seitenvorschub?  (J / N)")
                p.type("N")
            p.wait_for(" F1=Hilfe ")
            if recorded:
                assert not group_alive(recorded_group(p)), "the hung run is stopped"
            end_from_list(p)

    once = 'echo $$ >> runs.log\ncat > job.$$\n[ -e ran ] || { touch ran; exit 1; }\n'
    with Pane([args.multi, "1997-01"], env={"LPT1": "|sh once.sh"}, files=sample_files(args.source, SAMPLES)) as p:
        write_script(p, "once.sh", once)
        to_multi_list(p)
        p.type("D")
        p.wait_for("Seitenvorschub?  (J / N)")
        p.type("J")
        p.wait_for("Druckerfehler")
        p.type("W")
        p.wait_gone("Druckerfehler")
        p.wait_for(" F1=Hilfe ")
        whole = spooled(p.cwd, 1000, 1) + b"\x0c"
        assert runs(p) == [whole, whole], [j[-40:] for j in runs(p)]
        end_from_list(p)


def test_single_commands_that_fail(args):
    """EWIRLO ends with the run-time error report for a command that takes
    nothing and for one that never reads (after the time-out); nothing of
    the run is left when the program has ended."""
    never = 'sh -c "echo \\$\\$ > cmd.pid; exec sleep 60"'
    for lpt1, recorded in (("|true", False), ("|" + never, True)):
        with Pane([args.single, "1997-01"], env={"LPT1": lpt1}, files=sample_files(args.source, SAMPLES)) as p:
            to_single_list(p)
            p.type("D")
            assert p.wait_exit(timeout=15) == 160
            p.wait_for("Runtime error 160")
            assert p.terminal_restored() is None
            if recorded:
                assert not group_alive(recorded_group(p)), "the hung run is stopped"


def test_multi_open_job_at_the_end(args):
    """A job still open at the end (N left the page shared) with a command
    that never ends: the orderly end gives it one time-out, stops it and
    says so; a signal that ends the program takes the run with it."""
    hang = "|sh -c 'echo $$ > cmd.pid; cat > /dev/null; exec sleep 60'"
    for by_signal in (False, True):
        with Pane([args.multi, "1997-01"], env={"LPT1": hang}, files=sample_files(args.source, SAMPLES)) as p:
            to_multi_list(p)
            print_and_answer(p, "N")
            group = recorded_group(p)
            assert group_alive(group)
            if by_signal:
                os.kill(p.program_pid(), 15)
                assert p.wait_exit() == 128 + 15
            else:
                # The command sleeps a minute after its input: the message
                # well before that, and its group stopped, show that the end
                # gave it a time-out and did not wait for it.
                end_from_list(p)
                p.wait_for("the last print job did not go through; it was stopped", timeout=30)
            assert not group_alive(group), "no run is left"


def pipe_holds(pid):
    """The bytes waiting unread in the pipe that is the standard input of
    process pid."""
    fd = os.open("/proc/%d/fd/0" % pid, os.O_RDONLY | os.O_NONBLOCK)
    try:
        return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]
    finally:
        os.close(fd)


def held_course_printout(p):
    """The course (six pages) into a command that holds its input until the
    file go exists: the printout waits in the pipe, the program waits for
    the command to read it, with "Druck  läuft" on the screen and without
    the form-feed question."""
    write_script(p, "hold.sh", "echo $$ > cmd.pid\nwhile [ ! -e go ]; do sleep 0.05; done\nexec cat > job.txt\n")
    to_multi_contents(p)
    to_course_list(p)
    p.type("D")
    pid = recorded_group(p)
    text = len(spooled(p.cwd, 3150, 1))
    p.wait_until(lambda: pipe_holds(pid) >= text, 10, "the printout in the pipe")
    p.wait_for("Druck  läuft")
    # The question comes only once the command has read the printout.
    assert not p.contains("Seitenvorschub?") and not os.path.exists(os.path.join(p.cwd, "job.txt")), p.dump()


def release(p):
    open(os.path.join(p.cwd, "go"), "w").close()


def test_multi_printer_held(args):
    """"Druck  läuft" while the command holds its input, and the form-feed
    question once it reads; held beyond the time-out, the dialog, and W once
    it is released goes on, nothing twice."""
    for held_long in (False, True):
        with Pane([args.multi, "1997-01"], env={"LPT1": "|sh hold.sh"}, files=sample_files(args.source, SAMPLES)) as p:
            held_course_printout(p)
            if held_long:
                p.wait_for("Druckerfehler", timeout=15)
                assert not p.contains("Seitenvorschub?")
                release(p)
                p.type("W")
                p.wait_gone("Druckerfehler")
            else:
                release(p)
            p.wait_for("Seitenvorschub?  (J / N)", timeout=10)
            p.type("J")
            p.wait_gone("Seitenvorschub?")
            p.wait_for(" F1=Hilfe ")
            with open(os.path.join(p.cwd, "job.txt"), "rb") as f:
                job = f.read()
            once = spooled(p.cwd, 3150, 1)
            assert job.replace(b"\x0c", b"") == once, (len(job), len(once))
            end_from_list(p)


def pids(p):
    """The pids the runs of a command wrote into runs.log, in order."""
    try:
        with open(os.path.join(p.cwd, "runs.log")) as f:
            return [int(x) for x in f.read().split()]
    except OSError:
        return []


def process_state(pid):
    """The state letter of process pid ("Z" for a zombie), None when gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return None
    return stat[stat.rindex(")") + 2]


def test_multi_command_that_fails_every_run(args):
    """A command that never takes the printout and ends with status 1, on
    every run: the dialog comes before the form-feed question, W sends the
    whole printout to a new run and, as that one fails too, the dialog comes
    again, three times; A gives up, the question follows, and no run is
    left. Each run reads a byte now and then and ends when the test says so,
    so that the program is seen waiting on each before it fails."""
    fail = ('echo $$ >> runs.log\n'
            'while [ ! -e die.$$ ]; do dd bs=1 count=1 of=/dev/null status=none; sleep 0.05; done\n'
            'exit 1\n')
    with Pane([args.multi, "1997-01"], env={"LPT1": "|sh fail.sh"}, files=sample_files(args.source, SAMPLES)) as p:
        write_script(p, "fail.sh", fail)
        to_multi_list(p)
        p.type("D")
        for run in range(1, 5):
            p.wait_until(lambda: len(pids(p)) == run and not p.contains("Druckerfehler"), 10, "run %d" % run)
            p.wait_for("Druck  läuft")
            open(os.path.join(p.cwd, "die.%d" % pids(p)[-1]), "w").close()
            p.wait_for("Druckerfehler")
            assert not p.contains("Seitenvorschub?"), p.dump()
            p.type("W" if run < 4 else "A")
        p.wait_gone("Druckerfehler")
        p.wait_for("Seitenvorschub?  (J / N)")
        p.type("N")
        p.wait_for(" F1=Hilfe ")
        assert len(pids(p)) == 4
        assert not any(group_alive(pid) for pid in pids(p)), "no run is left"
        end_from_list(p)


def test_multi_command_dies_while_the_page_is_shared(args):
    """A command that has taken the printout and ends while N keeps the job
    open for the next post: the dialog comes on N, not at the next printout;
    A gives the job up and stops what the run left."""
    dies = ('echo $$ >> runs.log\n'
            'exec 3<&0\n'
            'cat <&3 3<&- > job.$$ &\n'
            'while [ ! -e die ]; do sleep 0.02; done\n'
            'exit 1\n')
    with Pane([args.multi, "1997-01"], env={"LPT1": "|sh dies.sh"}, files=sample_files(args.source, SAMPLES)) as p:
        write_script(p, "dies.sh", dies)
        to_multi_list(p)
        p.type("D")
        p.wait_for("Seitenvorschub?  (J / N)")
        assert not p.contains("Druckerfehler")
        run = pids(p)[0]
        open(os.path.join(p.cwd, "die"), "w").close()
        p.wait_until(lambda: process_state(run) == "Z", 10, "the run's end")
        p.type("N")
        p.wait_for("Druckerfehler")
        p.type("A")
        p.wait_gone("Druckerfehler")
        p.wait_for(" F1=Hilfe ")
        assert not group_alive(run), "the run's cat is stopped"
        assert pids(p) == [run]
        end_from_list(p)


def patched_issue(folder):
    """A copy of 1997-01 whose post 1000-001 has box-drawing bytes in its
    text, beside its umlauts and ß."""
    for rec in read_records(os.path.join(folder, "1997-01.DBF")):
        if int(rec["RUBRIK"]) == 1000 and int(rec["NUMMER"]) == 1:
            block = int(rec["TEXT"])
    path = os.path.join(folder, "1997-01.DBT")
    with open(path, "r+b") as f:
        f.seek(block * 512 + 2)
        f.write(b"\xc4\xb3\xda\xe1")
    return path


def test_charset_of_command_and_file(args):
    """A post with umlauts, ß and box-drawing glyphs: byte for byte in UTF-8
    through a command, in code page 437 into a file."""
    for lpt1, command in (("|sh -c 'cat > drucker.prn'", True), ("drucker.prn", False)):
        with Pane([args.multi, "1997-01"], env={"LPT1": lpt1}, files=sample_files(args.source, SAMPLES)) as p:
            patched_issue(p.cwd)
            to_multi_list(p)
            print_and_answer(p, "J")
            expected = multi_printout(p.cwd, 1000, 1) + b"\x0c"
            assert b"\xc4\xb3\xda\xe1" in expected and b"\x81" in expected
            assert b"\r\n \n" in expected, "the post has hard line ends"
            if command:
                expected = spooled(p.cwd, 1000, 1) + b"\x0c"
                assert b"\r\n \n" not in expected
            with open(os.path.join(p.cwd, "drucker.prn"), "rb") as f:
                assert f.read() == expected
            end_from_list(p)


if __name__ == "__main__":
    tmuxdrive.run([test_one_run_per_printout, test_multi_commands_that_fail, test_single_commands_that_fail,
                   test_multi_open_job_at_the_end, test_multi_printer_held, test_multi_command_that_fails_every_run,
                   test_multi_command_dies_while_the_page_is_shared, test_charset_of_command_and_file])
