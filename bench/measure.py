#!/usr/bin/env python3
"""Measures the upgrade tool against plain baselines, each pair side by side in the same run,
and prints medians and ratios as a Markdown table. Started by run.sh inside an X server."""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

TOOL_TITLE = "Kelvora Firmware Upgrade Tool"
# The idle CPU's baseline: dfu-util listing at a cadence, as the tool does with no window.
LISTING_LOOP = ("import subprocess, sys, time\n"
                "while True:\n"
                "    subprocess.run([sys.argv[1], '-d', '0483', '-l'], stdout=subprocess.DEVNULL)\n"
                "    print('listed', flush=True)\n"
                "    time.sleep(float(sys.argv[2]))\n")


def install_button_centre():
    """The install button's centre in window coordinates at 96 DPI, from the window's layout
    figures in the program's source."""
    layout = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "gui", "windowlayout.h")
    with open(layout, encoding="utf-8") as header:
        match = re.search(r"installButtonRect\((\d+), (\d+), (\d+), (\d+)\)", header.read())
    if not match:
        raise SystemExit(f"no installButtonRect in {layout}")
    x, y, width, height = map(int, match.groups())
    return (x + width // 2, y + height // 2)


INSTALL_BUTTON = install_button_centre()
TICKS_PER_S = os.sysconf("SC_CLK_TCK")
TIMEOUT_S = 180
BARE = "bare Qt window"


class Failure(Exception):
    pass


class Process:
    """A started program whose output lines are kept with the moment each arrived."""

    def __init__(self, argv, env, cwd=None):
        self.started = time.monotonic()
        self.proc = subprocess.Popen(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     start_new_session=True)
        self.lines = []
        self.changed = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.proc.stdout:
            with self.changed:
                self.lines.append((time.monotonic(), raw.decode(errors="replace")))
                self.changed.notify_all()
        with self.changed:
            self.changed.notify_all()

    def wait_for(self, text, after=0, timeout=TIMEOUT_S):
        """Index and arrival time of the first line from index `after` on holding the text."""
        deadline = time.monotonic() + timeout
        with self.changed:
            while True:
                for i in range(after, len(self.lines)):
                    if text in self.lines[i][1]:
                        return i, self.lines[i][0]
                after = len(self.lines)
                left = deadline - time.monotonic()
                if left <= 0 or (self.proc.poll() is not None and after == len(self.lines)):
                    raise Failure(f"no line with {text!r}; last lines:\n" +
                                  "".join(l for _, l in self.lines[-15:]))
                self.changed.wait(min(left, 0.5))

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()


def children_cpu_seconds(pid):
    """CPU time of a process's waited-for children, which the kernel gives in clock ticks only."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    cutime, cstime = (int(v) for v in fields[13:15])
    return (cutime + cstime) / TICKS_PER_S


def thread_cpu_ns(pid):
    """Nanoseconds on a CPU of each thread, by thread id, with the thread's role: the worker
    (the thread Qt names after SM_A), the GUI thread or one of the others."""
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                ns = int(f.read().split()[0])
        except OSError:
            continue
        role = "GUI" if tid == str(pid) else "worker" if name == "SM_A" else "other threads"
        threads[tid] = (role, ns)
    return threads


def thread_cpu_seconds(before, after):
    """CPU seconds of each role between two thread_cpu_ns readings. A thread started in
    between counts whole; one that ended in between (Qt's pooled threads end when idle)
    is left out rather than subtracted."""
    split = {"worker": 0.0, "GUI": 0.0, "other threads": 0.0}
    for tid, (role, ns) in after.items():
        split[role] += (ns - before.get(tid, (role, 0))[1]) / 1e9
    return split


def mapping_kind(path, pid):
    if path == "[heap]":
        return "heap"
    if path in ("[stack]", "[vdso]", "[vvar]", "[vsyscall]"):
        return "main stack and kernel pages"
    if not path or path.startswith("["):
        return "anonymous (thread stacks, allocator arenas, pixmaps)"
    if path == os.readlink(f"/proc/{pid}/exe"):
        return "the program file (code and carried resources)"
    name = os.path.basename(path)
    if name.startswith("libQt5"):
        return "Qt libraries"
    if ".so" in name:
        return "other libraries"
    if name.lower().endswith((".ttf", ".otf", ".pcf", ".pcf.gz", ".ttc")):
        return "font files"
    return "other files"


def resident_by_mapping(pid):
    """Resident KiB of a process by the kind of mapping that holds it."""
    kinds = {}
    path = ""
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            fields = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                path = " ".join(fields[5:]) if len(fields) > 5 else ""
            elif fields[0] == "Rss:":
                kind = mapping_kind(path, pid)
                kinds[kind] = kinds.get(kind, 0) + int(fields[1])
    return kinds


def status_kib(pid, field):
    """A memory figure of /proc/PID/status in KiB: VmRSS (resident now), VmHWM (the peak)."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise Failure(f"no {field} for {pid}")


def median(values):
    return statistics.median(values)


def next_widest_gap_middle(moments, cadence, after):
    """The first moment from `after` on whose place in the cadence lies midway in the widest
    gap between the places of `moments`."""
    places = sorted(m % cadence for m in moments)
    gaps = [((places[(i + 1) % len(places)] - place) % cadence or cadence, place) for i, place in enumerate(places)]
    width, gap_start = max(gaps)
    return after + (gap_start + width / 2 - after) % cadence


class Bench:
    def __init__(self, args):
        self.args = args
        self.scratch = tempfile.mkdtemp(prefix="upgrade-bench-")
        # A desktop session's runtime folder is a tmpfs (/run/user/UID), where the instance
        # lock's flush costs nothing; under the scratch folder it would wait for the disk.
        self.runtime = tempfile.mkdtemp(prefix="upgrade-bench-", dir="/dev/shm") if os.path.isdir("/dev/shm") \
            else self.scratch
        self.rows = []
        self.dfu_util = shutil.which("dfu-util")

    def remove_files(self):
        """The emulated devices and work folders of a finished run; a failed run keeps them."""
        for folder in {self.scratch, self.runtime}:
            shutil.rmtree(folder, ignore_errors=True)

    # --- the emulated device -------------------------------------------------------------

    def device(self, name, *prepare_args, realistic=True):
        directory = os.path.join(self.scratch, name)
        shutil.rmtree(directory, ignore_errors=True)
        self.state_tool("prepare", directory, *prepare_args)
        if realistic:
            self.state_tool("set", directory, "realistic-timing")
        return directory

    def state_tool(self, *argv):
        subprocess.run([os.path.join(self.args.build, "tests/stm32-dfu-emulator/stm32-dfu-state"), *argv],
                       check=True, stdout=subprocess.DEVNULL)

    def env(self, device_dir, work=None):
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)
        env["LD_LIBRARY_PATH"] = os.path.join(self.args.build, "tests/stm32-dfu-emulator/lib")
        env["STM32_DFU_EMULATOR_STATE"] = device_dir
        if work:
            os.makedirs(work, exist_ok=True)
            env["TMPDIR"] = work
            env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="runtime-", dir=self.runtime)
        return env

    def tool(self, build, device_dir, tag, arguments=(), extra_env=None):
        work = tempfile.mkdtemp(prefix=tag + "-", dir=self.scratch)
        return Process([os.path.join(build, "src/kelvora-upgrade-tool"), *arguments],
                       dict(self.env(device_dir, work), **(extra_env or {})))

    def bare(self, device_dir, tag):
        work = tempfile.mkdtemp(prefix=tag + "-", dir=self.scratch)
        env = self.env(device_dir, work)
        # The tool turns the X11 OpenGL integration off for itself; so does its baseline.
        env.setdefault("QT_XCB_GL_INTEGRATION", "none")
        return Process([self.args.bare], env)

    # --- figures -------------------------------------------------------------------------

    def start_up_times(self, device, starters, steps=None):
        """Seconds from launch to the first window mapped on the X server, seen by xev on the
        root window: the median of each starter's runs, after one warm-up run. With `steps`,
        the tool's own marks of its start-up steps are gathered there."""
        xev = Process(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"], dict(os.environ))
        time.sleep(0.5)
        results = {name: [] for name in starters}
        for run in range(self.args.runs + 1):
            for name, start in starters.items():
                mark = len(xev.lines)
                program = start()
                _, mapped = xev.wait_for("MapNotify event", after=mark, timeout=60)
                stepped = steps is not None and name == "tool"
                if stepped:
                    program.wait_for("startup-clock shown")
                program.stop()
                if run > 0:
                    results[name].append(mapped - program.started)
                    if stepped:
                        self.add_startup_steps(steps, program, mapped)
        xev.stop()
        return {name: median(times) for name, times in results.items()}

    def idle_memory(self, starters, kinds=None):
        """Resident and peak KiB after 10 s idle, all the starters' programs at once: for each
        starter the medians as (resident, peak). With `kinds`, each program's resident KiB by
        kind of mapping are gathered there, by starter."""
        results = {name: ([], []) for name in starters}
        for _ in range(self.args.memory_runs):
            programs = {name: start() for name, start in starters.items()}
            time.sleep(10)
            for name, program in programs.items():
                results[name][0].append(status_kib(program.proc.pid, "VmRSS"))
                results[name][1].append(status_kib(program.proc.pid, "VmHWM"))
                if kinds is not None:
                    for kind, kib in resident_by_mapping(program.proc.pid).items():
                        kinds[name].setdefault(kind, []).append(kib)
                program.stop()
        return {name: (median(resident), median(peak)) for name, (resident, peak) in results.items()}

    def startup(self):
        device = self.device("startup", "--unplugged")
        steps = {}
        clock = {"UPGRADE_STARTUP_CLOCK": "1"}
        times = self.start_up_times(device, {"tool": lambda: self.tool(self.args.build, device, "start", extra_env=clock),
                                             "bare": lambda: self.bare(device, "start")}, steps)
        tool, bare = times["tool"], times["bare"]
        self.rows.append(("Start-up to main window shown", f"{tool * 1000:.0f} ms",
                          BARE, f"{bare * 1000:.0f} ms", tool / bare))
        self.notes.append("Start-up by step, median ms from the previous step (the first from the launch): " +
                          ", ".join(f"{step} {median(times) * 1000:.1f}" for step, times in steps.items()) + ".")

    @staticmethod
    def add_startup_steps(steps, program, mapped):
        """The steps the tool marked on the monotonic clock, each from the one before, and
        the moment the window was mapped on the X server, from the launch (the window is
        placed, and so mapped, while it is built)."""
        previous = program.started
        for _, line in program.lines:
            match = re.match(r"startup-clock (\S+) ([0-9.]+)", line)
            if match:
                at = float(match.group(2))
                steps.setdefault(match.group(1), []).append(at - previous)
                previous = at
        steps.setdefault("window mapped (from the launch)", []).append(mapped - program.started)

    def memory(self):
        """Resident and peak memory after 10 s idle with no device, both programs at once."""
        device = self.device("memory", "--unplugged")
        kinds = {"tool": {}, "bare": {}}
        kib = self.idle_memory({"tool": lambda: self.tool(self.args.build, device, "mem"),
                                "bare": lambda: self.bare(device, "mem")}, kinds)
        (tool, tool_peak), (bare, bare_peak) = kib["tool"], kib["bare"]
        tool_kinds, bare_kinds = kinds["tool"], kinds["bare"]
        self.rows.append(("Resident memory after 10 s idle", f"{tool / 1024:.1f} MiB",
                          BARE, f"{bare / 1024:.1f} MiB", tool / bare))
        self.rows.append(("Peak memory after 10 s idle", f"{tool_peak / 1024:.1f} MiB",
                          BARE, f"{bare_peak / 1024:.1f} MiB", tool_peak / bare_peak))
        kinds = sorted(set(tool_kinds) | set(bare_kinds), key=lambda k: -median(tool_kinds.get(k, [0])))
        self.notes.append("Resident memory after 10 s idle by mapping, median MiB, tool / bare window: " +
                          ", ".join(f"{kind} {median(tool_kinds.get(kind, [0])) / 1024:.1f} / "
                                    f"{median(bare_kinds.get(kind, [0])) / 1024:.1f}" for kind in kinds) + ".")

    def language(self):
        """The tool with a catalogue loaded, beside the same tool in English."""
        device = self.device("language", "--unplugged")
        starters = {code: (lambda code=code: self.tool(self.args.build, device, "lang", ["--language", code]))
                    for code in ("en", "de", "zh_CN")}
        times = self.start_up_times(device, starters)
        kib = {code: peak for code, (_, peak) in self.idle_memory(starters).items()}
        for code, name in (("de", "German"), ("zh_CN", "Chinese")):
            self.rows.append((f"Start-up to main window shown, {name}", f"{times[code] * 1000:.0f} ms",
                              "English", f"{times['en'] * 1000:.0f} ms", times[code] / times["en"]))
            self.rows.append((f"Peak memory after 10 s idle, {name}", f"{kib[code] / 1024:.1f} MiB",
                              "English", f"{kib['en'] / 1024:.1f} MiB", kib[code] / kib["en"]))

    def idle_cpu(self, label, prepare_args, ready_text, pause_s):
        """CPU per minute of the tool and its dfu-util runs, against a loop that lists with
        dfu-util at the tool's cadence (its pause plus one listing), both at once. The runs
        go side by side, each pair on its own emulated devices: the children are counted in
        clock ticks, so only a long window makes their 10 ms steps small beside the figure.
        The runs list evenly apart in the cadence. Started right after a tool's first
        listing, a loop keeps listing a few milliseconds behind that tool, as both keep the
        same cadence, and finds the loader's and the emulator's pages still warm in the
        caches each time, which on two cores made the loops' runs a tenth to a fifth cheaper
        than the tools'. Where each run lists at the start goes to standard error.
        The worker thread's time per listing is set beside that of a small C program doing
        only what a listing needs (bare-lister.c), in the same cadence."""
        marks = []  # a moment just after a listing, one for each run

        def start_in_widest_gap(start, cadence, latency):
            """Starts a run whose first listing lands in the widest gap, `latency` after its start."""
            if marks:
                due = next_widest_gap_middle(marks, cadence, time.monotonic() + latency)
                time.sleep(max(0.0, due - latency - time.monotonic()))
            return time.monotonic(), start()

        tools, latency = [], 0.05
        for run in range(self.args.cpu_runs):
            device = self.device(f"cpu-tool-{run}", *prepare_args)
            started, tool = start_in_widest_gap(lambda: self.tool(self.args.build, device, "cpu"), pause_s, latency)
            marks.append(tool.wait_for(ready_text)[1])
            latency = marks[-1] - started
            tools.append(tool)
        cadence, latency, loops = pause_s, 0.05, []
        for run in range(self.args.cpu_runs):
            device = self.device(f"cpu-loop-{run}", *prepare_args)
            argv = [sys.executable, "-c", LISTING_LOOP, self.dfu_util, str(pause_s)]
            started, loop = start_in_widest_gap(lambda: Process(argv, self.env(device)), cadence, latency)
            first, listed_at = loop.wait_for("listed")
            latency = listed_at - started
            if run == 0:
                cadence = loop.wait_for("listed", first + 1)[1] - listed_at
            marks.append(listed_at)
            loops.append(loop)
        argv = [self.args.bare_lister, self.dfu_util, str(round(pause_s * 1000))]
        device = self.device("cpu-bare-lister", *prepare_args)
        # It lists as soon as it starts: its first listing ends one listing's time later.
        lister = start_in_widest_gap(lambda: Process(argv, self.env(device)), cadence, cadence - pause_s)[1]
        marks.append(lister.wait_for("listed")[1])
        print(f"bench: {label}: the runs list at " + ", ".join(f"{m % cadence * 1000:.0f}" for m in marks) +
              f" ms of a {cadence * 1000:.0f} ms cadence (the tools, the loops, the bare lister)", file=sys.stderr)
        pairs = list(zip(tools, loops))
        time.sleep(2)

        def reading(tool, loop):
            return (children_cpu_seconds(loop.proc.pid), children_cpu_seconds(tool.proc.pid),
                    thread_cpu_ns(tool.proc.pid), len(loop.lines), time.monotonic())

        def lister_reading():
            ns = sum(ns for _, ns in thread_cpu_ns(lister.proc.pid).values())
            return ns, children_cpu_seconds(lister.proc.pid), len(loops[0].lines), time.monotonic()

        before = [reading(tool, loop) for tool, loop in pairs]
        lister_before = lister_reading()
        time.sleep(self.args.cpu_window)
        after = [reading(tool, loop) for tool, loop in pairs]
        (ns0, lister_children0, listed0, t0), (ns1, lister_children1, listed1, t1) = lister_before, lister_reading()
        lister_per_listing = (ns1 - ns0) / 1e9 / max(1, listed1 - listed0)
        lister_children = (lister_children1 - lister_children0) / ((t1 - t0) / 60)
        tool_cpu, loop_cpu, splits, per_listing = [], [], [], []
        for (loop0, children0, threads0, listed0, t0), (loop1, children1, threads1, listed1, t1) in zip(before, after):
            elapsed_min = (t1 - t0) / 60
            # The tool's own threads to the nanosecond; children are known only in clock ticks.
            split = {role: cpu / elapsed_min for role, cpu in thread_cpu_seconds(threads0, threads1).items()}
            split["children"] = (children1 - children0) / elapsed_min
            tool_cpu.append(sum(split.values()))
            loop_cpu.append((loop1 - loop0) / elapsed_min)
            splits.append(split)
            # The tool lists at the loop's cadence (the same pause plus one listing).
            per_listing.append(split["worker"] * elapsed_min / max(1, listed1 - listed0))
        for tool, loop in pairs:
            tool.stop()
            loop.stop()
        lister.stop()
        tool, loop = median(tool_cpu), median(loop_cpu)
        self.rows.append((f"CPU per minute, idle, {label}", f"{tool:.3f} s",
                          f"`dfu-util -l` every {pause_s * 1000:.0f} ms", f"{loop:.3f} s", tool / loop))
        worker = median(per_listing)
        self.rows.append((f"Worker thread per listing, idle, {label}", f"{worker * 1000:.3f} ms",
                          "bare C lister", f"{lister_per_listing * 1000:.3f} ms", worker / lister_per_listing))
        self.notes.append(f"CPU per minute, idle, {label}, by thread (median s): " +
                          ", ".join(f"{role} {median([s[role] for s in splits]):.3f}" for role in splits[0]) +
                          f"; the worker thread per listing {median(per_listing) * 1000:.3f} ms (listings "
                          f"counted at the loop's cadence); the bare C lister's `dfu-util` runs "
                          f"{lister_children:.3f} s.")

    def raw_upgrade(self, build, device_dir, size):
        """The tool's download and read-back, run directly; returns (dfu-util s, re-enumeration s)."""
        env = self.env(device_dir)
        image = os.path.join(build, "src/resources/firmware.bin")
        back = os.path.join(self.scratch, "read-back.bin")
        if os.path.exists(back):
            os.remove(back)
        t0 = time.monotonic()
        subprocess.run([self.dfu_util, "-d", "0483", "-a", "0", "-s", "0x08000000:leave", "-D", image],
                       env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        download = time.monotonic() - t0
        # The emulator names the moment it shows on the bus again.
        with open(os.path.join(device_dir, "plugged")) as f:
            back_at_ms = int(f.read().strip())
        reenumeration = max(0.0, back_at_ms / 1000 - time.time())
        time.sleep(reenumeration)
        while subprocess.run([self.dfu_util, "-d", "0483", "-l"], env=env, capture_output=True,
                             text=True).stdout.count("Found DFU: [0483:df11]") == 0:
            time.sleep(0.01)
        t1 = time.monotonic()
        subprocess.run([self.dfu_util, "-d", "0483", "-a", "0", "-s", f"0x08000000:{size}", "-U", back],
                       env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        readback = time.monotonic() - t1
        with open(image, "rb") as a, open(back, "rb") as b:
            if a.read() != b.read():
                raise Failure("the read-back differs from the image")
        return download + readback, (t1 - t0) - download

    def tool_upgrade(self, build, device_dir):
        """Click on install to the verified state; returns (total, click to download start,
        device read to read-back start, the tool's own dfu-util download and read-back, the GUI
        thread's CPU during the download) in seconds."""
        tool = self.tool(build, device_dir, "upgrade")
        try:
            at, _ = tool.wait_for("MainWindow downloadMode: setEnabled true")
            window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{TOOL_TITLE}$"],
                                    capture_output=True, text=True, timeout=60).stdout.split()[0]
            subprocess.run(["xdotool", "mousemove", "--sync", "--window", window, *map(str, INSTALL_BUTTON),
                            "click", "1"], check=True, timeout=60)
            at, clicked = tool.wait_for("Install clicked", at)
            at, download = tool.wait_for('"0x08000000:leave"', at)
            gui_before = thread_cpu_ns(tool.proc.pid)
            at, downloaded = tool.wait_for("SM_A: /sig_FwDownloaded", at)
            gui_during = thread_cpu_seconds(gui_before, thread_cpu_ns(tool.proc.pid))["GUI"]
            at, seen = tool.wait_for("SM_A: /sig_DevConn", at)
            at, readback = tool.wait_for('"-U", ', at)
            at, compared = tool.wait_for("SM_A: /sig_FwUploadedMatches", at)
            _, done = tool.wait_for("SM_B: entered B6", at)
            dfu_util = (downloaded - download) + (compared - readback)
            return done - clicked, download - clicked, readback - seen, dfu_util, (gui_during, downloaded - download)
        finally:
            tool.stop()

    def upgrade(self, build, label, with_warmup):
        size = os.path.getsize(os.path.join(build, "src/resources/firmware.bin"))
        totals, to_download, to_readback, own_dfu, raws, reenums, gui = [], [], [], [], [], [], []
        for run in range(self.args.upgrade_runs + (1 if with_warmup else 0)):
            tool_result = self.tool_upgrade(build, self.device(f"upgrade-tool-{run}"))
            raw, reenum = self.raw_upgrade(build, self.device(f"upgrade-raw-{run}"), size)
            if with_warmup and run == 0:
                continue
            totals.append(tool_result[0])
            to_download.append(tool_result[1])
            to_readback.append(tool_result[2])
            own_dfu.append(tool_result[3])
            gui.append(tool_result[4])
            raws.append(raw)
            reenums.append(reenum)
        total, raw, reenum = median(totals), median(raws), median(reenums)
        self.rows.append((f"Upgrade {label}, click to verified", f"{total:.2f} s",
                          "dfu-util download + read-back", f"{raw:.2f} s", total / raw))
        self.rows.append((f"  same, without the device's re-enumeration ({reenum:.2f} s)",
                          f"{total - reenum:.2f} s", "dfu-util download + read-back", f"{raw:.2f} s",
                          (total - reenum) / raw))
        own = median([t - d - reenum for t, d in zip(totals, own_dfu)])
        self.notes.append(f"Upgrade {label}: click to download start {median(to_download) * 1000:.0f} ms, "
                          f"device read to read-back start {median(to_readback) * 1000:.0f} ms; "
                          f"the tool's total minus its own dfu-util download and read-back and the "
                          f"re-enumeration: {own * 1000:.0f} ms (one scan step, listings, the device's "
                          f"reading and the flow).")
        gui_cpu = median([c for c, _ in gui])
        write_s = median([w for _, w in gui])
        self.notes.append(f"Upgrade {label}: the GUI thread's CPU during the write: {gui_cpu * 1000:.0f} ms "
                          f"in {write_s:.2f} s ({gui_cpu / write_s * 100:.1f} %).")

    def simulator_pacing(self):
        """The simulator script's realistic pacing against dfu-util on the emulated device with
        realistic timing, one operation at a time (no re-enumeration wait on either)."""
        image = os.path.join(self.args.build, "src/resources/firmware.bin")
        size = os.path.getsize(image)
        target = os.path.join(self.scratch, "upload.bin")
        # (label, the simulator's command name, dfu-util's arguments)
        operations = [
            ("list", "list", ["-d", "0483", "-l"]),
            ("upload OTP (512 bytes)", "upload_OTP", ["-d", "0483", "-a", "2", "-s", "0x1FFF7800:512", "-U", target]),
            ("upload info block (2048 bytes)", "upload_FW",
             ["-d", "0483", "-a", "0", "-s", "0x08000000:2048", "-U", target]),
            (f"download ({size // 1024} KiB)", "download_FW",
             ["-d", "0483", "-a", "0", "-s", "0x08000000:leave", "-D", image]),
            (f"read back ({size // 1024} KiB)", "upload_FW",
             ["-d", "0483", "-a", "0", "-s", f"0x08000000:{size}", "-U", target]),
        ]
        script = os.path.join(self.args.root, "simulator/dfu-util_simulator.sh")
        sim_env = dict(os.environ, DFU_UTIL_SIMULATOR_STATE=os.path.join(self.scratch, "simulator"),
                       DFU_UTIL_SIMULATOR_REBOOT_MS="0")
        subprocess.run([script, "--dfu-util-command", "setup_prepared_config", "old_firmware"], env=sim_env,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        device = self.device("pacing")
        self.state_tool("set", device, "replug-delay-ms", "0")
        emu_env = self.env(device)
        times = {name: ([], []) for name, _, _ in operations}

        def timed(argv, env):
            if os.path.exists(target):
                os.remove(target)   # like dfu-util, an upload refuses to overwrite its target
            t0 = time.monotonic()
            subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return time.monotonic() - t0

        for run in range(self.args.pacing_runs + 1):
            for name, command, argv in operations:
                simulated = timed([script, "--dfu-util-command", command, *argv], sim_env)
                emulated = timed([self.dfu_util, *argv], emu_env)
                if run > 0:
                    times[name][0].append(simulated)
                    times[name][1].append(emulated)
        for name, (simulated, emulated) in times.items():
            sim, emu = median(simulated), median(emulated)
            self.rows.append((f"Simulator script: {name}", f"{sim * 1000:.0f} ms", "emulated STM32F4, realistic",
                              f"{emu * 1000:.0f} ms", sim / emu))

    def log_volume(self):
        """The log window fed 200,000 lines through the message handler, against the same
        program fed 100,000 (the lines the window holds): memory growth over the lines, on
        the heap and resident, and Ctrl+L to the window painted."""
        program = os.path.join(self.args.build, "bench/bench-log-volume")
        results = {lines: [] for lines in (200000, 100000)}
        for _ in range(self.args.log_runs):
            for lines in results:
                work = tempfile.mkdtemp(prefix="log-", dir=self.scratch)
                env = dict(os.environ, TMPDIR=work, XDG_RUNTIME_DIR=work)
                env.pop("QT_QPA_PLATFORM", None)
                out = subprocess.run([program, str(lines)], env=env, check=True, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, timeout=TIMEOUT_S).stdout
                results[lines].append(dict((k, int(v)) for k, v in (l.split() for l in out.splitlines())))

        def figure(lines, key):
            return median([r[key] for r in results[lines]])

        def growth_mib(lines, kind):
            return (figure(lines, f"{kind}_after_kib") - figure(lines, f"{kind}_before_kib")) / 1024

        for kind, label in (("heap", "heap in use"), ("rss", "resident")):
            big, base = growth_mib(200000, kind), growth_mib(100000, kind)
            self.rows.append((f"Log window, 200,000 lines: {label} memory growth", f"{big:.1f} MiB",
                              "100,000 lines", f"{base:.1f} MiB", big / base))
        big, base = figure(200000, "show_ms"), figure(100000, "show_ms")
        self.rows.append(("Log window, 200,000 lines: Ctrl+L to shown", f"{big:.0f} ms",
                          "100,000 lines", f"{base:.0f} ms", big / max(base, 1)))

    # --- report --------------------------------------------------------------------------

    def run(self):
        self.notes = []
        figures = {
            "startup": self.startup,
            "memory": self.memory,
            "language": self.language,
            "cpu": lambda: (
                self.idle_cpu("no device", ["--unplugged"], "SM_B: entered B1", 0.5),
                self.idle_cpu("up-to-date device", ["--firmware-file", os.path.join(self.args.build,
                                                                                    "src/resources/firmware.bin")],
                              "SM_B: entered B6", 1.0)),
            "upgrade": lambda: self.upgrade(self.args.build, "256 KiB", True),
            "upgrade-1m": lambda: self.upgrade(self.args.build_1m, "1 MiB", False),
            "simulator": self.simulator_pacing,
            "log": self.log_volume,
        }
        try:
            for name in self.args.figures:
                started = time.monotonic()
                figures[name]()
                print(f"[{name} took {time.monotonic() - started:.0f} s]", file=sys.stderr, flush=True)
        finally:
            shutil.rmtree(self.scratch, ignore_errors=True)
            shutil.rmtree(self.runtime, ignore_errors=True)
        print("| Figure | Tool | Baseline | Baseline | Ratio |")
        print("|---|---:|---|---:|---:|")
        for label, tool, base_label, base, ratio in self.rows:
            print(f"| {label} | {tool} | {base_label} | {base} | {ratio:.2f} |")
        print()
        for note in self.notes:
            print(f"- {note}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--build-1m", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--bare-lister", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--memory-runs", type=int, default=3)
    parser.add_argument("--cpu-runs", type=int, default=3)
    parser.add_argument("--pacing-runs", type=int, default=2)
    parser.add_argument("--upgrade-runs", type=int, default=3)
    parser.add_argument("--log-runs", type=int, default=3)
    parser.add_argument("--cpu-window", type=float, default=240.0)
    parser.add_argument("figures", nargs="*", default=["startup", "memory", "language", "cpu", "upgrade", "upgrade-1m", "simulator", "log"])
    args = parser.parse_args()
    bench = Bench(args)
    try:
        bench.run()
    except (Failure, subprocess.SubprocessError, OSError) as error:
        print(f"bench failed: {error}; its files are kept in {bench.scratch}", file=sys.stderr)
        return 1
    bench.remove_files()
    return 0


if __name__ == "__main__":
    sys.exit(main())
