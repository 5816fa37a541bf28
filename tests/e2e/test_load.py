"""E-WIRLO at its limits: 16 issues of 4000 posts each chosen at once,
analysed, and walked end to end (every issue in turn: its first category's
list to the last post, that post read, on to the next issue), then the
orderly end. The time the analysis of all 16 took is printed next to the
time cat needs to read the same files in the same run, as a figure, not as
a test."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import Pane, end_from_contents, to_multi_title  # noqa: E402

ISSUES = ["1998-%02d" % n for n in range(1, 17)]
POSTS = 4000
# The analysis of 16 large issues takes a few seconds; a loaded machine
# may need many times that.
ANALYSIS_TIMEOUT = 120


def make_archive(args):
    d = tempfile.mkdtemp(prefix="wirlo-e2e-load-")
    for name in ISSUES:
        subprocess.run([os.path.join(args.tools, "mksamples"), "--big", name, str(POSTS), d], check=True)
    return d


def issue_in_title(p, name):
    """The table of contents of this issue is on the screen."""
    p.wait_until(lambda: ("  %s  Der Inhalt" % name) in p.text()[1], 10, "the contents of %s" % name)


def test_sixteen_full_issues(args):
    d = make_archive(args)
    try:
        with Pane([args.multi], d) as p:
            to_multi_title(p)
            p.type("1")
            p.wait_for("Sie können maximal 16 Ausgaben aus/ab-wählen  (16)")
            p.keys(*["Enter"] * 16)
            p.wait_until(lambda: p.text_at(12, 12, 2) == "16", 10, "16 issues chosen")
            start = time.monotonic()
            p.keys("Escape")
            p.wait_for("Falls es interesiert;", ANALYSIS_TIMEOUT)
            analysis = time.monotonic() - start

            start = time.monotonic()
            with open(os.devnull, "wb") as null:
                files = [os.path.join(d, name + ext) for name in ISSUES for ext in (".DBF", ".DBT")]
                subprocess.run(["cat"] + files, stdout=null, check=True)
            peer = time.monotonic() - start
            print("load: analysis of %d issues of %d posts %.2f s; cat of their files %.2f s"
                  % (len(ISSUES), POSTS, analysis, peer))

            p.keys("Enter")
            for k, name in enumerate(ISSUES):
                issue_in_title(p, name)
                p.keys("Enter")
                p.wait_until(lambda: p.text()[0].startswith(" %s-" % name), 10, "the list of %s" % name)
                p.keys("C-End")
                p.keys("Enter")
                p.wait_until(lambda: p.text()[0].startswith(" ESC ") and p.text()[24].rstrip().endswith("I nvert"), 10,
                             "the last post of %s in the viewer" % name)
                p.keys("Escape")
                p.wait_until(lambda: p.text()[0].startswith(" %s-" % name), 10, "back in the list of %s" % name)
                p.keys("Escape")
                issue_in_title(p, name)
                p.keys("Right")
            # Right from the last issue comes back to the first.
            issue_in_title(p, ISSUES[0])
            end_from_contents(p)
    finally:
        shutil.rmtree(d, ignore_errors=True)


if __name__ == "__main__":
    tmuxdrive.run([test_sixteen_full_issues])
