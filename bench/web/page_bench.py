#!/usr/bin/env python3
"""Browser figures (headless Chromium, SwiftShader WebGL 2, 1280x720 at one device pixel per CSS
pixel): the download size as served (compressed); page load to the loading screen, to the first
frame and to the first interactive menu, cold (nothing kept), warm (the service worker's copy) and
cold on a 1.6 Mbit/s link; frame times in the menu and in level 30 (the wasm's own work per frame, and the page's frame interval); then the same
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
import origin  # noqa: E402

# Resolves with the page-clock times (ms since navigation) of the loading screen's first paint, of
# the first frame the game drew (the splash) and of the first frame where the menu's PLAY button can
# be tapped, and the bytes the game's own files took over the network (compressed, as served).
LOAD_TIMES = """new Promise(function (done) {
  var first = null;
  function frame() {
    var loop = window.Browser && Browser.mainLoop;
    var probe = window.Module && Module.parvelloProbe;
    if (loop && loop.currentFrameNumber > 0 && first === null) first = performance.now();
    if (probe && probe.box('PlayButton')) {
      var paint = performance.getEntriesByName('first-contentful-paint')[0];
      var bytes = performance.getEntriesByType('resource').filter(function (e) {
        return /parvello\\.[0-9a-f]+\\.(js|wasm|data)$/.test(e.name);
      }).reduce(function (sum, e) { return sum + e.transferSize; }, 0);
      done([paint ? paint.startTime : null, first, performance.now(), bytes]);
      return;
    }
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


async def load_times(page, url):
    await page.evaluate("window.parvelloBenchLeft = true")
    await page.open(url)
    await page.wait_for("!window.parvelloBenchLeft && document.getElementById('canvas')", 60)
    return await page.evaluate(LOAD_TIMES)


def print_loads(name, loads):
    paint, first, menu, _ = (median([x for x in column if x is not None] or [0]) for column in zip(*loads))
    print(f"{'page load to loading screen, ' + name:44s} {paint:8.0f} ms median of {len(loads)}")
    print(f"{'page load to first frame, ' + name:44s} {first:8.0f} ms median of {len(loads)}")
    print(f"{'page load to first interactive menu, ' + name:44s} {menu:8.0f} ms median of {len(loads)}")


async def cold_and_warm(browser, dist, runs):
    """Cold: an origin visited only to seed the store (a returning player; the first run goes to the
    tutorial level), then its service worker, caches and the HTTP cache emptied. Warm: the next
    start, from the service worker's copy."""
    page = await browser.page()
    await page.emulate(devtools.DESKTOP)
    await page.send("Network.enable")
    cold, warm, slow = [], [], []
    for run in range(runs + 1):
        served = origin.Origin(dist)
        try:
            await browser_test.seed_store(page, served.base, "set pref tutorial int 1\nframes 1\n")
            await page.send("Storage.clearDataForOrigin", origin=served.base, storageTypes="service_workers,cache_storage")
            await page.send("Network.clearBrowserCache")
            url = origin.url(served.base, "index.html")
            if run == runs:
                # A slow phone link, 1.6 Mbit/s.
                await page.send("Network.emulateNetworkConditions", offline=False, latency=150,
                                downloadThroughput=200_000, uploadThroughput=100_000)
                slow.append(await load_times(page, url))
                await page.send("Network.emulateNetworkConditions", offline=False, latency=0,
                                downloadThroughput=-1, uploadThroughput=-1)
            else:
                cold.append(await load_times(page, url))
                await page.wait_for("navigator.serviceWorker.ready.then(function (r) { return r.active.state === 'activated'; })")
                warm.append(await load_times(page, url))
        finally:
            await page.open("about:blank")
            served.stop()
    print(f"{'download size, served compressed':44s} {cold[0][3]:8d} bytes (wasm + js + data)")
    print_loads("cold", cold)
    print_loads("warm", warm)
    print_loads("cold, 1.6 Mbit/s", slow)
    await page.close()


async def bench(dist, runs, phones):
    browser = devtools.Browser()
    try:
        await cold_and_warm(browser, dist, runs)
        served = origin.Origin(dist)
        try:
            page = await browser.page()
            await page.emulate(devtools.DESKTOP)
            await frame_times(page, served.base, "")
            for shape, device in PHONES if phones else []:
                await page.emulate(device)
                await frame_times(page, served.base, shape + ", ")
            await page.close()
        finally:
            served.stop()
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dist", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--no-phones", action="store_true", help="the desktop shape only")
    args = parser.parse_args()
    asyncio.run(bench(args.dist, args.runs, not args.no_phones))


if __name__ == "__main__":
    main()
