#!/usr/bin/env python3
"""Runs the game's benchmarks and prints one table: each figure the median of several runs,
beside its baseline measured in the same run, and their ratio.

    bench/run_bench.py BUILD_DIR [--short] [--runs N]

Called by scripts/bench. The window rows need a display: $DISPLAY, else an Xvfb of our own when
Xvfb is installed, else they are skipped. --short runs everything once (CI keeps the programs
working; no time is asserted)."""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
RESOURCES = os.path.join(SOURCE, "Resources")
# The pictures on screen in the first frame (the splash) and in the settled title.
SPLASH = ["splash.png"]
TITLE = SPLASH + ["image/top/title.png", "image/top/btn_start.png", "image/top/btn_music_on.png",
                  "image/top/btn_review.png", "image/top/btn_osusume.png"]
# The longest stage, read to its end at once (skip), then scrolled up and down.
LONGEST_STAGE = 58
STAGE_STEPS = """wait 2
wait 8
close
wait 0.5
press skip_button
wait 0.5
drag 320 300 320 900 0.4
wait 0.3
drag 320 300 320 900 0.4
wait 0.3
drag 320 900 320 300 0.4
wait 0.3
drag 320 900 320 300 0.4
wait 0.5
"""
OFFLINE = "http://127.0.0.1:9/"


def fail(message):
    sys.exit("bench: " + message)


def run(command, env=None, timeout=180):
    """Runs a program; returns its stdout's "key value" lines as a dict."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    try:
        out, err = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        fail("%s took longer than %d s" % (" ".join(command), timeout))
    if process.returncode != 0:
        fail("%s failed (%d):\n%s" % (" ".join(command), process.returncode, err.decode(errors="replace")[-2000:]))
    values = {}
    for line in out.decode().splitlines():
        parts = line.split()
        if len(parts) == 2:
            values[parts[0]] = parts[1]
    return values


def peak_rss(command, env, timeout=180):
    """Peak resident memory of one run of a program, in MiB (from the kernel's own count)."""
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    deadline = time.monotonic() + timeout
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid == process.pid:
            break
        if time.monotonic() > deadline:
            process.kill()
            os.wait4(process.pid, 0)
            fail("%s took longer than %d s" % (" ".join(command), timeout))
        time.sleep(0.05)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        fail("%s failed (%d)" % (" ".join(command), process.returncode))
    return usage.ru_maxrss / 1024.0


class Display:
    """$DISPLAY, or an Xvfb of our own for as long as the run lasts."""

    def __init__(self):
        self.process = None
        self.name = os.environ.get("DISPLAY", "")
        if self.name or not shutil.which("Xvfb"):
            return
        read, write = os.pipe()
        # 1136 design pixels tall fit whole: the window is not scaled down.
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1280x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            number = pipe.readline().strip()
        if not number:
            self.close()
            return
        self.name = ":" + number.decode()

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        return env

    def close(self):
        if self.process:
            self.process.terminate()
            self.process.wait()
            self.process = None


def median(values):
    return statistics.median(values)


def chat(build, runs, gl, env):
    """Per-frame times of the scrolling chat: engine and bare SDL, medians over `runs`."""
    command = [os.path.join(build, "bench", "chat_bench"), "--benchmark_format=json",
               "--benchmark_repetitions=%d" % runs, "--benchmark_min_time=%s" % ("0.1s" if runs == 1 else "0.5s"),
               # Repetitions of both in random order: a load that comes and goes hits both alike.
               "--benchmark_enable_random_interleaving=true"]
    if gl:
        command.insert(1, "--gl")
    process = subprocess.run(command, capture_output=True, env=env, timeout=600)
    if process.returncode != 0:
        fail("chat_bench failed:\n" + process.stderr.decode(errors="replace")[-2000:])
    report = json.loads(process.stdout)
    times = {}
    for entry in report["benchmarks"]:
        if entry.get("run_type") == "aggregate" or entry.get("aggregate_name"):
            continue
        name = entry["run_name"].split("/")[0]
        times.setdefault(name, {"real": [], "cpu": []})
        to_us = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[entry.get("time_unit", "ns")]
        times[name]["real"].append(entry["real_time"] * to_us)
        times[name]["cpu"].append(entry["cpu_time"] * to_us)
    return {name: {kind: median(values) for kind, values in t.items()} for name, t in times.items()}


def startup(build, runs):
    probe = os.path.join(build, "bench", "game_probe")
    bare = os.path.join(build, "bench", "bare_sdl")
    game_first, game_title, bare_first, bare_title = [], [], [], []
    env = dict(os.environ)
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as data:
            start = time.monotonic_ns()
            values = run([probe, "startup", data], env)
            game_first.append((int(values["first_frame_ns"]) - start) / 1e6)
            game_title.append((int(values["title_ns"]) - start) / 1e6)
        for pictures, into in ((SPLASH, bare_first), (TITLE, bare_title)):
            start = time.monotonic_ns()
            values = run([bare, "startup"] + [os.path.join(RESOURCES, p) for p in pictures], env)
            into.append((int(values["frame_ns"]) - start) / 1e6)
    return median(game_first), median(bare_first), median(game_title), median(bare_title)


def content(build, runs):
    with tempfile.TemporaryDirectory() as data:
        values = run([os.path.join(build, "bench", "game_probe"), "content", data, str(max(5, runs * 5))])
    return float(values["parse_ms"]), float(values["read_ms"])


def memory(build, runs, env):
    game, bare = [], []
    with tempfile.TemporaryDirectory() as work:
        steps = os.path.join(work, "steps")
        with open(steps, "w") as f:
            f.write(STAGE_STEPS)
        for i in range(runs):
            data = os.path.join(work, "data%d" % i)
            game.append(peak_rss([os.path.join(build, "talk_mystery"), "--stage", str(LONGEST_STAGE),
                                  "--script", steps, "--data-dir", data, "--base-url", OFFLINE], env))
            bare.append(peak_rss([os.path.join(build, "bench", "bare_sdl"), "window", "3"], env))
    return median(game), median(bare)


def idle(build, runs, seconds, env):
    game_cpu, game_redraws, bare_cpu = [], [], []
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as data:
            values = run([os.path.join(build, "bench", "game_probe"), "idle", data, str(seconds)], env)
        game_cpu.append(float(values["cpu_percent"]))
        game_redraws.append(float(values["redraws_per_second"]))
        values = run([os.path.join(build, "bench", "bare_sdl"), "idle", str(seconds)], env)
        bare_cpu.append(float(values["cpu_percent"]))
    return median(game_cpu), median(game_redraws), median(bare_cpu)


def ratio(a, b):
    return "%.2f" % (a / b) if b > 0 else "-"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--short", action="store_true", help="one run of each, for CI")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    runs = 1 if args.short else max(1, args.runs)
    build = os.path.abspath(args.build)

    rows = []
    soft = chat(build, runs, False, dict(os.environ))
    rows.append(("60-row chat scrolling, software renderer: wall per frame",
                 "%.0f us" % soft["engineChat"]["real"], "bare SDL, same textures: %.0f us" % soft["bareChat"]["real"],
                 ratio(soft["engineChat"]["real"], soft["bareChat"]["real"])))

    display = Display()
    try:
        env = display.env() if display.name else None
        if env:
            gl = chat(build, runs, True, env)
            rows.append(("60-row chat scrolling, GL window: main-thread CPU per frame",
                         "%.0f us" % gl["engineChat"]["cpu"], "bare SDL, same textures: %.0f us" % gl["bareChat"]["cpu"],
                         ratio(gl["engineChat"]["cpu"], gl["bareChat"]["cpu"])))
            rows.append(("60-row chat scrolling, GL window: wall per frame",
                         "%.0f us" % gl["engineChat"]["real"], "bare SDL, same textures: %.0f us" % gl["bareChat"]["real"],
                         ratio(gl["engineChat"]["real"], gl["bareChat"]["real"])))
        else:
            rows.append(("60-row chat scrolling, GL window", "skipped (no display)", "", ""))

        first, bare_first, title, bare_title = startup(build, runs)
        rows.append(("start-up to the first frame, headless", "%.0f ms" % first,
                     "bare SDL, splash loaded and presented: %.0f ms" % bare_first, ratio(first, bare_first)))
        rows.append(("start-up to the settled title, headless, offline", "%.0f ms" % title,
                     "bare SDL, title pictures loaded and presented: %.0f ms" % bare_title, ratio(title, bare_title)))

        parse, read = content(build, runs)
        rows.append(("all content parsed and validated, in process", "%.2f ms" % parse,
                     "its bytes read: %.2f ms" % read, ratio(parse, read)))

        if env:
            game, bare = memory(build, runs, env)
            rows.append(("peak memory, stage %d read, skipped and scrolled, window" % LONGEST_STAGE,
                         "%.0f MiB" % game, "bare SDL GL window: %.0f MiB (%+.0f MiB)" % (bare, game - bare),
                         ratio(game, bare)))
            cpu, redraws, bare_cpu = idle(build, runs, 1 if args.short else 5, env)
            rows.append(("idle at the title, window: CPU", "%.2f %% of a core" % cpu,
                         "SDL loop waking 60 times a second: %.2f %%" % bare_cpu, ratio(cpu, bare_cpu)))
            rows.append(("idle at the title, window: redraws a second", "%.1f" % redraws, "0", ""))
        else:
            rows.append(("peak memory and idle CPU in a window", "skipped (no display)", "", ""))
    finally:
        display.close()

    print("| Measure (median of %d) | Talk Mystery | Baseline, same run | Ratio |" % runs)
    print("|---|---|---|---|")
    for row in rows:
        print("| %s |" % " | ".join(row))


if __name__ == "__main__":
    main()
