#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1: python3 serve.py DIR PORT (PORT 0
picks a free one; the address is printed on the first line). A file with a
gzip copy beside it (NAME.gz, made by the build) is sent as that copy, with
Content-Encoding: gzip, to every browser that takes gzip; others get the
file as it is. Every answer says no-cache: the browser asks again each time
and gets 304 Not modified for what it has."""

import email.utils
import functools
import http.server
import os
import sys

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
         ".data": "application/octet-stream", ".js": "text/javascript",
         ".json": "application/json", ".html": "text/html; charset=utf-8", ".png": "image/png"}


class Handler(http.server.SimpleHTTPRequestHandler):
    quiet = False

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], super().guess_type(path))

    def send_head(self):
        path = self.translate_path(self.path)
        gz = path + ".gz"
        takes_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if (takes_gzip and os.path.isfile(path) and os.path.isfile(gz) and
                os.path.getmtime(gz) >= os.path.getmtime(path)):
            mtime = int(os.path.getmtime(path))
            since = self.headers.get("If-Modified-Since")
            if since:
                try:
                    if email.utils.parsedate_to_datetime(since).timestamp() >= mtime:
                        self.send_response(304)
                        self.end_headers()
                        return None
                except (TypeError, ValueError):
                    pass
            f = open(gz, "rb")
            size = os.fstat(f.fileno()).st_size
            self.send_response(200)
            self.send_header("Last-Modified", self.date_time_string(mtime))
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(size))
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return f
        return super().send_head()

    def end_headers(self):
        if not any(h.lower().startswith(b"cache-control") for h in self._headers_buffer):
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)


def make_server(directory, port, quiet=False):
    handler = functools.partial(type("H", (Handler,), {"quiet": quiet}), directory=directory)
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


if __name__ == "__main__":
    server = make_server(sys.argv[1], int(sys.argv[2]))
    print("Gravonite is served at http://127.0.0.1:%d/ (Ctrl+C stops)" % server.server_address[1],
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
