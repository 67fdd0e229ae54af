#!/usr/bin/env python3
"""Plays Fivefold's web build in headless Chromium, as a phone in portrait, and checks it end to end.

Serves the site folder on the loopback, drives one page over the DevTools protocol through the
page's automation interface (`window.fivefold.control`, the commands of `fivefold --control`) with
the autoplay agent at the controls, and checks six things in order: the page boots to the first
game's start screen and draws it (a screenshot, portrait and not blank); the start tap begins the
race; the agent wins the race and its coins are paid; a reload with the same browser profile
resumes at the saved next game with the coins kept; and, the page opened again without the agent,
a touch on the start button (a DevTools touch event, through the browser's own input path) starts
that game; and a save damaged in the browser's storage is set aside at the next start, not lost. Prints each step as it passes with its time,
the boot timings and the race's frame rate; exits 1 naming the step that failed and what it saw.

    python3 tools/web_test.py build/web/site
    python3 tools/web_test.py build/web/site --keep build/web/test   # keeps screenshots and profile

Needs Debian's chromium and python3-websocket: bash tools/install-deps.sh python3-websocket chromium
"""

import os
import sys

try:
    import websocket
except ImportError:
    # The package installs for the system's interpreter; another python3 first on PATH lacks it.
    if os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3") and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3", *sys.argv])
    sys.exit("web test: the python3-websocket package is missing: "
             "bash tools/install-deps.sh python3-websocket chromium")

import argparse
import base64
import collections
import functools
import http.server
import json
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import threading
import time
import urllib.request
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SITE_FILES = ("index.html", "fivefold.js", "fivefold.wasm", "fivefold.data")
QUERY = "control&autoplay&seed=7"
# The page again without the agent, so only the test's own touch can start the next game.
PLAYER_QUERY = "control&seed=7"
PHONE = {"width": 360, "height": 640, "deviceScaleFactor": 1, "mobile": True}

FIRST_GAME = "WoodenMan"
MAIN_MENU = "View - Main Menu"
LOADING_VIEW = "View - Loading"
RACE_VIEW = "View - WoodenMan"
VICTORY = "UIPopup - Victory"
START_BUTTON = "UIButton - tap to start"
COINS_KEY = "PlayerMoney"
NEXT_SCENE_KEY = "PlayingSceneName"
# What the store names a damaged file it sets aside.
SET_ASIDE = re.compile(r"^save\.db\.damaged-\d{8}T\d{6}(-\d+)?$")
LOADING_SCENES = ("", "Boot")

# The agent taps start and claim within a third of a second of the menu or the popup showing,
# so frames run a few at a time to see both; and the start screen stands clear of the loading
# view for two frames only before the tap, so those run one at a time.
CHUNK = 5
# Wall-clock limits: software WebGL draws a frame in tens of milliseconds.
BOOT_SECONDS = 240
CALL_SECONDS = 120
START_SCREEN = {"frames": 3000, "seconds": 300}
RACE_START = {"frames": 600, "seconds": 120}
RACE = {"frames": 9000, "seconds": 900}  # the race's clock runs out at 90 s of game time
CLAIM = {"frames": 600, "seconds": 120}
RESUME = {"frames": 3000, "seconds": 300}
# Seconds the boot may go on after the page threw before the wait gives up.
AFTER_THROW_SECONDS = 15

# The page's console lines, uncaught exceptions and the browser's own complaints, as (level, text):
# all of them printed on failure, the errors on success.
console = []
# The game logs every line to the console's warning stream with its own level after the time.
GAME_LEVEL = re.compile(r"^\[[\d:.]+\] \[(\w+)\]")


class Failure(Exception):
    """A check that did not hold: the step's name and what was seen."""

    def __init__(self, step, message):
        super().__init__(f"{step}: {message}")


class BrowserError(Exception):
    """The browser, its DevTools connection or a script in the page failed."""


def checked(name):
    """Runs a step as fn(name, ...), telling a failure of the browser under the step's name."""
    def wrap(fn):
        @functools.wraps(fn)
        def run(*args):
            try:
                return fn(name, *args)
            except BrowserError as e:
                raise Failure(name, str(e)) from e
        return run
    return wrap


class Stopped(Exception):
    """SIGTERM, handled like Ctrl-C so that the browser and the server still close."""


started = time.monotonic()


def say(text):
    print(f"[{time.monotonic() - started:7.1f} s] {text}", flush=True)


# --- the site's server -------------------------------------------------------------------------

class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript"}

    def log_message(self, format, *args):
        pass


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a browser that drops a connection mid-reply is no fault of the site


def serve(site):
    server = QuietServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=str(site)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# --- the browser -------------------------------------------------------------------------------

@checked("starting the browser")
def start_chromium(step, profile, log):
    args = ["chromium", "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--no-sandbox", "--remote-debugging-port=0", f"--user-data-dir={profile}",
            f"--window-size={PHONE['width']},{PHONE['height']}", "--no-first-run",
            "--no-default-browser-check", "--mute-audio", "--disable-dev-shm-usage", "about:blank"]
    try:
        return subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                start_new_session=True)
    except FileNotFoundError:
        raise BrowserError("chromium is not installed: bash tools/install-deps.sh python3-websocket chromium")


@checked("starting the browser")
def open_page(step, profile, browser, log_path):
    """The browser's page, set up as a phone in portrait with its console captured."""
    tools = DevTools(devtools_port(profile, browser, log_path))
    for domain in ("Page", "Runtime", "Log"):
        tools.call(f"{domain}.enable")
    tools.call("Emulation.setDeviceMetricsOverride", PHONE)
    tools.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    say(f"chromium runs headless as a {PHONE['width']}x{PHONE['height']} phone (log: {log_path})")
    return tools


def stop_chromium(browser):
    """Ends the browser and its helper processes (its own process group)."""
    if browser.poll() is not None:
        return
    for sig, wait in ((signal.SIGTERM, 10), (signal.SIGKILL, 10)):
        try:
            os.killpg(browser.pid, sig)
        except ProcessLookupError:
            return
        try:
            browser.wait(wait)
            return
        except subprocess.TimeoutExpired:
            pass


def devtools_port(profile, browser, log_path):
    active = profile / "DevToolsActivePort"
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        if browser.poll() is not None:
            raise BrowserError(f"chromium exited with status {browser.returncode} at start; "
                          f"its output ends:\n{tail(log_path)}")
        if active.exists():
            lines = active.read_text().split()
            if lines:
                return int(lines[0])
        time.sleep(0.1)
    raise BrowserError(f"chromium wrote no {active} within 60 s; its output ends:\n{tail(log_path)}")


def tail(path, lines=20):
    try:
        return "\n".join(Path(path).read_text(errors="replace").splitlines()[-lines:])
    except OSError as e:
        return f"(cannot read {path}: {e})"


class DevTools:
    """One page's DevTools connection: calls answered in order, events kept as they come."""

    def __init__(self, port):
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10) as reply:
            targets = json.load(reply)
        pages = [t for t in targets if t.get("type") == "page"]
        if not pages:
            raise BrowserError(f"chromium shows no page to drive; its targets: {targets}")
        self.ws = websocket.create_connection(pages[0]["webSocketDebuggerUrl"], timeout=CALL_SECONDS,
                                              suppress_origin=True)
        self.next_id = 0
        self.thrown = []  # when the page threw uncaught exceptions

    def call(self, method, params=None, seconds=CALL_SECONDS):
        self.next_id += 1
        mine = self.next_id
        try:
            self.ws.send(json.dumps({"id": mine, "method": method, "params": params or {}}))
        except (OSError, websocket.WebSocketException) as e:
            raise BrowserError(f"the DevTools connection broke sending {method}: {e!r}")
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise BrowserError(f"{method} got no answer within {seconds} s")
            self.ws.settimeout(left)
            try:
                message = json.loads(self.ws.recv())
            except websocket.WebSocketTimeoutException:
                continue
            except (OSError, websocket.WebSocketException) as e:
                raise BrowserError(f"the DevTools connection broke during {method}: {e!r}")
            if message.get("id") == mine:
                if "error" in message:
                    raise BrowserError(f"{method} failed: {message['error'].get('message')}")
                return message.get("result", {})
            if "method" in message:
                self.keep_event(message)

    def keep_event(self, message):
        method, params = message["method"], message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            game_level = GAME_LEVEL.match(text)
            kind = params.get("type")
            level = game_level.group(1) if game_level else kind if kind in ("error", "warning") else "info"
            console.append((level, f"console.{kind}: {text}"))
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            thrown = details.get("exception", {}).get("description") or details.get("text", "")
            console.append(("error", f"uncaught: {thrown}"))
            self.thrown.append(time.monotonic())
        elif method == "Log.entryAdded":
            entry = params.get("entry", {})
            # The site has no icon, which is no fault of the game.
            if entry.get("level") in ("error", "warning") and not entry.get("url", "").endswith("/favicon.ico"):
                console.append((entry["level"], f"browser {entry['level']}: {entry.get('text')} {entry.get('url', '')}".rstrip()))

    def evaluate(self, expression, seconds=CALL_SECONDS, await_promise=False):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise}, seconds + 5)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise PageError(details.get("exception", {}).get("description") or details.get("text"))
        return result.get("result", {}).get("value")

    def close(self):
        try:
            self.ws.close()
        except (OSError, websocket.WebSocketException):
            pass


class PageError(BrowserError):
    """A script run in the page threw."""


# --- the game's automation interface in the page -----------------------------------------------

class Game:
    def __init__(self, tools):
        self.tools = tools

    def ask(self, step, commands):
        """Runs commands through fivefold.control in one go; their answers and the page's clock (ms)."""
        expression = ("JSON.stringify({answers: %s.map(c => JSON.parse(fivefold.control(JSON.stringify(c)))),"
                      " now: performance.now()})" % json.dumps(commands))
        try:
            reply = json.loads(self.tools.evaluate(expression))
        except PageError as e:
            raise Failure(step, f"fivefold.control threw: {e}")
        return reply["answers"], reply["now"]

    def one(self, step, command):
        answers, _ = self.ask(step, [command])
        if not answers[0].get("ok"):
            raise Failure(step, f"{json.dumps(command)} answered {json.dumps(answers[0])}")
        return answers[0]

    def log_lines(self, step):
        return [line.get("text", "") for line in self.one(step, {"cmd": "log", "since": 0}).get("lines", [])]


State = collections.namedtuple("State", "frame time now scene menu loading race victory coins next_scene")

STATE_QUERIES = [{"cmd": "scene"}, {"cmd": "ui", "name": MAIN_MENU}, {"cmd": "ui", "name": LOADING_VIEW},
                 {"cmd": "ui", "name": RACE_VIEW},
                 {"cmd": "ui", "name": VICTORY}, {"cmd": "save", "key": COINS_KEY},
                 {"cmd": "save", "key": NEXT_SCENE_KEY}]


def advance(game, step, frames):
    """Runs frames and reads the state the checks look at; a view a scene lacks reads as None."""
    commands = [{"cmd": "step", "frames": frames}] + STATE_QUERIES
    answers, now = game.ask(step, commands)
    for command, answer in zip(commands, answers):
        if not answer.get("ok") and command["cmd"] != "ui":
            raise Failure(step, f"{json.dumps(command)} answered {json.dumps(answer)}")
    ran, scene, menu, loading, race, victory, coins, next_scene = answers
    return State(ran["frame"], ran["time"], now, scene["name"], menu.get("shown"), loading.get("active"),
                 race.get("shown"), victory.get("shown"), coins["value"], next_scene["value"])


def run_until(game, step, what, done, limit, state=None, chunk=CHUNK):
    """Runs frames a chunk at a time until done(state); fails past the limit's frames or seconds."""
    first = state.frame if state else None
    deadline = time.monotonic() + limit["seconds"]
    while True:
        state = advance(game, step, chunk)
        if first is None:
            first = state.frame - chunk
        if done(state):
            return state
        ran = state.frame - first
        if ran >= limit["frames"] or time.monotonic() > deadline:
            raise Failure(step, f"no {what} after {ran} frames ({state.time:.1f} s of game time); "
                          f"last seen: {describe(state)}")


def describe(state):
    return (f"frame {state.frame}, scene {state.scene!r}, main menu shown {state.menu}, loading view "
            f"active {state.loading}, race view shown "
            f"{state.race}, victory popup shown {state.victory}, saved {COINS_KEY}={state.coins!r}, "
            f"{NEXT_SCENE_KEY}={state.next_scene!r}")


# --- the checks --------------------------------------------------------------------------------

def load(tools, step, reloading):
    """Waits until the page's game runs; the page's clock (ms since navigation) when it did."""
    deadline = time.monotonic() + BOOT_SECONDS
    armed = False
    tools.thrown.clear()
    while time.monotonic() < deadline:
        if tools.thrown and time.monotonic() > tools.thrown[0] + AFTER_THROW_SECONDS:
            raise Failure(step, f"the page threw an uncaught exception while loading and the game did not "
                                f"start within {AFTER_THROW_SECONDS} s after it (see the console below)")
        try:
            if not armed:
                # The old page carries this mark, so the wait sees only the page that replaced it.
                armed = tools.evaluate(
                    "!window.webtestOld && typeof window.fivefold === 'object' &&"
                    " (fivefold.ready.then(() => { window.webtestReadyAt = performance.now(); }), true)")
            if armed:
                ready, failed = tools.evaluate(
                    "[window.webtestReadyAt ?? null, (typeof Module === 'object' && Module.failed) ?"
                    " document.getElementById('status').textContent : null]")
                if failed:
                    raise Failure(step, f"the page stopped: {failed!r}")
                if ready is not None:
                    return ready
        except PageError:
            pass  # the page is between documents
        time.sleep(0.1)
    status = tools.evaluate("(document.getElementById('status') || {}).textContent ?? null")
    raise Failure(step, f"fivefold.ready did not resolve within {BOOT_SECONDS} s of "
                        f"{'the reload' if reloading else 'navigation'}; the page's status line: {status!r}")


@checked("a) boot to the start screen")
def boot_to_start_screen(step, tools, game, site_url, screens):
    tools.call("Page.navigate", {"url": f"{site_url}/index.html?{QUERY}"})
    ready_ms = load(tools, step, reloading=False)
    say(f"{step}: the game runs {ready_ms / 1000:.2f} s after navigation")
    first = advance(game, step, 1)
    say(f"{step}: first frame drawn {first.now / 1000:.2f} s after navigation")
    state = run_until(game, step, f"start screen ({MAIN_MENU!r} shown in scene {FIRST_GAME!r})",
                      lambda s: s.scene == FIRST_GAME and s.menu, START_SCREEN, first)
    state = run_until(game, step, f"start screen clear of {LOADING_VIEW!r}", lambda s: not s.loading or not s.menu,
                      START_SCREEN, state, chunk=1)
    if not state.menu:
        raise Failure(step, f"{MAIN_MENU!r} hid before {LOADING_VIEW!r} went; last seen: {describe(state)}")
    say(f"{step}: the start screen shows at frame {state.frame}, {state.now / 1000:.2f} s after navigation")
    check_screenshot(tools, game, step, screens / "start.png")
    return state, {"ready": ready_ms, "first frame": first.now, "start screen": state.now}


def check_screenshot(tools, game, step, path):
    shot = base64.b64decode(tools.call("Page.captureScreenshot", {"format": "png"})["data"])
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(shot)
    width, height, pixels = decode_png(shot, step)
    if height <= width:
        raise Failure(step, f"the screenshot {path} is {width}x{height}, not portrait")
    screen = game.one(step, {"cmd": "screen"})
    if screen["height"] <= screen["width"]:
        raise Failure(step, f"the game draws {screen['width']}x{screen['height']}, not portrait")
    box = tools.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                         " return [r.left, r.top, r.width, r.height,"
                         " getComputedStyle(document.getElementById('status')).display]; })()")
    left, top, canvas_w, canvas_h, status = box
    if status != "none":
        raise Failure(step, "the page's loading status line still shows over the game")
    if canvas_h <= canvas_w:
        raise Failure(step, f"the canvas is {canvas_w:.0f}x{canvas_h:.0f} CSS pixels, not portrait")
    region = (round(left), round(top), min(width, round(left + canvas_w)), min(height, round(top + canvas_h)))
    colours, commonest = colour_spread(pixels, region)
    # A cleared or failed canvas is one colour; a drawn scene with its menu has hundreds.
    if colours < 32 or commonest > 0.95:
        raise Failure(step, f"the screenshot {path} looks blank: {colours} colours in the canvas, "
                            f"the commonest covering {commonest:.0%}")
    say(f"{step}: screenshot {path} ({width}x{height}, canvas {canvas_w:.0f}x{canvas_h:.0f}, game "
        f"{screen['width']}x{screen['height']}): {colours} colours, the commonest covering {commonest:.0%}")


def decode_png(data, step):
    """Width, height and rows of RGB(A) bytes of an 8-bit, non-interlaced PNG (what Chromium writes)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(step, "the screenshot is not a PNG")
    at, header, compressed = 8, None, bytearray()
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        at += 12 + length
    if header is None:
        raise Failure(step, "the screenshot's PNG has no header")
    width, height, depth, colour_type, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour_type)
    if depth != 8 or channels is None or interlace:
        raise Failure(step, f"the screenshot's PNG is depth {depth}, colour type {colour_type}, interlace "
                            f"{interlace}; expected 8-bit RGB or RGBA, not interlaced")
    raw = zlib.decompress(bytes(compressed))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        row = unfilter(raw[start], bytearray(raw[start + 1:start + 1 + stride]), previous, channels)
        rows.append(row)
        previous = row
    return width, height, (rows, channels)


def unfilter(kind, row, above, bpp):
    if kind == 1:
        for i in range(bpp, len(row)):
            row[i] = (row[i] + row[i - bpp]) & 0xFF
    elif kind == 2:
        for i in range(len(row)):
            row[i] = (row[i] + above[i]) & 0xFF
    elif kind == 3:
        for i in range(len(row)):
            left = row[i - bpp] if i >= bpp else 0
            row[i] = (row[i] + ((left + above[i]) >> 1)) & 0xFF
    elif kind == 4:
        for i in range(len(row)):
            a = row[i - bpp] if i >= bpp else 0
            b, c = above[i], (above[i - bpp] if i >= bpp else 0)
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
    return row


def colour_spread(pixels, region):
    """How many RGB colours the region holds and the share of its commonest one."""
    rows, channels = pixels
    x0, y0, x1, y1 = region
    counts = collections.Counter()
    for row in rows[y0:y1]:
        for x in range(x0, x1):
            counts[bytes(row[x * channels:x * channels + 3])] += 1
    total = sum(counts.values())
    if not total:
        return 0, 1.0
    return len(counts), counts.most_common(1)[0][1] / total


@checked("b) a tap starts the race")
def start_race(step, game, shown):
    state = run_until(game, step, f"race ({MAIN_MENU!r} hidden and {RACE_VIEW!r} shown in {FIRST_GAME!r})",
                      lambda s: s.scene == FIRST_GAME and not s.menu and s.race, RACE_START, shown)
    tapped = [line for line in game.log_lines(step) if f'tapped "{START_BUTTON}"' in line]
    if not tapped:
        raise Failure(step, f"the race began but the game's log shows no tap on {START_BUTTON!r}")
    say(f"{step}: the race runs from frame {state.frame} ({tapped[0]})")
    return state


@checked("c) the agent wins and claims")
def win_and_claim(step, game, racing):
    coins_before = racing.coins or 0
    wall = time.monotonic()
    won = run_until(game, step, f"{VICTORY!r}", lambda s: s.victory, RACE, racing)
    fps = (won.frame - racing.frame) / (time.monotonic() - wall)
    say(f"{step}: {VICTORY!r} shows at frame {won.frame} ({won.time:.1f} s of game time); "
        f"the race ran at {fps:.1f} frames per second")
    paid = run_until(game, step, f"claim paid ({COINS_KEY} above {coins_before})",
                     lambda s: (s.coins or 0) > coins_before, CLAIM, won)
    if paid.next_scene in (None, FIRST_GAME):
        raise Failure(step, f"after the win the saved {NEXT_SCENE_KEY} is {paid.next_scene!r}, "
                            f"not the next game")
    say(f"{step}: the claim is paid at frame {paid.frame}: {COINS_KEY} {coins_before} -> {paid.coins}, "
        f"{NEXT_SCENE_KEY} {paid.next_scene!r}")
    return paid, fps


@checked("d) a reload resumes the saved game")
def reload_and_resume(step, tools, game, paid):
    advance(game, step, CHUNK)
    tools.evaluate("fivefold.persist()", await_promise=True)  # the save in the browser's storage
    tools.evaluate("window.webtestOld = true")
    wall = time.monotonic()
    tools.call("Page.reload", {})
    ready_ms = load(tools, step, reloading=True)
    say(f"{step}: the reloaded game runs {ready_ms / 1000:.2f} s after the reload")
    state = run_until(game, step, "scene running", lambda s: s.scene not in LOADING_SCENES, RESUME)
    seen = f"saved {COINS_KEY}={state.coins!r}, {NEXT_SCENE_KEY}={state.next_scene!r}, scene {state.scene!r}"
    if state.coins != paid.coins:
        raise Failure(step, f"the coins were {paid.coins} before the reload; after it: {seen}")
    if state.next_scene != paid.next_scene or state.scene != paid.next_scene:
        raise Failure(step, f"the game saved {NEXT_SCENE_KEY}={paid.next_scene!r} before the reload; after it: {seen}")
    say(f"{step}: {time.monotonic() - wall:.1f} s after the reload, scene {state.scene!r} runs with "
        f"{COINS_KEY}={state.coins}")


@checked("e) a touch on the screen starts the next game")
def touch_to_start(step, tools, game, site_url, paid):
    tools.evaluate("window.webtestOld = true")
    tools.call("Page.navigate", {"url": f"{site_url}/index.html?{PLAYER_QUERY}"})
    load(tools, step, reloading=True)
    state = run_until(game, step, f"start screen of {paid.next_scene!r} clear of {LOADING_VIEW!r}",
                      lambda s: s.scene == paid.next_scene and s.menu and not s.loading, RESUME)
    x, y = start_button_on_page(step, game)
    for kind in ("touchStart", "touchEnd"):
        points = [{"x": x, "y": y, "radiusX": 4, "radiusY": 4, "force": 1, "id": 1}] if kind == "touchStart" else []
        tools.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})
        state = advance(game, step, 1)
    state = run_until(game, step, f"{MAIN_MENU!r} hidden after the touch at ({x:.0f}, {y:.0f})",
                      lambda s: not s.menu, {"frames": 60, "seconds": 60}, state)
    say(f"{step}: a touch at ({x:.0f}, {y:.0f}) in the page started {state.scene!r} at frame {state.frame}")


def start_button_on_page(step, game):
    """The start button's centre in the page's CSS pixels, from its rect in the game's drawable
    pixels (from the bottom left) and where the canvas sits in the page."""
    button = game.one(step, {"cmd": "ui", "name": START_BUTTON})
    screen = game.one(step, {"cmd": "screen"})
    canvas = json.loads(game.tools.evaluate(
        "JSON.stringify((r => ({left: r.left, top: r.top, width: r.width, height: r.height}))"
        "(document.getElementById('canvas').getBoundingClientRect()))"))
    bx, by, bw, bh = button["rect"]
    x = canvas["left"] + (bx + bw / 2) * canvas["width"] / screen["width"]
    y = canvas["top"] + (screen["height"] - (by + bh / 2)) * canvas["height"] / screen["height"]
    return x, y


@checked("f) a damaged save is set aside, not lost")
def damaged_save_set_aside(step, tools, game, paid):
    # Garbage in the store's file and its log, copied to the browser's storage at once.
    tools.evaluate(
        "(() => { const dir = fivefold.saveFolder, fs = Module.FS;"
        " for (const name of fs.readdir(dir).filter(n => /^save\\.db(-wal)?$/.test(n)))"
        "   fs.writeFile(dir + '/' + name, new Uint8Array(8192).fill(0x5a));"
        " return fivefold.persist(); })()",
        await_promise=True)
    tools.evaluate("window.webtestOld = true")
    tools.call("Page.reload", {})
    load(tools, step, reloading=True)
    state = run_until(game, step, "scene running", lambda s: s.scene not in LOADING_SCENES, RESUME)
    folder = tools.evaluate("fivefold.saveFolder")
    files = tools.evaluate("Module.FS.readdir(fivefold.saveFolder)")
    aside = [name for name in files if SET_ASIDE.match(name)]
    if not aside:
        raise Failure(step, f"no damaged file set aside in {folder}: {sorted(files)}")
    damaged = [line for line in game.log_lines(step) if "is damaged" in line]
    if not damaged:
        raise Failure(step, "the store set a file aside but the game's log does not say why")
    if state.coins not in (None, 0) or state.scene != FIRST_GAME:
        raise Failure(step, f"after the damaged save the game should start afresh at {FIRST_GAME!r}; "
                            f"it runs {state.scene!r} with {COINS_KEY}={state.coins!r}")
    say(f"{step}: {aside[0]} kept beside a fresh store; the game starts afresh at {state.scene!r}")


# --- the run -----------------------------------------------------------------------------------

def play(site, screens, profile):
    server = serve(site)
    site_url = f"http://127.0.0.1:{server.server_address[1]}"
    say(f"serving {site} at {site_url}")
    browser_log_path = profile.parent / f"{profile.name}-chromium.log"
    tools = browser = None
    with open(browser_log_path, "w") as browser_log:
        try:
            browser = start_chromium(profile, browser_log)
            tools = open_page(profile, browser, browser_log_path)
            game = Game(tools)
            shown, boot = boot_to_start_screen(tools, game, site_url, screens)
            racing = start_race(game, shown)
            paid, fps = win_and_claim(game, racing)
            reload_and_resume(tools, game, paid)
            touch_to_start(tools, game, site_url, paid)
            damaged_save_set_aside(tools, game, paid)
            print(f"web test: passed. Navigation to the game running {boot['ready'] / 1000:.2f} s, to the first "
                  f"frame {boot['first frame'] / 1000:.2f} s, to the start screen {boot['start screen'] / 1000:.2f} s; "
                  f"the race at {fps:.1f} frames per second.", flush=True)
            report_console(failed=False)
            return 0
        except Failure as failure:
            print(f"web test: FAILED at {failure}", flush=True)
            report_console(failed=True)
            return 1
        finally:
            if tools:
                tools.close()
            if browser:
                stop_chromium(browser)
            server.shutdown()
            server.server_close()


def report_console(failed):
    errors = [text for level, text in console if level in ("error", "critical")]
    warnings = sum(level == "warning" for level, _ in console)
    print(f"the page's console: {len(console)} lines, {warnings} warnings, {len(errors)} errors")
    for text in ([text for _, text in console] if failed else errors)[-60:]:
        print(f"  {text}")


def stop(signum, frame):
    raise Stopped()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site", type=Path, help="the web build's site folder (index.html, fivefold.js, ...)")
    parser.add_argument("--keep", type=Path, metavar="DIR",
                        help="write the screenshots and keep the browser profile here")
    options = parser.parse_args()
    site = options.site.resolve()
    missing = [name for name in SITE_FILES if not (site / name).is_file()]
    if missing:
        print(f"web test: {site} is not a built site: it lacks {', '.join(missing)}", file=sys.stderr)
        return 1
    signal.signal(signal.SIGTERM, stop)
    if options.keep:
        options.keep.mkdir(parents=True, exist_ok=True)
        screens, work = options.keep.resolve(), options.keep.resolve()
    else:
        screens, work = ROOT / "build/web/screens", Path(tempfile.mkdtemp(prefix="fivefold-web-test-"))
    profile, copy = work / "profile", work / "site"
    for fresh in (profile, copy):  # every run starts from a fresh profile
        shutil.rmtree(fresh, ignore_errors=True)
    try:
        profile.mkdir(parents=True)
        # A copy, so that a build writing the site meanwhile cannot mix two versions of its files.
        shutil.copytree(site, copy)
        return play(copy, screens, profile)
    except (KeyboardInterrupt, Stopped):
        print("web test: stopped", file=sys.stderr)
        return 1
    finally:
        if not options.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
