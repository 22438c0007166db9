#!/usr/bin/env python3
"""Runs the tool for a long time and samples what must stay flat: resident memory, open
descriptors, threads and zombie children, once per sample interval. Compares the first and
the last window of samples (within 1 %, and no zombie ever seen). Started by soak.sh inside
an X server."""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def sample(pid):
    with open(f"/proc/{pid}/status") as f:
        status = dict(line.split(":", 1) for line in f if ":" in line)
    zombies = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/children") as f:
                children = f.read().split()
        except OSError:
            continue
        for child in children:
            try:
                with open(f"/proc/{child}/stat") as f:
                    zombies += f.read().rsplit(")", 1)[1].split()[0] == "Z"
            except OSError:
                pass
    return {
        "resident KiB": int(status["VmRSS"].split()[0]),
        "descriptors": len(os.listdir(f"/proc/{pid}/fd")),
        "threads": int(status["Threads"]),
        "zombies": zombies,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--mode", choices=["real", "simulator"], required=True)
    parser.add_argument("--emulator-lib", help="folder of the emulated libusb (real mode)")
    parser.add_argument("--state-tool", help="stm32-dfu-state (real mode)")
    parser.add_argument("--simulator", help="dfu-util_simulator.sh (simulator mode)")
    parser.add_argument("--minutes", type=float, default=30)
    parser.add_argument("--window-minutes", type=float, default=5,
                        help="length of the first and the last window compared")
    parser.add_argument("--interval", type=float, default=5, help="seconds between samples")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="upgrade-soak-")
    env = dict(os.environ, TMPDIR=scratch, XDG_RUNTIME_DIR=scratch)
    env.pop("QT_QPA_PLATFORM", None)
    argv = [args.program]
    if args.mode == "real":
        # The emulated bus with no device on it.
        device = os.path.join(scratch, "device")
        subprocess.run([args.state_tool, "prepare", device, "--unplugged"], check=True, stdout=subprocess.DEVNULL)
        env.update(LD_LIBRARY_PATH=args.emulator_lib, STM32_DFU_EMULATOR_STATE=device)
    else:
        # An up-to-date device, which the tool polls once a second.
        env["DFU_UTIL_SIMULATOR_STATE"] = os.path.join(scratch, "simulator")
        subprocess.run([args.simulator, "--dfu-util-command", "setup_prepared_config", "current_firmware"],
                       env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        argv.append("--use-simulator")
    log = open(os.path.join(scratch, "tool.log"), "w")
    tool = subprocess.Popen(argv, env=env, stdout=log, stderr=subprocess.STDOUT)
    samples = []
    try:
        time.sleep(min(10.0, args.minutes * 60 / 10))   # start-up and the first listings
        end = time.monotonic() + args.minutes * 60
        while time.monotonic() < end:
            if tool.poll() is not None:
                raise SystemExit(f"soak: the tool ended with {tool.returncode}")
            samples.append((time.monotonic(), sample(tool.pid)))
            time.sleep(args.interval)
    finally:
        tool.terminate()
        tool.wait(30)

    start, stop = samples[0][0], samples[-1][0]
    window = args.window_minutes * 60
    first = [s for t, s in samples if t - start <= window]
    last = [s for t, s in samples if stop - t <= window]
    failed = False
    print(f"| {args.mode} mode, {args.minutes:g} min | first {args.window_minutes:g} min | "
          f"last {args.window_minutes:g} min | change |")
    print("|---|---:|---:|---:|")
    for key in ("resident KiB", "descriptors", "threads"):
        a = statistics.median(s[key] for s in first)
        b = statistics.median(s[key] for s in last)
        change = (b - a) / a * 100
        failed |= abs(change) > 1
        print(f"| {key} | {a:.0f} | {b:.0f} | {change:+.2f} % |")
    zombies = max(s["zombies"] for _, s in samples)
    failed |= zombies > 0
    print(f"| zombie children, most seen at once | | | {zombies} |")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
