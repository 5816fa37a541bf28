"""Where the programs work and where they keep their temporary files: a
private run directory under $TMPDIR for INT.ZEK, ZEIG and H_DAT, gone at the
end, on a signal, and at the next start after a kill -9; the directory of -C
and of an issue named with its directory; options the program does not know."""

import glob
import os
import signal
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from tmuxdrive import VERSION_NOTES, Pane, end_from_contents, end_from_list, to_multi_contents  # noqa: E402

ISSUE = ["1997-03.DBF", "1997-03.DBT"]


def run_dirs(tmpdir):
    return sorted(glob.glob(os.path.join(tmpdir, "e-wirlo-*")))


def snapshot(d):
    """The names and bytes of a directory's files."""
    return {n: open(os.path.join(d, n), "rb").read() for n in sorted(os.listdir(d))}


def test_temporary_files_in_a_private_run_directory(args):
    tmpdir = tmuxdrive.scratch_copy(args.source)
    archive = tmuxdrive.scratch_copy(args.source, ISSUE)
    # A file of the user's under a temporary name, and a hard link to one
    # under another: neither may be touched.
    with open(os.path.join(archive, "zeig"), "w") as f:
        f.write("mine")
    with open(os.path.join(archive, "victim"), "w") as f:
        f.write("keep me")
    os.link(os.path.join(archive, "victim"), os.path.join(archive, "INT.ZEK"))
    before = snapshot(archive)
    with Pane([args.multi, "1997-03"], archive, env={"TMPDIR": tmpdir}) as p:
        to_multi_contents(p)
        p.keys("Enter", "Enter")  # the first post of the first category
        p.wait_until(lambda: p.text_at(70, 25, 9) == " I nvert ", 5, "the viewer")
        dirs = run_dirs(tmpdir)
        assert len(dirs) == 1, dirs
        mode = os.stat(dirs[0]).st_mode
        assert stat.S_IMODE(mode) == 0o700, oct(mode)
        assert sorted(os.listdir(dirs[0])) == ["H_DAT", "INT.ZEK", "ZEIG"], os.listdir(dirs[0])
        assert snapshot(archive) == before, "the archive changed"
        p.keys("Escape")  # the viewer
        end_from_list(p)
    assert run_dirs(tmpdir) == [], run_dirs(tmpdir)
    assert snapshot(archive) == before, "the exit path touched the archive"


def test_killed_run_leaves_its_directory_to_the_next_start(args):
    tmpdir = tmuxdrive.scratch_copy(args.source)
    with Pane([args.multi], env={"TMPDIR": tmpdir}) as p:
        p.wait_for(VERSION_NOTES)
        killed = run_dirs(tmpdir)
        assert len(killed) == 1, killed
        os.kill(p.program_pid(), signal.SIGKILL)
        assert p.wait_exit() == 128 + signal.SIGKILL
    assert run_dirs(tmpdir) == killed
    with Pane([args.multi], env={"TMPDIR": tmpdir}) as p:
        p.wait_for(VERSION_NOTES)
        dirs = run_dirs(tmpdir)
        assert len(dirs) == 1 and dirs != killed, (dirs, killed)
        # A signal takes the run directory along.
        os.kill(p.program_pid(), signal.SIGTERM)
        assert p.wait_exit() == 128 + signal.SIGTERM
        assert p.terminal_restored() is None
    assert run_dirs(tmpdir) == []


def test_directory_of_the_command_line(args):
    archive = tmuxdrive.scratch_copy(args.source, ISSUE)
    for argv in ([args.multi, "-C", archive, "1997-03"], [args.multi, "--directory=" + archive, "1997-03"],
                 [args.multi, os.path.join(archive, "1997-03")]):
        with Pane(argv) as p:
            to_multi_contents(p)
            # The issue's name alone, without the directory.
            assert p.text_at(10, 2, 21) == " 1997-03  Der Inhalt ", p.dump()
            end_from_contents(p)


def test_unknown_options(args):
    for prog, opt in ((args.multi, "--bogus"), (args.single, "-x")):
        with Pane([prog, opt]) as p:
            assert p.wait_exit() == 64
            p.wait_for("unknown option '%s'" % opt)
            p.wait_for("Usage: %s [-C DIR] [ISSUE]" % os.path.basename(prog))
            assert p.terminal_restored() is None


if __name__ == "__main__":
    tmuxdrive.run([
        test_temporary_files_in_a_private_run_directory,
        test_killed_run_leaves_its_directory_to_the_next_start,
        test_directory_of_the_command_line,
        test_unknown_options,
    ])
