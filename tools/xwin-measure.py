#!/usr/bin/env python3
"""The program's CPU per user step in a real X window.

Needs an X server on :91 with a window manager, e.g.
    Xvfb :91 -screen 0 1920x1080x24 &  DISPLAY=:91 openbox &
and xdotool.  Starts the program pinned to the given cores, maximises it
with the title bar's button (openbox's default theme), opens the drawing
with File > Open (Ctrl+O, the name typed into the dialog), then sends, each
step REPEATS times: a wheel notch in and out at (700, 400) of the drawing
panel, a step of a pan drag (the pan command, 40 x 25 pixels out and back), a
pointer move under the line command's rubber line (STEPS=preview only),
a selection window from corner to corner of the panel, Delete and Ctrl+Z.
Before and after each step it waits until the program's CPU has not risen
for 300 ms, and reports per step the CPU of
  - /proc/<pid>/stat utime+stime: every thread, ended ones too, in 10 ms
    ticks;
  - the sum of /proc/<pid>/task/*/schedstat: nanoseconds, but only threads
    alive at the time (worker threads that ended are left out).
The panel's place on the screen (PANEL below) is that of the maximised
window at 1920 x 1080.

usage: xwin-measure.py PROGRAM DRAWING [REPEATS [CORES [JSON]]]
  STEPS=wheel,pan,select (the default; or preview) chooses steps; PERF=file records `perf record`
  of the program meanwhile (PERFARGS adds arguments).
"""
import glob
import json
import os
import statistics
import subprocess
import sys
import time

PROGRAM, DRAWING = sys.argv[1], sys.argv[2]
REPEATS = int(sys.argv[3]) if len(sys.argv) > 3 else 10
CORES = sys.argv[4] if len(sys.argv) > 4 else "6,7"
JSON = sys.argv[5] if len(sys.argv) > 5 else None
STEPS = os.environ.get("STEPS", "wheel,pan,select").split(",")
ENV = dict(os.environ, DISPLAY=":91", QT_QPA_PLATFORM="xcb")
TICK = os.sysconf("SC_CLK_TCK")
PANEL = (76, 101)


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], env=ENV, check=True)


def geometry(win):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", win], env=ENV,
                         capture_output=True, text=True, check=True).stdout
    return {k: int(v) for k, v in (l.split("=") for l in out.split()) if k != "SCREEN"}


def cpu_stat(pid):
    f = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(f[11]) + int(f[12])) * 1000.0 / TICK


def cpu_live(pid):
    total = 0
    for p in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            total += int(open(p).read().split()[0])
        except OSError:
            pass
    return total / 1e6


def settle(pid, quiet=0.3, eps=1.0):
    last, still = cpu_live(pid), time.time()
    while True:
        time.sleep(0.02)
        now = cpu_live(pid)
        if now - last > eps:
            last, still = now, time.time()
        elif time.time() - still >= quiet:
            return


def step(pid, do):
    settle(pid)
    live, stat = cpu_live(pid), cpu_stat(pid)
    do()
    settle(pid)
    return cpu_live(pid) - live, cpu_stat(pid) - stat


proc = subprocess.Popen(["taskset", "-c", CORES, PROGRAM], env=ENV, stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL)
pid = proc.pid  # taskset execs the program
win = None
for _ in range(100):
    time.sleep(0.2)
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=ENV,
                           capture_output=True, text=True).stdout.split()
    if found:
        win = found[0]
        break
g = geometry(win)
xdo("mousemove", g["X"] + g["WIDTH"] - 29, g["Y"] - 32, "click", 1)
time.sleep(1.0)
assert geometry(win)["WIDTH"] == 1920, "the window was not maximised"
settle(pid)
PX, PY = PANEL
xdo("mousemove", PX + 900, PY + 500)
results = {"open (dialog included)": [step(pid, lambda: (
    xdo("key", "ctrl+o"), time.sleep(1.0), xdo("type", "--delay", "10", DRAWING),
    xdo("key", "Return")))]}
perf = None
if os.environ.get("PERF"):
    perf = subprocess.Popen(["perf", "record", "-F", "2000", *os.environ.get("PERFARGS", "").split(),
                             "-p", str(pid), "-o", os.environ["PERF"]],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)


def add(name, value):
    results.setdefault(name, []).append(value)


if "wheel" in STEPS:
    xdo("mousemove", PX + 700, PY + 400)
    for _ in range(REPEATS):
        add("wheel in", step(pid, lambda: xdo("click", 4)))
        add("wheel out", step(pid, lambda: xdo("click", 5)))
if "pan" in STEPS:
    xdo("mousemove", PX + 900, PY + 500)
    settle(pid)
    xdo("type", "pan")
    xdo("key", "Return")
    settle(pid)
    xdo("mousedown", 1)
    settle(pid)
    for i in range(REPEATS):
        add("pan step", step(pid, lambda: xdo("mousemove", PX + 940, PY + 525)))
        add("pan step", step(pid, lambda: xdo("mousemove", PX + 900, PY + 500)))
    xdo("mouseup", 1)
    settle(pid)
    xdo("click", 3)
    settle(pid)
    xdo("key", "Escape")
if "preview" in STEPS:
    # Pointer moves while the line command shows its rubber line.
    xdo("mousemove", PX + 900, PY + 500)
    settle(pid)
    xdo("type", "line")
    xdo("key", "Return")
    settle(pid)
    xdo("click", 1)
    settle(pid)
    for i in range(REPEATS):
        add("preview move", step(pid, lambda: xdo("mousemove", PX + 1000, PY + 600)))
        add("preview move", step(pid, lambda: xdo("mousemove", PX + 1040, PY + 625)))
    xdo("key", "Escape")
    xdo("key", "Escape")
    settle(pid)
if "select" in STEPS:
    A, B = (PX + 3, PY + 3), (PX + 1745, PY + 840)
    for _ in range(REPEATS):
        xdo("mousemove", *A)
        settle(pid)
        add("select window", step(pid, lambda: (xdo("click", 1), xdo("mousemove", *B),
                                                xdo("click", 1))))
        add("delete", step(pid, lambda: xdo("key", "Delete")))
        add("undo", step(pid, lambda: xdo("key", "ctrl+z")))
        xdo("key", "Escape")
        settle(pid)
if perf:
    perf.send_signal(2)
    perf.wait()
proc.terminate()
proc.wait()
for name, values in results.items():
    live = [a for a, _ in values]
    stat = [b for _, b in values]
    print(f"{name:24s} n={len(values):3d}  live threads: median {statistics.median(live):7.1f} "
          f"[{min(live):7.1f}-{max(live):7.1f}] ms   all threads (/proc stat): mean "
          f"{statistics.mean(stat):7.1f} [{min(stat):5.0f}-{max(stat):5.0f}] ms")
if JSON:
    with open(JSON, "w") as f:
        json.dump(results, f)
