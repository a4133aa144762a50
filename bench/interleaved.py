#!/usr/bin/env python3
"""Times commands against each other in interleaved rounds, as whole processes.

Each round runs every command of a set once, in a random order; before each timed run the
output folder is made afresh and `sync` lands the previous run's writes, so that no run pays
for another. Wall time is measured here, user and system time
come from wait4, page faults and peak memory of the command alone from GNU time.

    interleaved.py PLAN.json RESULTS.txt

Before the rounds, each command of each set runs once untimed ("warmup": 0 leaves that out),
so that no set's first timed run pays for caches the others find warm.

PLAN.json: {"rounds": 5, "warmup": 1, "seed": 1, "sets": [{"name": "flac", "out": "/tmp/x/out",
"stdin": null, "commands": {"cp": [...argv], "tavelin": [...argv]}, "ratios": [{"of":
["tavelin"], "to": "cp"}]}, ...]}; without "ratios", each command's to the first. RESULTS.txt
gets one line per set and command, and one per ratio (of the fastest of "of" to "to", for the
pairs of each round):

    SET COMMAND best median user_median system_median faults_median peak_kb
    SET OF,.../TO median lowest highest
"""
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import time


def run_once(argv, stdin_path, usage_path):
    # GNU time forks the command from a small process: a child forked from this one would
    # count Python's memory in its peak.
    timed = ["/usr/bin/time", "-f", "%R %F %M", "-o", usage_path, *argv]
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    try:
        start = time.perf_counter()
        process = subprocess.Popen(timed, stdin=stdin, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
    finally:
        if stdin_path:
            stdin.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{argv[0]} failed: {open(usage_path).read()}")
    minor, major, peak_kb = (int(n) for n in open(usage_path).read().split()[-3:])
    return {"wall": wall, "user": usage.ru_utime, "system": usage.ru_stime,
            "faults": minor + major, "peak_kb": peak_kb}


def fresh_folder(path):
    if path:
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
    os.sync()


def main():
    plan = json.load(open(sys.argv[1]))
    rng = random.Random(plan.get("seed", 1))
    rounds = plan.get("rounds", 5)
    usage_path = sys.argv[2] + ".usage"
    runs = {(s["name"], c): [] for s in plan["sets"] for c in s["commands"]}
    for _ in range(plan.get("warmup", 1)):
        for one_set in plan["sets"]:
            for name in one_set["commands"]:
                fresh_folder(one_set.get("out"))
                run_once(one_set["commands"][name], one_set.get("stdin"), usage_path)
    for _ in range(rounds):
        for one_set in plan["sets"]:
            names = list(one_set["commands"])
            rng.shuffle(names)
            for name in names:
                fresh_folder(one_set.get("out"))
                runs[(one_set["name"], name)].append(
                    run_once(one_set["commands"][name], one_set.get("stdin"), usage_path))
        print(".", end="", file=sys.stderr, flush=True)
    print(file=sys.stderr)
    os.remove(usage_path)
    with open(sys.argv[2], "a") as results:
        for (set_name, command), times in runs.items():
            median = lambda key: statistics.median(t[key] for t in times)
            results.write(f"{set_name} {command} {min(t['wall'] for t in times):.4f} "
                          f"{median('wall'):.4f} {median('user'):.4f} {median('system'):.4f} "
                          f"{median('faults'):.0f} {max(t['peak_kb'] for t in times)}\n")
        # Ratios of each round's pairs, which ran side by side: of every command to the set's
        # first, or as the set asks, of the fastest of some commands to another.
        for one_set in plan["sets"]:
            names = list(one_set["commands"])
            ratios = one_set.get("ratios") or [{"of": [n], "to": names[0]} for n in names[1:]]
            for ratio in ratios:
                base = runs[(one_set["name"], ratio["to"])]
                of = [runs[(one_set["name"], n)] for n in ratio["of"]]
                pairs = [min(r[i]["wall"] for r in of) / b["wall"] for i, b in enumerate(base)]
                results.write(f"{one_set['name']} {','.join(ratio['of'])}/{ratio['to']} "
                              f"{statistics.median(pairs):.3f} {min(pairs):.3f} {max(pairs):.3f}\n")

if __name__ == "__main__":
    main()
