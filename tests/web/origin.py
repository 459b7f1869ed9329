"""The browser tests' web origins: build/web/dist served by scripts/web_server.py's own handler (so
compressed and cached as a static host serves it), plus the developer page /dev.html that exists
only here: the shipped page with the address's options passed to the game as they stand, which is
how the tests reach --autopilot, --scenario, --data-dir and the like. Each origin keeps the paths
asked of it. A service worker, IndexedDB and the HTTP cache belong to one origin (one port), so a
case that needs a first visit takes an origin of its own."""
import http.server
import io
import os
import socket
import sys
import threading
import urllib.parse

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import web_server  # noqa: E402

# Where the shipped page turns the address into the game's arguments, keeping the harmless ones.
SHIPPED_ARGUMENTS = "shippedArguments(address)"


def developer_page(folder):
    with open(os.path.join(folder, "index.html")) as f:
        page = f.read()
    if page.count(SHIPPED_ARGUMENTS) != 1:
        raise RuntimeError(f"index.html does not choose the arguments with {SHIPPED_ARGUMENTS} once")
    return page.replace(SHIPPED_ARGUMENTS, "address")


class _Handler(web_server.Handler):
    def __init__(self, request, address, server):
        super().__init__(request, address, server, directory=server.folder)

    # The browser opens connections ahead of its requests; stop() ends them, or an idle one would go
    # on answering from the stopped server's folder.
    def setup(self):
        super().setup()
        self.server.connections.add(self.connection)

    def finish(self):
        self.server.connections.discard(self.connection)
        super().finish()

    def send_head(self):
        path = urllib.parse.urlsplit(self.path).path
        self.server.requests.append(path)
        if path != "/dev.html":
            return super().send_head()
        body = developer_page(self.server.folder).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return io.BytesIO(body)


class Origin:
    """`folder` at http://127.0.0.1:PORT. stop() takes it off the network (nothing answers on the
    port); start() serves again on the same port, the same folder or another build."""

    def __init__(self, folder):
        self.requests = []
        self.port = 0
        self.server = None
        self.start(folder)

    @property
    def base(self):
        return f"http://127.0.0.1:{self.port}"

    def start(self, folder):
        server = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), _Handler)
        server.daemon_threads = True
        server.folder = folder
        server.requests = self.requests
        server.connections = set()
        self.port = server.server_address[1]
        self.folder = folder
        self.server = server
        threading.Thread(target=server.serve_forever, daemon=True).start()

    def stop(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            for connection in list(self.server.connections):
                try:
                    connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
            self.server = None


def url(base, page, *args):
    return f"{base}/{page}?" + urllib.parse.urlencode([("arg", a) for a in args])
