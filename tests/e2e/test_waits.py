"""What the screen shows while the program waits on something slow: a word
search over a memo file whose reads are slow (a preloaded library delays
them) shows its notice " Suche läuft " while it runs, even when the keys
that start it were typed in one go, so that the last update of the screen
was only a moment before."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import Pane, end_from_list, open_list, sample_files, to_multi_contents  # noqa: E402

SAMPLES = ["1997-01.DBF", "1997-01.DBT"]


def test_search_notice_while_the_memo_file_is_slow(args):
    shim = os.path.join(args.tools, "wirlo_slow_read.so")  # every read of the memo file takes a second
    with Pane([args.multi, "1997-01"], env={"LD_PRELOAD": shim, "WIRLO_SLOW_READ_MS": "1000"},
              files=sample_files(args.source, SAMPLES)) as p:
        to_multi_contents(p)
        open_list(p)
        p.type("s")
        p.wait_for("Eine kleine Anmerkung, deren Notwendigkeit sich aus der Kritik")
        p.keys("Enter")
        p.wait_for("Sie können  klein/groß  schreiben")
        # The two fields before the word, the word, "j" to the question of
        # all categories, "n" to the three post types and no question
        # number, in one go.
        p.type("\r\rkabel\rjnnn\r")
        p.wait_for(" Suche läuft ", timeout=10)
        p.wait_gone(" Suche läuft ", timeout=30)
        p.wait_for(" F1=Hilfe ")
        end_from_list(p)


if __name__ == "__main__":
    tmuxdrive.run([test_search_notice_while_the_memo_file_is_slow])
