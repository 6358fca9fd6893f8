"""The real client under Xvfb against the development server, measured from
outside: its CPU share of one core and its main thread's CPU time (from
/proc/<pid>/stat and /proc/<pid>/task/<pid>/stat), and the frames it shows
(from the lines its frame meter logs with CLIENT_FRAME_METER set), on the
title screen, in a room's lobby, in a match with 16, 64 and 256 figures in
each hazard phase, and on the result table. It prints one row per case and
the goals beside them; it fails only when it cannot measure (the client or
the server ended, a screen never came), never on a figure.

A helper process finds the screens through the accessibility tree and
clicks through them (desk.py of the two-player test); it ends before any
measurement, so no accessibility client is listening while the client is
measured. The match is driven through the server's test control: robots
added to reach each figure count (they keep wandering through hazards, so
figures walk in every phase), each hazard phase held, the oath kept idle so
that the cases differ only in what they name, and the result table brought
by a bomb on the one human. Time per frame is shown only where at least one
frame a second was shown: a screen that shows nothing new costs CPU, not
frames.

Runs inside an X display and a D-Bus session of its own (live_bench.sh).
"""

import argparse
import json
import os
import re
import subprocess
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "two_players"))

from desk import (  # noqa: E402
    BUTTON,
    LABEL,
    DevServer,
    Failure,
    Player,
    client_environment,
    end_process,
    wait_until,
)

ENTER_LOBBY = "进入大厅"
NICKNAME_WINDOW = "设置昵称"
MAIN_WINDOW = "谁是真人"
CREATE = "创建并进入"
LEAVE_ROOM = "离开房间"
READY = "就绪"
ROOM_NAME = "测速房"
NICKNAME = "测速"
GEOMETRY = (0, 0, 1280, 720)
METER_LINE = re.compile(r"^\[帧计数\] 帧 (\d+) 绘制 ([0-9.]+) 毫秒$")
TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


class _Pid:
    """A running process known only by its id, as desk.Player expects one."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None

    def poll(self):
        if os.path.exists(f"/proc/{self.pid}"):
            return None
        self.returncode = -1
        return self.returncode


class AttachedPlayer(Player):
    """desk.Player for a client that another process started."""

    def __init__(self, pid, work, pictures):
        self.label = "bench"
        self.work = work
        self.geometry = GEOMETRY
        self.pictures = pictures
        self.runs = 1
        self._log = None
        self.window = None
        self._app = None
        self.process = _Pid(pid)
        self.log_path = os.path.join(work, "client.log")


def navigate(pid, work, pictures):
    """From the title menu into a new room (run as a process of its own)."""
    player = AttachedPlayer(pid, work, pictures)
    player.open_window()
    player.click(BUTTON, ENTER_LOBBY)
    player.fill(NICKNAME, window=NICKNAME_WINDOW)
    player.keys("Return")
    player.wait_for(LABEL, f"欢迎你：{NICKNAME}")
    player.fill(ROOM_NAME, window=MAIN_WINDOW)
    player.click(BUTTON, CREATE)
    player.wait_for(BUTTON, LEAVE_ROOM)
    player.wait_for(BUTTON, READY)


def cpu_seconds(stat_path):
    """utime + stime of a process or thread, in seconds."""
    with open(stat_path) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND


def thread_seconds(pid):
    """CPU seconds of each thread of the process but its main one, by thread
    name (threads of one name, such as a pool's, summed)."""
    seconds = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        if tid == str(pid):
            continue
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as comm:
                name = comm.read().strip()
            spent = cpu_seconds(f"/proc/{pid}/task/{tid}/stat")
        except OSError:
            continue  # the thread ended meanwhile
        seconds[name] = seconds.get(name, 0.0) + spent
    return seconds


class MeterLog:
    """The frame meter's lines in the client's log, read as they come."""

    def __init__(self, path):
        self._file = open(path, encoding="utf-8", errors="replace")
        self._partial = ""

    def new_lines(self):
        lines = []
        text = self._partial + self._file.read()
        *complete, self._partial = text.split("\n")
        for line in complete:
            found = METER_LINE.match(line.strip())
            if found:
                lines.append((int(found.group(1)), float(found.group(2))))
        return lines


class Bench:
    def __init__(self, args):
        self.args = args
        self.rows = []
        os.makedirs(args.pictures, exist_ok=True)
        home = os.path.join(args.work, "home")
        env = client_environment(home)
        env["CLIENT_FRAME_METER"] = "1"
        self.log_path = os.path.join(args.work, "client.log")
        self._log = open(self.log_path, "w")
        self.client = subprocess.Popen([args.client], env=env, stdout=self._log, stderr=subprocess.STDOUT)
        self.meter = MeterLog(self.log_path)
        self.server = None
        self.room = None

    def close(self):
        end_process(self.client)
        self._log.close()
        if self.server is not None:
            self.server.stop()

    def alive(self):
        if self.client.poll() is not None:
            raise Failure(f"the client ended with code {self.client.returncode} (log {self.log_path})")

    def measure(self, case, figures=None, phase=None):
        """Settles, then measures for the case's seconds; a screenshot after."""
        time.sleep(self.args.settle)
        self.alive()
        self.meter.new_lines()
        started = time.monotonic()
        process0 = cpu_seconds(f"/proc/{self.client.pid}/stat")
        main0 = cpu_seconds(f"/proc/{self.client.pid}/task/{self.client.pid}/stat")
        threads0 = thread_seconds(self.client.pid)
        time.sleep(self.args.seconds)
        process1 = cpu_seconds(f"/proc/{self.client.pid}/stat")
        main1 = cpu_seconds(f"/proc/{self.client.pid}/task/{self.client.pid}/stat")
        threads1 = thread_seconds(self.client.pid)
        wall = time.monotonic() - started
        # The line of the last second comes a moment after it.
        time.sleep(0.3)
        lines = self.meter.new_lines()
        self.alive()
        if not lines:
            raise Failure(f"{case}: the client logged no frame meter line in {wall:.1f} s")
        frames = sum(f for f, _ in lines)
        paint_ms = sum(p for _, p in lines)
        others = {name: spent - threads0.get(name, 0.0) for name, spent in threads1.items()}
        busiest = max(others, key=others.get, default=None)
        row = {
            "case": case,
            "figures": figures,
            "phase": phase,
            "seconds": round(wall, 2),
            "cpu_percent": 100.0 * (process1 - process0) / wall,
            "main_percent": 100.0 * (main1 - main0) / wall,
            "fps": frames / len(lines),
            "main_ms_per_frame": 1000.0 * (main1 - main0) / frames if frames >= len(lines) else None,
            "paint_ms_per_frame": paint_ms / frames if frames >= len(lines) else None,
            "busiest_other_thread": busiest,
            "busiest_other_percent": 100.0 * others[busiest] / wall if busiest else 0.0,
        }
        self.rows.append(row)
        print(format_row(row), flush=True)
        subprocess.run(
            ["import", "-window", "root", "+repage", os.path.join(self.args.pictures, f"{case}.png")],
            timeout=30,
            capture_output=True,
        )

    def control(self, path, body=None):
        return self.server.control(f"/__test/rooms/{self.room}{path}", body)

    def state(self):
        return self.server.control(f"/__test/rooms/{self.room}/state")

    def run(self):
        args = self.args
        # The window has to be up before the title screen is measured; the
        # helper below waits for it too, this only keeps the order plain.
        wait_until("the client's window", self._window_shown, timeout=60)
        self.measure("title")
        self.server = DevServer(
            args.repo, args.port, os.path.join(args.work, "server.log"), ("--seed", "5", "--test-control")
        )
        helper = subprocess.run(
            [sys.executable, __file__, "--navigate", str(self.client.pid), "--work", args.work, "--pictures", args.pictures],
            timeout=180,
        )
        if helper.returncode != 0:
            raise Failure("the helper did not get the client into a room")
        rooms = self.server.control("/__test/rooms")
        if len(rooms) != 1:
            raise Failure(f"expected one room on the server, found {rooms}")
        self.room = rooms[0]
        self.measure("lobby")

        self.control("/start", {"countdownSec": 0})
        wait_until("the match", lambda: self.state()["state"].get("phase") == "playing")
        self.control("/oath", {"phase": "idle", "remainingSec": 3600})
        for figures in args.figures:
            have = len(self.state()["state"].get("entities") or {})
            if figures > have:
                self.control("/robots", {"count": figures - have, "ignoreShelters": True})
            for phase in ("calm", "warning", "disaster"):
                self.control("/hazard", {"phase": phase, "remainingSec": 3600})
                self.measure(f"{figures}-{phase}", figures, phase)
        self.control("/hazard", {"phase": "calm", "remainingSec": 3600})

        described = self.state()
        human = next(f["id"] for f in described["figures"] if f["human"] and f["alive"])
        robot = next(f["id"] for f in described["figures"] if not f["human"] and f["alive"])
        self.control("/bomb", {"placerId": robot, "targetId": human})
        self.control("/explode", {"targetId": human})
        wait_until("the result table", lambda: self.state()["state"].get("phase") == "finished")
        behind = len(self.state()["state"].get("entities") or {})
        self.measure("result", behind)

    def _window_shown(self):
        self.alive()
        found = subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(self.client.pid)], capture_output=True, text=True
        ).stdout.split()
        return bool(found)


GOALS = {16: "≤ 15 % CPU", 64: "≤ 4 ms/frame", 256: "60 fps, ≤ 8 ms/frame"}


def goal_verdict(row):
    figures, cpu, ms, fps = row["figures"], row["cpu_percent"], row["main_ms_per_frame"], row["fps"]
    if row["phase"] is None or figures not in GOALS:
        return ""
    if figures == 16:
        met = cpu <= 15.0
    elif figures == 64:
        met = ms is not None and ms <= 4.0
    else:
        met = ms is not None and ms <= 8.0 and fps >= 59.0
    return f"{GOALS[figures]}: {'met' if met else 'missed'}"


def number(value, digits=1):
    return "-" if value is None else f"{value:.{digits}f}"


HEADER = (
    f"{'case':<16}{'CPU %':>8}{'main %':>8}{'fps':>7}{'main ms/fr':>12}{'paint ms/fr':>13}"
    f"  {'busiest other thread':<24}goal"
)


def other_thread(row):
    if not row["busiest_other_thread"] or row["busiest_other_percent"] < 0.5:
        return "-"
    return f"{row['busiest_other_thread'][:15]} {row['busiest_other_percent']:.1f} %"


def format_row(row):
    return (
        f"{row['case']:<16}{number(row['cpu_percent']):>8}{number(row['main_percent']):>8}"
        f"{number(row['fps']):>7}{number(row['main_ms_per_frame'], 2):>12}"
        f"{number(row['paint_ms_per_frame'], 2):>13}  {other_thread(row):<24}{goal_verdict(row)}"
    )


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--navigate", type=int, help="(the helper) the client's process id")
    parser.add_argument("--repo")
    parser.add_argument("--client")
    parser.add_argument("--port", type=int)
    parser.add_argument("--work", required=True)
    parser.add_argument("--pictures", required=True)
    parser.add_argument("--figures", default="16,64,256", help="figure counts, comma-separated")
    parser.add_argument("--seconds", type=float, default=10.0, help="measured seconds per case")
    parser.add_argument("--settle", type=float, default=1.5, help="seconds before each measurement")
    parser.add_argument("--results", help="a JSON file for the rows")
    args = parser.parse_args()
    if args.navigate is not None:
        try:
            navigate(args.navigate, args.work, args.pictures)
        except Failure as failure:
            print(f"FAIL (helper): {failure}", flush=True)
            return 1
        return 0
    args.figures = [int(n) for n in args.figures.split(",")]
    print(f"live client, {args.seconds:.0f} s per case; CPU % is of one core (main: its main thread);", flush=True)
    print("a frame is one repaint of the window; paint is the wall time those repaints took", flush=True)
    print(HEADER, flush=True)
    bench = Bench(args)
    try:
        bench.run()
    except Failure as failure:
        print(f"FAIL: {failure}", flush=True)
        print(f"--- the client's output:\n{open(bench.log_path).read()[-4000:]}")
        return 1
    except Exception:
        traceback.print_exc()
        return 1
    finally:
        bench.close()
    if args.results:
        with open(args.results, "w") as out:
            json.dump(bench.rows, out, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
