#!/usr/bin/env python3
"""Splits the game's assets for the browser, so that a first visit downloads only what its first
frame shows before it:

  core     everything but the puzzles' pictures and models, and puzzle 0 (the tutorial): packed
           into the program's own turnshard.data at link time (from STAGE/core/assets)
  stage0   the other puzzles of the first stage, the ones a first-run player can open first:
           turnshard-stage0.data, fetched right after the first frame
  more     the puzzles of the later stages: turnshard-more.data, fetched after that

The fonts are cut to the characters a page of the game can show (Latin, Cyrillic, the punctuation
of the texts and of any picture name), which takes them from 1.5 MB to about 120 KB. The tests'
replays stay out.

  pack-assets.py ASSETS STAGE SITE FILE_PACKAGER
Writes STAGE/core.stamp only when the core's files changed, so the program is linked again only
then. Files are copied only when their bytes changed.
"""
import hashlib
import pathlib
import re
import shutil
import subprocess
import sys

assets, stage, site, packager = (pathlib.Path(a) for a in sys.argv[1:5])
# Latin with its supplement, Cyrillic, general punctuation (dashes, quotes, the ellipsis), the
# number sign and the arrows, and the replacement character.
UNICODES = "U+0020-007E,U+00A0-00FF,U+0400-045F,U+2010-2027,U+2030-203A,U+20AC,U+2116,U+2190-2193,U+FFFD"

scene = (assets / "Scenes" / "main.json").read_text(encoding="utf-8")
found = re.search(r'"GroupCount"\s*:\s*(\d+)', scene)
first_stage = int(found.group(1)) if found else 8


def part_of(relative):
    """Which package a file of the assets goes to, or None for one that stays out."""
    top = relative.parts[0]
    if top == "Replays":
        return None
    # The soundtrack lies beside the program (finish-site.py) and the page fetches it after the
    # first frame: the player never waits for its megabytes.
    if relative.as_posix() == "Audio/music.ogg":
        return None
    if top in ("Textures", "Objects"):
        number = re.fullmatch(r"(\d+)\.(png|glb)", relative.name)
        if number:
            n = int(number.group(1))
            return "core" if n == 0 else "stage0" if n < first_stage else "more"
    return "core"


def put(source_bytes, target):
    """Writes the bytes to target unless it holds them already; True when it wrote."""
    if target.is_file() and target.read_bytes() == source_bytes:
        return False
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes(source_bytes)
    return True


# The legacy kerning table stays: the game's text layout kerns from it, as on the desktop.
OPTIONS = ["--unicodes=" + UNICODES, "--layout-features=*", "--legacy-kern"]


def subset_font(source):
    key = hashlib.sha256(source.read_bytes() + "\0".join(OPTIONS).encode()).hexdigest()[:16]
    cached = stage / "fonts" / (source.name + "." + key)
    if not cached.is_file():
        cached.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["/usr/bin/python3", "-m", "fontTools.subset", str(source), *OPTIONS,
                        "--output-file=" + str(cached)], check=True, stderr=subprocess.DEVNULL)
    return cached.read_bytes()


wanted = {"core": set(), "stage0": set(), "more": set()}
changed = {"core": False, "stage0": False, "more": False}
for path in sorted(assets.rglob("*")):
    if not path.is_file():
        continue
    relative = path.relative_to(assets)
    part = part_of(relative)
    if part is None:
        continue
    data = subset_font(path) if path.suffix == ".ttf" else path.read_bytes()
    target = stage / part / "assets" / relative
    wanted[part].add(target)
    changed[part] |= put(data, target)
# Files that left the assets leave the stage too.
for part, files in wanted.items():
    for path in sorted((stage / part).rglob("*"), reverse=True):
        if path.is_file() and path not in files:
            path.unlink()
            changed[part] = True

stamp = stage / "core.stamp"
if changed["core"] or not stamp.exists():
    stamp.write_text(hashlib.sha256(b"".join(sorted(str(p).encode() for p in wanted["core"]))).hexdigest() + "\n")

site.mkdir(parents=True, exist_ok=True)
for part in ("stage0", "more"):
    data, loader = site / f"turnshard-{part}.data", site / f"turnshard-{part}.js"
    if changed[part] or not data.is_file() or not loader.is_file():
        subprocess.run([sys.executable, str(packager), str(data), "--preload", f"{stage / part / 'assets'}@/assets",
                        f"--js-output={loader}", "--no-node"], check=True, stdout=subprocess.DEVNULL)
