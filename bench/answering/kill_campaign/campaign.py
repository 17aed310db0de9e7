"""The campaign: rounds of an action, a kill, a restart and the checks, each giving a RoundResult;
random rounds or the sweep; the figures at the end."""

import argparse
import collections
import dataclasses
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from . import __doc__ as DESCRIPTION
from .act import (ACTION_WAIT, ANSWER, EXIT, RECEIVE, RECEIVING, ActOutcome, mail_components_in, parse_actions, run_act,
                  wait_for_components)
from .faults import (ERRNOS, MODES, Fault, FaultRound, census_env, fault_round, named_by_exit, preload,
                     read_census)
from .checks import (AnswerCheck, OutsideCheck, ServerCheck, answer_check, exit_trash, forward_counts, inventory_faults,
                     outside_check, read_inventory, reply_log_lines, run_check, server_check, snapshot, status_of,
                     subject_of, tells_of_mail, told)
from .fixture import (EXIT_LEFTOVERS, FORWARD_MARK, FORWARD_USER, LINKED_STORE, REPLY_MARK, Expectations,
                      answer_mail, answer_senders, log, prepare, server_mail, write)
from .server import ROOT, MailServer

# Below these the stores are filled again from the prepared folder; above this too (receives add mail).
LEAST_RECEIVED = 28
LEAST_SENT = 6
MOST_RECEIVED = 130
# The latest kill of an answering check after its first change, in ms: about the length of its check.
ANSWER_LATE = 8000
# The note of an answering check's receive, which stands until each of its mails has its record.
ANSWER_NOTE = "SYSTEM_F/.answering_receive"
# `--kill-helper start`: the parse helper's kill after its start, in s.
HELPER_START_DELAY = 0.2


@dataclasses.dataclass
class RoundResult:
    number: int
    action: str
    seed: int
    act: ActOutcome
    faults: list
    outside: OutsideCheck
    server: ServerCheck = None  # when mail waited on the server for the round
    outlived: float = None  # s a receive's mail component went on after the kill
    exit_trash: tuple = None  # an exit's: (kept, emptied, partly or empty; mails before; still there)
    answer: AnswerCheck = None  # an answering check's forwards and replies
    met_component: bool = False  # the restart came while a mail component of the killed run still worked
    kept: str = None  # the folder that keeps a failed round
    status: str = ""  # the status line at the end of the round, as the user finds it
    not_forwarded: int = 0  # the round's mails never forwarded by then
    fault: Fault = None  # the disk's failing write, where the round had one
    faulted: FaultRound = None  # what an answering round came to, counted as on a faulty disk
    answer_tokens: tuple = ()  # an answering round's mails (subject tokens)
    answer_senders: int = 0  # and its senders
    ends: "HelperEnds" = None  # a `--helper-ends` round's: what its mail's parse helper ends came to

    def notes(self):
        """What the round's log line tells beside the outcome."""
        if self.exit_trash:
            whole, count, still = self.exit_trash
            if whole == "empty":
                return "; the trash was empty"
            return "; the trash's %d mails %s" % (count, "%d kept" % still if whole == "partly" else whole)
        text = ""
        if self.server:
            s = self.server
            text = "; %d of %d received, %d left on the server" % (len(s.stored), s.arriving, len(s.left))
            if s.also_on_server:
                text += " (%d of them also still on the server)" % len(s.also_on_server)
        if self.outlived is not None:
            text += "; the mail component outlived the kill by %.0f ms" % (self.outlived * 1000)
        if self.answer:
            text += "; forwarded twice %d, replies lost %d" % (self.answer.forwarded_twice, self.answer.replies_lost)
        if self.met_component:
            text += "; the restart met its mail component still at work"
        if self.ends:
            text += "; %s" % self.ends.text
        if self.act.kind == "helper":
            if self.act.helper_killed is not None:
                text += "; the kill fell %s" % self.act.helper_kill_place[1]
            text += "; status after the killed check: %s" % (self.act.status or "-")
        if self.fault:
            text += "; %s" % self.fault.text
        if self.faulted:
            text += "; %s" % self.faulted.text
        return text + "; status: %s" % (self.status or "-")


# `--helper-ends`: where in the parse of one mail its helper ends (helper_ends.c), and how often: once,
# twice, or at every parse of it (a mail that kills the parser).
HELPER_END_POINTS = ("mail", "attachment", "result", "answered")
HELPER_END_COUNTS = (1, 2, 99)


@dataclasses.dataclass
class HelperEnds:
    """A `--helper-ends` round: the mail whose parse ended its helper, and what became of it."""
    point: str
    count: int  # ends asked for (99: every parse)
    token: str  # the mail's subject token
    ended: int = 0  # helper ends that came
    forwards: int = 0  # forwards of the mail that reached the forward address
    answered: bool = False  # its sender got a reply
    told_after: str = ""  # the status line after the check that received it
    empty: int = 0  # empty files in TENPFIL after that check (an attachment the end cut)
    others_once: bool = False  # every other mail of the round forwarded once

    @property
    def text(self):
        return "%s, %s: %d ends, forwarded %d, sender %s, %d empty files in TENPFIL" % (
            self.point, "every parse" if self.count >= 99 else "%d" % self.count, self.ended, self.forwards,
            "answered" if self.answered else "not answered", self.empty)


def helper_ends_env(work, library, message_id, point, count):
    """The environment of a round whose mail `message_id` ends its parse helper at `point`, `count` times."""
    counter = os.path.join(work, "helper-ends.counter")
    if os.path.exists(counter):
        os.remove(counter)
    return dict(os.environ, LD_PRELOAD=library, HE_MESSAGE_ID=message_id, HE_POINT=point, HE_ENDS=str(count),
                HE_COUNTER=counter), counter


def helper_ends_library(work):
    """helper_ends.so, built into the work folder."""
    path = os.path.join(work, "helper_ends.so")
    subprocess.run(["gcc", "-shared", "-fPIC", "-O1", "-o", path, os.path.join(os.path.dirname(__file__), "helper_ends.c"),
                    "-ldl"], check=True)
    return path


def stock(inventory):
    received = sum(len(p) for k, p in inventory.items() if k[0] == "R")
    sent = sum(len(p) for k, p in inventory.items() if k[0] == "S")
    return received, sent


class Campaign:
    def __init__(self, work, binary, rng, server, new_mails, receive_from="change", answer_mails=None,
                 answer_senders=4, restart_at_once=False, answer_later=False, kill_components=False,
                 kill_helper=None):
        self.work = work
        # Answering rounds kill the program's resident parse helper instead of the program: 0.2 s after
        # the helper's start ("start"), at the round's random delay after it ("random"), or as the
        # program asks for the parse of one of the round's mails, drawn from that delay ("parse").
        self.kill_helper = kill_helper
        # A kill takes the program's mail components with it (a shutdown), or leaves them to end.
        self.kill_components = kill_components
        self.binary = binary
        self.receive_from = receive_from
        # After a receive or an answering check, restart without waiting for its mail component:
        # the start must wait for it.
        self.restart_at_once = restart_at_once
        self.rng = rng
        self.server = server
        self.new_mails = new_mails
        self.answer_mails = answer_mails  # mails of an answering round; None: no answering rounds
        self.answer_senders = answer_senders
        self.program = os.path.join(work, "program")
        self.outside = os.path.join(work, "outside")
        self.prepared = os.path.join(work, "prepared")
        self.prepared_store = os.path.join(work, "prepared-" + LINKED_STORE)
        self.expect, self.inventory_file = prepare(work, self.program, self.outside, rng, server, self.check,
                                                   answering=answer_mails is not None)
        shutil.copytree(self.program, self.prepared, symlinks=True)
        shutil.copytree(os.path.join(self.outside, LINKED_STORE), self.prepared_store)
        shutil.copy2(self.expect, self.expect + ".prepared")
        shutil.copy2(self.inventory_file, self.inventory_file + ".prepared")
        self.inventory = read_inventory(self.inventory_file)
        self.results = []
        self.later_faults = []
        self.figures = {}
        self.reply_logged = set()
        self.refills = 0
        # The receive: mails put on the server (Message-IDs, by their number) not yet in the receive box.
        self.mail_serial = 0
        self.serial_of = {}
        self.on_server = set()
        self.put = 0
        # The answering rounds: their number (which makes their senders), the round's mails {token:
        # sender's address}.
        self.answer_rounds = 0
        self.answer_round = {}
        # With answer_later an answering round's restart does not run the mode: its mail waits for the
        # next answering round (or the last check), while other rounds move mail and receive.
        # Forwards and replies are then counted over the whole campaign: the answering rounds' mails
        # taken off the server {token: sender's address}, the kills of their checks, and whether
        # mail of a killed check still waits for the mode.
        self.answer_later = answer_later
        self.answer_taken = {}
        self.answer_kills = 0
        self.answer_pending = False
        self.token_of_id = {}
        self.taken_away = set()  # mail of a round checked later that was taken off the server unread
        # The mode's checks of the waiting mail: (its status line, the mails never forwarded by then).
        self.later_statuses = []
        # Where a failing round's folders are kept (not in the sweeps of a faulty disk, where an older
        # build fails hundreds), and the disk faults' preload.
        self.keep_failures = True
        self.library = preload(ROOT)
        self.helper_ends_library = None  # built for `--helper-ends`

    def check(self, program, expect, inventory):
        return run_check(self.binary, program, expect, inventory)

    def refill(self):
        """Back to the prepared folder, its linked store and its expectations, the server emptied.
        The rest of the outside folder stays as it is: a change there is a fault of the round that
        made it. Mail that waits for the answering mode is forwarded first."""
        self.finish_answers()
        self.reply_logged |= set(reply_log_lines(self.program))
        shutil.rmtree(self.program)
        shutil.copytree(self.prepared, self.program, symlinks=True)
        store = os.path.join(self.outside, LINKED_STORE)
        shutil.rmtree(store, ignore_errors=True)
        shutil.copytree(self.prepared_store, store)
        shutil.copy2(self.expect + ".prepared", self.expect)
        shutil.copy2(self.inventory_file + ".prepared", self.inventory_file)
        self.inventory = read_inventory(self.inventory_file)
        if self.server:
            self.server.drain()
        self.on_server.clear()
        self.refills += 1

    def stock_of(self, store):
        return sum(1 for places in self.inventory.values() if store in places)

    def put_new_mail(self):
        """New mails on the server for a receive, known to the expectations as unread; none while
        the mails of three receives still wait there (receives killed before their component ran)."""
        if len(self.on_server) >= 3 * self.new_mails:
            return
        expected = Expectations(self.expect)
        data = []
        for _ in range(self.new_mails):
            self.mail_serial += 1
            message_id, token, message_bytes = server_mail(self.mail_serial, self.rng)
            self.serial_of[message_id] = self.mail_serial
            expected.tokens[message_id], expected.marks[message_id] = token, "unread"
            self.on_server.add(message_id)
            data.append(message_bytes)
        expected.save()
        self.server.put(data)
        self.put += len(data)

    def put_answer_mail(self):
        """The answering round's mails on the server, from senders of the round's own, known to the
        expectations with the answering mark. Mail that waits there from a killed receive goes
        first: the check would answer its senders, whom earlier rounds answered today."""
        if self.on_server:
            self.server.drain()
            self.on_server.clear()
        self.answer_rounds += 1
        senders = answer_senders(self.answer_rounds, self.answer_senders)
        order = [k % len(senders) for k in range(self.answer_mails)]
        self.rng.shuffle(order)
        expected = Expectations(self.expect)
        data = []
        self.answer_round = {}
        for k in order:
            self.mail_serial += 1
            message_id, token, message_bytes = answer_mail(self.mail_serial, senders[k], self.rng)
            self.serial_of[message_id] = self.mail_serial
            self.token_of_id[message_id] = token
            expected.tokens[message_id], expected.marks[message_id] = token, "answer"
            self.on_server.add(message_id)
            self.answer_round[token] = "%s@example.jp" % senders[k][1]
            data.append(message_bytes)
        # The send box keeps a copy of each forward and reply.
        expected.sent += self.answer_copies()
        expected.save()
        self.server.put(data)
        self.put += len(data)

    def answer_copies(self, every=False):
        """The subject tokens of the copies of the answering round's forwards and replies (`every`:
        of every answering round's, whose mail a later check may forward)."""
        tokens = list(self.answer_taken) + list(self.answer_round) if every else self.answer_round
        return [mark + token for token in tokens for mark in (FORWARD_MARK, REPLY_MARK)]

    def take_later(self, killed, server):
        """An answering round checked later: its mail left on the server (the kill came before the
        mail component took it) is taken away, as no check of this round took it; the rest waits
        for the mode."""
        left = set(server.left) if server else set()
        if left:
            self.server.drain()
        self.taken_away = left
        for message_id in set(self.token_of_id) - left:
            token = self.token_of_id[message_id]
            if token in self.answer_round:
                self.answer_taken[token] = self.answer_round[token]
        self.token_of_id = {}
        self.answer_round = {}
        self.answer_kills += killed
        self.answer_pending = True

    def finish_answers(self):
        """The mode's check on the folder as the rounds left it: what waits for it is forwarded and
        answered. Faults of that check are the campaign's."""
        if not self.answer_pending:
            return
        self.answer_pending = False
        new_inventory = self.inventory_file + ".new"
        ok, output = run_check(self.binary, self.program, self.expect, new_inventory, answer=True)
        status, lines = status_of(output)
        faults = [] if ok else lines
        forwards = {}
        for data in self.server.delivered(FORWARD_USER):
            for token in set(re.findall(r"[A-Z]\d{4}", subject_of(data))):
                forwards[token] = forwards.get(token, 0) + 1
        never = sum(1 for t in self.answer_taken if forwards.get(t, 0) == 0)
        self.later_statuses.append((status, never))
        log("the mode's check: status: %s; never forwarded %d" % (status or "-", never))
        if os.path.exists(new_inventory):
            faults += inventory_faults(self.inventory, read_inventory(new_inventory), ANSWER, "server", frozenset(),
                                       frozenset(self.answer_copies(every=True)))
            os.replace(new_inventory, self.inventory_file)
            self.inventory = read_inventory(self.inventory_file)
        self.later_faults += faults
        log("the mode's check of the waiting mail: %s" % ("OK" if not faults else "%d faults" % len(faults)))
        for line in faults:
            log("    " + line)

    def later_figures(self):
        """Over the campaign: each answering mail forwarded once, twice or never; the user's own
        mails forwarded; each sender answered twice, or logged and not answered."""
        forwards = {}
        own = 0
        for data in self.server.delivered(FORWARD_USER):
            for token in set(re.findall(r"[A-Z]\d{4}", subject_of(data))):
                if token in self.answer_taken:
                    forwards[token] = forwards.get(token, 0) + 1
                else:
                    own += 1
        once = sum(1 for t in self.answer_taken if forwards.get(t, 0) == 1)
        twice = sum(1 for t in self.answer_taken if forwards.get(t, 0) == 2)
        never = sum(1 for t in self.answer_taken if forwards.get(t, 0) == 0)
        more = sum(1 for t in self.answer_taken if forwards.get(t, 0) > 2)
        logged = self.reply_logged | set(reply_log_lines(self.program))
        senders = set(self.answer_taken.values())
        replies = {s: len(self.server.delivered(s.split("@")[0])) for s in senders}
        answered_twice = sum(1 for s in senders if replies[s] > 1)
        lost = sum(1 for s in senders if replies[s] == 0 and s in logged)
        unlogged = sum(1 for s in senders if s not in logged)
        return dict(mails=len(self.answer_taken), kills=self.answer_kills, once=once, twice=twice, never=never,
                    more=more, own=own, senders=len(senders), answered_twice=answered_twice, lost=lost,
                    unlogged=unlogged)

    def check_answers(self, killed, named=0, status=""):
        """The forwards and replies of the answering round's mails, and the reply log."""
        forwards = forward_counts(self.server.delivered(FORWARD_USER), self.answer_round)
        replies = {sender: len(self.server.delivered(sender.split("@")[0]))
                   for sender in set(self.answer_round.values())}
        return answer_check(forwards, replies, reply_log_lines(self.program), (1 if killed else 0) + named, status)

    def keep_copy(self, folder):
        """The program folder and the outside folder, side by side in `folder` (the link leads
        from the one copy into the other)."""
        shutil.copytree(self.program, os.path.join(folder, "program"), symlinks=True)
        shutil.copytree(self.outside, os.path.join(folder, "outside"), symlinks=True)

    def round(self, action, action_seed, delay=None, kill_at=None, fault=None, helper_ends=None):
        """One action, killed `delay` s after its first change or by itself before change
        `kill_at`, then the checks; its result, None when its list was empty (no round).
        `helper_ends` (point, count): an answering round whose mail with an attachment ends its parse
        helper there, that often (helper_ends.c), in the check and in the restart's."""
        if action == EXIT:
            for name in EXIT_LEFTOVERS:
                write(os.path.join(self.program, name), b"%s\r\n" % name.encode())
        if action == RECEIVE:
            self.put_new_mail()
        if action == ANSWER:
            self.put_answer_mail()
        arriving = frozenset(self.on_server)
        before = os.path.join(self.work, "before")
        if os.path.exists(before):
            shutil.rmtree(before)
        self.keep_copy(before)
        outside_before = snapshot(self.outside)
        stderr = os.path.join(self.work, "act.stderr")
        env = fault.env(self.work, self.program, self.library) if fault else None
        ends = counter = None
        if helper_ends:
            # The round's first mail with an attachment (every fourth has one).
            message_id = min((m for m, t in self.token_of_id.items() if t in self.answer_round and int(t[1:]) % 4 == 0),
                             key=self.serial_of.get)
            ends = HelperEnds(helper_ends[0], helper_ends[1], self.token_of_id[message_id])
            env, counter = helper_ends_env(self.work, self.helper_ends_library, message_id, *helper_ends)
        helper_kill = None
        if action == ANSWER and self.kill_helper and kill_at is None:
            helper_kill = {"start": ("after", HELPER_START_DELAY), "random": ("after", delay),
                           "parse": ("parse", 1 + int(delay * 1000) % self.answer_mails)}[self.kill_helper]
        act = run_act(self.binary, self.program, action, action_seed, stderr, delay, kill_at, self.receive_from, env,
                      self.kill_components, helper_kill)
        if act is None:
            return None
        if ends:
            with open(counter) if os.path.exists(counter) else open(os.devnull) as f:
                ends.ended = int(f.read().strip() or 0)
            tenpfil = os.path.join(self.program, "TENPFIL")
            ends.empty = sum(1 for n in (os.listdir(tenpfil) if os.path.isdir(tenpfil) else [])
                             if os.path.getsize(os.path.join(tenpfil, n)) == 0)
            ends.told_after = act.status or ""
        met_component = False
        if self.restart_at_once and action in RECEIVING:
            outlived, faults = None, []
            met_component = bool(mail_components_in(self.program))
        else:
            outlived, faults = wait_for_components(self.program)

        new_inventory = self.inventory_file + ".new"
        if os.path.exists(new_inventory):
            os.remove(new_inventory)
        later = action == ANSWER and self.answer_later
        # The disk works again (a component that outlived a kill has ended meanwhile).
        if os.path.exists(os.path.join(self.work, "fault.arm")):
            os.remove(os.path.join(self.work, "fault.arm"))
        ok, output = run_check(self.binary, self.program, self.expect, new_inventory, answer=action == ANSWER and not later,
                               env=env if ends else None)
        checked_at = time.time()
        status, lines = status_of(output)
        if not ok:
            # While a killed check's mail waits for the next one, the note of its receive may stand.
            waits = later or self.answer_pending
            faults += [line for line in lines if not (waits and line == "FAULT hidden file left: " + ANSWER_NOTE)]
        if met_component:
            faults += wait_for_components(self.program)[1]
        if act.kind == "hung":
            faults.append("the action did not end within %d s" % ACTION_WAIT)
        after = read_inventory(new_inventory) if os.path.exists(new_inventory) else {}
        copies = self.answer_copies(every=later) if action == ANSWER else []
        # A round on a faulty disk ends with the program's exit, which empties the trash.
        faults += inventory_faults(self.inventory, after, action, act.source, arriving, frozenset(copies),
                                   exits=fault is not None)
        server = None
        if arriving:
            # The answering round's restart ran a whole check: it took all there was.
            server = server_check(arriving, after, self.server.message_ids(), self.serial_of,
                                  (act.ended and action == RECEIVE) or (action == ANSWER and not later))
            faults += server.faults
        answer = None
        if action == ANSWER and not later:
            # The forwards the exit said may go once more are allowed as a kill's are.
            answer = self.check_answers(act.kind in ("killed", "filled"), named_by_exit(act.lines), status)
            faults += answer.faults
            if ends:
                counts = forward_counts(self.server.delivered(FORWARD_USER), self.answer_round)
                ends.forwards = counts[ends.token]
                ends.others_once = all(n == 1 for t, n in counts.items() if t != ends.token)
                sender = self.answer_round[ends.token]
                ends.answered = len(self.server.delivered(sender.split("@")[0])) > 0
        if later:
            self.take_later(act.kind == "killed", server)
        outside = outside_check(self.program, self.outside, outside_before, snapshot(self.outside))
        faults += outside.faults
        faulted = None
        if action == ANSWER and not later:
            faulted = fault_round(self.server, FORWARD_USER, self.answer_round, act.lines, status, checked_at,
                                  1 if act.kind == "killed" else 0)
        result = RoundResult(len(self.results) + 1, action, action_seed, act, faults, outside, server, outlived,
                             exit_trash(self.inventory, after) if action == EXIT else None, answer, met_component,
                             status=status, not_forwarded=answer.never if answer else 0, fault=fault, faulted=faulted,
                             answer_tokens=tuple(self.answer_round) if answer else (),
                             answer_senders=len(set(self.answer_round.values())) if answer else 0, ends=ends)
        self.results.append(result)
        log("round %d: %s seed %d: %s%s: %s" % (result.number, action, action_seed, act.text, result.notes(),
                                                  "OK" if not faults else "%d faults" % len(faults)))
        if faults:
            result.kept = self.keep_failed(result, before) if self.keep_failures else "(not kept)"
            for line in faults:
                log("    " + line)
            # Go on from the prepared folder: later rounds would only repeat the damage.
            self.refill()
            return result
        # The marks follow the mails: a mail out of the receive box comes back without one; a mail
        # still on the server comes as unread mail.
        os.replace(new_inventory, self.inventory_file)
        self.inventory = after
        self.on_server = set(result.server.left) - self.taken_away if result.server else set()
        self.taken_away = set()
        expected = Expectations(self.expect)
        for key in expected.marks:
            if key in self.on_server:
                expected.marks[key] = "unread"
            elif "receive box" not in self.inventory.get(("R", key), []):
                expected.marks[key] = "none"
        expected.save()
        return result

    def keep_failed(self, result, before):
        kept = os.path.join(self.work, "failed", "round-%d" % result.number)
        os.makedirs(kept)
        os.rename(before, os.path.join(kept, "before"))
        self.keep_copy(os.path.join(kept, "after"))
        shutil.copy2(self.expect, os.path.join(kept, "expected-marks"))
        shutil.copy2(os.path.join(self.work, "act.stderr"), os.path.join(kept, "act.stderr"))
        with open(os.path.join(kept, "act.stdout"), "w") as f:
            f.write("\n".join(result.act.lines) + "\n")
        with open(os.path.join(kept, "faults"), "w") as f:
            f.write("\n".join(result.faults) + "\n")
        if self.server:
            with open(os.path.join(kept, "server"), "w") as f:
                f.write("".join("%s\n" % m for m in sorted(self.server.message_ids())))
        return kept


# Not killed: the act kills itself before a change it never reaches.
NO_KILL = 1 << 20


def received_in(campaign, store):
    return sum(1 for k, places in campaign.inventory.items() if k[0] == "R" and store in places)


def moved_away_and_back(campaign, rng, late_ms):
    """An answering round among the user's own work: the receive box's newest mail moved into the
    trash or JOB, the check killed, then (its mail waiting for the next check) the newest mail of the
    trash or of JOB moved back under its name and, now and then, a receive with the button."""
    to_trash = rng.random() < 0.5
    # The seed that picks the last row of a list of `rows` (and JOB as the folder).
    last_row = lambda rows: 16 * (rows - 1)
    box = received_in(campaign, "receive box")
    if box:
        campaign.round("main-recv-to-trash" if to_trash else "main-recv-to-folder", last_row(box), kill_at=NO_KILL)
    campaign.round(ANSWER, rng.randrange(1 << 30), delay=rng.uniform(0, late_ms / 1000))
    rows = received_in(campaign, "trash" if to_trash else "JOB")
    if rows:
        campaign.round("trash-recv-restore" if to_trash else "folder-recv-return", last_row(rows), kill_at=NO_KILL)
    if rng.random() < 0.5:
        campaign.round(RECEIVE, rng.randrange(1 << 30), kill_at=NO_KILL)


def random_rounds(campaign, rng, rounds, actions, late_ms, receive_late_ms, answer_late_ms, fills=0):
    """`fills`: the share of answering rounds whose disk fills or fails at a write drawn from a census
    of the check's writes, until the end of the check or of the run, besides their kill."""
    counts = census(campaign, rng, rng.randrange(1 << 30)) if fills > 0 and ANSWER in actions else {}
    empties = 0
    while len(campaign.results) < rounds:
        action = rng.choices(list(actions), weights=list(actions.values()))[0]
        received, sent = stock(campaign.inventory)
        if (received < LEAST_RECEIVED or received > MOST_RECEIVED or sent < LEAST_SENT or empties > 20
                or (action == EXIT and campaign.stock_of("trash") < 2)):
            campaign.refill()
            empties = 0
        late = {RECEIVE: receive_late_ms, ANSWER: answer_late_ms}.get(action, late_ms)
        fault = draw_fault(rng, counts) if action == ANSWER and counts and rng.random() < fills else None
        if action == ANSWER and campaign.answer_later:
            moved_away_and_back(campaign, rng, late)
            empties = 0
        elif campaign.round(action, rng.randrange(1 << 30), delay=rng.uniform(0, late / 1000),
                            kill_at=fault.kill_at if fault else None, fault=fault):
            empties = 0
        else:
            empties += 1


def sweep(campaign, rng, actions):
    """Every action once from the prepared folder for each of its file changes, killed right before it."""
    for action in actions:
        action_seed = rng.randrange(1 << 30)
        for kill_at in range(1, 1000):
            campaign.refill()
            result = campaign.round(action, action_seed, kill_at=kill_at)
            if result is None or result.act.kind == "finished":
                break


def log_full_sweep(campaign, rng):
    """The answering check once from the prepared folder for each write of its answering log, that
    one write refused as on a full disk; the restarted check then has room."""
    action_seed = rng.randrange(1 << 30)
    for n in range(1, 1000):
        campaign.refill()
        result = campaign.round(ANSWER, action_seed, kill_at="log-full:%d" % n)
        if result is None or result.act.kind != "filled":
            break


def helper_ends_sweep(campaign, rng):
    """The answering check once from the prepared folder for each point of the parse of one of its
    mails where that mail ends its parse helper, and each count of such ends."""
    campaign.helper_ends_library = helper_ends_library(campaign.work)
    action_seed = rng.randrange(1 << 30)
    for point in HELPER_END_POINTS:
        for count in HELPER_END_COUNTS:
            campaign.refill()
            campaign.round(ANSWER, action_seed, kill_at=NO_KILL, helper_ends=(point, count))


def report_helper_ends(results):
    """A line per `--helper-ends` round: the mail, where and how often its helper ended, what became of
    it, and the status line after the check that received it and after the next start's check."""
    rounds = [r for r in results if r.ends]
    if not rounds:
        return
    log("the parse of one mail ending its helper: %d rounds" % len(rounds))
    for r in rounds:
        e = r.ends
        log("    %s; the round's other mails %s; after the check: %s; after the next start's check: %s" % (
            e.text, "forwarded once each" if e.others_once else "NOT forwarded once each", e.told_after or "-",
            r.status or "-"))


def census(campaign, rng, action_seed):
    """The files the answering check writes, with how often: one round from the prepared folder on a
    disk that only notes each write (act's `fault:census`)."""
    campaign.refill()
    env, path = census_env(campaign.work, campaign.program, campaign.library)
    campaign.put_answer_mail()
    stderr = os.path.join(campaign.work, "act.stderr")
    run_act(campaign.binary, campaign.program, ANSWER, action_seed, stderr, None, "fault:census", campaign.receive_from,
            env)
    wait_for_components(campaign.program)
    counts = read_census(path)
    log("census of the answering check's writes: %d files, %d writes: %s" % (
        len(counts), sum(counts.values()), ", ".join("%s %d" % item for item in counts.items())))
    campaign.refill()
    return counts


def write_sweep(campaign, rng, files, modes, errnos):
    """The answering check once from the prepared folder for each write of each file it writes, that
    write failing once, or from it on (to the end of the check, or of the run), with each errno."""
    action_seed = rng.randrange(1 << 30)
    counts = census(campaign, rng, action_seed)
    campaign.keep_failures = False
    for name, count in counts.items():
        if files and name not in files:
            continue
        for mode in modes:
            for errno in errnos:
                for n in range(1, count + 2):
                    campaign.refill()
                    result = campaign.round(ANSWER, action_seed, kill_at="fault:" + mode, fault=Fault(name, n, mode, errno))
                    if result is None or result.act.kind != "faulted":
                        break


def draw_fault(rng, counts):
    """A lasting fault at a write drawn from the census: the disk fills or fails there."""
    names = list(counts)
    name = rng.choices(names, weights=[counts[k] for k in names])[0]
    return Fault(name, rng.randint(1, counts[name]), rng.choice(("check", "run")), rng.choice(ERRNOS))


def report_faults(campaign):
    """The figures of the answering rounds counted as on a faulty disk: in all, and by fault."""
    rounds = [r for r in campaign.results if r.faulted]
    if not rounds:
        return
    total = FaultRound()
    by_kind = {}
    for r in rounds:
        total.add(r.faulted)
        key = (r.fault.mode, r.fault.errno) if r.fault else ("none", "-")
        by_kind.setdefault(key, FaultRound()).add(r.faulted)
    log("answering rounds counted on their disk: %d (%d with a failing write that came); %s" % (
        len(rounds), sum(1 for r in rounds if r.act.kind == "faulted" or (r.fault and "FAULT came" in r.act.lines)),
        total.text))
    for (mode, errno), figures in sorted(by_kind.items()):
        log("    %s %s: %s" % (mode, errno, figures.text))
    path = os.path.join(campaign.work, "fault-rounds.tsv")
    with open(path, "w", encoding="utf-8") as f:
        f.write("round\tfile\tn\tmode\terrno\tkind\tnever\tmore\tnamed\treplies_lost\treplies_twice\t"
                "false_waits\tuntold\tlines\n")
        for r in rounds:
            fault = r.fault or Fault("-", 0, "none", "-")
            g = r.faulted
            lines = " | ".join("%s (%d waiting)" % (line or "-", waiting) for _, line, waiting in g.lines)
            f.write("%d\t%s\t%d\t%s\t%s\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\n" % (
                r.number, fault.file, fault.n, fault.mode, fault.errno, r.act.kind, g.never, g.more, g.named,
                g.replies_lost, g.replies_twice, g.false_waits, g.untold, lines))
    log("every answering round's figures: %s" % path)
    for r in rounds:
        g = r.faulted
        if g.never or g.more or g.replies_lost or g.replies_twice or g.false_waits or g.untold:
            log("    round %d: %s: %s" % (r.number, r.fault.text if r.fault else r.act.text, g.text))
            for _, line, waiting in g.lines:
                log("        %d not forwarded: %s" % (waiting, line or "-"))


def report_helper_kills(results):
    """The rounds whose parse helper was killed: where the kill fell, and what became of the round's
    mails and senders: set aside (never forwarded, also after the next start's check), forwarded,
    answered, and whether the status lines told the mails set aside."""
    rounds = [r for r in results if r.act.kind == "helper" and r.answer]
    if not rounds:
        return
    killed = [r for r in rounds if r.act.helper_killed is not None]
    in_parse = [r for r in killed if r.act.helper_kill_place[0]]
    mails = sum(len(r.answer_tokens) for r in rounds)
    aside = sum(r.answer.never for r in rounds)
    senders = sum(r.answer_senders for r in rounds)
    log("parse helper killed in %d of %d answering rounds (%d in a parse, %d while none ran); mails %d: set aside %d "
        "(in %d rounds), forwarded %d, twice %d; senders %d: answered %d, twice %d; the mails set aside told by the "
        "line after the killed check in %d rounds, after the next start's check in %d" % (
            len(killed), len(rounds), len(in_parse), len(killed) - len(in_parse), mails, aside,
            sum(1 for r in rounds if r.answer.never), mails - aside, sum(r.answer.forwarded_twice for r in rounds),
            senders, senders - sum(r.answer.unanswered for r in rounds), sum(r.answer.answered_twice for r in rounds),
            sum(1 for r in rounds if r.answer.never and told(r.act.status or "", r.answer.never)),
            sum(1 for r in rounds if r.answer.never and told(r.status, r.answer.never))))
    for r in rounds:
        if r.answer.never:
            log("    round %d: %d set aside, killed %s; after the killed check: %s; after the next: %s" % (
                r.number, r.answer.never, "in a parse" if r.act.helper_kill_place[0] else "while none ran",
                r.act.status or "-", r.status or "-"))


def report_log_full(campaign):
    """For the rounds whose one write of the answering log was refused: what the sends came to, and
    the status line after that check (with the disk full) and after the next one (with room)."""
    filled = [r for r in campaign.results if r.act.kind == "filled"]
    if not filled:
        return
    answers = [r.answer for r in filled if r.answer]
    log("one write of the answering log refused: %d rounds; forwarded twice %d, never %d; senders answered twice "
        "%d, never answered %d, of them in the reply log %d" % (
            len(filled), sum(a.forwarded_twice for a in answers), sum(a.never for a in answers),
            sum(a.answered_twice for a in answers), sum(a.unanswered for a in answers),
            sum(a.replies_lost for a in answers)))
    for r in filled:
        a = r.answer
        log("    %s: twice %d, never %d, unanswered %d (logged %d); after it: %s; after the next check: %s" % (
            r.act.text, a.forwarded_twice, a.never, a.unanswered, a.replies_lost, r.act.status or "-", r.status or "-"))


def report(campaign):
    """The figures of the campaign, from its rounds' results; whether any round failed."""
    results = campaign.results
    failures = [r for r in results if r.faults]
    kinds = [r.act.kind for r in results]
    log("")
    log("rounds %d, kills %d, finished %d, without a change %d, refills %d, faults in %d rounds" % (
        len(results), kinds.count("killed"), kinds.count("finished"), kinds.count("no change"), campaign.refills,
        len(failures)))
    tallies = {}
    for r in results:
        tally = tallies.setdefault(r.action, {"rounds": 0, "killed": 0, "finished": 0, "faulty": 0})
        tally["rounds"] += 1
        tally["faulty"] += bool(r.faults)
        if r.act.kind in tally:
            tally[r.act.kind] += 1
    for action, tally in sorted(tallies.items(), key=lambda a: -a[1]["rounds"]):
        log("    %-24s rounds %3d, kills %3d, finished %3d, faulty %d" % (
            action, tally["rounds"], tally["killed"], tally["finished"], tally["faulty"]))
    durations = {}
    for r in results:
        if r.act.kind == "finished" and r.act.took is not None:
            durations.setdefault(r.action, []).append(r.act.took)
    for action, took in sorted(durations.items()):
        took = sorted(took)
        log("    %s finished %.0f-%.0f ms after its first change (median %.0f ms, %d rounds)" % (
            action, took[0] * 1000, took[-1] * 1000, took[len(took) // 2] * 1000, len(took)))
    delays = sorted(r.act.delay for r in results if r.act.kind == "killed" and r.act.delay is not None)
    if delays:
        log("kill delays: %.0f-%.0f ms, median %.0f ms" % (
            delays[0] * 1000, delays[-1] * 1000, delays[len(delays) // 2] * 1000))
    if campaign.server:
        served = [r.server for r in results if r.server]
        log("mails put on the server %d: received %d, left on the server by a round %d, stored and still on "
            "the server %d" % (campaign.put, sum(len(s.stored) for s in served), sum(len(s.left) for s in served),
                               sum(len(s.also_on_server) for s in served)))
        met = sum(1 for r in results if r.met_component)
        if campaign.restart_at_once:
            log("the restart met the killed run's mail component still at work in %d rounds" % met)
        outlived = [r.outlived for r in results if r.outlived is not None]
        if outlived:
            log("a receive's mail component outlived the kill in %d rounds, for at most %.1f s" % (
                len(outlived), max(outlived)))
    if campaign.answer_later:
        f = campaign.figures
        log("answering mails taken off the server %(mails)d in %(kills)d killed checks: forwarded once %(once)d, "
            "twice %(twice)d, never %(never)d, more %(more)d; the user's own mails forwarded %(own)d; of %(senders)d "
            "senders answered twice %(answered_twice)d, logged but not answered %(lost)d, not logged %(unlogged)d" % f)
        if campaign.later_faults:
            log("the mode's checks of the waiting mail: %d faults" % len(campaign.later_faults))
    # The status line at the end of every round, and of the mode's checks of the waiting mail: every
    # mail not forwarded must be told there, and none where all went.
    ends = [(r.status, r.not_forwarded) for r in results] + campaign.later_statuses
    log("status lines at the ends: %d; with mail not forwarded %d, told there %d; telling of mail not forwarded "
        "where all went %d" % (len(ends), sum(1 for _, n in ends if n), sum(1 for s, n in ends if n and told(s, n)),
                               sum(1 for s, n in ends if not n and tells_of_mail(s))))
    for text, n in sorted(collections.Counter(s for s, _ in ends).items(), key=lambda x: -x[1]):
        log("    %4d  %s" % (n, text or "-"))
    answers = [r.answer for r in results if r.answer]
    if answers:
        log("answering checks: %d mails forwarded twice, %d replies lost to the kill, in %d rounds" % (
            sum(a.forwarded_twice for a in answers), sum(a.replies_lost for a in answers), len(answers)))
        log("senders no reply reached %d, told by the status line after the next start's check %d" % (
            sum(a.unanswered for a in answers), sum(a.unanswered_told for a in answers)))
    report_helper_kills(results)
    report_helper_ends(results)
    exits = [r.exit_trash[0] for r in results if r.exit_trash]
    if any(r.action == EXIT for r in results):
        log("after the exit the trash's mail was all there in %d rounds, all gone in %d" % (
            exits.count("kept"), exits.count("emptied")) +
            (", partly gone in %d" % exits.count("partly") if exits.count("partly") else "") +
            (", the trash empty before in %d" % exits.count("empty") if exits.count("empty") else ""))
    outside = ["round %d: %s" % (r.number, c) for r in results for c in [r.outside.link] + r.outside.changed if c]
    written = sum(1 for r in results if r.outside.store_written)
    log("outside the program folder: %s; the linked store %s there was written in %d of %d rounds" % (
        "nothing changed" if not outside else "CHANGED: " + ", ".join(outside), LINKED_STORE, written,
        len(results)))
    for r in failures:
        log("round %d: %s seed %d, %s (%s); kept in %s" % (r.number, r.action, r.seed, r.act.text, r.act.act_line,
                                                           r.kept))
        for line in r.faults:
            log("    " + line)
    return bool(failures) or bool(campaign.later_faults) or any(campaign.figures.get(k) for k in (
        "never", "more", "own", "answered_twice"))


def main():
    parser = argparse.ArgumentParser(description=DESCRIPTION.strip().split("\n")[0])
    parser.add_argument("--rounds", type=int, default=100)
    parser.add_argument("--late", type=float, default=60,
                        help="the latest kill after the first file change, in ms (default 60)")
    parser.add_argument("--receive-late", type=float, default=1500,
                        help="the same for a receive (default 1500)")
    parser.add_argument("--answer-late", type=float, default=ANSWER_LATE,
                        help="the same for an answering check (default %d)" % ANSWER_LATE)
    parser.add_argument("--actions", default="",
                        help="the mix: NAME[=WEIGHT],... ('moves' for the 22 moves, restores, returns and deletes)")
    parser.add_argument("--receive-from", choices=("change", "component"), default="change",
                        help="count a receive's or an answering check's kill delay from its first change "
                             "(default) or from the start of its receive's mail component")
    parser.add_argument("--kill-helper", choices=("start", "random", "parse"), default=None,
                        help="answering rounds kill the program's resident parse helper instead of the program: "
                             "%.1f s after its start, at the round's random delay (0---answer-late ms) after it, or "
                             "in the parse of one of the round's mails" % HELPER_START_DELAY)
    parser.add_argument("--kill-component", action="store_true",
                        help="kill the program's mail components with it, as a shutdown kills both")
    parser.add_argument("--restart-at-once", action="store_true",
                        help="after a receive or an answering check, restart without waiting for its mail "
                             "component (the start must wait for it)")
    parser.add_argument("--new-mails", type=int, default=15, help="mails put on the server before each receive")
    parser.add_argument("--answer-mails", type=int, default=10,
                        help="mails put on the server before each answering check, from 4 senders (default 10)")
    parser.add_argument("--moves-between", action="store_true",
                        help="an answering round's restart does not run the mode: the user moves the receive "
                             "box's newest mail away before it and back after it, and receives with the button, "
                             "while its mail waits for the next answering round; forwards and replies are counted "
                             "over the whole campaign")
    parser.add_argument("--helper-ends", action="store_true",
                        help="instead of random rounds: the answering check with one mail whose parse ends its "
                             "parse helper at each of %s, %s times (99: at every parse of it)" % (
                                 ", ".join(HELPER_END_POINTS), ", ".join(str(c) for c in HELPER_END_COUNTS)))
    parser.add_argument("--sweep", action="store_true",
                        help="instead of random rounds: each action killed before each of its file changes")
    parser.add_argument("--log-full", action="store_true",
                        help="instead of random rounds: the answering check with one write of its answering log "
                             "refused as on a full disk, for each write in turn (--actions answer)")
    parser.add_argument("--write-sweep", action="store_true",
                        help="instead of random rounds: the answering check with the n-th write of one file failing, "
                             "for each write of each file it writes, once and lasting (--actions answer)")
    parser.add_argument("--write-modes", default=",".join(MODES), help="how long the write fails: once, check, run")
    parser.add_argument("--write-errnos", default=",".join(ERRNOS), help="ENOSPC, EIO")
    parser.add_argument("--write-files", default="", help="only these files of the census (names, comma-separated)")
    parser.add_argument("--fills", type=float, default=0,
                        help="the share of random answering rounds whose disk fills or fails at a drawn write")
    parser.add_argument("--answer-senders", type=int, default=4, help="the senders of an answering round's mails")
    parser.add_argument("--seed", type=int, default=None, help="for a campaign that can be run again")
    parser.add_argument("--work", default=None, help="work folder (default: a new one in /tmp)")
    parser.add_argument("--keep", action="store_true", help="keep the work folder also when all went well")
    parser.add_argument("--no-build", action="store_true")
    args = parser.parse_args()
    actions = parse_actions(args.actions)

    if not args.no_build:
        subprocess.run([os.path.join(ROOT, "tools", "build")], check=True)
    build = os.environ.get("TALVENOR_BUILD", os.path.join(ROOT, "build"))
    binary = os.path.join(build, "bin", "kill_campaign")
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    work = args.work or tempfile.mkdtemp(prefix="kill_campaign-", dir="/tmp")
    os.makedirs(work, exist_ok=True)
    log("campaign seed %d, work folder %s" % (seed, work))

    # Stopped by a signal, the campaign still stops its server.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    signal.signal(signal.SIGINT, signal.default_int_handler)
    server = None
    if any(a in actions for a in RECEIVING):
        server = MailServer(work)
        # The mail component the program starts trusts the servers' own CA.
        os.environ["TALVENOR_CA_FILE"] = server.ca_file
    try:
        campaign = Campaign(work, binary, rng, server, args.new_mails, args.receive_from,
                            args.answer_mails if ANSWER in actions else None, answer_senders=args.answer_senders,
                            restart_at_once=args.restart_at_once, answer_later=args.moves_between,
                            kill_components=args.kill_component, kill_helper=args.kill_helper)
        if args.log_full:
            log_full_sweep(campaign, rng)
        elif args.helper_ends:
            helper_ends_sweep(campaign, rng)
        elif args.write_sweep:
            write_sweep(campaign, rng, [f for f in args.write_files.split(",") if f], args.write_modes.split(","),
                        args.write_errnos.split(","))
        elif args.sweep:
            sweep(campaign, rng, actions)
        else:
            random_rounds(campaign, rng, args.rounds, actions, args.late, args.receive_late, args.answer_late,
                          args.fills)
        campaign.finish_answers()
        # Counted while the server still holds what it delivered.
        campaign.figures = campaign.later_figures() if campaign.answer_later else {}
    finally:
        if server:
            server.stop()

    bad = report(campaign)
    report_log_full(campaign)
    report_faults(campaign)
    if not bad and not args.keep:
        shutil.rmtree(work)
    else:
        log("work folder kept: %s" % work)
    return 1 if bad else 0
