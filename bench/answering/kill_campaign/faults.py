"""The answering check on a disk that refuses or fails a write: the preload of the tests
(tests/harness/write_faults.c) fails the n-th write of one file, counted across the program and its
mail component, once or from it on (to the end of the check, or of the program's run), with ENOSPC
or EIO. What act does on such a disk (`fault:...`), the census of the files a check writes, and what
each round comes to: mails never forwarded or forwarded more than once, replies lost or sent twice,
and the status lines that tell a wait that is not or leave a mail that did not go untold."""

import dataclasses
import os
import re

from .checks import forward_counts, subject_of, told

# How long a fault holds: one write; from it to the end of the mode's first check; to the end of the
# program's run (its second check, the mode's stop and its exit on that disk).
MODES = ("once", "check", "run")
ERRNOS = ("ENOSPC", "EIO")


def preload(root):
    """The preload, built with the tests of this checkout (every build is faulted by the same one)."""
    return os.environ.get("KC_WRITE_FAULTS", os.path.join(root, "build", "tests", "libtalvenor_write_faults.so"))


@dataclasses.dataclass
class Fault:
    file: str  # the file's name on disk ("T_OUT_DONE.txt")
    n: int  # its n-th write
    mode: str  # once, check or run
    errno: str  # ENOSPC or EIO

    @property
    def kill_at(self):
        return "fault:" + self.mode

    @property
    def text(self):
        return "write %d of %s failing %s (%s)" % (self.n, self.file, self.mode, self.errno)

    def env(self, work, program, library):
        """The environment act runs in: the preload and its settings; the fault holds while the arm
        file exists, which act makes."""
        for name in ("counter", "arm"):
            path = os.path.join(work, "fault." + name)
            if os.path.exists(path):
                os.remove(path)
        return dict(os.environ, LD_PRELOAD=library, EIO_ROOT=os.path.realpath(program), EIO_ERRNO=self.errno,
                    EIO_NAME=self.file, EIO_NTH=str(self.n), EIO_LASTING="0" if self.mode == "once" else "1",
                    EIO_COUNTER=os.path.join(work, "fault.counter"), EIO_ARM=os.path.join(work, "fault.arm"))


def census_env(work, program, library):
    """The environment of a census: no fault, every write noted."""
    path = os.path.join(work, "census")
    for name in (path, os.path.join(work, "fault.arm")):
        if os.path.exists(name):
            os.remove(name)
    return dict(os.environ, LD_PRELOAD=library, EIO_ROOT=os.path.realpath(program), EIO_CENSUS=path,
                EIO_ARM=os.path.join(work, "fault.arm")), path


def read_census(path):
    """{file name: writes}, in the order the files were first written."""
    counts = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                name = line.strip()
                if name:
                    counts[name] = counts.get(name, 0) + 1
    return counts


def act_statuses(lines):
    """The status lines act printed after the two checks of its run: [(time in s, line)]."""
    found = []
    for line in lines:
        m = re.match(r"STATUS[12] (\d+) (.*)$", line)
        if m:
            found.append((int(m.group(1)) / 1000.0, m.group(2)))
    return found


def named_by_exit(lines):
    """The mails the exit's question said may be forwarded once more."""
    return sum(int(n) for line in lines if line.startswith("EXIT ") for n in re.findall(r"転送したメール(\d+)通", line))


def waits_claimed(status):
    """How many mails the line says wait to be forwarded; None where it says no number."""
    counts = re.findall(r"受信したメール(\d+)通(?:は次のチェックで転送|の転送と|を転送できません)", status)
    if counts:
        return sum(int(n) for n in counts)
    return None if "受信したメールは次のチェックで転送" in status else 0


@dataclasses.dataclass
class FaultRound:
    """What one answering round on a faulty disk came to."""
    never: int = 0  # mails never forwarded
    more: int = 0  # forwards beyond one a mail, beyond those the exit named
    named: int = 0  # forwards the exit said may go once more
    replies_lost: int = 0  # senders never answered
    replies_twice: int = 0  # senders answered more than once
    false_waits: int = 0  # lines that say more mails wait to be forwarded than did
    untold: int = 0  # lines after which a mail received and not forwarded was not told
    lines: list = dataclasses.field(default_factory=list)  # (when, line, not forwarded by then)

    def add(self, other):
        for field in ("never", "more", "named", "replies_lost", "replies_twice", "false_waits", "untold"):
            setattr(self, field, getattr(self, field) + getattr(other, field))

    @property
    def text(self):
        return ("never %d, more %d (named by the exit %d), replies lost %d, twice %d, lines with false waits %d, "
                "untold %d" % (self.never, self.more, self.named, self.replies_lost, self.replies_twice,
                               self.false_waits, self.untold))


def fault_round(server, forward_user, round_mails, act_lines, restart_status, restart_time, kills=0):
    """`round_mails` {subject token: sender's address}. A forward beyond one is allowed for each mail the
    exit named and each kill."""
    timed = server.delivered_with_times(forward_user)
    counts = forward_counts([data for _, data in timed], round_mails)
    result = FaultRound(named=named_by_exit(act_lines))
    result.never = sum(1 for c in counts.values() if c == 0)
    extra = sum(c - 1 for c in counts.values() if c > 1)
    result.more = max(0, extra - result.named - kills)
    for sender in set(round_mails.values()):
        replies = len(server.delivered(sender.split("@")[0]))
        result.replies_lost += replies == 0
        result.replies_twice += replies > 1
    for when, status in act_statuses(act_lines) + [(restart_time, restart_status)]:
        forwarded = {t for t in round_mails
                     if any(mtime <= when and t in subject_of(data) for mtime, data in timed)}
        waiting = len(round_mails) - len(forwarded)
        claimed = waits_claimed(status)
        result.false_waits += claimed is not None and claimed > waiting
        result.untold += waiting > 0 and not told(status, waiting)
        result.lines.append((when, status, waiting))
    return result
