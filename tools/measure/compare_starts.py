#!/usr/bin/env python3
"""Runs two programs in turn until each quits after its first paint, and compares their CPU time
(user + system) and peak resident memory: medians over the runs, the game's as a ratio of the
floor's CPU and as a difference to the floor's memory.

usage: compare_starts.py RUNS FLOOR GAME   (environment as for the programs)
"""
import os
import statistics
import subprocess
import sys
import tempfile


def run_once(exe):
    with tempfile.TemporaryFile() as err:
        proc = subprocess.Popen([exe], stdout=subprocess.DEVNULL, stderr=err)
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        if proc.returncode != 0:
            err.seek(0)
            sys.exit(f"{exe} ended with status {proc.returncode}: {err.read().decode(errors='replace')}")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss  # seconds, KiB


def main():
    runs, floor, game = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    # One start of each first: the page cache holds both afterwards, as it does for a player.
    run_once(floor)
    run_once(game)
    cpu = {floor: [], game: []}
    rss = {floor: [], game: []}
    for i in range(runs):
        # Alternating, so that a busy moment of the machine falls on both.
        for exe in (floor, game) if i % 2 == 0 else (game, floor):
            seconds, kib = run_once(exe)
            cpu[exe].append(seconds)
            rss[exe].append(kib)
    fc, gc = statistics.median(cpu[floor]), statistics.median(cpu[game])
    fm, gm = statistics.median(rss[floor]), statistics.median(rss[game])
    print(f"  floor: CPU {fc * 1000:6.1f} ms   peak memory {fm / 1024:6.1f} MiB")
    print(f"  game:  CPU {gc * 1000:6.1f} ms   peak memory {gm / 1024:6.1f} MiB")
    print(f"  game / floor: CPU {gc / fc:.2f}x (target <= 1.10x)   memory {(gm - fm) / 1024:+.1f} MiB (target <= +4 MiB)")


if __name__ == "__main__":
    main()
