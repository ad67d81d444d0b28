#!/usr/bin/env python3
"""Finishes build-web/site after the program is linked: the PNG icons from icon.svg, and the service
worker's file list and version (a digest of every file it keeps, so each build has its own cache)."""
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

site = pathlib.Path(sys.argv[1])
svg = site / "icon.svg"
for size in (192, 512):
    png = site / f"icon-{size}.png"
    if not png.exists() or png.stat().st_mtime < svg.stat().st_mtime:
        if shutil.which("rsvg-convert") is None:
            sys.exit("finish-site: rsvg-convert (librsvg2-bin) is needed for the icons")
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(png), str(svg)], check=True)

files = ["./", "index.html", "manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png",
         "turnshard.js", "turnshard.wasm", "turnshard.data", "music.ogg"]
digest = hashlib.sha256()
for name in files[1:]:
    path = site / name
    if not path.is_file():
        sys.exit(f"finish-site: {path} is missing")
    digest.update(name.encode() + b"\0" + path.read_bytes())
worker = (pathlib.Path(__file__).parent / "sw.js").read_text()
worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(files))
(site / "sw.js").write_text(worker)
