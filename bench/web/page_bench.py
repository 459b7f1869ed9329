#!/usr/bin/env python3
"""Browser figures (headless Chromium, SwiftShader WebGL 2, 1280x720 at one device pixel per CSS
pixel): page load to the first frame and to the first interactive menu, and frame times in the
menu and in level 30 (the wasm's own work per frame, and the page's frame interval); then the same
frame times at the phone shapes (landscape phones at their own pixel ratios), where the pixels
per frame cost the most.

  page_bench.py --dist build/web/dist [--runs N] [--no-phones]
"""
import argparse
import asyncio
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                                "tests", "web"))
import browser_test  # noqa: E402
import devtools  # noqa: E402

# Resolves with the page-clock times (ms since navigation) of the first frame the game drew (the
# splash) and of the first frame where the menu's PLAY button can be tapped.
LOAD_TIMES = """new Promise(function (done) {
  var first = null;
  function frame() {
    var probe = window.Module && Module.parvelloProbe;
    if (probe && first === null) first = performance.now();
    if (probe && probe.box('PlayButton')) { done([first, performance.now()]); return; }
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
})"""

# Times `frames` frames: the wasm's work in each (the main loop's pre/post hooks) and the interval
# between the page's frames.
FRAME_TIMES = """new Promise(function (done) {
  var work = [], gaps = [], start = 0, last = 0;
  Module.preMainLoop = function () { start = performance.now(); };
  Module.postMainLoop = function () {
    var now = performance.now();
    work.push(now - start);
    if (last) gaps.push(now - last);
    last = now;
    if (work.length >= %d) { Module.preMainLoop = Module.postMainLoop = null; done([work, gaps]); }
  };
})"""


# Landscape phones: a small one at 2 device pixels per CSS pixel, a large one at 3.
PHONES = [("phone 640x360 @2", {"width": 640, "height": 360, "deviceScaleFactor": 2, "mobile": True,
                                "screenOrientation": {"type": "landscapePrimary", "angle": 90}}),
          ("phone 844x390 @3", {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True,
                                "screenOrientation": {"type": "landscapePrimary", "angle": 90}})]
SCREENS = [("menu frame", ["--skip-splash"]), ("level 30 frame", ["--level", "30"])]


def median(values):
    return statistics.median(values)


def p95(values):
    return sorted(values)[int(len(values) * 0.95) - 1]


async def frame_times(page, base, prefix):
    for name, args in SCREENS:
        await page.open(browser_test.page_url(base, *args, "--data-dir", "/tmp/bench"))
        await page.wait_for("Module.parvelloProbe")
        await asyncio.sleep(3.0)
        work, gaps = await page.evaluate(FRAME_TIMES % 60)
        print(f"{prefix + name + ', wasm work':44s} {median(work):8.2f} ms median, {p95(work):.2f} ms p95")
        print(f"{prefix + name + ', frame interval':44s} {median(gaps):8.2f} ms median, {p95(gaps):.2f} ms p95")


async def bench(base, runs, phones):
    browser = devtools.Browser()
    try:
        page = await browser.page()
        await page.emulate(devtools.DESKTOP)
        # A returning player (the first run goes to the tutorial level): the store in IndexedDB says so.
        await browser_test.seed_store(page, base, "set pref tutorial int 1\nframes 1\n")
        firsts, menus = [], []
        for _ in range(runs):
            # The player's way in: the splash scenes first, then the menu.
            await page.open(browser_test.page_url(base))
            first, menu = await page.evaluate(LOAD_TIMES)
            firsts.append(first)
            menus.append(menu)
        print(f"{'page load to first frame':44s} {median(firsts):8.0f} ms median of {runs}")
        print(f"{'page load to first interactive menu':44s} {median(menus):8.0f} ms median of {runs}")
        await frame_times(page, base, "")
        for shape, device in PHONES if phones else []:
            await page.emulate(device)
            await frame_times(page, base, shape + ", ")
        await page.close()
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dist", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--no-phones", action="store_true", help="the desktop shape only")
    args = parser.parse_args()
    server = browser_test.serve(args.dist)
    try:
        asyncio.run(bench(f"http://127.0.0.1:{server.server_address[1]}", args.runs, not args.no_phones))
    finally:
        server.shutdown()


if __name__ == "__main__":
    main()
