// The player's own pictures in Debian's headless Chromium:
//   node tests/web/own.js --site build-web/site --out DIR [--desktop-ms MS]
// A new player adds a photo through the "+" tile's file picker, picks 40 pieces, plays the puzzle to its
// solution (Hint, Help, one swing), shares it and takes the .turnshard file the share hands over; a
// second browser with a fresh profile opens that file through its own file picker and gets the same
// puzzle (the same identity and the same model). Then the photo's files are in the page's IndexedDB
// and come back after a reload, the day's tile opens its puzzle, and a photo shared into the app (its
// share target, through the service worker) becomes a puzzle too. The maker's time from the file to a puzzle ready to open, decode
// included, is said as a figure beside the desktop benchmark's (--desktop-ms). Exits 0 when every
// check holds, 1 when one fails, 77 when Chromium cannot start here.
"use strict";
const fs = require("fs");
const path = require("path");
const { serveSite } = require("./serve");
const { commandLine, check, figure, finish, skip, sleep, startBrowser: start, stopBrowser,
        addPageHelpers } = require("./browser");

const { args, site, out, chromium } = commandLine("own");
const kWidth = 390, kHeight = 844, kScale = 3;

const startBrowser = () => start(chromium, kWidth, kHeight);

async function openTab(browser, url) {
  const page = await browser.newPage(kWidth, kHeight, kScale);
  addPageHelpers(page, browser, out);
  page.layout = () => page.evaluate("Module.turnshardLayout ? Module.turnshardLayout() : null");
  // The live button whose scene path ends with `ending`, waited for.
  page.button = async (ending, seconds = 20) => {
    for (let waited = 0; waited < seconds * 1000; waited += 200) {
      const found = ((await page.layout()) || []).find((e) => e.kind === "button" && e.path.endsWith(ending));
      if (found) return found;
      await sleep(200);
    }
    await page.shot("missing-" + ending.replace(/[^A-Za-z0-9]+/g, "-")).catch(() => {});
    throw new Error("no button " + ending + " in " + seconds + " s; the page said: " + browser.logs.slice(-5).join(" | "));
  };
  page.press = async (ending, seconds) => {
    const b = await page.button(ending, seconds);
    await page.tap(b.x + b.width / 2, b.y + b.height / 2);
  };
  // The "+" tile pressed, and the file picker that opens answered with `file`.
  page.pick = async (file) => {
    await page.call("Page.setInterceptFileChooserDialog", { enabled: true });
    const before = browser.choosers.length;
    await page.press("/Tile 998");
    for (let waited = 0; browser.choosers.length === before && waited < 10000; waited += 100) await sleep(100);
    const chooser = browser.choosers[before];
    if (!chooser) throw new Error("the + tile opened no file picker");
    await page.call("DOM.enable", {});
    await page.call("DOM.setFileInputFiles", { files: [file], backendNodeId: chooser.backendNodeId });
    return chooser;
  };
  await page.call("Page.navigate", { url });
  await page.waitFor("typeof Module !== 'undefined' && Module.turnshardFirstFrame > 0", 60, "the first frame");
  return page;
}

// The tutorial solved by one drag to the right across the middle, and Next: the menu.
async function playToMenu(page) {
  await sleep(1700);
  await page.drag([kWidth * 0.3, kHeight * 0.55], [kWidth * 0.3 + 150, kHeight * 0.55], 15, 20);
  await page.press("Canvas/Game/Next", 10);
  await page.button("/Tile 998", 10);
  await sleep(1500);
}

// An own puzzle played to its solution: Hint (7 s after the body), Help (10 s later) turns the body to
// 45 degrees from its solution about the vertical, then swings to the right until it is solved.
async function solve(page) {
  await page.press("Canvas/Game/Hint", 40);
  await page.press("Canvas/Game/Help", 40);
  await sleep(1800);
  for (let swing = 0; swing < 12; ++swing) {
    await page.drag([kWidth * 0.3, kHeight * 0.5], [kWidth * 0.3 + 14, kHeight * 0.5], 4, 30);
    await sleep(400);
    if (((await page.layout()) || []).some((e) => e.path === "Canvas/Game/Next")) return true;
  }
  return false;
}

const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];

async function main() {
  const server = await serveSite(site);
  const url = "http://127.0.0.1:" + server.address().port + "/";
  let first, second;
  try {
    try {
      first = await startBrowser();
    } catch (e) {
      skip(e);
    }
    const page = await openTab(first, url);
    // A photo: a 1024 x 1024 JPEG the page's own encoder makes (gradients and discs, no transparency).
    const jpeg = await page.evaluate(`(() => {
      const c = document.createElement("canvas"); c.width = c.height = 1024;
      const g = c.getContext("2d");
      const sky = g.createLinearGradient(0, 0, 1024, 1024);
      sky.addColorStop(0, "#1d6fb8"); sky.addColorStop(1, "#f2c14e");
      g.fillStyle = sky; g.fillRect(0, 0, 1024, 1024);
      for (let i = 0; i < 24; ++i) {
        g.fillStyle = "hsl(" + (i * 47 % 360) + ", 70%, " + (35 + i % 4 * 10) + "%)";
        g.beginPath(); g.arc((i * 173) % 1024, (i * 311) % 1024, 40 + (i * 29) % 120, 0, 2 * Math.PI); g.fill();
      }
      return c.toDataURL("image/jpeg", 0.9).split(",")[1];
    })()`);
    const photo = path.join(out, "photo.jpg");
    fs.writeFileSync(photo, Buffer.from(jpeg, "base64"));
    await playToMenu(page);
    const menu = await page.shot("own-menu");
    const plus = await page.button("/Tile 998");
    const day = await page.button("/Tile 999");
    check(day.y < plus.y && plus.y < kHeight, "the menu opens on the day's tile, then My pictures' + tile, on screen");

    // The "+" opens the file picker; the photo picked asks how many pieces.
    const chooser = await page.pick(photo);
    check(chooser.mode === "selectMultiple" || chooser.mode === "selectSingle", "the + tile opens the page's file picker (" + chooser.mode + ")");
    const times = [];
    await page.press("/Card/Choice1", 15);  // 40 pieces
    await page.waitFor("Module.turnshardMakerTimes.length > 0", 30, "the photo's puzzle");
    const made = (await page.evaluate("Module.turnshardMakerTimes"))[0];
    times.push(made.ms);
    check(made.kind === "picture" && made.pieces === 40 && /^[0-9a-f]{16}$/.test(made.model),
          "a photo picked becomes a puzzle of 40 pieces in the page's maker worker (" + JSON.stringify(made) + ")");
    const solved = await solve(page);
    check(solved, "the photo's puzzle is solved with Hint, Help and a swing");
    await sleep(1500);
    const puzzleShot = await page.shot("own-solved");

    // Share hands over the picture and the puzzle's .turnshard file.
    await page.evaluate(`(() => { Module.turnshardShared = [];
      Module.onShared = (name, size, blob) => { if (blob) blob.arrayBuffer().then((b) => {
        let s = ""; const u = new Uint8Array(b); for (let i = 0; i < u.length; i += 32768) s += String.fromCharCode.apply(null, u.subarray(i, i + 32768));
        Module.turnshardShared.push([name, size, btoa(s)]); }); }; })()`);
    await page.press("Canvas/Game/Share", 10);
    await page.waitFor("Module.turnshardShared.length >= 2", 20, "the shared files");
    const shared = await page.evaluate("Module.turnshardShared");
    const puzzleFile = shared.find((s) => s[0].endsWith(".turnshard"));
    check(shared.some((s) => s[0] === "sharedimg.jpg") && puzzleFile && Buffer.from(puzzleFile[2], "base64").subarray(0, 8).toString() === "TURNSHRD",
          "Share on an own puzzle hands over its picture and its .turnshard file (" + shared.map((s) => s[0] + " " + s[1]).join(", ") + ")");
    const turnshard = path.join(out, "puzzle.turnshard");
    if (puzzleFile) fs.writeFileSync(turnshard, Buffer.from(puzzleFile[2], "base64"));

    // Kept in IndexedDB: the own folder written back, and there after a reload.
    await page.waitFor("(() => { try { return FS.readdir('/turnshard/own').some((n) => n.endsWith('.turnshard')); } catch (e) { return false; } })()", 10, "the kept puzzle");
    await sleep(800);
    const stored = await page.evaluate(`new Promise((resolve) => { const open = indexedDB.open("/turnshard");
      open.onsuccess = () => { const db = open.result; const names = [...db.objectStoreNames];
        const keys = db.transaction(names[0]).objectStore(names[0]).getAllKeys(); keys.onsuccess = () => resolve(keys.result.map(String)); keys.onerror = () => resolve([]); };
      open.onerror = () => resolve([]); })`);
    check(stored.some((k) => k.endsWith(".turnshard")) && stored.some((k) => k.endsWith(".png")),
          "the own puzzle's files are in the page's IndexedDB (" + stored.filter((k) => k.includes("/own/")).length + " entries), not its local storage");
    await page.evaluate("window.turnshardOldPage = true");  // told apart from the reloaded page
    await page.call("Page.reload", { ignoreCache: false });
    await page.waitFor("!window.turnshardOldPage && typeof Module !== 'undefined' && Module.turnshardFirstFrame > 0", 60,
                       "the first frame after the reload");
    const again = await page.button("/Tile 1000", 15).catch(() => null);
    const listed = await page.evaluate("(() => { try { return FS.readdir('/turnshard/own'); } catch (e) { return String(e); } })()");
    check(!!again, "after a reload My pictures holds the photo's tile (the folder read back: " + JSON.stringify(listed) + ")");
    // The day's tile: its puzzle is cut by the maker worker too, and opens.
    await sleep(1500);
    await page.press("/Tile 999");
    await page.waitFor("Module.turnshardMakerTimes.some((t) => t.kind === 'plan')", 30, "the day's puzzle");
    const dayMade = (await page.evaluate("Module.turnshardMakerTimes")).find((t) => t.kind === "plan");
    const dayBack = await page.button("Canvas/Game/Back", 15).catch(() => null);
    check(dayMade.pieces >= 20 && dayMade.pieces <= 124 && !!dayBack,
          "the day's tile opens the day's puzzle, cut in the maker worker (" + dayMade.pieces + " pieces, " + dayMade.ms.toFixed(0) + " ms)");
    await page.shot("own-day");

    // The installed app as a share target: a photo posted to it (as a phone's gallery shares one) is
    // kept by the service worker, which opens the game on "?shared"; the page takes it as a picked file.
    await page.waitFor("!!(navigator.serviceWorker && navigator.serviceWorker.controller)", 30, "the service worker");
    const posted = await page.evaluate(`(async () => {
      const bytes = Uint8Array.from(atob(${JSON.stringify(jpeg)}), (c) => c.charCodeAt(0));
      const form = new FormData();
      form.append("pictures", new File([bytes], "gallery photo.jpg", {type: "image/jpeg"}));
      const answer = await fetch("share-target", {method: "POST", body: form});
      const kept = await (await caches.open("turnshard-shared")).keys();
      return {status: answer.status, redirected: answer.redirected, url: answer.url, kept: kept.map((r) => r.url)};
    })()`);
    // (The redirect to "?shared" is followed to the cached page, which the service worker answers for.)
    check(posted.status === 200 && posted.kept.length === 1 && /\/shared\/1-gallery%20photo\.jpg$/.test(posted.kept[0]),
          "the service worker keeps a file shared into the app and answers with the game (" + JSON.stringify(posted) + ")");
    await page.evaluate("window.turnshardOldPage = true");
    await page.call("Page.navigate", { url: url + "?shared" });
    await page.waitFor("!window.turnshardOldPage && typeof Module !== 'undefined' && Module.turnshardFirstFrame > 0", 60,
                       "the game opened by the share");
    await page.press("/Card/Choice2", 20);  // 80 pieces
    await page.waitFor("Module.turnshardMakerTimes.some((t) => t.kind === 'picture')", 30, "the shared photo's puzzle");
    const sharedIn = (await page.evaluate("Module.turnshardMakerTimes")).find((t) => t.kind === "picture");
    const left = await page.evaluate("caches.open('turnshard-shared').then((c) => c.keys()).then((k) => k.length)");
    check(sharedIn.pieces === 80 && left === 0 && (await page.evaluate("location.search")) === "",
          "a photo shared into the app asks how many pieces and becomes a puzzle; the share is taken once (" + sharedIn.pieces + " pieces, " + left + " left)");

    // A second player: a fresh profile opens the shared file through the file picker.
    second = await startBrowser();
    const other = await openTab(second, url);
    await playToMenu(other);
    // A file that is no picture is refused in one line, in the desktop's words.
    const notes = path.join(out, "notes.txt");
    fs.writeFileSync(notes, "no picture here\n");
    await other.pick(notes);
    await other.waitFor("(Module.turnshardLayout() || []).some((e) => e.text && e.text.includes('neither a PNG nor a JPEG'))", 15, "the refusal");
    const refusal = ((await other.layout()) || []).find((e) => e.text && e.text.includes("neither a PNG nor a JPEG"));
    check(refusal && !refusal.text.includes("\n") && refusal.text.startsWith("notes.txt: "),
          "a file that is no picture is refused in one line (" + JSON.stringify(refusal && refusal.text) + ")");
    await sleep(3500);  // the alert gone
    await other.pick(turnshard);
    await other.waitFor("Module.turnshardMakerTimes.length > 0", 30, "the shared puzzle");
    const opened = (await other.evaluate("Module.turnshardMakerTimes"))[0];
    check(opened.kind === "shared" && opened.identity === made.identity && opened.model === made.model,
          "a fresh profile opens the .turnshard file to the same puzzle (identity " + opened.identity + ", model " + opened.model +
          "; first " + made.identity + ", " + made.model + ")");
    await sleep(1500);
    const otherShot = await other.shot("own-shared-opened");
    check(otherShot.width === kWidth * kScale && puzzleShot.width === kWidth * kScale && menu.width === kWidth * kScale,
          "own: the screenshots have the phone's pixels");

    // The maker's figure: four more photos of the same size, in the second profile, median of five.
    const page2 = other;
    try {
      for (let i = 0; i < 4; ++i) {
        const before = await page2.evaluate("Module.turnshardMakerTimes.length");
        await sleep(3000);  // the puzzle screen's curtain gone
        await page2.press("Canvas/Game/Back", 15);
        await page2.button("/Tile 998", 15);
        await sleep(1500);
        await page2.pick(photo);
        await page2.press("/Card/Choice1", 15);
        await page2.waitFor("Module.turnshardMakerTimes.length > " + before, 30, "another photo's puzzle");
        times.push((await page2.evaluate("Module.turnshardMakerTimes"))[before].ms);
      }
    } catch (e) {
      console.log("note: the figure has " + times.length + " of 5 runs (" + String(e.message || e).split(";")[0] + ")");
    }
    const desktop = args["desktop-ms"] ? Number(args["desktop-ms"]) : NaN;
    figure(median(times) < 500, "a 1024 x 1024 photo cut into 40 pieces, decode included, in the page's maker worker: median " +
           median(times).toFixed(0) + " ms of " + times.length + " (" + times.map((t) => t.toFixed(0)).join(", ") + "); the desktop benchmark " +
           (Number.isFinite(desktop) ? desktop.toFixed(1) + " ms" : "not run") + "; goal 500 ms");
  } catch (e) {
    check(false, "own: " + String(e.message || e));
  } finally {
    if (first) {
      if (first.logs.length) fs.writeFileSync(path.join(out, "console-first.txt"), first.logs.join("\n") + "\n");
      await stopBrowser(first);
    }
    if (second) {
      if (second.logs.length) fs.writeFileSync(path.join(out, "console-second.txt"), second.logs.join("\n") + "\n");
      await stopBrowser(second);
    }
    server.close();
    server.closeAllConnections();
  }
  finish();
}

main();
