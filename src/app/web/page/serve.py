#!/usr/bin/env python3
"""Serves build-web/site as a web server for the game should (scripts/web --serve):

  - files with a content digest in their names (turnshard.3f9a0c12d4e5b6a7.wasm) may be kept for a
    year and never asked again ("immutable"): a new build gives a changed file a new name;
  - the page, the manifest, the icons and the service worker are asked again each time ("no-cache"),
    so that a new build is seen at once;
  - a precompressed copy (NAME.gz, written by the build) is sent when the browser takes gzip.

  serve.py SITE [PORT]   (port 8080 unless told; every network address)
"""
import http.server
import pathlib
import re
import sys

site = pathlib.Path(sys.argv[1]).resolve()
port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
HASHED = re.compile(r"\.[0-9a-f]{16}\.[a-z]+$")
TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".webmanifest": "application/manifest+json", ".png": "image/png", ".svg": "image/svg+xml",
         ".data": "application/octet-stream"}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        name = self.path.split("?", 1)[0].split("#", 1)[0]
        if name.endswith("/"):
            name += "index.html"
        path = (site / name.lstrip("/")).resolve()
        if site not in path.parents or not path.is_file() or path.suffix == ".gz":
            self.send_error(404)
            return
        packed = path.with_name(path.name + ".gz")
        gzip = "gzip" in self.headers.get("Accept-Encoding", "") and packed.is_file()
        data = (packed if gzip else path).read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(path.suffix, "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if HASHED.search(path.name) else "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        if gzip:
            self.send_header("Content-Encoding", "gzip")
        self.end_headers()
        if body:
            self.wfile.write(data)


print(f"web: serving {site} on http://localhost:{port}/ (and this machine's addresses); Ctrl-C stops", flush=True)
http.server.ThreadingHTTPServer(("", port), Handler).serve_forever()
