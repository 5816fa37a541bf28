"""The samples' mailbox (wirlo mbox) in mutt, in an 80 x 25 tmux pane, sorted
by threads: the thread of the chain of 1997-01-1000-014 stands as its tree,
each post at the depth wirlo thread gives it, with the umlauts of pseudonyms
and topics right. Skipped (77) without mutt."""

import json
import os
import shutil
import subprocess
import sys
import tempfile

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


if __name__ == "__main__":
    if shutil.which("mutt") is None:
        print("test_mutt.py: mutt is not installed (Debian: mutt)")
        sys.exit(77)
    tmuxdrive.run([test_a_chain_is_a_thread_in_mutt])
