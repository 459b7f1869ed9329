#!/usr/bin/env python3
"""The browser build's tests, in headless Chromium (SwiftShader WebGL 2) through the DevTools protocol.

  browser_test.py --dist build/web/dist --native build/debug/app/parvello [--shots DIR]

Cases: the autopilot wins levels 1, 12 and 30 with the native build's outcome; menu scenarios run
and pass, and the coins read in the page's locale (Intl); on a landscape phone (touch, 2.25 device
pixels per CSS pixel) taps buy a part and start a level, two fingers drive, hiding the page takes
the focus and the sound, and the coins and the part survive a page reload; without IndexedDB the
game starts and says so once; the UI keeps its colours and follows a resized page; screenshots of the menu and a level on the desktop and the phone.
"""
import argparse
import asyncio
import json
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
import origin  # noqa: E402
import page_test  # noqa: E402
import phone_life_test  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
AUTOPILOT_LEVELS = [1, 12, 30]
OUTCOME = re.compile(r"outcome: (\w+), stars (\d+), coins (\d+) -> (\d+)")
PROGRESS = "[Module.parvelloProbe.pref('coins'), Module.parvelloProbe.pref('Vehicle0sensor')]"
# The states of the page's Web Audio contexts, e.g. "running".
AUDIO_STATES = ("Object.values(AL.contexts).filter(Boolean).map(function (c) { return c.audioCtx.state; })"
                ".join(',') || 'none'")
STORAGE_IDLE = "Module.parvelloStorage && Module.parvelloStorage.copies > 0 && !Module.parvelloStorage.busy"


def serve(folder):
    """The dist folder and the developer page on an origin of their own (origin.py)."""
    return origin.Origin(folder)


def page_url(base, *args):
    """The developer page (origin.py): every option reaches the game."""
    return origin.url(base, "dev.html", *args)


def native_outcome(native, level):
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([native, "--headless", "--autopilot", "--level", str(level), "--data-dir", data],
                             capture_output=True, text=True, env={**os.environ, "ALSOFT_DRIVERS": "null"},
                             timeout=600).stdout
    m = OUTCOME.search(out)
    return m.groups() if m else None


def with_files(files):
    """A script that writes `files` into the game's file system before it starts."""
    return ("window.Module = window.Module || {}; Module.preRun = Module.preRun || [];"
            f"Module.preRun.push(function () {{ var files = {json.dumps(files)};"
            " for (var path in files) FS.writeFile(path, files[path]); });")


def set_hidden(hidden):
    value = "true" if hidden else "false"
    return (f"Object.defineProperty(document, 'hidden', {{ configurable: true, get: function () {{ return {value}; }} }});"
            "document.dispatchEvent(new Event('visibilitychange')); true")


async def open_with_files(page, url, files):
    script = await page.send("Page.addScriptToEvaluateOnNewDocument", source=with_files(files))
    await page.open(url)
    return script["identifier"]


async def scenario_report(page):
    """The JSON report a scenario run prints (one console line per line of it)."""
    await page.wait_console('"scenario":', timeout=300)
    await asyncio.sleep(0.5)
    text = "\n".join(page.console)
    start = text.index("{\n")
    depth = 0
    for i, c in enumerate(text[start:], start):
        depth += c == "{"
        depth -= c == "}"
        if depth == 0:
            return json.loads(text[start:i + 1])
    raise AssertionError("the scenario report is incomplete")


class Failures:
    def __init__(self):
        self.items = []
        self.passed = 0

    def check(self, ok, what):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        self.passed += 1 if ok else 0
        if not ok:
            self.items.append(what)


async def test_autopilot(browser, base, native, failures):
    page = await browser.page()
    await page.emulate(devtools.DESKTOP)
    for level in AUTOPILOT_LEVELS:
        await page.open(page_url(base, "--headless", "--autopilot", "--level", str(level),
                                 "--data-dir", f"/tmp/autopilot{level}"))
        line = await page.wait_console("outcome:", timeout=600)
        got = OUTCOME.search(line).groups()
        want = native_outcome(native, level)
        failures.check(got == want and got[0] == "complete",
                       f"autopilot level {level}: browser {got}, native {want}")
    await page.close()


async def run_scenario(page, base, name, text, locale=None):
    if locale:
        await page.send("Emulation.setLocaleOverride", locale=locale)
    script = await open_with_files(page, page_url(base, "--headless", "--data-dir", f"/tmp/{name}",
                                                  "--scenario", f"/tmp/{name}.scn"), {f"/tmp/{name}.scn": text})
    report = await scenario_report(page)
    await page.send("Page.removeScriptToEvaluateOnNewDocument", identifier=script)
    if locale:
        await page.send("Emulation.setLocaleOverride")
    return report


async def seed_store(page, base, scenario):
    """Runs `scenario` headless on the page's own store (IndexedDB) and waits until it is kept."""
    script = await open_with_files(page, page_url(base, "--headless", "--scenario", "/tmp/seed.scn"),
                                   {"/tmp/seed.scn": scenario})
    await scenario_report(page)
    await page.wait_for(STORAGE_IDLE)
    await page.send("Page.removeScriptToEvaluateOnNewDocument", identifier=script)


async def test_scenarios(browser, base, failures):
    """Menu scenarios run in the browser as in the native build, and the coins are written in the
    page's own locale."""
    page = await browser.page()
    for name in ["menu_shop", "menu_rewards"]:
        with open(os.path.join(ROOT, f"tests/scenarios/menu/{name}.scn")) as f:
            report = await run_scenario(page, base, name, f.read())
        failed = [s["step"] for s in report.get("steps", []) if not s.get("passed")]
        failures.check(report.get("passed") is True, f"menu scenario {name}.scn passes (failed steps: {failed})")
    for locale, coins in [("en-US", "1,234,567"), ("de-DE", "1.234.567"), ("fr-FR", "1\u202f234\u202f567"),
                          ("hi-IN", "12,34,567")]:
        text = f"set pref tutorial int 1\nset pref coins int 1234567\nload MainMenu\nframes 3\nexpect text CoinsText \"{coins}\"\n"
        report = await run_scenario(page, base, "culture", text, locale)
        seen = [s.get("seen") for s in report.get("steps", []) if not s.get("passed")]
        failures.check(report.get("passed") is True, f"coins in the {locale} page read {coins!r} (seen: {seen})")
    await page.close()


async def test_storage_refused(browser, base, failures):
    """A browser without IndexedDB (private mode): one warning, and the game goes on in memory."""
    page = await browser.page()
    await page.emulate(devtools.DESKTOP)
    script = await page.send("Page.addScriptToEvaluateOnNewDocument",
                             source="Object.defineProperty(window, 'indexedDB', { get: function () { return undefined; } });")
    await page.open(page_url(base, "--skip-splash"))
    scene = await page.wait_for("Module.parvelloProbe && Module.parvelloProbe.scene()", 60)
    warnings = [line for line in page.console if "keeps no progress" in line]
    failures.check(scene in ("MainMenu", "GamePlay") and len(warnings) == 1,
                   f"storage refused: the game starts ({scene}) and says so once ({warnings})")
    await page.send("Page.removeScriptToEvaluateOnNewDocument", identifier=script["identifier"])
    await page.close()


async def tap(page, name, timeout=30):
    box = await page.wait_for(f"Module.parvelloProbe && Module.parvelloProbe.box({json.dumps(name)})", timeout)
    await page.tap(box["x"], box["y"])
    await asyncio.sleep(0.4)


async def start_level(page, timeout=120):
    """Waits for the gameplay scene, closing the test interstitial that may come before it."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if await page.evaluate("Module.parvelloProbe.scene()") == "GamePlay":
            return "GamePlay"
        close = await page.evaluate("Module.parvelloProbe.box('TestAdClose')")
        if close:
            await page.tap(close["x"], close["y"])
        await asyncio.sleep(0.3)
    return None


async def test_phone_touch_and_reload(browser, base, shots, failures):
    """Taps on a phone buy a part and start a level; what was bought survives a reload."""
    page = await browser.page()
    await page.emulate(devtools.PHONE)
    await seed_store(page, base, "set pref tutorial int 1\nset pref coins int 7000\nframes 2\n")

    menu = page_url(base, "--skip-splash")
    await page.open(menu)
    await page.wait_for("Module.parvelloProbe && Module.parvelloProbe.box('GarageButton')")
    size = await page.evaluate("[Module.canvas.width, Module.canvas.height, window.devicePixelRatio]")
    phone = devtools.PHONE
    want = [round(phone["width"] * phone["deviceScaleFactor"]), round(phone["height"] * phone["deviceScaleFactor"]),
            phone["deviceScaleFactor"]]
    failures.check(size == want, f"phone canvas fills the page at the device pixel ratio: {size}")
    await asyncio.sleep(1.0)
    if shots:
        await page.screenshot(os.path.join(shots, "phone_menu.png"))
    for name in ["GarageButton", "CustomizeButton", "SensorTab"]:
        await tap(page, name)
    price_text = await page.evaluate("Module.parvelloProbe.text('sensorBuyButton/Face/Price')")
    price = int(re.sub(r"\D", "", price_text or "0"))
    for name in ["sensorBuyButton", "ConfirmBuy"]:
        await tap(page, name)
    bought = await page.evaluate(PROGRESS)
    failures.check(price > 0 and bought == [7000 - price, 1],
                   f"touch buys the parking sensor for {price_text}: coins, part = {bought}")
    # The browser's back gesture walks back to the menu, as the phone's back key does.
    for _ in range(2):
        await page.evaluate("history.back()")
        await asyncio.sleep(0.8)
    if shots:
        await page.screenshot(os.path.join(shots, "phone_after_back.png"))
    await tap(page, "PlayButton")
    await tap(page, "LevelGrid/1")
    scene = await start_level(page)
    failures.check(scene == "GamePlay", "touch starts level 1 from the level grid")
    await tap(page, "StartButton")
    await page.wait_for("Module.parvelloProbe.box('Throttle')", 300)  # after the intro flight
    # Two fingers at once: the throttle and the right steer button.
    fingers = [await page.evaluate(f"Module.parvelloProbe.box('{n}')") for n in ("Throttle", "SteerRight")]
    await page.hold([(b["x"], b["y"]) for b in fingers], 2.5)
    speed_text = await page.evaluate("Module.parvelloProbe.text('SpeedReadout')")
    speed = int(re.sub(r"\D", "", speed_text) or "0")
    failures.check(speed > 0, f"two fingers hold the throttle and steer: the car moves ({speed_text})")
    if shots:
        await page.screenshot(os.path.join(shots, "phone_level.png"))
    await page.wait_for(STORAGE_IDLE)

    # Hiding the page (another app, the home screen) takes the focus and the sound, and flushes the
    # store; showing it again gives both back.
    copies = await page.evaluate("Module.parvelloStorage.copies")
    await page.evaluate(set_hidden(True))
    hidden = await page.wait_for(f"!Module.parvelloProbe.focused() && Module.parvelloStorage.copies > {copies} && "
                                 f"{AUDIO_STATES}", 10)
    failures.check(hidden and "running" not in hidden,
                   f"hiding the page takes the focus, pauses the sound ({hidden}) and flushes the store")
    await page.evaluate(set_hidden(False))
    shown = await page.wait_for(f"Module.parvelloProbe.focused() && {AUDIO_STATES}", 10)
    failures.check(bool(shown), f"showing the page again gives the focus back (sound: {shown})")

    await page.open(menu)
    await page.wait_for("Module.parvelloProbe && Module.parvelloProbe.box('GarageButton')")
    kept = await page.evaluate(PROGRESS)
    failures.check(kept == bought, f"coins and the bought part survive a page reload: {kept}")
    await page.close()


async def test_ui_colours(browser, base, failures):
    """The UI keeps its colours in WebGL 2: the briefing's START button is green."""
    page = await browser.page()
    await page.emulate(devtools.DESKTOP)
    await page.open(page_url(base, "--level", "1"))
    box = await page.wait_for("Module.parvelloProbe && Module.parvelloProbe.box('StartButton')", 60)
    await asyncio.sleep(1.0)
    face = await page.pixel(box["x"] - box["width"] * 0.45, box["y"])
    failures.check(face[1] > face[0] + 60 and face[1] > face[2] + 30, f"the START button is drawn green: rgb {face}")
    await page.close()


async def test_resize_relayouts(browser, base, failures):
    """A resized page (a window dragged, a tablet turned) resizes the canvas and lays the UI out
    again: the menu's PLAY button stays inside the new page."""
    page = await browser.page()
    await page.emulate(devtools.DESKTOP)
    await page.open(page_url(base, "--skip-splash"))
    before = await page.wait_for("Module.parvelloProbe && Module.parvelloProbe.box('PlayButton')", 60)
    await page.emulate({"width": 800, "height": 600, "deviceScaleFactor": 1, "mobile": False})
    after = await page.wait_for("Module.canvas.width === 800 && Module.canvas.height === 600 && "
                                "Module.parvelloProbe.box('PlayButton')", 30)
    inside = 0 <= after["x"] - after["width"] / 2 and after["x"] + after["width"] / 2 <= 800 and after["y"] <= 600
    failures.check(after != before and inside, f"an 800x600 page lays the menu out again: PLAY at {after}")
    await page.close()


async def desktop_screenshots(browser, base, shots):
    """Runs after the phone case, whose store (tutorial done) the same origin shares."""
    page = await browser.page()
    await page.emulate(devtools.DESKTOP)
    for name, args, wait in [("desktop_menu.png", ["--skip-splash"], 2.0), ("desktop_level.png", ["--level", "12"], 5.0)]:
        await page.open(page_url(base, *args))
        await page.wait_for("Module.parvelloProbe")
        await asyncio.sleep(wait)
        await page.screenshot(os.path.join(shots, name))
    await page.close()


async def run_tests(args, base):
    failures = Failures()
    browser = devtools.Browser(args.chromium)
    try:
        await test_autopilot(browser, base, args.native, failures)
        await test_scenarios(browser, base, failures)
        await test_phone_touch_and_reload(browser, base, args.shots, failures)
        await test_ui_colours(browser, base, failures)
        await test_resize_relayouts(browser, base, failures)
        await test_storage_refused(browser, base, failures)
        await phone_life_test.test_portrait(browser, base, args.shots, failures)
        await phone_life_test.test_context_lost(browser, base, args.shots, failures)
        # On an origin of its own: the parts earlier cases bought on `base` stay bought there.
        fresh = serve(args.dist)
        try:
            await phone_life_test.test_storage_cleared(browser, fresh.base, args.shots, failures)
        finally:
            fresh.stop()
        await phone_life_test.test_touch_targets(browser, base, args.shots, failures)
        if args.shots:
            await desktop_screenshots(browser, base, args.shots)
        await page_test.run(browser, args, failures)
    finally:
        browser.close()
    # The closing line in the form test runners print, so a CI log shows the count.
    print(f"browser: {failures.passed} passed, {len(failures.items)} failed")
    return 1 if failures.items else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dist", default=os.path.join(ROOT, "build/web/dist"))
    parser.add_argument("--native", default=os.path.join(ROOT, "build/debug/app/parvello"))
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--shots", help="write the screenshots here")
    args = parser.parse_args()
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    served = serve(args.dist)
    try:
        return asyncio.run(run_tests(args, served.base))
    finally:
        served.stop()


if __name__ == "__main__":
    sys.exit(main())
