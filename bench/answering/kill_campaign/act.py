"""The actions and one run of `kill_campaign act`: set off, killed (or not), and the wait
for a mail component that outlived the kill."""

import dataclasses
import os
import select
import signal
import subprocess
import time

# Actions with their weights: moves and returns often, deletes now and then, whole deletes rarely.
MOVES = {
    "main-recv-to-trash": 3, "main-sent-to-trash": 1, "main-recv-to-folder": 3, "main-sent-to-folder": 1,
    "trash-recv-restore": 3, "trash-sent-restore": 1, "trash-recv-to-folder": 2, "trash-sent-to-folder": 1,
    "folder-recv-to-trash": 2, "folder-sent-to-trash": 1, "folder-recv-to-folder": 2,
    "folder-sent-to-folder": 1, "folder-recv-return": 3, "folder-sent-return": 1,
    "trash-recv-delete": 1, "trash-sent-delete": 0.5, "folder-recv-delete": 1, "folder-sent-delete": 0.5,
    "folder-recv-delete-all": 0.5, "folder-sent-delete-all": 0.3,
    "trash-recv-delete-all": 0.2, "trash-sent-delete-all": 0.1,
}
# A manual receive from the campaign's server, the closing of the main window that empties the
# trash, and the answering mode's first check (it receives, forwards and answers).
RECEIVE = "receive"
EXIT = "exit-empty-trash"
ANSWER = "answer"
ACTIONS = dict(MOVES, **{RECEIVE: 2, EXIT: 2, ANSWER: 2})
# The actions that receive from the server, and those that move no mail between the stores.
RECEIVING = (RECEIVE, ANSWER)
MOVING_NONE = (RECEIVE, EXIT, ANSWER)
GROUPS = {"moves": MOVES}

# How long a mail component may go on working in the program folder after the kill.
COMPONENT_WAIT = 30
# How long an action may take before it counts as hung.
ACTION_WAIT = 300


def parse_actions(spec):
    """The mix: NAME or NAME=WEIGHT items; a group's weight scales its actions' weights."""
    if not spec:
        return dict(ACTIONS)
    chosen = {}
    for item in spec.split(","):
        name, _, weight = item.strip().partition("=")
        if name in GROUPS:
            scale = float(weight) if weight else 1
            chosen.update({k: w * scale for k, w in GROUPS[name].items()})
        elif name in ACTIONS:
            chosen[name] = float(weight) if weight else ACTIONS[name]
        else:
            raise SystemExit("no action %s (actions: %s; groups: %s)" % (name, " ".join(ACTIONS), " ".join(GROUPS)))
    return chosen


class Act:
    """One run of `act`, killed or not."""

    def __init__(self, binary, program, action, seed, stderr_path, kill_at=None, env=None):
        self.program = program
        self.err = open(stderr_path, "wb")
        command = [binary, "act", program, action, str(seed)] + ([str(kill_at)] if kill_at else [])
        self.proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=self.err, env=env)
        self.buffer = b""
        self.lines = []

    def _read(self, timeout):
        ready, _, _ = select.select([self.proc.stdout], [], [], timeout)
        if not ready:
            return False
        chunk = os.read(self.proc.stdout.fileno(), 4096)
        if not chunk:
            return None
        self.buffer += chunk
        *done, self.buffer = self.buffer.split(b"\n")
        self.lines += [d.decode(errors="replace") for d in done]
        return True

    def wait_for(self, words, timeout):
        """Reads until a line starts with one of `words`; the word, "TIMEOUT", or None at the end."""
        end = time.monotonic() + timeout
        while True:
            for line in self.lines:
                for w in words:
                    if line.startswith(w):
                        return w
            left = end - time.monotonic()
            if left <= 0:
                return "TIMEOUT"
            if self._read(left) is None:
                return None

    def run_for(self, seconds):
        """Reads what it prints for `seconds`, and returns when they are over: the time from the
        start to its DONE, None when DONE did not come within them."""
        start = time.monotonic()
        end = start + seconds
        took = None
        while True:
            if took is None and self.said("DONE"):
                took = time.monotonic() - start
            left = end - time.monotonic()
            if left <= 0:
                return took
            if took is not None or self._read(left) is None:
                time.sleep(left)  # nothing more to read: the kill still comes when it is due
                return took

    def kill(self, with_components=False):
        # With its mail components first, as a shutdown that kills both finds them.
        for pid, _ in mail_components_in(self.program) if with_components else []:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            os.kill(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()
        self.err.close()
        while self._read(0):
            pass  # what it printed before it was killed

    def finish(self, timeout):
        try:
            self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            return False
        self.err.close()
        while self._read(0):
            pass
        return True

    def said(self, word):
        return any(line.startswith(word) for line in self.lines)


@dataclasses.dataclass
class ActOutcome:
    """How one run of `act` went. kind: killed, finished, hung, no change (it ended without a file
    change), filled (the write of the answering log it was told to refuse came, and failed as on a
    full disk), faulted (the failing write of its disk fault came: faults.py) or helper (its resident
    parse helper was killed, not the program, which ran on to its end)."""
    kind: str
    text: str
    lines: list
    delay: float = None  # a random kill's delay, in s
    took: float = None  # from the first change (or the component's start) to DONE, when it finished first
    helper_killed: float = None  # when the parse helper was killed (s since the epoch), if it was

    @property
    def ended(self):
        """Whether the action ran to its end."""
        return self.kind in ("finished", "no change", "filled", "faulted", "helper")

    @property
    def helper_kill_place(self):
        """Where the parse helper's kill fell among the runs of the parse scripts (from a SCRIPT line to
        its ENDED line, both with ms since the epoch): whether in a run, and the words that say where."""
        if self.helper_killed is None:
            return False, "no kill"
        at = self.helper_killed * 1000
        runs = []
        for line in self.lines:
            words = line.split()
            if len(words) == 3 and words[1] in ("sam046.wsf", "sam047.wsf") and words[2].isdigit():
                if words[0] == "SCRIPT":
                    runs.append([int(words[2]), None])
                elif words[0] == "ENDED" and runs and runs[-1][1] is None:
                    runs[-1][1] = int(words[2])
        for n, (start, end) in enumerate(runs, 1):
            if start <= at and (end is None or at <= end):
                return True, "in parse %d, %.0f ms into its run%s" % (
                    n, at - start, "" if end is None else " of %d ms" % (end - start))
        ended = [(n, end) for n, (_, end) in enumerate(runs, 1) if end is not None and end < at]
        if ended:
            return False, "%.0f ms after parse %d ended" % (at - ended[-1][1], ended[-1][0])
        return False, "before the first parse"

    @property
    def act_line(self):
        return next((line for line in self.lines if line.startswith("ACT ")), "")

    @property
    def status(self):
        """The status line act printed after the answering check (a filled run), or None."""
        return next((line[len("STATUS "):] for line in self.lines if line.startswith("STATUS ")), None)

    @property
    def source(self):
        """The store the action's mail left, as act named it."""
        line = self.act_line
        return line.split(" from ", 1)[1] if " from " in line else "?"


def resident_helper_of(process):
    """The resident parse helper (`talvenor-mail parse --resident`) among the children of `process`:
    its process id, or None."""
    try:
        tasks = os.listdir("/proc/%d/task" % process)
    except OSError:
        return None
    for task in tasks:
        try:
            with open("/proc/%d/task/%s/children" % (process, task)) as f:
                children = [int(c) for c in f.read().split()]
        except OSError:
            continue
        for child in children:
            try:
                with open("/proc/%d/cmdline" % child, "rb") as f:
                    words = f.read().split(b"\0")
            except OSError:
                continue
            if len(words) > 2 and words[1] == b"parse" and words[2] == b"--resident":
                return child
    return None


def kill_parse_helper(act, delay=None, parse=None):
    """Kills the act's resident parse helper `delay` s after it is first seen (its start, within a few
    ms), or as soon as the act has announced the `parse`-th run of a parse script (the helper's parse
    then runs, or the helper starts for it); the time of the kill (s since the epoch), or None when the
    act ended first or that helper had gone by then."""
    announced = lambda: sum(1 for line in act.lines if line.startswith(("SCRIPT sam046.wsf", "SCRIPT sam047.wsf")))
    while parse is not None and announced() < parse:
        if act._read(1) is None:
            return None
    helper = None
    while helper is None and act.proc.poll() is None:
        helper = resident_helper_of(act.proc.pid)
        if helper is None:
            time.sleep(0.002)
    if helper is None:
        return None
    if delay:
        time.sleep(delay)
        if resident_helper_of(act.proc.pid) != helper:
            return None
    try:
        os.kill(helper, signal.SIGKILL)
    except ProcessLookupError:
        return None
    return time.time()


def run_act(binary, program, action, seed, stderr_path, delay=None, kill_at=None, receive_from="change", env=None,
            with_components=False, helper_kill=None):
    """Sets the action off and kills it `delay` s after its first change (after its receive's mail
    component started, for a receive or an answering check with receive_from "component"), with
    its mail components where `with_components`, or lets it kill itself before change `kill_at`; a
    `fault:` kill_at with a delay is killed as any other, without one it runs to its end. With
    `helper_kill` ("after", s) or ("parse", n) it kills the program's resident parse helper instead,
    s after the helper's start or in the n-th parse (kill_parse_helper), and lets the action run to its
    end. None when its list was empty (nothing done)."""
    act = Act(binary, program, action, seed, stderr_path, kill_at, env)
    word = act.wait_for(("CHANGE", "EMPTY", "DONE"), ACTION_WAIT)
    if word == "EMPTY":
        act.finish(60)
        return None
    if word == "TIMEOUT":
        act.kill()
        return ActOutcome("hung", "hung", act.lines)
    if helper_kill is not None:
        how, at = helper_kill
        if how == "after":
            killed = kill_parse_helper(act, delay=at)
            aim = "%.0f ms after its start" % (at * 1000)
        else:
            killed = kill_parse_helper(act, parse=at)
            aim = "in parse %d" % at
        if not act.finish(ACTION_WAIT):
            return ActOutcome("hung", "hung after its parse helper's kill", act.lines)
        text = "its parse helper %s %s" % ("killed" if killed is not None else "not killed (gone or not there)", aim)
        return ActOutcome("helper", text, act.lines, delay=at if how == "after" else None, helper_killed=killed)
    if kill_at is not None and str(kill_at).startswith("fault:") and delay is None:
        act.finish(ACTION_WAIT)
        if act.said("FAULT came"):
            return ActOutcome("faulted", "its disk's failing write came", act.lines)
        return ActOutcome("finished", "finished before its disk's failing write", act.lines)
    if kill_at is not None and not str(kill_at).startswith("fault:"):
        act.finish(ACTION_WAIT)
        if str(kill_at).startswith("log-full:"):
            if act.said("REFUSED"):
                return ActOutcome("filled", "write %s of the answering log refused" % kill_at[9:], act.lines)
            return ActOutcome("finished", "finished before write %s of the answering log" % kill_at[9:], act.lines)
        if act.proc.returncode == -signal.SIGKILL:
            return ActOutcome("killed", "killed before change %d" % kill_at, act.lines)
        return ActOutcome("finished", "finished before change %d" % kill_at, act.lines)
    if word == "CHANGE":
        since = "its first change"
        if action in RECEIVING and receive_from == "component":
            # The kill is aimed at the mail component's run: counted from its start.
            if act.wait_for(("SCRIPT sam045", "DONE"), ACTION_WAIT) == "SCRIPT sam045":
                since = "the mail component's start"
        took = act.run_for(delay)
        act.kill(with_components)
        if act.said("DONE"):
            return ActOutcome("finished", "finished before the kill", act.lines, took=took)
        return ActOutcome("killed", "killed %.0f ms after %s, at %s" % (
            delay * 1000, since, last_change(stderr_path, program)), act.lines, delay=delay)
    act.finish(ACTION_WAIT)
    return ActOutcome("no change", "ended without a file change", act.lines)


def last_change(stderr_path, program):
    """The last file change act announced (right before making it) when it was killed: "change N (file)"."""
    last = None
    with open(stderr_path, "rb") as f:
        for raw in f:
            line = raw.decode(errors="replace").rstrip("\n")
            if line.startswith("change ") and " ms: " in line:
                last = line
    if not last:
        return "no change"
    number = last.split()[1]
    path = os.path.relpath(last.split(" ms: ", 1)[1], program)
    return "change %s (%s)" % (number, path)


def mail_components_in(folder):
    """The mail components (talvenor-mail) whose working folder is `folder`: (process id, command line)."""
    real = os.path.realpath(folder)
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.readlink("/proc/%s/cwd" % entry) != real:
                continue
            with open("/proc/%s/comm" % entry) as f:
                if f.read().strip() != "talvenor-mail":
                    continue
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                found.append((int(entry), f.read().replace(b"\0", b" ").decode(errors="replace").strip()))
        except OSError:
            continue  # gone, or a zombie
    return found


def wait_for_components(program):
    """Waits until no mail component works in the program folder. Gives how long a receive's
    component outlived the kill (None when none was there) and the faults."""
    start = time.monotonic()
    first = mail_components_in(program)
    found = first
    while found and time.monotonic() - start < COMPONENT_WAIT:
        time.sleep(0.05)
        found = mail_components_in(program)
    waited = time.monotonic() - start
    outlived = waited if any("receive" in command for _, command in first) else None
    if not found:
        return outlived, []
    for pid, _ in found:
        try:
            os.kill(pid, signal.SIGKILL)  # started by this round's act
        except ProcessLookupError:
            pass
    return outlived, ["the mail component still worked in the program folder %d s after the action ended: %s" % (
        COMPONENT_WAIT, "; ".join("%d %s" % f for f in found))]
