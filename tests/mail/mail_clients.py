#!/usr/bin/env python3
"""wirlo mbox and wirlo maildir read by real mail programs, over the sample
archive and an archive of the posts that are hard to write as mail
(mksamples --mail-edges):

  python   Python's mailbox and email packages (email.policy.default) read
           every message of the mailbox and of the Maildir without a defect;
           the bodies are the posts' texts, and the headers of the hard posts
           are what they must be.
  notmuch  notmuch indexes the Maildir: as many threads as wirlo thread finds
           chains, and the same posts for a few plain words as wirlo grep.
  mhonarc  MHonArc converts the mailbox without a warning.

    mail_clients.py CLIENT --wirlo WIRLO --mksamples MKSAMPLES --source SOURCE_DIR

Exit status 0 when all is well, 1 with the faults listed, 77 when the
client is not installed (it says which)."""
import argparse
import concurrent.futures
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

FAULTS = []


def fault(text):
    FAULTS.append(text)


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, **kw)


def wirlo_out(args, archive):
    r = run([ARGS.wirlo, "-C", archive] + args)
    if r.returncode not in (0, 1) or r.stderr:
        fault("wirlo %s: status %d, %r" % (" ".join(args), r.returncode, r.stderr[:300]))
    return r.stdout.decode("utf-8")


def labels_of(archive):
    return wirlo_out(["--charset=utf-8", "grep", "-l", ""], archive).split()


def archives(tmp):
    """The two archives: the samples where they lie, the hard posts written."""
    edges = os.path.join(tmp, "edges")
    os.mkdir(edges)
    r = run([ARGS.mksamples, "--mail-edges", edges])
    if r.returncode != 0:
        fault("mksamples --mail-edges: %r" % r.stderr)
    return [("samples", os.path.join(ARGS.source, "samples")), ("edges", edges)]


def mbox_of(archive, tmp, name):
    path = os.path.join(tmp, name + ".mbox")
    r = run([ARGS.wirlo, "-C", archive, "mbox", "-o", path])
    if r.returncode != 0 or r.stdout or r.stderr:
        fault("wirlo mbox of %s: status %d, out %r, err %r" % (name, r.returncode, r.stdout[:200], r.stderr[:300]))
    return path


def maildir_of(archive, tmp, name):
    path = os.path.join(tmp, name + ".maildir")
    r = run([ARGS.wirlo, "-C", archive, "maildir", path])
    if r.returncode != 0 or r.stdout or r.stderr:
        fault("wirlo maildir of %s: status %d, out %r, err %r" % (name, r.returncode, r.stdout[:200], r.stderr[:300]))
    return path


# ------------------------------------------------------------------ python

# What the hard posts' messages must show, as Python reads them. "body" is
# the decoded text; the mailbox's is read back through the mboxrd quoting.
UTC = datetime.timezone.utc
EDGES = {
    "1998-07-1000-001": {
        "Subject": "Sommerzeit: =?Frage?= über Öl & Größe",
        "from-name": 'Dr. "Öl" Kühn',
        "from-address": "dr_2e_22oel_22kuehn@zek.invalid",
        "utc": datetime.datetime(1998, 7, 4, 10, 0, tzinfo=UTC),
        "In-Reply-To": None,
        "body": "From the start\n>From quoted\nlone CR\nlone LF\nESC[2J NULDEL Tab\there\nGrüße ╔═╗\n",
        "Content-Transfer-Encoding": "8bit",
    },
    "1998-07-1000-002": {
        "Subject": "Re:",
        "utc": datetime.datetime(1998, 7, 1, 10, 0, tzinfo=UTC),
        "X-ZEK-Date-Note": "the record holds no date; the first day of the issue's month",
        "In-Reply-To": "<1998-07-1000-001@zek.invalid>",
        "References": "<1998-07-1000-001@zek.invalid>",
        "Content-Transfer-Encoding": "quoted-printable",
        "body": "x" * 1500 + "\nEnde\n",
    },
    "1998-07-1000-003": {
        "from-name": "Bärbel",
        "from-address": "baerbel@zek.invalid",
        "X-ZEK-Date-Note": "the record's date 1998-13-40 is no day; the first day of the issue's month",
        "In-Reply-To": "<1997-12-1000-009@zek.invalid>",
    },
    "1998-07-1000-004": {"In-Reply-To": "<1997-12-1000-009@zek.invalid>", "X-ZEK-Date-Note": None},
    "1998-07-1000-005": {"In-Reply-To": None, "References": None, "X-ZEK-Type": "Antwort"},
    "1998-07-1000-006": {"In-Reply-To": "<1998-07-1000-007@zek.invalid>"},
    "1998-07-1000-007": {"In-Reply-To": "<1998-07-1000-006@zek.invalid>"},
    "1998-07-1000-008": {"Subject": "", "from-address": "_@zek.invalid", "body": "", "X-ZEK-Type": "Info"},
    "1998-07-1000-009": {"Subject": "Unbekannte Art", "X-ZEK-Type": "X"},
    "1998-07-2120-001": {
        "Subject": "ÄÖÜäöüß ÄÖÜäöüß ÄÖÜäöüß ÄÖÜäöüß ÄÖÜäöüß ÄÖÜäöüß äö",  # the field's 50 characters
        "from-name-unspaced": "é" * 24,
        "X-ZEK-Category": "2120 Grafikkarten",
    },
    "1998-08-1000-001": {
        "In-Reply-To": "<1998-07-1000-002@zek.invalid>",
        "References": "<1998-07-1000-001@zek.invalid> <1998-07-1000-002@zek.invalid>",
    },
    "1998-08-1000-002": {"In-Reply-To": "<1998-09-1000-001@zek.invalid>"},
    "1998-08-9000-001": {"utc": datetime.datetime(1998, 10, 25, 11, 0, tzinfo=UTC)},
    "1998-08-9000-002": {"utc": datetime.datetime(1998, 3, 29, 10, 0, tzinfo=UTC)},
}

SAMPLES = {
    "1997-03-1000-015": {
        "In-Reply-To": "<1997-02-1000-012@zek.invalid>",
        "References": "<1997-01-1000-008@zek.invalid> <1997-02-1000-012@zek.invalid>",
        "from-address": "netzkatze@zek.invalid",
    },
    "1997-01-1000-014": {"from-name": "Pixelhexe", "Subject": "Gerüchte um den neuen Grafikchip"},
}


def unquote_mboxrd(body):
    return re.sub(r"(?m)^>(>*From )", r"\1", body)


def check_message(msg, where, expected, mboxrd):
    if msg.defects:
        fault("%s: %s" % (where, msg.defects))
    for name, value in msg.items():
        if getattr(value, "defects", None):
            fault("%s: header %s: %s" % (where, name, value.defects))
    for name in ("Date", "From", "Message-ID", "Subject", "MIME-Version", "Content-Type"):
        if msg[name] is None:
            fault("%s: no %s header" % (where, name))
    if msg["Date"] is not None and msg["Date"].datetime is None:
        fault("%s: Date %r is no date" % (where, str(msg["Date"])))
    try:
        body = msg.get_content()
    except Exception as e:  # noqa: BLE001 - any failure to decode is the fault
        fault("%s: the body does not decode: %s" % (where, e))
        return
    if mboxrd:
        body = unquote_mboxrd(body)
    for name, want in expected.items():
        if name == "body":
            got = body
        elif name == "from-name":
            got = msg["From"].addresses[0].display_name
        elif name == "from-name-unspaced":
            # A name too long for one encoded word is several; Python 3.11
            # puts a blank between them in an address, which RFC 2047 (6.2)
            # says to leave out, as mutt and notmuch do.
            got = msg["From"].addresses[0].display_name.replace(" ", "")
        elif name == "from-address":
            got = msg["From"].addresses[0].addr_spec
        elif name == "utc":
            got = msg["Date"].datetime.astimezone(UTC)
        else:
            got = None if msg[name] is None else str(msg[name])
        if got != want:
            fault("%s: %s is %r, not %r" % (where, name, got, want))


def client_python(tmp):
    try:
        import email.policy
        import mailbox
        from email.parser import BytesParser
    except ImportError as e:
        print("mail_clients.py: Python's email packages are missing: %s" % e)
        return 77
    parse = lambda f: BytesParser(policy=email.policy.default).parse(f)  # noqa: E731
    for name, archive in archives(tmp):
        expected = EDGES if name == "edges" else SAMPLES
        labels = labels_of(archive)
        box = mailbox.mbox(mbox_of(archive, tmp, name), factory=parse, create=False)
        seen = []
        for key, msg in box.items():
            label = str(msg.get("X-ZEK-Label", ""))
            seen.append(label)
            check_message(msg, "%s mbox %s (%s)" % (name, key, label), expected.get(label, {}), True)
        box.close()
        if seen != labels:
            fault("%s: the mailbox holds %d messages in this order, grep finds %d posts: %s" % (
                name, len(seen), len(labels), next(((a, b) for a, b in zip(seen, labels) if a != b), "at the end")))
        md = mailbox.Maildir(maildir_of(archive, tmp, name), factory=parse, create=False)
        in_dir = []
        for key, msg in md.items():
            label = str(msg.get("X-ZEK-Label", ""))
            in_dir.append(label)
            check_message(msg, "%s maildir %s" % (name, label), expected.get(label, {}), False)
        if sorted(in_dir) != sorted(labels):
            fault("%s: the Maildir holds %d messages, grep finds %d posts" % (name, len(in_dir), len(labels)))
        missing = sorted(set(expected) - set(seen))
        if missing:
            fault("%s: no message for %s" % (name, missing))
        print("%s: %d messages in the mailbox, %d in the Maildir" % (name, len(seen), len(in_dir)))
    return 0


# ------------------------------------------------------------------ notmuch

def chains(archive, labels):
    """The chains wirlo thread finds: the posts that any thread shows
    together are one chain, and so are the answers to one post that is not
    in the archive (their threads end at its label); a blank reference
    ties nothing."""
    parent = {label: label for label in labels}

    def find(x):
        while parent[x] != x:
            parent[x] = parent[parent[x]]
            x = parent[x]
        return x

    def union(a, b):
        parent.setdefault(a, a)
        parent.setdefault(b, b)
        parent[find(a)] = find(b)

    def thread(label):
        return wirlo_out(["--json", "thread", label], archive)

    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        outputs = list(pool.map(thread, labels))
    for out in outputs:
        lines = [json.loads(line) for line in out.splitlines()]
        for line in lines[1:]:
            union(lines[0]["label"], line["label"])
        root = lines[0]
        if root.get("answers_found") is False and not root["answers"].startswith("2000-00-0-"):
            union(root["label"], "missing " + root["answers"])
    return len({find(label) for label in labels})


def client_notmuch(tmp):
    if shutil.which("notmuch") is None:
        print("mail_clients.py: notmuch is not installed (Debian: notmuch)")
        return 77
    for name, archive in archives(tmp):
        mail = maildir_of(archive, tmp, name)
        config = os.path.join(tmp, name + ".notmuch-config")
        with open(config, "w") as f:
            f.write("[database]\npath=%s\n[user]\nname=Test\nprimary_email=test@zek.invalid\n"
                    "[new]\ntags=inbox;\nignore=\n[search]\nexclude_tags=\n[maildir]\nsynchronize_flags=false\n" % mail)
        env = dict(os.environ, NOTMUCH_CONFIG=config, HOME=tmp)
        r = run(["notmuch", "new", "--quiet"], env=env)
        if r.returncode != 0:
            fault("%s: notmuch new: %r" % (name, r.stderr))
            continue
        labels = labels_of(archive)
        threads = int(run(["notmuch", "count", "--output=threads", "*"], env=env).stdout)
        messages = int(run(["notmuch", "count", "--output=messages", "*"], env=env).stdout)
        want = chains(archive, labels)
        print("%s: %d messages, %d threads; wirlo thread finds %d chains" % (name, messages, threads, want))
        if messages != len(labels):
            fault("%s: notmuch has %d messages, the archive %d posts" % (name, messages, len(labels)))
        if threads != want:
            fault("%s: notmuch has %d threads, wirlo thread finds %d chains" % (name, threads, want))
        words = ["Hieroglyphen", "Handbuch", "völlig", "Grüßen", "festplatte", "Maustreiber"] if name == "samples" \
            else ["kreis", "frage"]
        # grep -w where wirlo has it; until then words that are whole
        # words wherever the texts hold them.
        whole = run([ARGS.wirlo, "-C", archive, "grep", "-w", "-l", "x"]).returncode != 2
        for word in words:
            found = set(wirlo_out(["--charset=utf-8", "grep"] + (["-w"] if whole else []) + ["-i", "-l", word],
                                  archive).split())
            r = run(["notmuch", "search", "--output=messages", "body:" + word], env=env)
            ids = {line[3:-len("@zek.invalid")] for line in r.stdout.decode().split()}
            print("  %s: notmuch %d, wirlo grep%s -i %d" % (word, len(ids), " -w" if whole else "", len(found)))
            if ids != found:
                fault("%s: %s: notmuch finds %s more, wirlo grep %s more" % (
                    name, word, sorted(ids - found)[:5], sorted(found - ids)[:5]))
    return 0


# ------------------------------------------------------------------ MHonArc

def client_mhonarc(tmp):
    if shutil.which("mhonarc") is None:
        print("mail_clients.py: MHonArc is not installed (Debian: mhonarc)")
        return 77
    for name, archive in archives(tmp):
        box = mbox_of(archive, tmp, name)
        out = os.path.join(tmp, name + ".html")
        os.mkdir(out)
        r = run(["mhonarc", "-outdir", out, box], env=dict(os.environ, HOME=tmp))
        text = (r.stdout + r.stderr).decode("utf-8", "replace")
        count = len(labels_of(archive))
        if r.returncode != 0 or re.search(r"(?i)warning|error", text):
            fault("%s: mhonarc: status %d: %s" % (name, r.returncode, text[-800:]))
        if "%d new messages" % count not in text:
            fault("%s: mhonarc did not take all %d messages: %s" % (name, count, text[-300:]))
        print("%s: MHonArc converted %d messages" % (name, count))
    return 0


def main():
    global ARGS
    p = argparse.ArgumentParser()
    p.add_argument("client", choices=["python", "notmuch", "mhonarc"])
    p.add_argument("--wirlo", required=True)
    p.add_argument("--mksamples", required=True)
    p.add_argument("--source", required=True)
    ARGS = p.parse_args()
    with tempfile.TemporaryDirectory(prefix="wirlo-mail-") as tmp:
        status = {"python": client_python, "notmuch": client_notmuch, "mhonarc": client_mhonarc}[ARGS.client](tmp)
    if status == 77:
        return 77
    for f in FAULTS[:40]:
        print("FAULT:", f)
    print("mail_clients.py %s: %d faults" % (ARGS.client, len(FAULTS)))
    return 1 if FAULTS else 0


if __name__ == "__main__":
    sys.exit(main())
