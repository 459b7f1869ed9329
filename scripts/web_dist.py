#!/usr/bin/env python3
"""Makes build/web/dist, what a static host serves, from the browser build's output:

  web_dist.py BUILD_APP_DIR DIST_DIR

The game's files (parvello.js, .wasm, .data) get content-hashed names, so a host may keep them for a
year; the page (app/web/index.html) learns their names and sizes, the service worker (app/web/sw.js)
the list it keeps for offline starts and a build name that changes with any of them. Every file that
compresses is stored beside itself as .gz, and as .br where Debian's brotli is installed, for hosts
that serve precompressed files. Prints each file's sizes and the compressed download.
"""
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WEB = os.path.join(ROOT, "app", "web")
ICONS = {"icon-192.png": "parvello-192.png", "icon-512.png": "parvello-512.png"}
GAME = [("js", "parvello.js"), ("wasm", "parvello.wasm"), ("data", "parvello.data")]
COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest")


def content_name(path):
    with open(path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:12]
    stem, ext = os.path.splitext(os.path.basename(path))
    return f"{stem}.{digest}{ext}"


def fill(template, values):
    with open(os.path.join(WEB, template)) as f:
        text = f.read()
    for key, value in values.items():
        marker = f"@{key}@"
        if marker not in text:
            raise SystemExit(f"web_dist: {template} has no {marker}")
        text = text.replace(marker, value)
    return text


def compress(path, brotli):
    with open(path, "rb") as f, open(path + ".gz", "wb") as out:
        # mtime 0: the same build gives the same bytes.
        out.write(gzip.compress(f.read(), 9, mtime=0))
    if brotli:
        subprocess.run([brotli, "-q", "11", "-f", "-o", path + ".br", path], check=True)


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: web_dist.py BUILD_APP_DIR DIST_DIR")
    app, dist = sys.argv[1:]
    # Whatever an earlier build left (older hashed names) must not be served beside this one.
    shutil.rmtree(dist, ignore_errors=True)
    os.makedirs(dist)

    files = {}
    for key, name in GAME:
        hashed = content_name(os.path.join(app, name))
        shutil.copyfile(os.path.join(app, name), os.path.join(dist, hashed))
        files[key] = {"url": hashed, "size": os.path.getsize(os.path.join(dist, hashed))}
    for name, icon in ICONS.items():
        shutil.copyfile(os.path.join(ROOT, "packaging", "icons", icon), os.path.join(dist, name))
    shutil.copyfile(os.path.join(WEB, "manifest.webmanifest"), os.path.join(dist, "manifest.webmanifest"))

    page = fill("index.html", {"PARVELLO_FILES": json.dumps(files)})
    with open(os.path.join(dist, "index.html"), "w") as f:
        f.write(page)
    kept = ["./", "index.html", "manifest.webmanifest", *ICONS, *(f["url"] for f in files.values())]
    # The worker's bytes change with any file it keeps, which is how the browser finds a new build.
    digest = hashlib.sha256()
    for name in kept[1:]:
        with open(os.path.join(dist, name), "rb") as f:
            digest.update(f.read())
    build = digest.hexdigest()[:12]
    worker = fill("sw.js", {"PARVELLO_BUILD": build, "PARVELLO_KEPT": json.dumps(kept)})
    with open(os.path.join(dist, "sw.js"), "w") as f:
        f.write(worker)

    brotli = shutil.which("brotli")
    for name in sorted(os.listdir(dist)):
        if name.endswith(COMPRESSED):
            compress(os.path.join(dist, name), brotli)

    served = 0
    for key, _ in GAME:
        path = os.path.join(dist, files[key]["url"])
        sizes = [os.path.getsize(path), os.path.getsize(path + ".gz")]
        if brotli:
            sizes.append(os.path.getsize(path + ".br"))
        served += min(sizes)
        line = f"web: {files[key]['url']:28s} {sizes[0]:9d} bytes, {sizes[1]:8d} gzip"
        print(line + (f", {sizes[2]:8d} brotli" if brotli else ""))
    kind = "brotli" if brotli else "gzip"
    print(f"web: download size {served / 1048576:.2f} MB served compressed ({kind}; wasm + js + data)")


if __name__ == "__main__":
    main()
