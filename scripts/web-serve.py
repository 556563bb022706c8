#!/usr/bin/env python3
"""Serves the browser build's folder on 127.0.0.1 and prints the page's address.

Only files inside the folder are served. Every answer carries the cross-origin isolation headers
(a build with threads needs them; the page works either way) and asks the browser to check back
before reusing what it cached, so a rebuilt page is never mixed with an old one.
"""
import argparse
import functools
import http.server
import os
import socketserver
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".html": "text/html; charset=utf-8",
        ".png": "image/png",
    }

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def log_message(self, fmt, *args):
        if os.environ.get("WEB_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder", help="the build folder holding index.html")
    parser.add_argument("--port", type=int, default=8765, help="0 picks a free port")
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)
    if not os.path.isfile(os.path.join(folder, "index.html")):
        print(f"web-serve: {folder}/index.html is missing; run make web first", file=sys.stderr)
        return 1
    handler = functools.partial(PageHandler, directory=folder)
    try:
        server = Server(("127.0.0.1", args.port), handler)
    except OSError as e:
        print(f"web-serve: cannot listen on 127.0.0.1:{args.port}: {e.strerror}", file=sys.stderr)
        return 1
    print(f"web-serve: http://127.0.0.1:{server.server_address[1]}/ serving {folder}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
