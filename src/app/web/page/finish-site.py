#!/usr/bin/env python3
"""Makes build-web/site from the linked program and the page's own files:

  - the program (turnshard.js, .wasm, .data), the later asset packages (turnshard-stage0.*,
    turnshard-more.*) and the soundtrack (music.ogg) under content-hashed names (turnshard.3f9a0c12d4e5b6a7.wasm): a new build
    changes the names of what changed only, so a browser's cache and the service worker keep the
    rest, and a name never means two contents;
  - index.html with the map of those names, and the words its loading screen and its notices show in
    each language, taken from the game's localization files (assets/Localization);
  - the PNG icons from icon.svg, the web app manifest, and the service worker with its file list and
    its version (a digest of every file it keeps, so each build has its own cache);
  - a gzip copy (NAME.gz) beside each file that compresses, for servers that send precompressed files
    (scripts/web --serve does).
Files of earlier builds that no longer belong are removed.

  finish-site.py OUT PAGE ASSETS SITE
"""
import gzip
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

out, page, assets, site = (pathlib.Path(a) for a in sys.argv[1:5])
site.mkdir(parents=True, exist_ok=True)
kept = set()


def put(name, data):
    target = site / name
    if not target.is_file() or target.read_bytes() != data:
        target.write_bytes(data)
    kept.add(name)


# The program and the asset packages, by content.
names = {}
for original in ("turnshard.js", "turnshard.wasm", "turnshard.data", "turnshard-stage0.js", "turnshard-stage0.data",
                 "turnshard-more.js", "turnshard-more.data", "music.ogg", "turnshard-maker.js"):
    path = out / original
    if not path.is_file():
        sys.exit(f"finish-site: {path} is missing")
    data = path.read_bytes()
    stem, suffix = original.rsplit(".", 1)
    hashed = f"{stem}.{hashlib.sha256(data).hexdigest()[:16]}.{suffix}"
    put(hashed, data)
    names[original] = hashed

# The icons.
svg = page / "icon.svg"
put("icon.svg", svg.read_bytes())
for size in (192, 512):
    png = site / f"icon-{size}.png"
    if not png.exists() or png.stat().st_mtime < svg.stat().st_mtime:
        if shutil.which("rsvg-convert") is None:
            sys.exit("finish-site: rsvg-convert (librsvg2-bin) is needed for the icons")
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(png), str(svg)], check=True)
    kept.add(png.name)
put("manifest.webmanifest", (page / "manifest.webmanifest").read_bytes())


# The page's words, in both languages, from the game's own tables ("Key Text" lines).
def words(language):
    table = {}
    text = (assets / "Localization" / f"{language}.txt").read_text(encoding="utf-8")
    for line in text.split("\n"):
        key, space, value = line.partition(" ")
        if space and key and key not in table:
            table[key] = value
    wanted = ("GameTitle", "Loading", "UpdateReady", "StorageNotKept", "LoadFailed")
    missing = [key for key in wanted if key not in table]
    if missing:
        sys.exit(f"finish-site: {language}.txt lacks {', '.join(missing)}")
    return {key: table[key] for key in wanted}


index = (page / "index.html").read_text(encoding="utf-8")
index = index.replace("@FILES@", json.dumps(names, sort_keys=True))
index = index.replace("@WORDS@", json.dumps({"en": words("EN"), "ru": words("RU")}, ensure_ascii=False, sort_keys=True))
put("index.html", index.encode("utf-8"))

# The service worker keeps every file of the game.
files = ["./", "index.html", "manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png"] + sorted(names.values())
digest = hashlib.sha256()
for name in files[1:]:
    digest.update(name.encode() + b"\0" + (site / name).read_bytes())
worker = (page / "sw.js").read_text(encoding="utf-8")
worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(files))
put("sw.js", worker.encode("utf-8"))

# Precompressed copies of what compresses (not the PNG icons).
for name in sorted(kept):
    if name.endswith(".png"):
        continue
    data = (site / name).read_bytes()
    packed = gzip.compress(data, compresslevel=9, mtime=0)
    if len(packed) < len(data) * 0.9:
        put(name + ".gz", packed)

for path in site.iterdir():
    if path.is_file() and path.name not in kept:
        path.unlink()
