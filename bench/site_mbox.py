#!/usr/bin/env python3
"""The posts of an archive as one mbox, for MHonArc beside wirlo site: each
post a message with its label as Message-ID, its pseudonym as sender, its
topic as subject, the post it answers as In-Reply-To, and the lines wirlo
show writes as its body.

    site_mbox.py WIRLO ARCHIVE_DIR > archive.mbox
"""
import json
import subprocess
import sys

wirlo, archive = sys.argv[1], sys.argv[2]


def run(*args):
    return subprocess.run([wirlo, "--charset=utf-8", "-C", archive, *args], check=True,
                          capture_output=True, text=True).stdout


out = sys.stdout
issues = [json.loads(l)["issue"] for l in run("--json", "list").splitlines() if l]
for issue in issues:
    posts = [json.loads(l) for l in run("--json", "list", issue).splitlines() if l]
    labels = [p["label"] for p in posts]
    shown = run("show", *labels).split("\n")
    # show writes each post's header line, its lines, and an empty line
    # between posts: the header lines begin with the labels in order.
    bodies, at = [], 0
    for k, label in enumerate(labels):
        assert shown[at].startswith(label), (label, shown[at])
        end = at + 1
        nxt = labels[k + 1] if k + 1 < len(labels) else None
        while end < len(shown) and not (nxt and shown[end].startswith(nxt + "  ") and shown[end - 1] == ""):
            end += 1
        body = shown[at + 1:end - (1 if nxt else 0)]
        bodies.append(body)
        at = end
    for p, body in zip(posts, bodies):
        date = p["date"] or "1990-01-01"
        y, m, d = date.split("-")
        out.write("From zek@forum Mon Jan  1 00:00:00 2001\n")
        out.write(f"From: {p['pseudonym'] or 'anonym'} <leser@zek.example>\n")
        out.write(f"Subject: {p['topic'] or p['label']}\n")
        out.write(f"Date: {int(d)} {['Jan','Feb','Mar','Apr','May','Jun','Jul','Aug','Sep','Oct','Nov','Dec'][int(m) - 1]} {y} 12:00:00 +0100\n")
        out.write(f"Message-ID: <{p['label']}@zek.example>\n")
        if p["answers"]:
            out.write(f"In-Reply-To: <{p['answers']}@zek.example>\n")
        out.write("MIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: 8bit\n\n")
        for line in body:
            out.write((">" + line if line.startswith("From ") else line) + "\n")
        out.write("\n")
