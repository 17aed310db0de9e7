#!/usr/bin/python3
"""Tabulates the measurements of bench/windows/list-rows/run: table.py OUT NAME=BUILD ...

One table a screen and panel: a row for each step and list, a column for each build; a cell gives
the rows shown whole of the list's rows, and what is wrong: the newest row out of view (HIDDEN) or
cut, a row cut at the top edge or at the bottom edge of a list scrolled to its end.
"""
import collections
import os
import sys

LIST_NAMES = {"list 1": "received", "list 2": "sent"}


def cell(fields):
    f = dict(x.split(" ", 1) if " " in x else (x, "") for x in fields)
    text = "%s of %s" % (f["whole"], f["rows"])
    wrong = []
    if f["newest"] not in ("whole", "none"):
        wrong.append("newest " + f["newest"])
    cut = f["cut:"]
    if cut != "none":
        wrong.append("cut " + cut)
    return text + ("" if not wrong else " **" + "; ".join(wrong) + "**")


def main():
    out, builds = sys.argv[1], [b.split("=", 1)[0] for b in sys.argv[2:]]
    runs = sorted({d.split("-", 1)[1] for d in os.listdir(out) if os.path.exists(os.path.join(out, d, "rows.tsv"))})
    with open(os.path.join(out, "table.md"), "w", encoding="utf-8") as t:
        for run in runs:
            cells, order = collections.defaultdict(dict), []
            for b in builds:
                path = os.path.join(out, "%s-%s" % (b, run), "rows.tsv")
                if not os.path.exists(path):
                    continue
                for line in open(path, encoding="utf-8"):
                    step, window, lst, *fields = line.rstrip("\n").split("\t")
                    if step == "unsent" and window.startswith("タルベノール"):
                        continue  # the main window again, behind the unsent list
                    name = "未送信メール" if window.startswith("未送信") else LIST_NAMES.get(lst, lst)
                    key = (step, name if not window.startswith("タルベノール") else "main " + name)
                    if key not in order:
                        order.append(key)
                    cells[key][b] = cell(fields)
            t.write("\n%s (panel %s)\n\n| step | list | %s |\n|---|---|%s\n" % (
                run.rsplit("-", 1)[0], run.rsplit("-", 1)[1], " | ".join(builds), "---|" * len(builds)))
            for key in order:
                t.write("| %s | %s | %s |\n" % (key[0], key[1], " | ".join(cells[key].get(b, "-") for b in builds)))
    print(open(os.path.join(out, "table.md"), encoding="utf-8").read())


main()
