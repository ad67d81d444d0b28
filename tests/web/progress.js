// Progress moved between the desktop and the browser by the settings panel's code, played in Debian's
// headless Chromium:
//   node tests/web/progress.js --site build-web/site --prefs build/ci/bin/turnshard-prefs --out DIR
// A desktop data folder with 30 solved puzzles and chosen settings prints its code (turnshard-prefs);
// the page opened with "#progress=CODE" takes it, shows it taken in its settings panel and writes it to
// the browser's storage; the page's own code then moves the same progress into a fresh desktop folder.
// A wrong code in the address is refused in one line and changes nothing. Exits 0 when every check
// holds, 1 when one fails, 77 when Chromium cannot start here.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawnSync } = require("child_process");
const { serveSite } = require("./serve");
const { commandLine, check, finish, skip, sleep, startBrowser, stopBrowser, addPageHelpers } = require("./browser");

const { args, site, out, chromium } = commandLine("progress");

const work = fs.mkdtempSync(path.join(os.tmpdir(), "turnshard-progress-data-"));
// The desktop's tool on one of the test's data folders; what it printed ("get" of a missing entry
// prints the default and ends with 1).
const prefs = (folder, ...rest) => {
  const ran = spawnSync(args.prefs, ["--data", path.join(work, folder), "--device-id", folder + "-device", ...rest],
                        { encoding: "utf8" });
  if (ran.status !== 0 && !(rest[0] === "get" && ran.status === 1))
    throw new Error("turnshard-prefs " + rest.join(" ") + " failed: " + ran.stderr.trim());
  return ran.stdout.trim();
};

const kSettings = { SettingsMusic: "25", SettingsEffects: "50", SettingsTurning: "150", SettingsRelaxedSnap: "1",
                    SettingsCue: "0", SettingsMotion: "1", SettingsLanguage: "2" };

async function main() {
  // The desktop: puzzles 0 to 29 solved, every setting away from its default (Russian among them).
  prefs("desk", "set", "Tutorial", "1");
  for (let n = 0; n < 30; ++n) prefs("desk", "set", "Puzzle_" + n, "1");
  for (const [key, value] of Object.entries(kSettings)) prefs("desk", "set", key, value);
  const code = prefs("desk", "code");
  check(/^TS(-[0-9A-HJKMNP-TV-Z]{4}){8}$/.test(code), "the desktop's code reads aloud: " + code);

  const server = await serveSite(site);
  const url = "http://127.0.0.1:" + server.address().port + "/";
  let browser;
  try {
    browser = await startBrowser(chromium, 540, 960);
  } catch (e) {
    skip(e, server);
  }
  try {
    const page = addPageHelpers(await browser.newPage(540, 960, 2), browser, out);
    const evaluate = page.evaluate;
    // A new document's first frame (the same address with another code only changes the hash,
    // which the page answers by reloading itself).
    const open = async (address) => {
      try { await evaluate("window.turnshardLeft = true"); } catch (e) {}
      await page.call("Page.navigate", { url: address });
      for (let waited = 0; ; waited += 100) {
        try {
          if (await evaluate("!window.turnshardLeft && typeof Module !== 'undefined' && Module.turnshardFirstFrame > 0")) break;
        } catch (e) {}
        if (waited > 60000) throw new Error("no first frame at " + address);
        await sleep(100);
      }
      await sleep(1500);
    };
    // The panel's words as the page shows them, by the end of their scene path.
    const shown = async () => {
      const layout = (await evaluate("Module.turnshardLayout ? Module.turnshardLayout() : null")) || [];
      const text = (end) => (layout.find((e) => e.path.endsWith(end)) || {}).text;
      return { status: text("Settings/Area/Move/Status"), code: (text("Settings/Area/Move/Code") || "").replace("\n", "-"),
               title: text("Settings/Area/Title") };
    };
    const shot = page.shot;

    // Into the page.
    await open(url + "#progress=" + code);
    let seen = await shown();
    await shot("progress-taken");
    check(seen.status === "Прогресс из кода добавлен.", "the page took the desktop's code (" + seen.status + ")");
    check(seen.title === "Настройки", "the code's language came with it (" + seen.title + ")");
    check((await evaluate("location.hash")) === "", "the code left the address, so a reload does not take it again");
    check(seen.code === code, "the page's own code is the desktop's: the same 30 puzzles and settings (" + seen.code + ")");
    // The page's QR code, as another phone's camera reads it: this page's address with the code.
    if (fs.existsSync("/usr/bin/zbarimg")) {
      const read = spawnSync("/usr/bin/zbarimg", ["--quiet", "--raw", path.join(out, "progress-taken.png")], { encoding: "utf8" });
      const held = (read.stdout || "").trim();
      check(held === url + "#progress=" + code, "the page's QR code leads to the page with its code (" + held + ")");
    }

    // A wrong code: refused in one line, nothing changed.
    const wrong = code.slice(0, 5) + (code[5] === "A" ? "B" : "A") + code.slice(6);
    for (const [name, given, says] of [["mistyped", wrong, "Код не сходится: один из знаков неверен."],
                                         ["truncated", code.slice(0, 20), "Код слишком короткий: не хватает знаков."],
                                         ["foreign", "XX-1234", "Это не код прогресса Turnshard."]]) {
      await open(url + "#progress=" + encodeURIComponent(given));
      seen = await shown();
      check(seen.status === says && seen.code === code, "a " + name + " code is refused and changes nothing (" + seen.status + ")");
    }
    await shot("progress-refused");

    // Kept by the browser: opened again without a code, the panel (from its top-bar button) shows
    // the same code.
    await open(url + "?again=1");
    const layout = (await evaluate("Module.turnshardLayout()")) || [];
    const button = layout.find((e) => e.path.endsWith("TopBar/SettingsButton"));
    check(!!button, "the top bar has the settings button");
    if (button) {
      const at = { x: button.x + button.width / 2, y: button.y + button.height / 2, id: 0, radiusX: 4, radiusY: 4, force: 1 };
      await page.call("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [at] });
      await sleep(60);
      await page.call("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      await sleep(800);
    }
    seen = await shown();
    await shot("progress-kept");
    check(seen.code === code, "the browser kept the progress: the panel opened from the top bar shows the same code (" + seen.code + ")");
    const back = seen.code;

    // And back to a fresh desktop folder, by the page's code.
    const merged = prefs("phone", "code", back);
    check(/30 puzzles newly solved, 30 solved in all/.test(merged), "the page's code merges on the desktop: " + merged);
    let puzzles = 0;
    for (let n = 0; n < 60; ++n) puzzles += prefs("phone", "get", "Puzzle_" + n) === "1" ? 1 : 0;
    check(puzzles === 30 && prefs("phone", "get", "Puzzle_29") === "1" && prefs("phone", "get", "Puzzle_30") === "0",
          "the desktop has the 30 puzzles back (" + puzzles + ")");
    const settings = Object.entries(kSettings).filter(([key, value]) => prefs("phone", "get", key) !== value);
    check(settings.length === 0, "the desktop has every setting back" + (settings.length ? " but " + settings : ""));
  } catch (e) {
    check(false, String(e.message || e));
  } finally {
    server.close();
    server.closeAllConnections();
    await stopBrowser(browser);
    fs.rmSync(work, { recursive: true, force: true });
  }
  finish();
}

main();
