"""Browser cases of a phone's everyday life (run by browser_test.py): held upright, the page shows its
own notice over a waiting game and the canvas keeps its box's pixels, a desktop window taller than
wide letterboxes the game; a lost WebGL context comes back and the menu and a level draw again;
storage cleared in the middle of a level or a purchase, or an IndexedDB write that fails, never
stops the game, and the progress is kept again at the next save; every visible control is at least
44 x 44 CSS pixels to a finger on a 640x360 phone, an 844x390 phone and a 1180x820 tablet.
"""
import asyncio
import os
import re

PORTRAIT = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True,
            "screenOrientation": {"type": "portraitPrimary", "angle": 0}}
TURNED = {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True,
          "screenOrientation": {"type": "landscapePrimary", "angle": 90}}
TALL_DESKTOP = {"width": 600, "height": 800, "deviceScaleFactor": 1, "mobile": False}
# The shapes the touch targets are checked at: two phones held sideways and a tablet.
TOUCH_SHAPES = [
    ("640x360", {"width": 640, "height": 360, "deviceScaleFactor": 2, "mobile": True,
                 "screenOrientation": {"type": "landscapePrimary", "angle": 90}}),
    ("844x390", {"width": 844, "height": 390, "deviceScaleFactor": 2, "mobile": True,
                 "screenOrientation": {"type": "landscapePrimary", "angle": 90}}),
    ("1180x820", {"width": 1180, "height": 820, "deviceScaleFactor": 2, "mobile": True,
                  "screenOrientation": {"type": "landscapePrimary", "angle": 90}}),
]
MIN_TOUCH = 44  # CSS pixels
PEDAL_GAP = 10  # CSS pixels the brake and the throttle must be farther apart than

# The canvas's pixels against its box times the pixel ratio.
CANVAS = ("(function () { var r = Module.canvas.getBoundingClientRect(), k = window.devicePixelRatio;"
          " return { width: Module.canvas.width, height: Module.canvas.height, boxWidth: r.width,"
          " boxHeight: r.height, top: r.top, wantWidth: Math.floor(r.width * k),"
          " wantHeight: Math.floor(r.height * k) }; })()")
NOTICE = ("(function () { var n = document.getElementById('parvello-turn');"
          " if (!n || getComputedStyle(n).display === 'none') return null;"
          " var r = n.getBoundingClientRect(); return { width: r.width, height: r.height,"
          " text: n.textContent }; })()")
# The game's frames (an older page without the probe's count: its main loop's).
FRAMES = ("(Module.parvelloProbe.frames ? Module.parvelloProbe.frames() :"
          " Browser.mainLoop.currentFrameNumber)")
# A returning player with coins to spend (the first run goes to the tutorial level).
RETURNING = "set pref tutorial int 1\nset pref coins int 7000\nframes 2\n"
SAVE_NOTICE = "Module.parvelloProbe.text('SaveNotice/Text')"
GL = "(Module.ctx || Module.canvas.getContext('webgl2'))"
# Copies of the store the browser kept (an older page counts every copy that ended).
KEPT = ("(Module.parvelloStorage.kept === undefined ? Module.parvelloStorage.copies :"
        " Module.parvelloStorage.kept)")


def helpers():
    import browser_test
    return browser_test


async def frames_advance(page, seconds=1.0):
    """Frames the game ran in `seconds`."""
    before = await page.evaluate(FRAMES)
    await asyncio.sleep(seconds)
    return await page.evaluate(FRAMES) - before


async def frames_go_on(page, timeout=20):
    """Frames the game ran until it ran any (0: none in `timeout` seconds); software rendering
    on a busy machine may take seconds a frame."""
    before = await page.evaluate(FRAMES)
    try:
        after = await page.wait_for(f"{FRAMES} > {before} && {FRAMES}", timeout)
    except TimeoutError:
        return 0
    return after - before


def unsqueezed(c):
    return c["width"] == c["wantWidth"] and c["height"] == c["wantHeight"]


async def test_portrait(browser, base, shots, failures):
    """Held upright: the notice covers a waiting game; turned: the game goes on at the new shape."""
    bt = helpers()
    page = await browser.page()
    await page.emulate(bt.devtools.DESKTOP)
    await bt.seed_store(page, base, RETURNING)
    await page.emulate(PORTRAIT)
    await page.open(bt.page_url(base, "--skip-splash"))
    await page.wait_for("Module.parvelloProbe && Module.parvelloProbe.scene() === 'MainMenu'", 120)
    await asyncio.sleep(1.0)
    canvas = await page.evaluate(CANVAS)
    failures.check(unsqueezed(canvas) and canvas["width"] == 1170 and canvas["height"] == 2532,
                   f"390x844 at DPR 3: the canvas has its box's pixels, 1170x2532 ({canvas})")
    notice = await page.evaluate(NOTICE)
    moved = await frames_advance(page, 2.0)
    failures.check(bool(notice) and notice["width"] == 390 and notice["height"] == 844 and
                   "TURN YOUR DEVICE" in notice["text"] and moved == 0,
                   f"held upright, the turn-your-device notice covers the page and the game waits "
                   f"({notice}, {moved} frames in 2 s)")
    if shots:
        await page.screenshot(os.path.join(shots, "390x844_turn_device.png"))

    await page.emulate(TURNED)
    await page.wait_for(f"!{NOTICE}", 10)
    await page.wait_for("Module.canvas.width === 2532", 10)
    moved = await frames_go_on(page)
    canvas = await page.evaluate(CANVAS)
    focused = await page.evaluate("Module.parvelloProbe.focused()")
    failures.check(moved > 0 and focused and unsqueezed(canvas) and canvas["height"] == 1170,
                   f"turned sideways, the notice goes and the game goes on ({moved} frames, {canvas})")
    if shots:
        await asyncio.sleep(1.0)
        await page.screenshot(os.path.join(shots, "844x390_menu.png"))
    await page.close()

    # A desktop window taller than wide keeps the landscape view, letterboxed, and plays on.
    page = await browser.page()
    await page.emulate(TALL_DESKTOP)
    await page.open(bt.page_url(base, "--skip-splash"))
    await page.wait_for("Module.parvelloProbe && Module.parvelloProbe.box('PlayButton')", 120)
    canvas = await page.evaluate(CANVAS)
    notice = await page.evaluate(NOTICE)
    moved = await frames_go_on(page)
    play = await page.evaluate("Module.parvelloProbe.box('PlayButton')")
    inside = canvas["top"] <= play["y"] <= canvas["top"] + canvas["boxHeight"]
    failures.check(not notice and moved > 0 and unsqueezed(canvas) and canvas["width"] == 600 and
                   abs(canvas["boxHeight"] - 337.5) < 1 and abs(canvas["top"] - 231.25) < 1,
                   f"a 600x800 desktop window letterboxes the landscape view ({canvas}, {moved} frames)")
    failures.check(play is not None and inside, f"the letterboxed menu's PLAY sits in the view: {play}")
    if shots:
        await page.screenshot(os.path.join(shots, "600x800_desktop_letterbox.png"))
    await page.close()


async def lose_and_restore(page):
    """Loses the page's WebGL context, waits, gives it back; returns the frames run while lost."""
    await page.evaluate(f"window.parvelloLoser = {GL}.getExtension('WEBGL_lose_context');"
                        " window.parvelloLoser.loseContext(); true")
    await page.wait_for(f"{GL}.isContextLost()", 10)
    await asyncio.sleep(0.5)
    moved = await frames_advance(page, 2.0)
    await page.evaluate("window.parvelloLoser.restoreContext(); true")
    await page.wait_for(f"!{GL}.isContextLost()", 10)
    await frames_go_on(page)
    await frames_go_on(page)
    await asyncio.sleep(1.0)
    return moved


async def drawn(page, points):
    """The (r, g, b) shown at each CSS point, and whether none of them is black."""
    colours = [await page.pixel(x, y) for x, y in points]
    return colours, all(sum(c) > 40 for c in colours)


async def test_context_lost(browser, base, shots, failures):
    """The context lost and given back: the menu and a level draw again, their 3D and their UI."""
    bt = helpers()
    page = await browser.page()
    await page.emulate(bt.devtools.DESKTOP)
    await bt.seed_store(page, base, RETURNING)
    await page.open(bt.page_url(base, "--skip-splash"))
    play = await page.wait_for("Module.parvelloProbe && Module.parvelloProbe.box('PlayButton')", 120)
    await asyncio.sleep(1.0)
    spots = [(play["x"], play["y"]), (640, 300), (300, 400), (1000, 500)]
    before, _ = await drawn(page, spots)
    moved = await lose_and_restore(page)
    after, lit = await drawn(page, spots)
    green = after[0][1] > after[0][0] + 40 and after[0][1] > after[0][2] + 20
    failures.check(moved == 0 and lit and green,
                   f"menu: the lost context waits ({moved} frames) and comes back drawn as before "
                   f"({before} -> {after})")
    if shots:
        await page.screenshot(os.path.join(shots, "context_restored_menu.png"))

    await bt.tap(page, "PlayButton")
    await bt.tap(page, "LevelGrid/1")
    scene = await bt.start_level(page)
    await bt.tap(page, "StartButton")
    pause = await page.wait_for("Module.parvelloProbe.box('PauseButton')", 300)
    await asyncio.sleep(1.0)
    spots = [(pause["x"], pause["y"]), (640, 200), (640, 600)]
    before, _ = await drawn(page, spots)
    moved = await lose_and_restore(page)
    after, lit = await drawn(page, spots)
    failures.check(scene == "GamePlay" and moved == 0 and lit,
                   f"level: the lost context comes back with the scene and the HUD ({before} -> {after})")
    if shots:
        await page.screenshot(os.path.join(shots, "context_restored_level.png"))
    await page.close()


async def clear_site_data(page, base):
    await page.send("Storage.clearDataForOrigin", origin=base, storageTypes="all")


async def kept_since(page, kept):
    """Waits until a copy after `kept` has ended; returns the storage state."""
    return await page.wait_for(f"{KEPT} > {kept} && !Module.parvelloStorage.busy && "
                               "Module.parvelloStorage", 20)


async def test_storage_cleared(browser, base, shots, failures):
    """The site's storage cleared in the middle of a level and of a purchase, and an IndexedDB write
    that fails: the game plays on, and the next save keeps everything again."""
    bt = helpers()
    progress = bt.PROGRESS
    page = await browser.page()
    await page.emulate(bt.devtools.PHONE)
    menu = bt.page_url(base, "--skip-splash")

    # In the middle of a level.
    await bt.seed_store(page, base, RETURNING)
    await page.open(menu)
    await bt.tap(page, "PlayButton", 120)
    await bt.tap(page, "LevelGrid/1")
    await bt.start_level(page)
    await bt.tap(page, "StartButton")
    await page.wait_for("Module.parvelloProbe.box('Throttle')", 300)
    kept = await page.evaluate(KEPT)
    await clear_site_data(page, base)
    throttle = await page.evaluate("Module.parvelloProbe.box('Throttle')")
    await page.hold([(throttle["x"], throttle["y"])], 2.0)
    speed = int(re.sub(r"\D", "", await page.evaluate("Module.parvelloProbe.text('SpeedReadout')")) or "0")
    await page.evaluate(bt.set_hidden(True))  # the player leaves: the store is saved
    state = await kept_since(page, kept)
    await page.evaluate(bt.set_hidden(False))
    moved = await frames_go_on(page)
    await page.open(menu)
    await page.wait_for("Module.parvelloProbe && Module.parvelloProbe.box('GarageButton')", 120)
    back = await page.evaluate(progress)
    failures.check(speed > 0 and moved > 0 and not state["failure"] and back[0] == 7000,
                   f"storage cleared mid-level: the car drives on ({speed}), the game goes on ({moved} frames) "
                   f"and the next save keeps the progress again (coins after a reload: {back[0]})")

    # In the middle of a purchase: the confirmation is open when the storage goes.
    for name in ["GarageButton", "CustomizeButton", "SensorTab", "sensorBuyButton"]:
        await bt.tap(page, name)
    kept = await page.evaluate(KEPT)
    await clear_site_data(page, base)
    await bt.tap(page, "ConfirmBuy")
    bought = await page.evaluate(progress)
    state = await kept_since(page, kept)
    moved = await frames_go_on(page)
    await page.open(menu)
    await page.wait_for("Module.parvelloProbe && Module.parvelloProbe.box('GarageButton')", 120)
    back = await page.evaluate(progress)
    failures.check(bought[1] == 1 and moved > 0 and not state["failure"] and back == bought,
                   f"storage cleared mid-purchase: the part is bought ({bought}), the game goes on "
                   f"({moved} frames) and a reload still has it ({back})")

    # A write the browser refuses (here: no room): the notice says so, the game goes on, and the
    # next save, once the browser takes writes again, keeps both purchases.
    await page.evaluate("window.parvelloPut = IDBObjectStore.prototype.put;"
                        " IDBObjectStore.prototype.put = function () {"
                        " throw new DOMException('injected', 'QuotaExceededError'); }; true")
    for name in ["GarageButton", "CustomizeButton", "HeightTab", "HeightBuyButton", "ConfirmBuy"]:
        await bt.tap(page, name)
    first = await page.evaluate(progress)
    await page.wait_for("Module.parvelloStorage.failure && !Module.parvelloStorage.busy", 20)
    notice = await page.wait_for(SAVE_NOTICE, 10)
    moved = await frames_go_on(page)
    if shots:
        await page.screenshot(os.path.join(shots, "storage_refused_notice.png"))
    failures.check("not saved" in notice and moved > 0,
                   f"an IndexedDB write that fails: the not-saved notice shows ({notice!r}) and the game "
                   f"goes on ({moved} frames)")
    await page.evaluate("IDBObjectStore.prototype.put = window.parvelloPut; true")
    kept = await page.evaluate(KEPT)
    for name in ["CamberTab", "FrontCamberBuyButton", "ConfirmBuy"]:
        await bt.tap(page, name)
    second = await page.evaluate(progress)
    await kept_since(page, kept)
    notice = await page.evaluate(SAVE_NOTICE)
    await page.open(menu)
    await page.wait_for("Module.parvelloProbe && Module.parvelloProbe.box('GarageButton')", 120)
    back = await page.evaluate(progress)
    failures.check(second[0] < first[0] < bought[0] and not notice and back == second,
                   f"the next save keeps everything again: the notice goes ({notice!r}), coins "
                   f"{bought[0]} -> {first[0]} -> {second[0]}, after a reload {back}")
    await page.close()


def small_controls(controls, minimum):
    return [(c["name"], round(c["x1"] - c["x0"], 1), round(c["y1"] - c["y0"], 1)) for c in controls
            if c["x1"] - c["x0"] < minimum - 0.01 or c["y1"] - c["y0"] < minimum - 0.01]


# The controls an older page without the probe's list is checked by, by name.
NAMED_CONTROLS = ["PlayButton", "GarageButton", "FreeCoinsButton", "HelpButton", "SettingsButton", "RateButton",
                  "ShareButton", "MoreButton", "GaragePanel/BackButton", "CustomizeButton", "StartButton",
                  "PauseButton", "LightsButton", "SirenButton", "ControlsButton", "Handbrake", "Brake", "Throttle",
                  "SteerLeft", "SteerRight"]
CONTROLS = ("(Module.parvelloProbe.controls ? Module.parvelloProbe.controls() : "
            + str(NAMED_CONTROLS).replace("'", '"') + ".map(function (n) {"
            " var b = Module.parvelloProbe.box(n); return b && { name: n, x0: b.x - b.width / 2,"
            " x1: b.x + b.width / 2, y0: b.y - b.height / 2, y1: b.y + b.height / 2 }; }).filter(Boolean))")


async def check_controls(page, failures, shape, screen):
    controls = await page.evaluate(CONTROLS)
    small = small_controls(controls, MIN_TOUCH)
    failures.check(len(controls) > 0 and not small,
                   f"{shape} {screen}: every visible control is {MIN_TOUCH}x{MIN_TOUCH} CSS px to a finger "
                   f"({len(controls)} controls; smaller: {small})")
    return {c["name"]: c for c in controls}


async def test_touch_targets(browser, base, shots, failures):
    """The table: at each shape, every visible control of the menu, the garage, the level's briefing
    and its driving HUD takes a finger; the brake and the throttle sit apart."""
    bt = helpers()
    page = await browser.page()
    await page.emulate(bt.devtools.PHONE)
    await bt.seed_store(page, base, RETURNING)
    for shape, device in TOUCH_SHAPES:
        await page.emulate(device)
        await page.open(bt.page_url(base, "--skip-splash"))
        await page.wait_for("Module.parvelloProbe && Module.parvelloProbe.box('GarageButton')", 120)
        await asyncio.sleep(1.0)
        await check_controls(page, failures, shape, "menu")
        if shots:
            await page.screenshot(os.path.join(shots, f"{shape}_menu.png"))
        await bt.tap(page, "GarageButton")
        await check_controls(page, failures, shape, "garage")
        await page.evaluate("history.back()")
        await asyncio.sleep(0.8)
        await bt.tap(page, "PlayButton")
        await bt.tap(page, "LevelGrid/1")
        await bt.start_level(page)
        await page.wait_for("Module.parvelloProbe.box('StartButton')", 60)
        await check_controls(page, failures, shape, "briefing")
        await bt.tap(page, "StartButton")
        await page.wait_for("Module.parvelloProbe.box('Throttle')", 300)
        await asyncio.sleep(0.5)
        hud = await check_controls(page, failures, shape, "driving")
        throttle, brake = hud.get("Throttle"), hud.get("Brake")
        gap = throttle["x0"] - brake["x1"] if throttle and brake else None
        failures.check(gap is not None and gap > PEDAL_GAP,
                       f"{shape}: the brake and the throttle are more than {PEDAL_GAP} px apart ({gap})")
        if shots:
            await page.screenshot(os.path.join(shots, f"{shape}_level.png"))
    await page.close()


CASES = {"portrait": test_portrait, "context": test_context_lost, "storage": test_storage_cleared,
         "touch": test_touch_targets}


def main():
    """These cases alone, for work on them: phone_life_test.py [--dist DIR] [--shots DIR] [CASE...]"""
    import argparse
    import sys
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    bt = helpers()
    parser = argparse.ArgumentParser()
    parser.add_argument("--dist", default=os.path.join(bt.ROOT, "build/web/dist"))
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--shots")
    parser.add_argument("--plain-page", action="store_true",
                        help="pass the options to index.html itself (a build from before the developer page)")
    parser.add_argument("cases", nargs="*", help=", ".join(CASES))
    args = parser.parse_args()
    if set(args.cases) - set(CASES):
        parser.error(f"cases are {', '.join(CASES)}")
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    if args.plain_page:
        bt.page_url = lambda base, *options: bt.origin.url(base, "index.html", *options)
    served = bt.origin.Origin(args.dist) if args.plain_page else bt.serve(args.dist)
    base = served.base

    async def run():
        failures = bt.Failures()
        browser = bt.devtools.Browser(args.chromium)
        try:
            for name in args.cases or list(CASES):
                await CASES[name](browser, base, args.shots, failures)
        finally:
            browser.close()
        print(f"phone life: {failures.passed} passed, {len(failures.items)} failed")
        return 1 if failures.items else 0
    try:
        return asyncio.run(run())
    finally:
        served.stop()


if __name__ == "__main__":
    raise SystemExit(main())
