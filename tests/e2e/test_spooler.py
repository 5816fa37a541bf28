"""Printing through the print spooler, as users print: LPT1 unset, CUPS with
the cups-pdf printer as its default queue. Each printout is one completed
job (lpstat -W completed), the spooler keeps the job's bytes as the program
sent them (UTF-8 text with the form feeds between the pages, a text line one
line: no line feed after the blank of column 1), and the PDF that cups-pdf
makes has one page for each page of the program's count, on the spooler's
default paper (A4 on Debian), its umlauts drawn as the UTF-8 text draws
them, not as the code page 437 bytes would. A queue that is not there
(|lp -d NOPE) is a failed printout at once: E-WIRLO's dialog before the
form-feed question, EWIRLO's "Runtime error 160".

The test runs a scheduler of its own (cupsd with a configuration, spool and
socket in a scratch directory, reached through CUPS_SERVER), so that the
machine's printers and its default queue stay as they are; it stops the
scheduler and removes what it made, the PDFs included. Its filters run as
another user, so the scratch directory is made where that user can reach it
(not in a private TMPDIR). cups-pdf's backend runs only for a scheduler
started as root; it writes the PDFs into the folder its configuration names
(its Out line)."""

import fcntl
import glob
import os
import pwd
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import Pane, end_from_list, sample_files, to_course_list, to_multi_contents  # noqa: E402
from test_output import to_multi_list, to_single_list  # noqa: E402
from test_print_jobs import multi_printout, patched_issue, print_and_answer, utf8  # noqa: E402

SAMPLES = ["1997-01.DBF", "1997-01.DBT"]
QUEUE = "wirlo-pdf"
TOOLS = ["cupsd", "lpadmin", "lp", "lpstat", "pdfinfo", "pdftoppm"]
# The scheduler and lpadmin stand in /usr/sbin, off a user's PATH.
TOOL_PATH = os.environ.get("PATH", "") + ":/usr/sbin:/sbin"
CUPS_PDF_CONF = "/etc/cups/cups-pdf.conf"


def missing():
    why = [t for t in TOOLS if shutil.which(t, path=TOOL_PATH) is None]
    if (not glob.glob("/usr/share/ppd/cups-pdf/*.ppd") or not os.path.exists("/usr/lib/cups/backend/cups-pdf")
            or not os.path.exists(CUPS_PDF_CONF)):
        why.append("cups-pdf")
    return why


def pdf_folder():
    """Where cups-pdf puts the PDFs of this user's jobs: the Out line of its
    configuration, ${HOME} and ${USER} as cups-pdf expands them."""
    out = "/var/spool/cups-pdf/${USER}"  # cups-pdf's default
    with open(CUPS_PDF_CONF, errors="replace") as f:
        for line in f:
            m = re.match(r"\s*Out\s+(\S.*?)\s*$", line)
            if m:
                out = m.group(1)
    user = pwd.getpwuid(os.geteuid())
    return out.replace("${HOME}", user.pw_dir).replace("${USER}", user.pw_name)


def reachable_by_others(path):
    """Whether every folder on the way to path may be entered by any user."""
    path = os.path.realpath(path)
    while True:
        if not os.stat(path).st_mode & stat.S_IXOTH:
            return False
        if path == "/":
            return True
        path = os.path.dirname(path)


def scratch_base():
    """A folder for the scheduler's scratch directory that its filters, which
    run as another user, can reach: the temporary folder unless it is a
    private one (mode 0700, as pam_tmpdir gives), else /tmp."""
    tmp = tempfile.gettempdir()
    return tmp if reachable_by_others(tmp) else "/tmp"


class Spooler:
    """A scheduler of our own with the cups-pdf queue as its default."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="wirlo-cups-", dir=scratch_base())
        os.chmod(self.root, 0o755)  # the filters run as lp
        for d in ("etc", "spool", "cache", "state", "log", "tmp"):
            os.mkdir(os.path.join(self.root, d))
        os.chmod(os.path.join(self.root, "tmp"), 0o1777)
        self.socket = os.path.join(self.root, "cups.sock")
        self.env = dict(os.environ, CUPS_SERVER=self.socket, LC_ALL="C", PATH=TOOL_PATH)
        with open(self.path("etc/cupsd.conf"), "w") as f:
            f.write("Listen %s\nLogLevel warn\nBrowsing Off\nPreserveJobFiles Yes\nPreserveJobHistory Yes\n"
                    "MaxJobs 0\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                    "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"
                    % self.socket)
        with open(self.path("etc/cups-files.conf"), "w") as f:
            f.write("ServerRoot %(r)s/etc\nRequestRoot %(r)s/spool\nTempDir %(r)s/tmp\nCacheDir %(r)s/cache\n"
                    "StateDir %(r)s/state\nErrorLog %(r)s/log/error_log\nAccessLog %(r)s/log/access_log\n"
                    "PageLog %(r)s/log/page_log\nSystemGroup root\n" % {"r": self.root})
        self.out_dir = pdf_folder()
        self.out_dir_existed = os.path.isdir(self.out_dir)
        self.pdfs_before = set(glob.glob(os.path.join(self.out_dir, "*.pdf")))
        self.proc = subprocess.Popen([shutil.which("cupsd", path=TOOL_PATH), "-f", "-c", self.path("etc/cupsd.conf"),
                                      "-s", self.path("etc/cups-files.conf")],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            # lpstat -r exits 0 also when no scheduler answers: its words tell.
            end = time.monotonic() + 30
            while "scheduler is running" not in self.run("lpstat", "-r").stdout.decode(errors="replace"):
                if time.monotonic() > end or self.proc.poll() is not None:
                    raise AssertionError("the scheduler did not start: %s" % self.log())
                time.sleep(0.1)
            ppd = sorted(glob.glob("/usr/share/ppd/cups-pdf/*.ppd"))[0]
            self.check("lpadmin", "-p", QUEUE, "-E", "-v", "cups-pdf:/", "-P", ppd)
            self.check("lpadmin", "-d", QUEUE)
        except BaseException:
            self.close()
            raise

    def path(self, name):
        return os.path.join(self.root, name)

    def run(self, *argv, stdin=b""):
        return subprocess.run(list(argv), input=stdin, capture_output=True, env=self.env, timeout=30)

    def check(self, *argv, stdin=b""):
        r = self.run(*argv, stdin=stdin)
        assert r.returncode == 0, "%s: %s" % (" ".join(argv), r.stderr.decode(errors="replace"))
        return r.stdout.decode(errors="replace")

    def log(self):
        try:
            with open(self.path("log/error_log"), errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return "(no log)"

    def completed(self, which="completed"):
        """The ids of the completed jobs (which="all": of every job the
        scheduler has), in order."""
        out = self.check("lpstat", "-W", which, "-o", QUEUE)
        return sorted(int(m) for m in re.findall(r"^%s-(\d+)\s" % QUEUE, out, re.M))

    def jobs(self):
        return self.completed("all")

    def wait_completed(self, count, timeout=60):
        end = time.monotonic() + timeout
        while len(self.completed()) < count:
            if time.monotonic() > end:
                raise AssertionError("%d jobs completed, not %d: %s" % (len(self.completed()), count, self.log()))
            time.sleep(0.2)
        return self.completed()

    def job_bytes(self, job):
        """The job's document as the spooler kept it."""
        with open(self.path("spool/d%05d-001" % job), "rb") as f:
            return f.read()

    def pdf(self, job, timeout=30):
        """The PDF cups-pdf made of the job, taken into the scratch directory.
        Its name in the output folder follows the job's title, so the jobs are
        waited for one by one and each new PDF is the last job's; a job is
        completed once the backend has written its PDF to the end."""
        kept = self.path("job-%d.pdf" % job)
        end = time.monotonic() + timeout
        while not os.path.exists(kept):
            new = set(glob.glob(os.path.join(self.out_dir, "*.pdf"))) - self.pdfs_before
            if new:
                shutil.move(new.pop(), kept)
            elif time.monotonic() > end:
                raise AssertionError("no PDF of job %d in %s: %s" % (job, self.out_dir, self.log()))
            else:
                time.sleep(0.2)
        return kept

    def pages(self, job):
        out = self.check("pdfinfo", self.pdf(job))
        return int(re.search(r"^Pages:\s+(\d+)", out, re.M).group(1))

    def page_image(self, job, page=1):
        return subprocess.run(["pdftoppm", "-r", "60", "-gray", "-f", str(page), "-l", str(page), self.pdf(job)],
                              capture_output=True, check=True, timeout=30).stdout

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        for pdf in set(glob.glob(os.path.join(self.out_dir, "*.pdf"))) - self.pdfs_before:
            os.remove(pdf)
        if not self.out_dir_existed and os.path.isdir(self.out_dir) and not os.listdir(self.out_dir):
            os.rmdir(self.out_dir)
        shutil.rmtree(self.root, ignore_errors=True)


def pages_of(printout):
    """The pages of a printout: one per form feed, and one more when text
    follows the last."""
    return printout.count(b"\x0c") + (0 if printout.endswith(b"\x0c") else 1)


SPOOLER = None


def test_printouts_through_the_spooler(args):
    spooler = SPOOLER
    env = {"LPT1": "", "CUPS_SERVER": spooler.socket}
    done = 0

    # EWIRLO: the course in C, one job: once the program has ended, no run of
    # lp is left that could make another.
    with Pane([args.single, "1997-01"], env=env, files=sample_files(args.source, SAMPLES)) as p:
        tmuxdrive.to_single_contents(p, " 1997-01  Der Inhalt ")
        to_course_list(p)
        p.type("D")
        jobs = spooler.wait_completed(done + 1)
        done += 1
        sent = spooler.job_bytes(jobs[-1])
        assert sent.endswith(b"\n\n\r\n") and sent.count(b"\x0c") >= 5, sent[-40:]
        sent.decode("utf-8")
        assert spooler.pages(jobs[-1]) == pages_of(sent), (spooler.pages(jobs[-1]), pages_of(sent))
        end_from_list(p)  # started with the issue: no hint at the end
    assert spooler.jobs() == jobs, "one printout, one job"

    # E-WIRLO: the course with J, one job. Its text lines go out one line
    # each (the line feed a CR LF leaves in column 2 a blank), so the PDF
    # has one page per page of the program: six, as the form feed of J
    # starts none.
    with Pane([args.multi, "1997-01"], env=env, files=sample_files(args.source, SAMPLES)) as p:
        patched_issue(p.cwd)
        to_multi_contents(p)
        to_course_list(p)
        print_and_answer(p, "J")
        jobs = spooler.wait_completed(done + 1)
        done += 1
        assert b"\r\n \n" in multi_printout(p.cwd, 3150, 1), "the course has hard line ends"
        course = utf8(multi_printout(p.cwd, 3150, 1, text_lines=True))
        sent = spooler.job_bytes(jobs[-1])
        assert sent.replace(b"\x0c", b"") == course and sent.endswith(b"\x0c"), sent[-40:]
        assert b"\r\n \n" not in sent, "a line feed after the blank of column 1"
        assert pages_of(sent) == 6, pages_of(sent)
        assert spooler.pages(jobs[-1]) == pages_of(sent), (spooler.pages(jobs[-1]), pages_of(sent))
        p.keys("Escape")
        p.wait_for("Der Inhalt")

    # Two posts that share a page (N after the first): one job once J lets
    # the page go, one PDF page.
    with Pane([args.multi, "1997-01"], env=env, files=sample_files(args.source, SAMPLES)) as p:
        patched_issue(p.cwd)
        to_multi_list(p)
        print_and_answer(p, "N")
        p.keys("Down")
        print_and_answer(p, "J")
        jobs = spooler.wait_completed(done + 1)
        done += 1
        end_from_list(p)
        assert spooler.jobs() == jobs, "the shared page is one job"
        cp437 = (multi_printout(p.cwd, 1000, 1, text_lines=True) + multi_printout(p.cwd, 1000, 2, text_lines=True)
                 + b"\x0c")
        sent = spooler.job_bytes(jobs[-1])
        assert sent == utf8(cp437), sent[:200]
        assert spooler.pages(jobs[-1]) == 1

        # The page as the spooler draws the UTF-8 text, not as it draws the
        # code page 437 bytes (a box for every umlaut and frame glyph).
        mine = spooler.page_image(jobs[-1])
        for text, same in ((utf8(cp437), True), (cp437, False)):
            spooler.check("lp", "-d", QUEUE, stdin=text)
            done += 1
            jobs = spooler.wait_completed(done)
            assert (spooler.page_image(jobs[-1]) == mine) == same

    # The longest page of the program: many short posts on a page shared
    # after N run to 75 lines; the README's |lp -o lpi=7 keeps them on one
    # sheet of A4 and of Letter.
    page = b"".join(b"%-79d|\r\n" % i for i in range(1, 76))
    for media in ("A4", "Letter"):
        spooler.check("lp", "-d", QUEUE, "-o", "lpi=7", "-o", "media=" + media, stdin=page)
        done += 1
        jobs = spooler.wait_completed(done)
        assert spooler.pages(jobs[-1]) == 1, media


def test_missing_queue(args):
    """|lp -d NOPE, a queue the scheduler does not have: lp ends at once
    without reading, and the printout has failed before E-WIRLO's form-feed
    question (the dialog, not at the next printout; A gives it up), and
    EWIRLO ends with the run-time error report. No job is made."""
    spooler = SPOOLER
    before = spooler.jobs()
    env = {"LPT1": "|lp -d NOPE", "CUPS_SERVER": spooler.socket}
    with Pane([args.multi, "1997-01"], env=env, files=sample_files(args.source, SAMPLES)) as p:
        to_multi_list(p)
        p.type("D")
        p.wait_for("Druckerfehler")
        assert not p.contains("Seitenvorschub?"), p.dump()
        p.type("A")
        p.wait_gone("Druckerfehler")
        p.wait_for("Seitenvorschub?  (J / N)")
        p.type("N")
        p.wait_for(" F1=Hilfe ")
        end_from_list(p)
    with Pane([args.single, "1997-01"], env=env, files=sample_files(args.source, SAMPLES)) as p:
        to_single_list(p)
        p.type("D")
        assert p.wait_exit(timeout=15) == 160
        p.wait_for("Runtime error 160")
        assert p.terminal_restored() is None
        # After a run-time error the program leaves its run directory, with
        # its files as they were, for the next start to remove.
        for left in glob.glob(os.path.join(tempfile.gettempdir(), "ewirlo-%d-*" % p.program_pid())):
            shutil.rmtree(left)
    assert spooler.jobs() == before


if __name__ == "__main__":
    if os.geteuid() != 0:
        print("SKIP: printing through the spooler needs root: cups-pdf's backend runs only for a scheduler "
              "started as root")
        sys.exit(77)
    lacking = missing()
    if lacking:
        print("SKIP: printing through the spooler needs %s (Debian: cups printer-driver-cups-pdf poppler-utils; "
              "scripts/setup.sh installs them)" % ", ".join(lacking))
        sys.exit(77)
    # cups-pdf writes every scheduler's PDFs into one folder of the user's, and
    # a PDF is told apart only as the newest there: two runs of this test at
    # once (two checkouts tested side by side) take their turns, on a lock of
    # cups-pdf's configuration file, which leaves nothing behind.
    with open(CUPS_PDF_CONF) as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        SPOOLER = Spooler()
        try:
            tmuxdrive.run([test_printouts_through_the_spooler, test_missing_queue])
        finally:
            SPOOLER.close()
