"""Two real client windows on one X display, used the way a person would use
them: the mouse and the keyboard through the X server (xdotool), widgets found
by what they show (the accessibility tree that Qt publishes over AT-SPI), and
a screenshot of each window (ImageMagick's import) at every step.

Every wait is bounded: it blocks in the accessibility event loop between
looks and fails with what it was waiting for once its time is up.
"""

import json
import os
import re
import select
import ssl
import subprocess
import time
import urllib.error
import urllib.request

import pyatspi
from gi.repository import GLib

# Roles as AT-SPI names them.
BUTTON = "push button"
LABEL = "label"
TEXT = "text"
SPIN = "spin button"
CHECK = "check box"


class Failure(Exception):
    pass


def _pump():
    """Lets the accessibility library take in the events that arrived, so that
    names and states read afterwards are current."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_until(what, probe, timeout=30.0):
    """Returns probe()'s first true answer; fails after `timeout` seconds.
    Between looks it blocks in the event loop for at most a tenth of a second,
    waking at once for any accessibility event."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + timeout
    while True:
        _pump()
        answer = probe()
        if answer:
            return answer
        if time.monotonic() >= deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        woken = []
        source = GLib.timeout_add(100, lambda: woken.append(True) or False)
        context.iteration(True)
        if not woken:
            GLib.source_remove(source)


def xdotool(*args):
    result = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=30)
    if result.returncode != 0:
        raise Failure(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
    return result.stdout


def end_process(process):
    """Ends a child this desk started: politely first, by force after 10 s."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def _children(accessible):
    try:
        count = accessible.childCount
    except Exception:
        return []
    kids = []
    for i in range(count):
        try:
            kid = accessible.getChildAtIndex(i)
        except Exception:
            continue
        if kid is not None:
            kids.append(kid)
    return kids


def _showing(accessible):
    try:
        states = accessible.getState()
        return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)
    except Exception:
        return False


def _extents(accessible):
    try:
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height
    except Exception:
        return None


def _matches(name, wanted):
    if wanted is None:
        return True
    if isinstance(wanted, re.Pattern):
        return wanted.search(name or "") is not None
    return (name or "") == wanted


def client_environment(home):
    """The environment of a client whose whole account lives under home (made
    here), on the X display, readable through the accessibility tree, silent."""
    for sub in ("data", "config", "cache", "runtime"):
        os.makedirs(os.path.join(home, sub), mode=0o700, exist_ok=True)
    env = dict(os.environ)
    env.update(
        {
            "HOME": home,
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_CACHE_HOME": os.path.join(home, "cache"),
            "XDG_RUNTIME_DIR": os.path.join(home, "runtime"),
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_QPA_PLATFORM": "xcb",
            "SDL_AUDIODRIVER": "dummy",
        }
    )
    return env


class Player:
    """One client process with its own place on the screen. `home` is the
    user's home folder, which holds the client's data folder: players given
    the same home are two clients of one user on one machine, as ./run and
    ./run --second are."""

    def __init__(self, label, client, work, geometry, pictures, environment=None, home=None):
        self.label = label
        self.client = client
        self.work = work
        self.geometry = geometry  # (x, y, width, height)
        self.pictures = pictures
        home = home or os.path.join(work, label)
        self.data_dir = os.path.join(home, "data")
        env = client_environment(home)
        env.update(environment or {})
        self.env = env
        self.runs = 0
        self.process = None
        self._log = None
        self.start()

    def start(self):
        """Starts the client (again, after a kill): a new process, window and
        accessibility tree; each run has its own log."""
        self.runs += 1
        suffix = "" if self.runs == 1 else f"-run{self.runs}"
        self.log_path = os.path.join(self.work, f"{self.label}{suffix}.log")
        self._log = open(self.log_path, "w")
        self.process = subprocess.Popen([self.client], env=self.env, stdout=self._log, stderr=subprocess.STDOUT)
        self.window = None
        self._app = None

    def kill_hard(self):
        """Ends the client as a crash would (SIGKILL: nothing of its own runs)
        and reaps it, so that its process is gone, not a zombie."""
        self.process.kill()
        self.process.wait()
        self._log.close()

    # --- the process, its window and its accessibility tree -------------

    def app(self):
        if self._app is not None:
            return self._app
        desktop = pyatspi.Registry.getDesktop(0)
        for candidate in _children(desktop):
            try:
                if candidate.get_process_id() == self.process.pid:
                    self._app = candidate
                    return candidate
            except Exception:
                continue
        return None

    def open_window(self):
        """Waits for the client's window and its accessibility tree, then puts
        the window in its place at its size."""

        def window():
            if self.process.poll() is not None:
                raise Failure(f"{self.label}: the client ended with code {self.process.returncode} (log {self.log_path})")
            found = subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                capture_output=True,
                text=True,
            ).stdout.split()
            return found[-1] if found else None

        self.window = wait_until(f"{self.label}'s window", window)
        wait_until(f"{self.label}'s accessibility tree", self.app)
        x, y, width, height = self.geometry
        xdotool("windowmove", "--sync", self.window, x, y)
        xdotool("windowsize", "--sync", self.window, width, height)
        wait_until(
            f"{self.label}'s window at {width}x{height}",
            lambda: self._window_size() == (width, height),
        )

    def _window_size(self):
        out = xdotool("getwindowgeometry", self.window)
        found = re.search(r"Geometry: (\d+)x(\d+)", out)
        return (int(found.group(1)), int(found.group(2))) if found else None

    def widgets(self, role=None, name=None, window=None):
        """The showing widgets of this client with that role and name (a text,
        or a compiled pattern), in tree order; with `window`, only inside the
        window of that title."""
        app = self.app()
        if app is None:
            return []
        found = []
        tops = [top for top in _children(app) if window is None or _matches(top.name, window)]
        stack = list(reversed(tops))
        while stack:
            node = stack.pop()
            if not _showing(node):
                continue
            try:
                node_role = node.getRoleName()
                node_name = node.name
            except Exception:
                continue
            if (role is None or node_role == role) and _matches(node_name, name):
                found.append(node)
            stack.extend(reversed(_children(node)))
        return found

    def texts(self, role=LABEL):
        return [w.name for w in self.widgets(role)]

    def wait_for(self, role, name, timeout=30.0, enabled=None, window=None):
        """The first showing widget with that role and name; with `enabled`
        true, only one that takes input."""

        def probe():
            if self.process.poll() is not None:
                raise Failure(f"{self.label}: the client ended with code {self.process.returncode} (log {self.log_path})")
            for widget in self.widgets(role, name, window):
                if enabled and not widget.getState().contains(pyatspi.STATE_ENABLED):
                    continue
                return widget
            return None

        return wait_until(f"{self.label}: {role} {name!r}", probe, timeout)

    def wait_gone(self, role, name, timeout=30.0):
        wait_until(f"{self.label}: {role} {name!r} to go away", lambda: not self.widgets(role, name), timeout)

    # --- input ------------------------------------------------------------

    def _input_window(self):
        """The window that takes this player's keys: a titled window of the
        client on top of its main window (a prompt) if one shows, else the
        main window. A prompt that opened outside this player's part of the
        screen is first brought into it, as a window manager would."""
        visible = subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
            capture_output=True,
            text=True,
        ).stdout.split()
        prompts = [w for w in visible if w != self.window and xdotool("getwindowname", w).strip()]
        if not prompts:
            return self.window
        prompt = prompts[-1]
        self._keep_inside(prompt)
        return prompt

    def _keep_inside(self, window):
        out = xdotool("getwindowgeometry", window)
        place = re.search(r"Position: (-?\d+),(-?\d+)", out)
        size = re.search(r"Geometry: (\d+)x(\d+)", out)
        if not place or not size:
            return
        x, y = int(place.group(1)), int(place.group(2))
        width, height = int(size.group(1)), int(size.group(2))
        left, top, area_width, area_height = self.geometry
        if left <= x and x + width <= left + area_width and top <= y and y + height <= top + area_height:
            return
        xdotool(
            "windowmove",
            "--sync",
            window,
            left + max(0, (area_width - width) // 2),
            top + max(0, (area_height - height) // 2),
        )

    def focus(self):
        xdotool("windowfocus", "--sync", self._input_window())

    def click(self, role, name, timeout=30.0, window=None):
        """Moves the pointer to the middle of that widget and clicks it."""
        widget = self.wait_for(role, name, timeout, enabled=True, window=window)
        self.focus()
        box = wait_until(f"{self.label}: where {name!r} is", lambda: _extents(widget))
        x, y, width, height = box
        xdotool("mousemove", "--sync", x + width // 2, y + height // 2)
        xdotool("click", "1")
        return widget

    def keys(self, *names):
        """Key presses, as on a keyboard: "Tab", "Return", "Escape", "j"."""
        self.focus()
        xdotool("key", "--clearmodifiers", *names)

    def keys_paced(self, name, count, every_ms):
        """The same key pressed `count` times, `every_ms` apart, as a person
        taps it."""
        self.focus()
        xdotool("key", "--clearmodifiers", "--repeat", count, "--delay", every_ms, name)

    def hold_for(self, name, seconds):
        """Holds a key down for that long, as a person walks: the length of
        the press is part of the input, like the pace of keys_paced."""
        self.focus()
        xdotool("keydown", name, "sleep", seconds, "keyup", name)

    def fill(self, text, window=None, tries=3):
        """Clicks the text field (of that window), empties it and types the
        text. xdotool types a character missing from the keyboard map by
        remapping a spare key for the moment, and a client that reads the
        new map late sees another character; so the field is read back and
        typed again when it does not hold exactly the text."""
        for _ in range(tries):
            field = self.click(TEXT, None, window=window)
            self.keys("ctrl+a", "BackSpace")
            self.focus()
            xdotool("type", "--delay", "80", text)
            try:
                wait_until(f"{self.label}: {text!r} in the field", lambda: self.field_text(field) == text, 5)
                return field
            except Failure:
                continue
        raise Failure(f"{self.label}: the field never held {text!r} (it holds {self.field_text(field)!r})")

    def field_text(self, widget):
        try:
            return widget.queryText().getText(0, -1)
        except Exception:
            return None

    # --- pictures -----------------------------------------------------------

    def screenshot(self, step):
        """The player's part of the screen, prompts on top of the window
        included."""
        path = os.path.join(self.pictures, f"{step}-{self.label}.png")
        x, y, width, height = self.geometry
        subprocess.run(
            ["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "+repage", path],
            check=True,
            timeout=30,
            capture_output=True,
        )
        return path

    def close(self):
        end_process(self.process)
        self._log.close()


class DevServer:
    """The development server on the address that the client compiles in.
    With "--test-control" among the extra options, control() reads and
    changes its rooms."""

    def __init__(self, repo, port, log_path, extra=()):
        tls = os.path.join(repo, ".dev-tls")
        self.port = port
        self._tls = ssl.create_default_context(cafile=os.path.join(tls, "ca.pem"))
        self._log = open(log_path, "w")
        self.process = subprocess.Popen(
            [
                "node",
                os.path.join(repo, "server", "dist", "main.js"),
                "--host",
                "127.0.0.1",
                "--port",
                str(port),
                "--cert",
                os.path.join(tls, "server.pem"),
                "--key",
                os.path.join(tls, "server.key"),
                *extra,
            ],
            stdout=subprocess.PIPE,
            stderr=self._log,
            text=True,
        )
        deadline = time.monotonic() + 30
        while True:
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.process.stdout], [], [], max(left, 0))
            if not ready:
                raise Failure("the development server did not listen within 30 s")
            line = self.process.stdout.readline()
            if not line:
                raise Failure(f"the development server ended at start (log {log_path})")
            if line.startswith("LISTENING "):
                break

    def stop(self):
        end_process(self.process)
        self._log.close()

    def control(self, path, body=None):
        """A request to the control channel (GET, or POST with a JSON body);
        the answer's JSON."""
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(
            f"https://127.0.0.1:{self.port}{path}",
            data=data,
            headers={"Content-Type": "application/json"} if data is not None else {},
            method="GET" if data is None else "POST",
        )
        try:
            with urllib.request.urlopen(request, context=self._tls, timeout=10) as answer:
                return json.loads(answer.read())
        except urllib.error.HTTPError as error:
            raise Failure(f"control {path}: HTTP {error.code} {error.read()[:200]!r}") from None

    def only_room(self):
        """The state of the one live room, as the server describes it."""
        rooms = self.control("/__test/rooms")
        if len(rooms) != 1:
            raise Failure(f"expected one room on the server, found {rooms}")
        return self.control(f"/__test/rooms/{rooms[0]}/state")
