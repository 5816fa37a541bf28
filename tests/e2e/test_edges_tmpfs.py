"""Exports onto file systems that refuse them, in both programs: into a
write-protected directory and onto a full disk the error box names the
cause, the old export under the same name stays as it was and no hidden file
is left. Each runs on a fresh tmpfs of its own, which only root may mount:
elsewhere (or where root may not mount, as in some containers) the script
says why and is skipped (77), so that ctest reports a skip, not a pass."""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdrive  # noqa: E402
from test_edges import EXPORT, failing_export  # noqa: E402


def mount_tmpfs(size_kb):
    """A fresh tmpfs of that size on a new folder: (folder, None), or
    (None, the reason) when it cannot be mounted."""
    if os.geteuid() != 0:
        return None, "mounting a tmpfs needs root"
    d = tempfile.mkdtemp(prefix="wirlo-e2e-mnt-")
    r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%dk,nr_inodes=64,mode=0755" % size_kb, "tmpfs", d],
                       capture_output=True, text=True)
    if r.returncode != 0:
        os.rmdir(d)
        return None, "mount -t tmpfs fails: %s" % r.stderr.strip()
    return d, None


def unmount(d):
    """Unmounts d once nothing stands in it any more: the pane's program
    and its tmux server end after the Pane has been left, and on a loaded
    machine they may still hold the folder for a moment ("target is
    busy")."""
    deadline = time.monotonic() + 60
    while True:
        r = subprocess.run(["umount", d], capture_output=True, text=True)
        if r.returncode == 0:
            break
        assert "busy" in r.stderr and time.monotonic() < deadline, "umount %s: %s" % (d, r.stderr.strip())
        time.sleep(0.1)
    os.rmdir(d)


def fill(folder):
    """Fills the file system of folder to the last byte."""
    with open(os.path.join(folder, "filler"), "wb", buffering=0) as f:
        for size in (4096, 512, 1):
            try:
                while True:
                    f.write(b"x" * size)
            except OSError:
                pass


def failing_export_on_a_tmpfs(args, size_kb, spoil, message):
    """failing_export on a fresh tmpfs that holds an old export and is then
    spoilt by spoil(folder)."""
    d, why = mount_tmpfs(size_kb)
    assert d is not None, why
    try:
        with open(os.path.join(d, EXPORT), "wb") as f:
            f.write(b"old export\r\n")
        spoil(d)
        failing_export(args, d, message, os.path.join(d, EXPORT))
    finally:
        unmount(d)


def test_export_into_a_write_protected_directory(args):
    failing_export_on_a_tmpfs(args, 256, lambda d: subprocess.run(["mount", "-o", "remount,ro", d], check=True),
                              "Export unmöglich: Verzeichnis schreibgeschützt!")


def test_export_onto_a_full_disk(args):
    failing_export_on_a_tmpfs(args, 64, fill, "Export unmöglich: Datenträger voll!")


if __name__ == "__main__":
    trial, why = mount_tmpfs(64)
    if trial is None:
        print("SKIP: the read-only and the full file system: %s" % why)
        sys.exit(77)
    unmount(trial)
    tmuxdrive.run([
        test_export_into_a_write_protected_directory,
        test_export_onto_a_full_disk,
    ])
