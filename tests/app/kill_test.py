#!/usr/bin/env python3
"""Hard kills of the real game at many moments, and what its store keeps after each.

One player's career in one data directory: each round launches the release game with the
bot (pack game or daily challenge, a random miss rate and seed), kills it with SIGKILL at a
random moment (a random time, or just after a line of the log that marks an earned reward),
then reads the store and the daily record and checks:
  - the store opens and passes SQLite's integrity check; nothing was moved aside as damaged;
  - nothing stored goes back: the score, the rank and the best level never fall;
  - at least what was reached one table before the kill is stored: the score and rank that
    the analytics lines of the run showed before the table in play began (and, as headless
    tables pass in milliseconds, at least --grace seconds before the kill);
  - a rank's sauces are paid once: no run pays a rank at or below the rank stored before it,
    and in the pack game the sauces stored move by the rewards of the ranks stored since the
    last round less the sauce continues the run took (the last one may not have been stored);
  - a daily claim is all or nothing: the store holds the points of exactly the claims the
    daily record counts, plus one whose mark the store holds when the kill fell between the
    two writes (the next start records that one without paying it again).
A few rounds end cleanly instead (their frames run out, or SIGTERM); after one, the best
level is at least the level the run reached. Prints one summary line; exit 1 on a failure.
"""
import argparse
import json
import os
import random
import re
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time

EVENT = re.compile(r"^Analytics Event :: ([A-Z_]+) = (.*)$")
RANK_UP = re.compile(r"^Rank up :: (\d+) ::")
# Lines after which a kill is most likely to fall between a reward and its record.
KILL_MARKS = ("Table solved ::", "Table failed ::", "Rank up ::", "Analytics Event :: GAME_XP_UP",
              "Analytics Event :: GAME_LEVEL_CONTINUE", "Analytics Event :: GAME_LEVEL_NEXT",
              "Restoration presented")
DAILY_MARKS = ("Analytics Event :: GAME_CHALLENGE_COMPLETE", "Analytics Event :: GAME_CHALLENGE_START")
# A table begins or ends: the state one table before a kill is what was reached before the
# last but one of these.
BOUNDARY = ("Table solved ::", "Table failed ::", "NAVIGATION :: SCENE LOADED ::")


def read_store(data_dir):
    path = os.path.join(data_dir, "prefs.sqlite")
    if not os.path.exists(path):
        return {}, "ok"
    con = sqlite3.connect(path)
    try:
        verdict = con.execute("PRAGMA quick_check").fetchone()[0]
        rows = dict(con.execute("SELECT key, value FROM kv").fetchall())
    finally:
        con.close()
    return rows, verdict


def read_daily(data_dir):
    path = os.path.join(data_dir, "daily.dat")
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except FileNotFoundError:
        return None
    if len(raw) < 18:
        return None
    version, index, count, end, completed, streak = struct.unpack_from("<iiiiBB", raw)
    return {"index": index, "end": end, "completed": completed, "streak": streak, "count": count}


def claim_id(daily):
    """The mark the store keeps of a claim paid from this record (FNV-1a over its fields)."""
    h = 2166136261
    for v in (daily["index"], daily["end"], daily["streak"], daily["count"]):
        for b in struct.pack("<i", v):
            h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    h = h or 1
    return h - (1 << 32) if h >= 1 << 31 else h


class Run:
    """One launch of the game, with its log read as it grows."""

    def __init__(self, binary, data_dir, log, args):
        self.log_path = log
        self.proc = subprocess.Popen([binary, "--headless", "--autoplay", "--data-dir", data_dir, "--log", log] + args,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.lines = []
        self.seen = []  # when each line was first read (monotonic seconds)
        self.killed_at = None
        self._partial = ""
        self._offset = 0

    def poll_log(self):
        try:
            with open(self.log_path, "r", errors="replace") as f:
                f.seek(self._offset)
                chunk = f.read()
                self._offset = f.tell()
        except FileNotFoundError:
            return []
        text = self._partial + chunk
        parts = text.split("\n")
        self._partial = parts.pop()
        self.lines.extend(parts)
        self.seen.extend([time.monotonic()] * len(parts))
        return parts

    def kill_at(self, deadline, mark, extra_delay):
        """SIGKILL at `deadline` (monotonic), or `extra_delay` after the first line that starts with `mark`."""
        while self.proc.poll() is None:
            now = time.monotonic()
            fresh = self.poll_log()
            if mark is None:
                if now >= deadline:
                    break
            else:
                if any(line.startswith(mark) for line in fresh):
                    if extra_delay > 0:
                        time.sleep(extra_delay)
                    break
                if now >= deadline:  # the mark never came: kill anyway
                    break
            time.sleep(0.0002)
        killed = self.proc.poll() is None
        if killed:
            self.proc.send_signal(signal.SIGKILL)
            self.killed_at = time.monotonic()
        self.proc.wait()
        self.poll_log()
        if self._partial:
            self.lines.append(self._partial)
            self.seen.append(time.monotonic())
            self._partial = ""
        return killed


def events(lines):
    for i, line in enumerate(lines):
        m = EVENT.match(line)
        if m:
            try:
                yield i, m.group(1), json.loads(m.group(2))
            except ValueError:
                continue


def reached_before_table_in_play(run, grace):
    """Score and rank that the run's analytics lines showed before the last but one table
    boundary, and at least `grace` seconds before the kill: headless frames run far faster
    than a player's, so a table can pass in less time than one synced commit takes."""
    lines = run.lines
    bounds = [i for i, line in enumerate(lines) if line.startswith(BOUNDARY)]
    if len(bounds) < 2:
        return None
    cut = bounds[-2]
    if run.killed_at is not None:
        while cut > 0 and run.seen[cut - 1] > run.killed_at - grace:
            cut -= 1
    score = rank = None
    for i, _, params in events(lines):
        if i >= cut:
            break
        if isinstance(params, dict):
            if "score" in params and "xp_lvl" in params:
                score, rank = params["score"], params["xp_lvl"]
    return None if score is None else (score, rank)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--resources", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../resources"))
    ap.add_argument("--kills", type=int, default=40)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--grace", type=float, default=0.25,
                    help="seconds a change may take to reach the disk (a synced commit on a busy disk)")
    ap.add_argument("--keep", action="store_true", help="keep the data directory")
    ap.add_argument("--verbose", action="store_true")
    opt = ap.parse_args()
    rng = random.Random(opt.seed)
    with open(os.path.join(opt.resources, "ranks.json")) as f:
        rank_reward = {int(r["Level"]): int(r.get("reward", 0)) for r in json.load(f)["ranks"]}
    work = tempfile.mkdtemp(prefix="pizzasling-kill-")
    data = os.path.join(work, "data")
    os.makedirs(data)
    failures = []
    kills = clean = claims_checked = marks_hit = 0
    before, _ = read_store(data)
    rounds = opt.kills + max(2, opt.kills // 10)
    clean_rounds = set(rng.sample(range(1, rounds), rounds - opt.kills)) if rounds > opt.kills else set()
    started = time.monotonic()
    pending_claim = False  # the last round left a claim paid but not in the daily record

    for r in range(rounds):
        daily = rng.random() < 0.3
        args = ["--bot-miss-rate", str(rng.choice([0.0, 0.15, 0.3, 0.5])), "--seed", str(rng.randrange(1 << 32))]
        if daily:
            args.append("--daily")
        is_clean = r in clean_rounds
        args += ["--frames", str(rng.randrange(600, 4000) if is_clean else 10 ** 7)]
        daily_before = read_daily(data)
        log = os.path.join(work, f"run-{r:04d}.log")
        run = Run(opt.binary, data, log, args)
        mark = None
        how = "clean"
        if is_clean:
            if rng.random() < 0.5:
                run.kill_at(time.monotonic() + 60, None, 0)  # its frames run out
            else:
                time.sleep(rng.uniform(0.2, 1.0))
                run.proc.send_signal(signal.SIGTERM)
                how = "sigterm"
                run.kill_at(time.monotonic() + 60, None, 0)
            clean += 1
        else:
            if rng.random() < 0.6:
                mark = rng.choice(DAILY_MARKS if daily else KILL_MARKS)
                delay = rng.choice([0, 0, 0.0005, 0.001, 0.002, 0.005, 0.02])
                killed = run.kill_at(time.monotonic() + 4.0, mark, delay)
                how = f"after '{mark}' +{delay * 1000:g} ms"
            else:
                delay = rng.uniform(0.01, 2.5)
                killed = run.kill_at(time.monotonic() + delay, None, 0)
                how = f"at {delay:.3f} s"
            if not killed:
                failures.append(f"round {r}: the game ended by itself before its kill (status {run.proc.returncode})")
                continue
            kills += 1
            if mark and any(line.startswith(mark) for line in run.lines):
                marks_hit += 1
        after, verdict = read_store(data)
        daily_after = read_daily(data)
        lines = run.lines
        tag = f"round {r} ({'daily' if daily else 'pack'}, {how})"

        def fail(text):
            failures.append(f"{tag}: {text}")

        if verdict != "ok":
            fail(f"store integrity check: {verdict}")
        damaged = [n for n in os.listdir(data) if ".damaged-" in n]
        if damaged:
            fail(f"files moved aside as damaged: {damaged}")
            for n in damaged:
                os.remove(os.path.join(data, n))
        for key in ("current_score", "rank_level", "max_achieved_level"):
            if after.get(key, 0) < before.get(key, 0):
                fail(f"{key} went back from {before.get(key)} to {after.get(key)}")
        if after.get("sause", 0) < 0:
            fail(f"negative sauces {after.get('sause')}")
        reached = reached_before_table_in_play(run, opt.grace)
        if reached:
            score, rank = reached
            if after.get("current_score", 0) < score:
                fail(f"score {after.get('current_score', 0)} stored, {score} reached a table before the kill")
            if after.get("rank_level", 1) < rank:
                fail(f"rank {after.get('rank_level', 1)} stored, {rank} reached a table before the kill")
        for line in lines:
            m = RANK_UP.match(line)
            if m and int(m.group(1)) <= before.get("rank_level", 1):
                fail(f"rank {m.group(1)} paid again (stored rank {before.get('rank_level', 1)} before the run)")
        if not daily:
            spent = sum(1 for _, key, p in events(lines)
                        if key == "GAME_LEVEL_CONTINUE" and isinstance(p, dict) and p.get("continue") == "saver")
            paid = sum(rank_reward.get(k, 0) for k in range(before.get("rank_level", 1) + 1, after.get("rank_level", 1) + 1))
            moved = after.get("sause", 1) - before.get("sause", 1)
            if moved not in (paid - spent, paid - spent + 1 if spent else paid - spent):
                fail(f"sauces moved by {moved}: ranks {before.get('rank_level', 1)} -> {after.get('rank_level', 1)} "
                     f"pay {paid}, {spent} sauce continue(s) taken")
        if is_clean:
            levels = [p.get("lvl") for _, _, p in events(lines) if isinstance(p, dict) and isinstance(p.get("lvl"), int)]
            if levels and not daily and after.get("max_achieved_level", 1) < max(levels):
                fail(f"best level {after.get('max_achieved_level', 1)} after a run that reached level {max(levels)}")
        if daily and daily_before and daily_after:
            # Claims the daily record took in this run (the streak counts them, round 5 back to 0),
            # against the points of the claims the log shows, in order.
            rewards = [p.get("reward", 0) for _, key, p in events(lines) if key == "GAME_CHALLENGE_COMPLETE"]
            claimed = (daily_after["streak"] - daily_before["streak"]) % 5
            if pending_claim:  # recorded at this start, paid in the round before
                rewards.insert(0, 0)
            pending = not daily_after["completed"] and after.get("daily_claim") == claim_id(daily_after)
            renewed = daily_after["end"] != daily_before["end"]
            gained = after.get("current_score", 0) - before.get("current_score", 0)
            if not renewed and len(rewards) < 5:
                claims_checked += 1
                prefix = sum(rewards[:claimed + pending])
                if gained != prefix:
                    fail(f"daily record counts {claimed} claim(s){' and one pending' if pending else ''} worth "
                         f"{prefix} points, the store gained {gained} (claims logged: {rewards})")
            pending_claim = pending
        elif pending_claim and not daily:
            pending_claim = not daily_after or daily_after.get("completed") == 0 and after.get("daily_claim") == claim_id(daily_after)
        if opt.verbose:
            print(f"{tag}: {dict(sorted(after.items()))} {daily_after}", flush=True)
        before = after

    elapsed = time.monotonic() - started
    status = "ok" if not failures else "FAILED"
    print(f"kill test: {status}: {kills} kills and {clean} clean ends in {elapsed:.1f} s, {marks_hit} just after a "
          f"reward's log line, {claims_checked} daily rounds checked claim by claim; {len(failures)} failure(s)")
    for f in failures[:40]:
        print("  " + f)
    if not opt.keep and not failures:
        subprocess.run(["rm", "-rf", work])
    else:
        print(f"  data and logs kept in {work}")
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
