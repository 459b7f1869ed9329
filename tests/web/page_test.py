#!/usr/bin/env python3
"""The shipped page's own cases, in headless Chromium: how it is served (compressed, cached, nothing
but the shipped files), what a link may ask of the game, two tabs on one store, the loading screen
(a throttled download's bar, and the failures with their retry), installability, and an offline
start after the first visit with a new build taken at the next start.

Run by browser_test.py; alone, for work on the page:
  page_test.py --dist build/web/dist [--only NAME] [--shots DIR]
"""
import argparse
import asyncio
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test  # noqa: E402
import devtools  # noqa: E402
import origin  # noqa: E402

ROOT = origin.ROOT
NOTICE = "Another copy of the game is running: nothing here is saved"
MENU = "window.Module && Module.parvelloProbe && Module.parvelloProbe.box('PlayButton')"
SCENE = "window.Module && Module.parvelloProbe && Module.parvelloProbe.scene()"
STORE = "[Module.parvelloProbe.pref('coins'), Module.parvelloProbe.pref('Vehicle0sensor'), " \
        "Module.parvelloProbe.pref('vehicle1')]"
COPIES = "(Module.parvelloStorage ? Module.parvelloStorage.copies : 0)"
SEED = "set pref tutorial int 1\nset pref coins int 7000\nframes 2\n"
# The shipped files: the page, its worker, manifest and icons, and the game's under hashed names.
SHIPPED = re.compile(r"^(index\.html|sw\.js|manifest\.webmanifest|icon-(192|512)\.png|"
                     r"parvello\.[0-9a-f]{12}\.(js|wasm|data))(\.gz|\.br)?$")
# What the page's screens show: [loading screen shown, bar's percent, failure screen shown, failure title].
SCREENS = """(function () {
  var shown = function (id) { var e = document.getElementById(id); return !!e && getComputedStyle(e).display !== 'none' &&
                                      !e.classList.contains('gone'); };
  var bar = document.getElementById('loading-bar');
  var title = document.getElementById('failure-title');
  return [shown('loading'), bar ? Number(bar.getAttribute('aria-valuenow')) : null, shown('failure'),
          title ? title.textContent : null];
})()"""
RETRY_BOX = "(function () { var r = document.getElementById('retry').getBoundingClientRect(); " \
            "return { x: r.x + r.width / 2, y: r.y + r.height / 2, width: r.width, height: r.height }; })()"
WORKER_READY = """navigator.serviceWorker.ready.then(function (r) {
  return caches.keys().then(function (names) { return r.active.state === 'activated' && names; });
})"""


def shipped_url(base, *args):
    return origin.url(base, "index.html", *args)


async def press(page, name):
    await browser_test.tap(page, name)


async def to_front(page):
    """Brings a tab to the front, as a player switching tabs (a tab behind draws no frames)."""
    await page.send("Page.bringToFront")
    await page.wait_for("document.visibilityState === 'visible' && Module.parvelloProbe.focused()", 10)
    await asyncio.sleep(0.5)


async def open_menu(page, url):
    await page.open(url)
    await page.wait_for(MENU, 120)
    await asyncio.sleep(0.5)


async def seeded_origin(browser, dist):
    """An origin of its own whose store holds a returning player with 7000 coins."""
    served = origin.Origin(dist)
    page = await browser.page()
    await page.emulate(devtools.DESKTOP)
    await browser_test.seed_store(page, served.base, SEED)
    return served, page


def fetch(url, encoding=None):
    request = urllib.request.Request(url, headers={"Accept-Encoding": encoding} if encoding else {})
    with urllib.request.urlopen(request) as r:
        return dict(r.headers), r.read()


async def test_served(browser, args, failures):
    """The dist folder holds the shipped files alone; each comes compressed as the browser asks,
    with its type, and the hashed ones are kept for long, the rest revalidated."""
    names = sorted(os.listdir(args.dist))
    strays = [n for n in names if not SHIPPED.match(n)]
    failures.check(not strays and "index.html" in names and "sw.js" in names,
                   f"build/web/dist holds only the shipped page and files (strays: {strays})")
    served = origin.Origin(args.dist)
    try:
        base = served.base
        wasm = next(n for n in names if n.endswith(".wasm"))
        with open(os.path.join(args.dist, wasm), "rb") as f:
            raw = f.read()
        brotli = os.path.exists(os.path.join(args.dist, wasm + ".br")) and shutil.which("brotli")
        headers, body = fetch(f"{base}/{wasm}", "gzip, deflate, br" if brotli else "gzip, deflate")
        coding = headers.get("Content-Encoding")
        if coding == "gzip":
            same = gzip.decompress(body) == raw
        else:
            same = coding == "br" and subprocess.run(["brotli", "-d", "-c"], input=body, capture_output=True).stdout == raw
        failures.check(coding == ("br" if brotli else "gzip") and same and
                       headers.get("Content-Type") == "application/wasm" and
                       "immutable" in headers.get("Cache-Control", "") and len(body) < len(raw) * 0.6,
                       f"the wasm is served compressed ({coding}, {len(body)} of {len(raw)} bytes), "
                       f"typed and kept long ({headers.get('Content-Type')}; {headers.get('Cache-Control')})")
        headers, body = fetch(f"{base}/{wasm}")
        failures.check("Content-Encoding" not in headers and body == raw,
                       "a browser that takes no compression gets the file as it is")
        kinds = {}
        for name in ["", "index.html", "sw.js", "manifest.webmanifest"]:
            headers, _ = fetch(f"{base}/{name}", "gzip")
            kinds[name or "/"] = (headers.get("Content-Type"), headers.get("Cache-Control"))
        failures.check(all(cache == "no-cache" for _, cache in kinds.values()) and
                       kinds["manifest.webmanifest"][0] == "application/manifest+json",
                       f"the page, the worker and the manifest are revalidated on every load: {kinds}")
    finally:
        served.stop()


# Options a link may try; the page passes none of them on (--skip-splash, harmless, it keeps).
CRAFTED = [
    ["--vehicle", "14", "--level", "3", "--autopilot", "--ads", "nofill", "--skip-splash"],
    ["--data-dir", "/tmp/elsewhere", "--scenario", "/data/settings.json", "--skip-splash"],
    ["prefs", "set", "coins", "int", "999999"],
    ["validate"],
]


async def test_crafted_links(browser, args, failures):
    """A link to the shipped page cannot give away a car, coins or ad-free play, nor run a script or
    a command: the game starts as it would, on the player's own store."""
    served, page = await seeded_origin(browser, args.dist)
    try:
        for options in CRAFTED:
            await page.open(shipped_url(served.base, *options))
            skip = "--skip-splash" in options
            scene = await page.wait_for(MENU if skip else SCENE, 120)
            if skip:
                scene = await page.evaluate("Module.parvelloProbe.scene()")
            await asyncio.sleep(1.0)
            store = await page.evaluate("[Module.parvelloProbe.pref('coins'), Module.parvelloProbe.pref('vehicle14')]")
            ignored = [line for line in page.console if "options in the address are ignored" in line]
            failures.check(scene == ("MainMenu" if skip else scene) and store == [7000, -1] and len(ignored) == 1,
                           f"a link with {' '.join(options)} starts the game ({scene}) and changes nothing "
                           f"stored (coins, vehicle14 = {store}); the page says what it ignored ({ignored})")
    finally:
        await page.open("about:blank")
        await page.close()
        served.stop()


async def buy_sensor(page):
    for name in ["GarageButton", "CustomizeButton", "SensorTab"]:
        await press(page, name)
    price = int(re.sub(r"\D", "", await page.evaluate("Module.parvelloProbe.text('sensorBuyButton/Face/Price')") or "0"))
    for name in ["sensorBuyButton", "ConfirmBuy"]:
        await press(page, name)
    return price


async def notice(page):
    box = await page.evaluate("Module.parvelloProbe.box('SaveNotice')")
    return await page.evaluate("Module.parvelloProbe.text('SaveNotice/Text')") if box else None


async def test_two_tabs(browser, args, failures):
    """Two tabs on one store: the second says it saves nothing and writes nothing, so what the first
    bought survives; once the first tab is closed, a reload of the second takes over."""
    served, first = await seeded_origin(browser, args.dist)
    second = await browser.new_page()
    try:
        # Phones, where switching between two copies of the game is most likely.
        await first.emulate(devtools.PHONE)
        await second.emulate(devtools.PHONE)
        menu = shipped_url(served.base, "--skip-splash")
        await open_menu(first, menu)
        await open_menu(second, menu)
        said = [await notice(first), await notice(second)]
        failures.check(said == [None, NOTICE], f"the second tab says it saves nothing, the first nothing: {said}")

        await to_front(first)
        copies = await first.evaluate(COPIES)
        price = await buy_sensor(first)
        await first.wait_for(f"{COPIES} > {copies} && !Module.parvelloStorage.busy", 30)
        await to_front(second)
        # The second tab still shows 7000 coins and spends them on the next car.
        for name in ["GarageButton", "Next", "BuyButton"]:
            await press(second, name)
        bought = await second.evaluate(STORE)
        await second.evaluate(browser_test.set_hidden(True))  # the moment a tab flushes its store
        await asyncio.sleep(1.5)
        await browser.close_tab(second)
        second = None
        await to_front(first)
        await open_menu(first, menu)
        kept = await first.evaluate(STORE)
        failures.check(price > 0 and bought[2] == 1 and kept == [7000 - price, 1, -1],
                       f"the first tab's sensor survives the second tab's purchase ({bought}): "
                       f"coins, sensor, car 1 = {kept}")

        second = await browser.new_page()
        await second.emulate(devtools.PHONE)
        await open_menu(second, menu)
        before = await notice(second)
        await browser.close_tab(first)
        first = second
        await to_front(second)
        await open_menu(second, menu)
        after = await notice(second)
        failures.check(before == NOTICE and after is None,
                       f"after the first tab closes, a reload of the second saves again (notice {before!r} -> {after!r})")
    finally:
        if second and second is not first:
            await browser.close_tab(second)
        await first.open("about:blank")
        await first.close()
        served.stop()


async def throttle(page, bytes_per_second):
    await page.send("Network.enable")
    if bytes_per_second:
        await page.send("Network.emulateNetworkConditions", offline=False, latency=40,
                        downloadThroughput=bytes_per_second, uploadThroughput=bytes_per_second)
    else:
        await page.send("Network.emulateNetworkConditions", offline=False, latency=0,
                        downloadThroughput=-1, uploadThroughput=-1)


async def test_loading_screen(browser, args, failures):
    """On a slow link (4 Mbit/s) the page shows its own loading screen at once with one bar over
    every byte, which fills, then hands over to the game."""
    served = origin.Origin(args.dist)
    page = await browser.page()
    await page.emulate(devtools.DESKTOP)
    try:
        await throttle(page, 500_000)
        await page.open(shipped_url(served.base, "--skip-splash"))
        seen, shot = [], False
        for _ in range(600):
            try:
                state = await page.evaluate(f"location.origin === {json.dumps(served.base)} && {SCREENS}")
            except RuntimeError:
                state = None
            # Once the page is parsed (before, neither screen exists yet).
            if state and (state[1] is not None or seen):
                seen.append(state)
                if state[0] and 30 <= state[1] <= 70 and not shot and args.shots:
                    await page.screenshot(os.path.join(args.shots, "loading_throttled.png"))
                    shot = True
                if not state[0] and state[1] is None and not state[2]:
                    break
            await asyncio.sleep(0.1)
        values = [s[1] for s in seen if s[0]]
        between = sorted({v for v in values if 0 < v < 100})
        failures.check(len(seen) > 0 and seen[0][0] and len(between) >= 3 and values == sorted(values) and
                       100 in values and not any(s[2] for s in seen),
                       f"a throttled download shows the loading screen at once and its bar fills "
                       f"({len(between)} steps between 0 and 100: {between[:6]}...)")
        await throttle(page, 0)
        scene = await page.wait_for(SCENE, 120)
        gone = await page.wait_for("!document.getElementById('loading')", 10)
        failures.check(bool(scene) and gone, f"the loading screen hands over to the game ({scene})")
    finally:
        await throttle(page, 0)
        await page.open("about:blank")
        await page.close()
        served.stop()


# How the page fails: a script run before it (what the browser lacks), the file the network drops,
# and the title it shows.
FAILURES = [
    ("no_webgl2", "HTMLCanvasElement.prototype.getContext = (function (get) { return function (kind) {"
                  " return kind === 'webgl2' ? null : get.apply(this, arguments); }; })"
                  "(HTMLCanvasElement.prototype.getContext);", None, "This browser cannot show the game"),
    ("no_memory", "WebAssembly.instantiate = function () { return Promise.reject(new RangeError("
                  "'WebAssembly.instantiate(): Out of memory: Cannot allocate Wasm memory for new instance')); };",
     None, "There is not enough memory for the game"),
    ("failed_download", None, "*.wasm", "The game could not be downloaded"),
]


async def test_loading_failures(browser, args, failures):
    """No WebGL 2, too little memory and a failed download each show a readable message with a
    retry button, never a blank page; after the download failed, the retry starts the game."""
    served = origin.Origin(args.dist)
    page = await browser.page()
    await page.emulate(devtools.DESKTOP)
    await page.send("Network.enable")
    try:
        for name, script, blocked, title in FAILURES:
            added = None
            if script:
                added = (await page.send("Page.addScriptToEvaluateOnNewDocument", source=script))["identifier"]
            if blocked:
                await page.send("Network.setBlockedURLs", urls=[blocked])
            await page.open(shipped_url(served.base, "--skip-splash"))
            state = await page.wait_for(f"(function () {{ var s = {SCREENS}; return s[2] && s; }})()", 60)
            retry = await page.evaluate(RETRY_BOX)
            if args.shots:
                await page.screenshot(os.path.join(args.shots, f"loading_{name}.png"))
            failures.check(state[3] == title and not state[0] and retry["width"] >= 44 and retry["height"] >= 44,
                           f"{name.replace('_', ' ')}: the page says {state[3]!r} with a "
                           f"{retry['width']:.0f}x{retry['height']:.0f} retry button")
            if added:
                await page.send("Page.removeScriptToEvaluateOnNewDocument", identifier=added)
            if blocked:
                await page.send("Network.setBlockedURLs", urls=[])
                await page.click(retry["x"], retry["y"])
                scene = await page.wait_for(SCENE, 120)
                failures.check(bool(scene), f"after a failed download, the retry button starts the game ({scene})")
    finally:
        await page.send("Network.setBlockedURLs", urls=[])
        await page.open("about:blank")
        await page.close()
        served.stop()


def another_build(app, folder):
    """The dist of a build whose script differs from this one's (as the next release's would)."""
    os.makedirs(os.path.join(folder, "app"))
    for name in ["parvello.js", "parvello.wasm", "parvello.data"]:
        shutil.copyfile(os.path.join(app, name), os.path.join(folder, "app", name))
    with open(os.path.join(folder, "app", "parvello.js"), "a") as f:
        f.write("\n// the next build\n")
    subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "web_dist.py"), os.path.join(folder, "app"),
                    os.path.join(folder, "dist")], check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(folder, "dist", "index.html")) as f:
        return os.path.join(folder, "dist"), re.search(r"parvello\.[0-9a-f]{12}\.js", f.read()).group(0)


async def test_installable_offline(browser, args, failures):
    """After the first visit the game is installable and starts with no network; a new build on the
    server is fetched once, in the background, and is what the start after that runs."""
    served, page = await seeded_origin(browser, args.dist)
    work = tempfile.mkdtemp(prefix="parvello-build-")
    try:
        menu = shipped_url(served.base, "--skip-splash")
        await open_menu(page, menu)
        caches = await page.wait_for(WORKER_READY, 60)
        errors = (await page.send("Page.getInstallabilityErrors"))["installabilityErrors"]
        manifest = await page.send("Page.getAppManifest")
        failures.check(errors == [] and not manifest.get("errors") and manifest.get("url", "").endswith(".webmanifest"),
                       f"the page is installable: no installability errors ({errors}) and a valid manifest "
                       f"({manifest.get('errors')})")

        served.stop()
        await page.open(menu)
        offline = await page.wait_for(MENU, 120)
        controlled = await page.evaluate("!!navigator.serviceWorker.controller")
        failures.check(bool(offline) and controlled, "with no network the game starts from the kept files")

        dist, script = another_build(os.path.join(os.path.dirname(args.dist), "app"), work)
        served.start(dist)
        served.requests.clear()
        await open_menu(page, menu)
        first = await page.evaluate(f"document.documentElement.outerHTML.indexOf('{script}') >= 0")
        renewed = await page.wait_for(f"caches.keys().then(function (n) {{ return n.length === 1 && "
                                      f"n[0] !== {json.dumps(caches[0])} && n; }})", 60)
        await open_menu(page, menu)
        second = await page.evaluate(f"document.documentElement.outerHTML.indexOf('{script}') >= 0")
        fetched = served.requests.count(f"/{script}")
        failures.check(not first and bool(renewed) and second and fetched == 1,
                       f"a new build runs from the start after the one that found it (first {first}, next {second}) "
                       f"and its script was fetched {fetched} time(s)")
    finally:
        await page.open("about:blank")
        await page.close()
        served.stop()
        shutil.rmtree(work, ignore_errors=True)


CASES = [test_served, test_crafted_links, test_two_tabs, test_loading_screen, test_loading_failures,
         test_installable_offline]


async def run(browser, args, failures, only=None):
    for case in CASES:
        if not only or only in case.__name__:
            await case(browser, args, failures)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dist", default=os.path.join(ROOT, "build/web/dist"))
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--shots", help="write the screenshots here")
    parser.add_argument("--only", help="the cases whose names hold this text")
    args = parser.parse_args()
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    failures = browser_test.Failures()

    async def all_cases():
        browser = devtools.Browser(args.chromium)
        try:
            await run(browser, args, failures, args.only)
        finally:
            browser.close()

    asyncio.run(all_cases())
    print(f"page: {failures.passed} passed, {len(failures.items)} failed")
    return 1 if failures.items else 0


if __name__ == "__main__":
    sys.exit(main())
