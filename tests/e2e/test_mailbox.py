"""wirlo mbox as a person uses it. The samples' mailbox in mutt, in an 80 x 25
tmux pane, sorted by threads: the thread of the chain of 1997-01-1000-014
stands as its tree, each post at the depth wirlo thread gives it, with the
umlauts of pseudonyms and topics right (skipped without mutt). And a
mailbox file being written (slowed down by a preloaded library) when a
signal ends wirlo: SIGTERM takes the hidden file with it, after SIGKILL the
next run into that folder removes it, and the old mailbox stays as it was."""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import Pane  # noqa: E402

START = "1997-01-1000-014"
NAME_WIDTH = 14  # the index's first column, the author (%-14.14L), and a blank


def muttrc(folder, box):
    return "\n".join([
        "set folder=%s" % folder, "set spoolfile=%s" % box, "set mbox=%s" % box, 'set record=""',
        "set sort=threads", "set sort_aux=date", "set hide_thread_subject=no", "set ascii_chars=yes",
        'set index_format="%-14.14L %s"', "set read_only=yes", "set mark_old=no", "set move=no",
        'set header_cache=""', "set charset=utf-8", "set help=no",
        # Only the thread that holds the chain's first post.
        'push "<limit>~(~i %s@)<enter>"' % START, ""])


def test_a_chain_is_a_thread_in_mutt(args):
    wirlo = os.path.join(args.tools, "wirlo")
    samples = os.path.join(args.source, "samples")
    home = tempfile.mkdtemp(prefix="wirlo-mutt-")
    try:
        box = os.path.join(home, "zek.mbox")
        subprocess.run([wirlo, "-C", samples, "mbox", "-o", box], check=True)
        with open(os.path.join(home, "muttrc"), "w") as f:
            f.write(muttrc(home, box))
        thread = [json.loads(line) for line in subprocess.run(
            [wirlo, "-C", samples, "--json", "thread", START], check=True, capture_output=True,
            text=True).stdout.splitlines()]
        with Pane(["mutt", "-n", "-F", os.path.join(home, "muttrc"), "-f", box], env={"HOME": home}) as p:
            p.wait_for("Msgs:%d/" % len(thread), timeout=30)
            rows = p.text()
            for i, post in enumerate(thread):
                row = rows[i]
                name, rest = row[:NAME_WIDTH].rstrip(), row[NAME_WIDTH + 1:]
                depth = post["depth"]
                # mutt's tree: "|->" or "`->" a level, "| " or "  " before it
                # for each level above.
                tree = "" if depth == 0 else rest[:2 * depth + 1]
                subject = rest[len(tree):].rstrip()
                topic = post["topic"]
                want_subject = topic if topic.lower().startswith("re:") or post["type"] != "A" else "Re: " + topic
                assert name == post["pseudonym"][:NAME_WIDTH], (i, row, post)
                assert subject == want_subject, (i, row, post)
                assert depth == 0 or tree.endswith("->"), (i, row, post)
                assert depth == 0 or rest[2 * depth + 1] != "-", (i, row, post)
            assert "Bärbel" in rows[1] and "Der Grübler" in rows[2] and "Gerüchte" in rows[0], rows[:6]
            assert rows[len(thread)].strip() == "", rows[:len(thread) + 1]
            p.keys("q")
            p.wait_exit()
    finally:
        shutil.rmtree(home, ignore_errors=True)


def hidden(folder):
    return sorted(n for n in os.listdir(folder) if n.startswith(".") and ".wirlo-" in n)


def test_a_signal_leaves_no_half_mailbox(args):
    wirlo = os.path.join(args.tools, "wirlo")
    samples = os.path.join(args.source, "samples")
    env = dict(os.environ, LD_PRELOAD=os.path.join(args.tools, "wirlo_slow_write.so"), WIRLO_SLOW_WRITE_MS="20000")
    folder = tempfile.mkdtemp(prefix="wirlo-mbox-")
    try:
        box = os.path.join(folder, "zek.mbox")
        with open(box, "w") as f:
            f.write("the old mailbox\n")
        for sig in (signal.SIGTERM, signal.SIGKILL):
            p = subprocess.Popen([wirlo, "-C", samples, "mbox", "-o", box], env=env)
            try:
                end = time.monotonic() + 30
                while hidden(folder) == [] and p.poll() is None and time.monotonic() < end:
                    time.sleep(0.01)
                assert hidden(folder) != [], "no hidden file of the mailbox"
            finally:
                p.send_signal(sig)
                p.wait(30)
            assert p.returncode == -sig, p.returncode
            with open(box) as f:
                assert f.read() == "the old mailbox\n"
            if sig == signal.SIGTERM:
                assert hidden(folder) == [], hidden(folder)
        assert len(hidden(folder)) == 1, hidden(folder)
        subprocess.run([wirlo, "-C", samples, "mbox", "-o", box, "1997-01-1000-001"], check=True)
        assert hidden(folder) == [], hidden(folder)
        with open(box) as f:
            assert "X-ZEK-Label: 1997-01-1000-001" in f.read()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    tests = [test_a_signal_leaves_no_half_mailbox]
    if shutil.which("mutt") is not None:
        tests.insert(0, test_a_chain_is_a_thread_in_mutt)
    else:
        print("test_mailbox.py: mutt is not installed (Debian: mutt): its test is left out")
    tmuxdrive.run(tests)
