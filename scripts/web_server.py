#!/usr/bin/env python3
"""A small static server for build/web/dist, serving it as a static host should: 127.0.0.1 only,
each file's precompressed copy (.br, else .gz) when the browser takes it, with its own type and
Content-Encoding; content-hashed names (parvello.0123456789ab.wasm) kept for a year, everything
else (the page, the service worker, the manifest) revalidated on every load, so a new build is
what the next start finds. docs/nginx-web.conf holds the same rules for nginx.

  web_server.py [--port N] DIST_DIR
"""
import argparse
import functools
import http.server
import os
import re

HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")
TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".html": "text/html; charset=utf-8", ".webmanifest": "application/manifest+json",
         ".png": "image/png", ".json": "application/json"}
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted(header):
    """The content codings an Accept-Encoding header takes (q=0 refuses one)."""
    taken = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = re.search(r"q=([0-9.]+)", params)
        if name and not (q and float(q.group(1)) == 0):
            taken.add(name.strip().lower())
    return taken


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        name = os.path.basename(path)
        if not os.path.isfile(path) or name.endswith((".gz", ".br")):
            self.send_error(404)
            return None
        taken = accepted(self.headers.get("Accept-Encoding"))
        coding = next(((c, path + ext) for c, ext in ENCODINGS if c in taken and os.path.isfile(path + ext)), None)
        sent = coding[1] if coding else path
        f = open(sent, "rb")
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        if coding:
            self.send_header("Content-Encoding", coding[0])
        self.send_header("Vary", "Accept-Encoding")
        if HASHED.search(name):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return f

    def log_message(self, fmt, *args):
        pass


def serve(folder, port=0):
    """A server on 127.0.0.1:port (0: any free port) in this process; the caller runs it."""
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=folder))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("folder")
    args = parser.parse_args()
    with serve(args.folder, args.port) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
