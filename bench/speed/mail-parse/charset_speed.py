#!/usr/bin/python3
"""Times the parse of one large UTF-8 body per kind of text: Japanese, which CP932 holds whole, and
texts CP932 cannot hold (Korean, emoji among Japanese, emoji alone), whose characters each become
"?"; and Japanese bodies without a charset label in EUC-JP and CP932, whose readings are weighed. Each mail is parsed ROUNDS times, one process per parse as run_parse.py does; prints the
median and the spread of each kind and its ratio to the Japanese body of the same size.

usage: charset_speed.py <talvenor-mail>[,<another build's talvenor-mail>...] [ROUNDS] [KINDS]
  KINDS: comma-separated names from the table below (default: the 1 MB ones)
  Several programs take turns in every round, so that a change and the code before it are
  measured under the same load. Each line gives the wall-clock median and spread and the median
  processor time (user and system) of the parse: on a shared machine the wall clock moves with the
  load, the processor time far less.
"""
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

END_LINE = b"ENDDAYOPPI_AKASATA_HONYOHOYNYO"
MB = 1 << 20

JAPANESE = "会議の資料を添付いたしました。ご確認ください。"
KOREAN = "회의 자료를 첨부했습니다. 확인해 주세요."
EMOJI = "\U0001F600\U0001F389\U0001F4CE"
JAPANESE_WITH_NUMBERS = "2026年12月3日の会議（第3回）の資料をPDFで添付いたしました。"
WESTERN = "Vamos, \u00a1\u00e1nimo! \u201cCaf\u00e9\u201d, d\u00e9j\u00e0\u2026 bl\u00f3\u00f0\u00e6\u00f0r "
# Letters and pairs of bytes past ASCII in one word without a blank ("a" E4 DF "b" in windows-1252):
# every pair is a place where the readings differ.
LETTERS_AND_PAIRS = "a\u00e4\u00dfb"


def lines(unit, size):
    """Lines of about 70 bytes made of `unit`, `size` bytes in all."""
    out, total = [], 0
    while total < size:
        line = ""
        while len(line.encode()) < 70:
            line += unit
        out.append(line)
        total += len(line.encode()) + 1
    return "\n".join(out) + "\n"


# Each kind: the text, its size, and the charset of a body without a label (None: UTF-8, labelled),
# or the charset it is written in and the label it comes with (and "one line": the text as one line,
# not in lines of 70 bytes).
KINDS = {
    "japanese-1mb": (JAPANESE, MB, None),
    "korean-1mb": (KOREAN, MB, None),
    "emoji-in-japanese-1mb": ("今日の予定" + EMOJI + "です。", MB, None),
    "emoji-1mb": (EMOJI, MB, None),
    "unlabelled-euc-jp-1mb": (JAPANESE, MB, "euc_jp"),
    "unlabelled-cp932-1mb": (JAPANESE, MB, "cp932"),
    "cp932-as-latin1-1mb": (JAPANESE, MB, ("cp932", "iso-8859-1")),
    "euc-jp-as-latin1-1mb": (JAPANESE, MB, ("euc_jp", "iso-8859-1")),
    "western-as-latin1-1mb": (WESTERN, MB, ("cp1252", "iso-8859-1")),
    "western-as-us-ascii-1mb": (WESTERN, MB, ("cp1252", "us-ascii")),
    "cp932-as-us-ascii-1mb": (JAPANESE_WITH_NUMBERS, MB, ("cp932", "us-ascii")),
    "euc-jp-as-us-ascii-1mb": (JAPANESE_WITH_NUMBERS, MB, ("euc_jp", "us-ascii")),
    "cp932-as-shift_jis-1mb": (JAPANESE, MB, ("cp932", "shift_jis")),
    "letters-and-pairs-as-us-ascii-1mb": (LETTERS_AND_PAIRS, MB, ("cp1252", "us-ascii")),
    "letters-and-pairs-as-latin1-1mb": (LETTERS_AND_PAIRS, MB, ("cp1252", "iso-8859-1")),
    "letters-and-pairs-line-as-us-ascii-1mb": (LETTERS_AND_PAIRS, MB, ("cp1252", "us-ascii", "one line")),
    "letters-and-pairs-line-as-latin1-1mb": (LETTERS_AND_PAIRS, MB, ("cp1252", "iso-8859-1", "one line")),
    "euc-jp-as-euc-jp-1mb": (JAPANESE, MB, ("euc_jp", "euc-jp")),
    "japanese-20mb": (JAPANESE, 20 * MB, None),
    "emoji-20mb": (EMOJI, 20 * MB, None),
}
DEFAULT_KINDS = "japanese-1mb,korean-1mb,emoji-in-japanese-1mb,emoji-1mb,unlabelled-euc-jp-1mb,unlabelled-cp932-1mb"


def mail(unit, size, unlabelled):
    codec, label = unlabelled[:2] if isinstance(unlabelled, tuple) else (unlabelled, None if unlabelled else "utf-8")
    one_line = isinstance(unlabelled, tuple) and len(unlabelled) > 2
    head = ("From: sender@example.jp\r\nTo: hanako@example.jp\r\nSubject: speed\r\n"
            "Date: Thu, 14 Mar 2024 09:00:00 +0900\r\nMIME-Version: 1.0\r\n"
            + ("Content-Type: text/plain; charset=%s\r\n" % label if label else "")
            + "Content-Transfer-Encoding: 8bit\r\n\r\n")
    text = unit * (size // len(unit.encode(codec))) + "\n" if one_line else lines(unit, size)
    return head.encode() + text.replace("\n", "\r\n").encode(codec or "utf-8")


def parse_once(program, folder, name):
    request = os.path.join(folder, "SYSTEM_F", "CHECK.txt")
    result = os.path.join(folder, "SYSTEM_F", "YOMITORI.txt")
    for path in (request, result):
        if os.path.exists(path):
            os.remove(path)
    with open(request, "wb") as out:
        out.write(b"JUSINBOX\\" + name.encode() + b"\r\n")
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    begin = time.perf_counter()
    subprocess.run([program, "parse"], cwd=folder, check=True)
    elapsed = time.perf_counter() - begin
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    with open(result, "rb") as f:
        if END_LINE not in f.read():
            sys.exit("incomplete result for " + name)
    return elapsed, cpu


def main():
    if not 2 <= len(sys.argv) <= 4:
        sys.exit(__doc__)
    programs = [os.path.abspath(p) for p in sys.argv[1].split(",")]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    kinds = (sys.argv[3] if len(sys.argv) > 3 else DEFAULT_KINDS).split(",")
    medians = {}
    folder = tempfile.mkdtemp(prefix="charset-speed-")
    try:
        for sub in ("SYSTEM_F", "JUSINBOX", "TENPFIL"):
            os.mkdir(os.path.join(folder, sub))
        for kind in kinds:
            unit, size, unlabelled = KINDS[kind]
            with open(os.path.join(folder, "JUSINBOX", kind + ".eml"), "wb") as out:
                out.write(mail(unit, size, unlabelled))
        for kind in kinds:
            times = {program: [] for program in programs}
            cpu = {program: [] for program in programs}
            for _ in range(rounds):
                for program in programs:
                    elapsed, used = parse_once(program, folder, kind + ".eml")
                    times[program].append(elapsed)
                    cpu[program].append(used)
            for program in programs:
                spread = sorted(times[program])
                median = spread[len(spread) // 2]
                medians[program, kind] = median
                cpu_median = sorted(cpu[program])[len(cpu[program]) // 2]
                base = medians.get((program, "japanese-" + kind.rsplit("-", 1)[1]))
                ratio = " (%.2f x Japanese)" % (median / base) if base and not kind.startswith("japanese") else ""
                print("%-24s median %9.1f ms, min %9.1f, max %9.1f, processor %7.1f ms%s  %s" % (
                    kind, median * 1e3, spread[0] * 1e3, spread[-1] * 1e3, cpu_median * 1e3, ratio, program),
                      flush=True)
    finally:
        shutil.rmtree(folder)


main()
