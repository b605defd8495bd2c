#!/usr/bin/env python3
"""Plays an --autoplay session headless and checks it from its event log and its saved records.

    check_session.py GAME --levels N [--seed S] [--threads T] [--twice] [--threads-vs 1,8]
                     [--shop] [--screens] [--comeback] [--keep DIR]

Always: the run ends by itself after N levels (exit status 0, a `levels_played` event), every won
level's result pays what its level end says (in-stage coins + trunc(correction x 200), the
correction from the stage tables), the coin ledger of `coins` and `purchase` events adds up to the
saved coins, and the saved stage and bonus count match the log. --twice: a second run gives the
same event log; --threads-vs A,B: runs on A and on B worker threads give the same log. --shop:
more than one parameter level bought and a skin owned besides the first. --screens: every screen
of the main part opened at least once. --comeback: the same data folder started again after its
welcome record is set two hours back opens the come-back screen and pays for 60 minutes.
"""
import argparse
import decimal
import json
import math
import os
import subprocess
import sys
import tempfile


ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")
TABLES = os.path.join(ASSETS, "resources", "AssetBundles", "InApp", "Parameter")
TICKS_PER_MINUTE = 60 * 10_000_000

# The screens of the main part (boot/Part_Main) and the logo part's dialogs a session meets.
SCREENS = [
    "Canvas_Policy", "Canvas_Title", "Canvas_Matching", "Canvas_InGame", "Canvas_Result",
    "Canvas_LevelFailed", "Canvas_Coin", "Canvas_CoinEffect", "Canvas_Spin", "Canvas_NewGimmick",
    "Canvas_Chest", "Canvas_GiftBox", "Canvas_NewSkin", "Canvas_SkinList", "Canvas_LevelUpDialog",
    "Canvas_License", "Canvas_AppReview", "Canvas_Common", "Canvas_Logo",
]
# Canvas_ComeBack needs an absence, which a fresh start has not had: --comeback checks it, and
# Canvas_Error needs a device without a network (--offline).

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)
    return ok


def load_json(*parts):
    with open(os.path.join(*parts)) as f:
        return json.load(f)


class Cipher128:
    """The saves' AES-128-CBC with the deployment's key and IV, through the openssl command."""

    def __init__(self):
        deployment = load_json(ASSETS, "settings", "Deployment.json")
        self.key = deployment["cipherKey"].encode().hex()
        self.iv = deployment["cipherIv"].encode().hex()

    def _openssl(self, data, decrypt):
        cmd = ["openssl", "enc", "-aes-128-cbc", "-K", self.key, "-iv", self.iv, "-base64", "-A"]
        if decrypt:
            cmd.append("-d")
        return subprocess.run(cmd, input=data, capture_output=True, check=True).stdout

    def encrypt(self, data):
        return self._openssl(data, False).strip()

    def decrypt(self, text):
        return self._openssl(text, True)

    def path(self, data_dir, name):
        return os.path.join(data_dir, "m" + self.encrypt(name.encode()).decode() + ".dat")

    def read(self, data_dir, name):
        with open(self.path(data_dir, name), "rb") as f:
            return json.loads(self.decrypt(f.read().strip()))

    def write(self, data_dir, name, record):
        text = self.encrypt(json.dumps(record, separators=(",", ":")).encode())
        for path in (self.path(data_dir, name), self.path(data_dir, name) + ".bak"):
            with open(path, "wb") as f:
                f.write(text)


def same_run(log_a, log_b):
    """Whether two event logs tell the same run. The reminders' due times are the wall clock's
    (a day, three and seven after quitting), so they alone may differ between two runs."""
    def lines(path):
        out = []
        with open(path) as f:
            for line in f:
                e = json.loads(line)
                if e["event"] == "reminder":
                    e.pop("due", None)
                out.append(e)
        return out
    return lines(log_a) == lines(log_b)


def run(game, data_dir, args, events_path):
    cmd = [game, "--headless", "--autoplay", "--data-dir", data_dir, "--events", events_path] + args
    status = subprocess.run(cmd, stdout=subprocess.DEVNULL).returncode
    check(status == 0, f"{' '.join(cmd)} exits with 0 (got {status})")
    with open(events_path) as f:
        return [json.loads(line) for line in f]


def payout(level_end, result):
    """What a won level pays by the tables: in-stage coins + trunc(correction x 200)."""
    value = load_json(ASSETS, "settings", "GameSettings.json")["DefaultResultCoinValue"]
    if level_end["bonus"]:
        # A bonus run's row is the last one for the level before the stage it comes before (one
        # bonus layout serves several levels, each with its own correction).
        rows = load_json(TABLES, "bonus_level_data.json")["bonusLevelData"]
        row = next((r for r in reversed(rows) if r["level"] == result["stage"] - 1), None)
    else:
        rows = load_json(TABLES, "stage_data.json")["stageData"]
        row = next((r for r in rows if r["id"] == level_end["stage"]), None)
    # The tables' corrections are decimals (1.13 x 200 is 226, though 1.13 is no exact binary number).
    correction = decimal.Decimal(repr(row["result_coin_correction"])) if row else decimal.Decimal(1)
    return level_end["in_stage_coins"] + math.trunc(correction * value)


def check_session(events, record, levels):
    """The level, payout and ledger checks of one run; returns its won, lost, normal and bonus levels."""
    ends = [e for e in events if e["event"] == "level_end"]
    results = [e for e in events if e["event"] == "result"]
    titles = [e for e in events if e["event"] == "title"]
    check(any(e["event"] == "levels_played" and e["count"] == levels for e in events),
          f"the run ends after {levels} levels")
    check(len(ends) == levels, f"{levels} levels played (got {len(ends)})")
    won = [e for e in ends if e["winner"] == 0]
    lost = [e for e in ends if e["winner"] != 0]
    # A bonus run pays whoever is first: its coins are the player's own.
    paid = [e for e in ends if e["winner"] == 0 or e["bonus"]]
    normal = [e for e in ends if not e["bonus"]]
    bonus = [e for e in ends if e["bonus"]]
    print(f"levels {len(ends)}: {len(won)} won, {len(lost)} lost; {len(normal)} normal, {len(bonus)} bonus; "
          f"stage {record['stage']}, coins {record['coin_num']}")

    # Each won level's result pays its level end's coins, which are what the tables say.
    check(len(results) == len(paid), f"a result for each paid level ({len(results)} for {len(paid)})")
    for end, result in zip(paid, results):
        # A bonus level's end names the bonus run; its result, the stage it comes before.
        check(result["coins"] == end["coins"] and (result["type"] == "Bonus") == end["bonus"] and
              (end["bonus"] or result["stage"] == end["stage"]), f"the result pays the level's coins: {result} vs {end}")
        check(end["coins"] == payout(end, result), f"stage {end['stage']} pays {payout(end, result)}: {end}")

    # The coin ledger: every change is reported with the total after it.
    total = 0
    for e in events:
        if e["event"] == "coins":
            check(e["before"] == total, f"coins before {e['before']} == the ledger's {total} (frame {e['frame']})")
            total = e["after"]
        elif e["event"] == "purchase":
            check(e["coins"] == max(total - e["price"], 0) or e["price"] == 0 and e["coins"] == total,
                  f"a purchase of {e['price']} from {total} leaves {e['coins']} (frame {e['frame']})")
            total = e["coins"]
    check(record["coin_num"] == total, f"saved coins {record['coin_num']} == the log's {total}")
    if titles:
        check(record["stage"] == titles[-1]["stage"], f"saved stage {record['stage']} == the last title's")
        check(titles[-1]["coins"] == total, f"the last title shows the log's coins")
    check(record["bonusPlayCount"] == len([e for e in results if e["type"] == "Bonus"]),
          f"saved bonus count {record['bonusPlayCount']} == the bonus results")
    return won, lost, normal, bonus


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("game")
    parser.add_argument("--levels", type=int, required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--threads", type=int)
    parser.add_argument("--twice", action="store_true")
    parser.add_argument("--threads-vs")
    parser.add_argument("--shop", action="store_true")
    parser.add_argument("--screens", action="store_true")
    parser.add_argument("--comeback", action="store_true")
    parser.add_argument("--mixed", action="store_true", help="expect normal and bonus levels, won and lost")
    parser.add_argument("--keep", help="a folder to keep the runs' data and logs in")
    a = parser.parse_args()

    work = a.keep or tempfile.mkdtemp(prefix="autoplay_check_")
    os.makedirs(work, exist_ok=True)
    cipher = Cipher128()
    args = ["--levels", str(a.levels), "--seed", str(a.seed)]
    threads = ["--threads", str(a.threads)] if a.threads else []

    def fresh_run(tag, extra):
        data = os.path.join(work, tag)
        subprocess.run(["rm", "-rf", data], check=True)
        log = os.path.join(work, tag + ".jsonl")
        return data, log, run(a.game, data, args + extra, log)

    data, log, events = fresh_run("first", threads)
    record = cipher.read(data, "system")
    won, lost, normal, bonus = check_session(events, record, a.levels)
    if a.mixed:
        check(normal and bonus, "normal and bonus levels played")
        check(won, "some levels won")

    if a.twice:
        _, log2, _ = fresh_run("again", threads)
        check(same_run(log, log2), "the same command twice gives the same event log")
    if a.threads_vs:
        logs = [fresh_run("threads" + n, ["--threads", n])[1] for n in a.threads_vs.split(",")]
        check(all(same_run(logs[0], x) for x in logs), f"the event logs on {a.threads_vs} threads are the same")
    if a.shop:
        bought = [e for e in events if e["event"] == "purchase" and e["what"] in ("speed", "power", "technique")]
        skins = [s["id"] for s in record["skinList"] if s["isOpen"] and s["id"] != 1]
        print(f"parameter levels bought: {len(bought)}; skins owned besides the first: {skins}")
        check(len(bought) > 1, "more than one parameter level bought")
        check(len(skins) >= 1, "a skin owned besides the first")
        levels = record["speed_level"] + record["power_level"] + record["technique_level"] - 3
        check(levels == len(bought), f"the saved levels ({levels} above the first) match the purchases")
    if a.screens:
        opened = {e["name"] for e in events if e["event"] == "menu" and e["open"]}
        missing = [s for s in SCREENS if s not in opened]
        print("screens never opened:", missing or "none")
        check(not missing, "every screen opened at least once")
    if a.comeback:
        welcome = cipher.read(data, "welcome")
        welcome["lastTicks"] -= 120 * TICKS_PER_MINUTE
        cipher.write(data, "welcome", welcome)
        before = cipher.read(data, "system")["coin_num"]
        log3 = os.path.join(work, "comeback.jsonl")
        again = run(a.game, data, ["--levels", "1", "--seed", str(a.seed)], log3)
        paid = [e for e in again if e["event"] == "comeback"]
        opened = any(e["event"] == "menu" and e["name"] == "Canvas_ComeBack" and e["open"] for e in again)
        check(opened, "the come-back screen opens after two hours away")
        check(paid and paid[0]["minutes"] == 60, f"it pays for 60 minutes: {paid}")
        if paid:
            coins = [e for e in again if e["event"] == "coins" and e["reason"] == "comeback"]
            check(coins and coins[0]["before"] == before and coins[0]["after"] - before == paid[0]["coins"],
                  f"the come-back coins ({paid[0]['coins']}) go onto the saved {before}: {coins}")

    print("autoplay check:", "passed" if not failures else f"{len(failures)} failed", f"({work})")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
