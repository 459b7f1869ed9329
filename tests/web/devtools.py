"""A small client of Chromium's DevTools protocol (over Debian's python3-websockets): starts a
headless Chromium with SwiftShader's WebGL 2, opens one page and drives it."""
import asyncio
import base64
import itertools
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request
import zlib

import websockets

CHROMIUM_FLAGS = [
    "--headless=new", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--no-first-run", "--no-default-browser-check", "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--disable-renderer-backgrounding",
    "--disable-background-timer-throttling", "--disable-backgrounding-occluded-windows",
    "--remote-debugging-port=0", "--window-size=1280,720",
]

# A small landscape phone: 740 x 360 CSS pixels at 2.25 device pixels each, touch only (SwiftShader
# draws its 1665 x 810 pixels on the CPU, so a bigger phone makes every frame slower still).
PHONE = {"width": 740, "height": 360, "deviceScaleFactor": 2.25, "mobile": True,
         "screenOrientation": {"type": "landscapePrimary", "angle": 90}}
DESKTOP = {"width": 1280, "height": 720, "deviceScaleFactor": 1, "mobile": False}


class Browser:
    def __init__(self, chromium="chromium"):
        self.profile = tempfile.mkdtemp(prefix="parvello-chromium-")
        flags = list(CHROMIUM_FLAGS)
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.proc = subprocess.Popen([chromium, *flags, f"--user-data-dir={self.profile}", "about:blank"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.time() > deadline or self.proc.poll() is not None:
                raise RuntimeError("chromium did not start")
            time.sleep(0.1)
        with open(port_file) as f:
            self.port = int(f.readline())

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        shutil.rmtree(self.profile, ignore_errors=True)

    async def page(self):
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list") as r:
            targets = [t for t in json.load(r) if t["type"] == "page"]
        page = Page(targets[0]["webSocketDebuggerUrl"], targets[0]["id"])
        await page.connect()
        return page

    async def new_page(self):
        """Another tab, beside the first."""
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}/json/new?about:blank", method="PUT")
        with urllib.request.urlopen(request) as r:
            target = json.load(r)
        page = Page(target["webSocketDebuggerUrl"], target["id"])
        await page.connect()
        return page

    async def close_tab(self, page):
        """Closes the tab itself, as a player does (its locks and storage go with it)."""
        await page.close()
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/close/{page.target}") as r:
            r.read()


class Page:
    def __init__(self, url, target):
        self.url = url
        self.target = target
        self.ids = itertools.count(1)
        self.pending = {}
        self.console = []
        self.errors = []

    async def connect(self):
        self.ws = await websockets.connect(self.url, max_size=64 * 1024 * 1024)
        self.reader = asyncio.ensure_future(self._read())
        await self.send("Runtime.enable")
        await self.send("Page.enable")

    async def close(self):
        self.reader.cancel()
        await self.ws.close()

    async def _read(self):
        async for message in self.ws:
            m = json.loads(message)
            if "id" in m and m["id"] in self.pending:
                self.pending.pop(m["id"]).set_result(m)
            elif m.get("method") == "Runtime.consoleAPICalled":
                args = m["params"]["args"]
                self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
            elif m.get("method") == "Runtime.exceptionThrown":
                self.errors.append(m["params"]["exceptionDetails"].get("exception", {}).get("description", "?"))

    async def send(self, method, **params):
        i = next(self.ids)
        future = asyncio.get_event_loop().create_future()
        self.pending[i] = future
        await self.ws.send(json.dumps({"id": i, "method": method, "params": params}))
        reply = await asyncio.wait_for(future, 120)
        if "error" in reply:
            raise RuntimeError(f"{method}: {reply['error']}")
        return reply.get("result", {})

    async def emulate(self, device):
        await self.send("Emulation.setDeviceMetricsOverride", **device)
        await self.send("Emulation.setTouchEmulationEnabled", enabled=device["mobile"], maxTouchPoints=5)

    async def open(self, url):
        self.console.clear()
        self.errors.clear()
        await self.send("Page.navigate", url=url)

    async def evaluate(self, expression):
        r = await self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails'].get('text')}")
        return r["result"].get("value")

    async def wait_for(self, expression, timeout=120):
        """Waits until the expression is truthy; returns its value."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                value = await self.evaluate(expression)
            except RuntimeError:
                value = None
            if value:
                return value
            await asyncio.sleep(0.1)
        raise TimeoutError(f"waited {timeout} s for {expression}")

    async def wait_console(self, text, timeout=300):
        deadline = time.time() + timeout
        while time.time() < deadline:
            for line in self.console:
                if text in line:
                    return line
            await asyncio.sleep(0.2)
        raise TimeoutError(f"no console line with {text!r} in {timeout} s; errors: {self.errors}")

    async def tap(self, x, y):
        point = [{"x": x, "y": y, "id": 1}]
        await self.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        await asyncio.sleep(0.1)
        await self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    async def hold(self, points, seconds):
        """Holds one finger on each (x, y) at once for `seconds`."""
        fingers = [{"x": x, "y": y, "id": i + 1} for i, (x, y) in enumerate(points)]
        await self.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=fingers)
        deadline = time.time() + seconds
        while time.time() < deadline:
            await asyncio.sleep(0.1)
            await self.send("Input.dispatchTouchEvent", type="touchMove", touchPoints=fingers)
        await self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    async def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            await self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)
            await asyncio.sleep(0.05)

    async def pixel(self, x, y):
        """The (r, g, b) the page shows at CSS pixel (x, y)."""
        clip = {"x": x, "y": y, "width": 1, "height": 1, "scale": 1}
        r = await self.send("Page.captureScreenshot", format="png", clip=clip)
        png = base64.b64decode(r["data"])
        chunks, at = {}, 8
        while at < len(png):
            size = int.from_bytes(png[at:at + 4], "big")
            kind = png[at + 4:at + 8]
            chunks[kind] = chunks.get(kind, b"") + png[at + 8:at + 8 + size]
            at += 12 + size
        # One pixel, first row: every PNG filter leaves it as it is (nothing before it to add).
        raw = zlib.decompress(chunks[b"IDAT"])
        return tuple(raw[1:4])

    async def screenshot(self, path):
        r = await self.send("Page.captureScreenshot", format="png")
        with open(path, "wb") as f:
            f.write(base64.b64decode(r["data"]))
