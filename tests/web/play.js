// The browser build played in Debian's headless Chromium, driven over the DevTools protocol:
//   node tests/web/play.js --site build-web/site --out DIR [--reference DIR]
// Serves the site from localhost, opens it on a phone-sized page (540x960 CSS pixels at a device
// pixel ratio of 2: the 1080x1920 pixels of the desktop's headless screen), solves the tutorial with
// one injected touch drag, presses Next, sees the menu, reloads the page and finds the menu again
// (the tutorial played is kept in the browser's storage). Screenshots go to DIR; with --reference
// (the desktop's screenshots of the same moments, tests/web/run) each is compared with its desktop
// twin. Prints the first frame's time and the frame times; exits 0 when every check holds, 1 when
// one fails, 77 when Chromium cannot start here.
"use strict";
const fs = require("fs");
const path = require("path");
const { readPng } = require("./png");
const { serveSite } = require("./serve");
const { commandLine, check, figure, finish, skip, sleep, startBrowser, stopBrowser, addPageHelpers } = require("./browser");

const { args, site, out, chromium } = commandLine("web");

const kWidth = 540, kHeight = 960, kScale = 2;  // CSS pixels; 1080x1920 drawable pixels

// What a first visit downloads, each file compressed as a web server would send it (gzip, level 9).
function siteSize() {
  const zlib = require("zlib");
  let raw = 0, sent = 0;
  for (const name of fs.readdirSync(site)) {
    if (name.endsWith(".gz")) continue;  // the server's precompressed copies
    const bytes = fs.readFileSync(path.join(site, name));
    raw += bytes.length;
    sent += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, sent };
}

// Drawable pixels from the bottom-left (the game's and the replays' positions) to CSS pixels.
const css = (x, y) => ({ x: x / kScale, y: (kHeight * kScale - y) / kScale });

async function main() {
  const server = await serveSite(site);
  const url = "http://127.0.0.1:" + server.address().port + "/";
  let browser;
  try {
    browser = await startBrowser(chromium, kWidth, kHeight);
  } catch (e) {
    skip(e, server);
  }
  const logs = browser.logs;
  try {
    // Touches at drawable pixels from the bottom-left; `evaluate` here neither awaits promises nor
    // throws what the page throws.
    const page = addPageHelpers(await browser.newPage(kWidth, kHeight, kScale), browser, out, css);
    const evaluate = async (expression) =>
      (await page.call("Runtime.evaluate", { expression, returnByValue: true })).result.value;
    const waitFor = async (expression, seconds, what) => {
      for (let waited = 0; waited < seconds * 1000; waited += 100) {
        try {
          if (await evaluate(expression)) return true;
        } catch (e) {
          if (!/navigated|context/i.test(String(e.message || e))) throw e;  // the page is between documents
        }
        await sleep(100);
      }
      throw new Error("waited " + seconds + " s for " + what + "; the page said: " + logs.slice(-5).join(" | "));
    };
    const { touch, tap, shot } = page;
    const load = async () => {
      await page.call("Page.navigate", { url });
      await waitFor("typeof Module !== 'undefined' && Module.turnshardFirstFrame > 0", 60, "the first frame");
      return evaluate("Module.turnshardFirstFrame");
    };

    const size = siteSize();
    console.log("first visit: " + (size.sent / 1e6).toFixed(2) + " MB compressed (" + (size.raw / 1e6).toFixed(2) + " MB as files)");
    check(size.sent <= 15e6, "a first visit downloads at most 15 MB compressed");

    const count = (image, [r, g, b], tolerance, [x0, y0, x1, y1] = [0, 0, image.width, image.height]) => {
      let n = 0;
      for (let y = y0; y < y1; ++y)
        for (let x = x0; x < x1; ++x) {
          const i = (y * image.width + x) * 4;
          n += Math.abs(image.rgba[i] - r) <= tolerance && Math.abs(image.rgba[i + 1] - g) <= tolerance &&
               Math.abs(image.rgba[i + 2] - b) <= tolerance;
        }
      return n;
    };
    const difference = (a, b) => {
      if (a.width !== b.width || a.height !== b.height) return 255;
      let sum = 0;
      for (let i = 0; i < a.rgba.length; i += 4)
        sum += Math.abs(a.rgba[i] - b.rgba[i]) + Math.abs(a.rgba[i + 1] - b.rgba[i + 1]) + Math.abs(a.rgba[i + 2] - b.rgba[i + 2]);
      return sum / (a.rgba.length / 4 * 3);
    };
    // The mean difference of two shots' rows from `top` to `bottom` (from the top): the menu's top bar
    // (its title, the style and sound buttons) tells the menu from the puzzle screen whatever is solved.
    const rowsDifference = (a, b, top, bottom) => difference(
      { width: a.width, height: bottom - top, rgba: a.rgba.subarray(top * a.width * 4, bottom * a.width * 4) },
      { width: b.width, height: bottom - top, rgba: b.rgba.subarray(top * b.width * 4, bottom * b.width * 4) });
    const kTopBar = [0, 230], kTiles = [300, 1900];
    // Colours of the shipped scene on the screen (as tests/app/WholeGameTest.cpp knows them).
    const kNextButton = [51, 92, 219], kQuestion = [255, 168, 56];

    const median = (list) => { const sorted = [...list].sort((a, b) => a - b); return sorted[sorted.length >> 1] || 0; };
    const percentile = (list, p) => { const sorted = [...list].sort((a, b) => a - b); return sorted[Math.floor(sorted.length * p)] || 0; };

    const firstFrame = await load();
    console.log("first frame " + firstFrame.toFixed(0) + " ms after the page started loading (first visit)");
    // Browsers start no sound before the player touches the page: the mixer waits, held.
    const beforeTouch = await evaluate("Module.turnshardMixer ? Module.turnshardMixer.context.state : 'none'");
    check(beforeTouch === "suspended", "before any touch the page's sound is held (" + beforeTouch + ")");
    // The tutorial takes a drag after its start (1.5 s in the desktop's replay): one drag to the right
    // of 300 pixels in 0.35 s solves it.
    await sleep(1700);
    await touch("touchStart", [[300, 800]]);
    for (let x = 320; x <= 600; x += 20) {
      await sleep(20);
      await touch("touchMove", [[x, 800]]);
    }
    await sleep(50);
    await touch("touchEnd", []);
    await sleep(2500);
    const solved = await shot("tutorial-solved");
    // Share: headless Chromium's page has no share sheet for files, so the picture downloads as
    // "sharedimg.jpg" (the page reports each share to Module.onShared).
    await evaluate("Module.onShared = (name, size) => { Module.sharedFiles = (Module.sharedFiles || []).concat([[name, size]]); }; 0");
    await tap(335, 230);  // Share
    await sleep(1500);
    const shared = await evaluate("Module.sharedFiles || []");
    check(shared.length === 1 && shared[0][0] === "sharedimg.jpg" && shared[0][1] > 10000,
          "Share hands the browser the picture as sharedimg.jpg (" + JSON.stringify(shared) + ")");
    await tap(745, 230);  // Next
    await sleep(3000);
    const menu = await shot("menu");
    // A screen reader's view of the menu (Chromium's accessibility tree): every button named, in the
    // page's language, and the screen said in the live region.
    await page.call("Accessibility.enable", {});
    let buttons = [], roles = {};
    for (let tries = 0; tries < 30 && buttons.length < 20; ++tries) {
      if (tries) await sleep(200);
      const tree = await page.call("Accessibility.getFullAXTree", {});
      buttons = tree.nodes.filter((n) => !n.ignored && n.role && n.role.value === "button");
      roles = {};
      for (const n of tree.nodes) roles[(n.role && n.role.value) || "?"] = (roles[(n.role && n.role.value) || "?"] || 0) + 1;
    }
    if (buttons.length < 20)
      console.log("the accessibility tree's roles: " + JSON.stringify(roles) + "; twins on the page: " +
                  await evaluate("document.querySelectorAll('#ts-access button').length"));
    const buttonNames = buttons.map((n) => (n.name && n.name.value ? String(n.name.value).trim() : ""));
    check(buttons.length >= 20 && buttonNames.every((name) => name.length > 0),
          "the accessibility tree names every button of the menu (" + buttons.length + " buttons, " +
          buttonNames.filter((name) => !name).length + " unnamed)");
    check(["Puzzle 1", "Locked", "Sound", "Day or night"].every((name) => buttonNames.includes(name)),
          "the tiles and the icon buttons have their names (" + [...new Set(buttonNames)].slice(0, 8).join(", ") + ", ...)");
    const said = await evaluate("(() => { const l = document.getElementById('ts-live'); return l ? [l.getAttribute('aria-live'), l.textContent, document.documentElement.lang] : null; })()");
    check(said && said[0] === "polite" && said[1] === "Menu" && said[2] === "en",
          "the live region says the menu, and the page's lang is the game's (" + JSON.stringify(said) + ")");
    // Tab moves the game's focus, and the page's focus with it to the button's twin.
    const key = async (name, code, keyCode) => {
      await page.call("Input.dispatchKeyEvent", { type: "keyDown", key: name, code, windowsVirtualKeyCode: keyCode });
      await page.call("Input.dispatchKeyEvent", { type: "keyUp", key: name, code, windowsVirtualKeyCode: keyCode });
    };
    await key("Tab", "Tab", 9);
    await sleep(600);
    const focused = await evaluate("document.activeElement && document.activeElement.getAttribute('aria-label')");
    check(typeof focused === "string" && focused.length > 0, "Tab focuses a button's twin on the page (" + focused + ")");
    await shot("menu-focus");
    // Sound: Web Audio runs after the first touch, the music loops on its channel; the sound button mutes
    // it (the channel's gain 0, the music running on) and unmutes it.
    const music = "(() => { const m = Module.turnshardMixer; if (!m) return null;" +
      " const c = m.channels.find((e) => e.source && e.source.loop); return c ? {state: m.context.state, gain: c.gain.gain.value, seconds: Math.round(c.source.buffer.duration)} : {state: m.context.state}; })()";
    const playing = await evaluate(music);
    check(playing && playing.state === "running" && playing.gain > 0,
          "the music plays through Web Audio (" + JSON.stringify(playing) + ")");
    check(playing && playing.seconds >= 180,
          "the music is the soundtrack, fetched after the first frame (" + (playing && playing.seconds) + " s)");
    await tap(958, 1796);  // the sound button, top right
    await sleep(500);
    const muted = await evaluate(music);
    await tap(958, 1796);
    await sleep(500);
    const unmuted = await evaluate(music);
    check(muted && muted.gain === 0 && unmuted && unmuted.gain > 0,
          "the sound button mutes and unmutes the music (" + JSON.stringify([muted, unmuted]) + ")");
    // A screen reader's press on the sound button's twin presses the game's button.
    const pressTwin = "(() => { const t = [...document.querySelectorAll('#ts-access button')].find((b) => b.getAttribute('aria-label') === 'Sound'); if (t) t.click(); return !!t; })()";
    const twinFound = await evaluate(pressTwin);
    await sleep(500);
    const twinMuted = await evaluate(music);
    await evaluate(pressTwin);
    await sleep(500);
    const twinUnmuted = await evaluate(music);
    check(twinFound && twinMuted && twinMuted.gain === 0 && twinUnmuted && twinUnmuted.gain > 0,
          "pressing the sound button's twin on the page mutes and unmutes (" + JSON.stringify([twinMuted, twinUnmuted]) + ")");
    await sleep(1000);
    // Analytics: the desktop's JSON lines, kept in the page's storage.
    const lines = ((await evaluate("localStorage.getItem('turnshard.analytics')")) || "").split("\n").filter((l) => l);
    let wellFormed = lines.length > 0;
    for (const line of lines) {
      try {
        const event = JSON.parse(line);
        wellFormed = wellFormed && typeof event.time === "string" && typeof event.event === "string" &&
                     typeof event.param === "string" && Number.isInteger(event.value);
      } catch (e) {
        wellFormed = false;
      }
    }
    check(wellFormed, "analytics events are JSON lines in the page's storage (" + lines.length + ": " +
          lines.map((l) => JSON.parse(l).event).join(", ") + ")");
    const kept = await evaluate("Object.keys(localStorage).filter((k) => k.startsWith('turnshard.prefs/')).length");
    check(kept > 0, "the saved game is in the browser's storage (" + kept + " entries)");

    await page.call("Page.reload", { ignoreCache: false });
    await waitFor("typeof Module !== 'undefined' && Module.turnshardFirstFrame > 0", 60, "the first frame after the reload");
    await sleep(2500);
    const reloaded = await shot("reloaded");

    // The menu opens at its top, on the day's tile and My pictures: a slow drag up by their height
    // (1304 pixels), held still before the finger lifts, brings the first stage into view.
    const toFirstStage = async () => {
      await touch("touchStart", [[540, 300]]);
      for (let y = 300; y <= 1604; y += 8) {
        await sleep(16);
        await touch("touchMove", [[540, Math.min(y, 1604)]]);
      }
      await touch("touchMove", [[540, 1604]]);
      await sleep(300);
      await touch("touchEnd", []);
      await sleep(800);
    };
    await toFirstStage();
    const firstStage = await shot("menu-first-stage");

    // A saved game with all 60 puzzles solved, made by the desktop's tool (tests/web/run): its names and
    // values put in the page's storage as they stand, beside the device id it was made for, open on a
    // menu of pictures.
    if (args.solved) {
      const entries = fs.readFileSync(args.solved, "utf8").split("\n").filter((line) => line.includes("\t"))
                        .map((line) => line.split("\t"));
      await evaluate(`(() => {
        for (const key of Object.keys(localStorage)) if (key.startsWith("turnshard.prefs/")) localStorage.removeItem(key);
        localStorage.setItem("turnshard.device-id", ${JSON.stringify(args["device-id"])});
        for (const [name, value] of ${JSON.stringify(entries)}) localStorage.setItem("turnshard.prefs/" + name, value);
      })()`);
      await load();
      await sleep(2500);
      await toFirstStage();
      const solvedMenu = await shot("menu-all-solved");
      check(entries.length >= 61 && rowsDifference(solvedMenu, firstStage, ...kTopBar) < 1 &&
            rowsDifference(solvedMenu, firstStage, ...kTiles) > 20,
            "the desktop's saved game of 60 solved puzzles (" + entries.length + " entries) reads in the browser: pictures where the question marks were");
    }

    // The menu scrolled through its stages by a slow drag: the tiles' pictures load as they come (decoded
    // in the frames' spare time, there being no threads): the frames' own work, and the longest.
    const scrollFrom = await evaluate("performance.now()");
    await touch("touchStart", [[540, 150]]);
    for (let y = 150; y <= 1750; y += 10) {
      await sleep(16);
      await touch("touchMove", [[540, y]]);
    }
    await touch("touchEnd", []);
    await sleep(1500);
    const scrollTo = await evaluate("performance.now()");
    const scrolled = await evaluate(`(() => { const s = Module.turnshardFrameStamps, t = Module.turnshardFrameTimes, out = [];
      for (let i = 0; i < s.length; ++i) if (s[i] >= ${scrollFrom} && s[i] <= ${scrollTo}) out.push(t[i]);
      return out; })()`);
    await shot("menu-scrolled");
    if (args.solved)
      figure(Math.max(0, ...scrolled) < 16.7, "no frame of the menu scrolled through 60 pictures works a display frame or more");

    // The page sent to the background (as the browser says it: document.hidden and a visibilitychange)
    // is the pause notice, handled at once: the menu's scroll position is in the storage right after.
    const prefs = "JSON.stringify(Object.entries(localStorage).filter(([k]) => k.startsWith('turnshard.prefs/')).sort())";
    const beforeHide = await evaluate(prefs);
    const afterHide = await evaluate(`(() => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
      document.dispatchEvent(new Event("visibilitychange"));
      return ${prefs};
    })()`);
    check(afterHide !== beforeHide, "hiding the page saves the game there and then (the menu's scroll position)");
    await evaluate(`(() => { delete document.hidden; delete document.visibilityState;
                             document.dispatchEvent(new Event("visibilitychange")); })()`);
    console.log("menu scrolled: " + scrolled.length + " frames, work median " + median(scrolled).toFixed(2) +
                " ms, 95th percentile " + percentile(scrolled, 0.95).toFixed(2) + " ms, longest " +
                Math.max(0, ...scrolled).toFixed(2) + " ms, " + scrolled.filter((t) => t > 16.7).length +
                " over 16.7 ms (" + [...scrolled].sort((a, b) => b - a).slice(0, 8).map((t) => t.toFixed(1)).join(" ") + ")");

    // The puzzle screen with the most pieces (puzzle 59, 120), its body turned by a finger for three
    // seconds so that every frame is drawn: the time between frames, and each frame's own work.
    await page.call("Page.navigate", { url: url + "?puzzle=59" });
    await waitFor("typeof Module !== 'undefined' && Module.turnshardFirstFrame > 0", 60, "the puzzle's first frame");
    await sleep(3000);
    const since = await evaluate("performance.now()");
    await touch("touchStart", [[200, 900]]);
    for (let i = 0; i < 180; ++i) {
      await sleep(16);
      await touch("touchMove", [[200 + 700 * Math.abs(Math.sin(i / 30)), 900 + 300 * Math.sin(i / 45)]]);
    }
    const until = await evaluate("performance.now()");
    await shot("puzzle-59-turning");
    await touch("touchEnd", []);
    const frames = await evaluate(`(() => { const s = Module.turnshardFrameStamps, t = Module.turnshardFrameTimes;
      const out = { gaps: [], work: [] };
      for (let i = 1; i < s.length; ++i) if (s[i - 1] >= ${since} && s[i] <= ${until}) { out.gaps.push(s[i] - s[i - 1]); out.work.push(t[i]); }
      return out; })()`);
    const fps = frames.gaps.length ? 1000 / median(frames.gaps) : 0;
    console.log("puzzle 59 (120 pieces) turning: " + frames.gaps.length + " frames in " + ((until - since) / 1000).toFixed(1) +
                " s, median gap " + median(frames.gaps).toFixed(2) + " ms (" + fps.toFixed(1) + " frames a second), 95th percentile " +
                percentile(frames.gaps, 0.95).toFixed(2) + " ms; work median " + median(frames.work).toFixed(2) + " ms");
    figure(fps > 55, "the 120-piece puzzle holds 60 frames a second (" + fps.toFixed(1) + ")");

    // The browser's back on the puzzle screen is the back key: Back to the menu.
    await sleep(1500);
    await evaluate("history.back()");
    await sleep(2500);
    const backed = await shot("browser-back");
    check(rowsDifference(backed, menu, ...kTopBar) < 1, "the browser's back on the puzzle screen leads back to the menu");

    // The browser's text size: a root font size of 24 CSS pixels is 1.5 times the usual 16.
    const { identifier } = await page.call("Page.addScriptToEvaluateOnNewDocument", {
      source: "document.addEventListener('DOMContentLoaded', () => { document.documentElement.style.fontSize = '24px'; });" });
    await load();
    await sleep(2500);
    const textScale = await evaluate("Module.turnshardTextScale");
    await shot("menu-text-1.5");
    await page.call("Page.removeScriptToEvaluateOnNewDocument", { identifier });
    check(textScale === 1.5, "the page's root font size of 24 px gives the labels 1.5 times their size (" + textScale + ")");

    // The first frame of later visits (files from the service worker's cache), median of five, beside
    // a bare WebGL 2 page's cleared first frame loaded the same way.
    const firstFrames = async (address) => {
      const list = [];
      for (let i = 0; i < 5; ++i) {
        await page.call("Page.navigate", { url: address });
        await waitFor("typeof Module !== 'undefined' && Module.turnshardFirstFrame > 0", 60, "a first frame");
        list.push(await evaluate("Module.turnshardFirstFrame"));
      }
      return median(list);
    };
    const gameFirst = await firstFrames(url), bareFirst = await firstFrames(url + "bare.html");
    console.log("first frame, later visits: " + gameFirst.toFixed(0) + " ms (menu), bare WebGL 2 page " +
                bareFirst.toFixed(0) + " ms, median of 5");

    // Offline: with the server gone the service worker starts the game from its cache.
    server.close();
    server.closeAllConnections();
    await page.call("Page.navigate", { url });
    let offline = true;
    try {
      await waitFor("typeof Module !== 'undefined' && Module.turnshardFirstFrame > 0", 30, "the first frame offline");
    } catch (e) {
      offline = false;
    }
    check(offline, "with no server the installed game starts from the service worker's cache");

    check(solved.width === kWidth * kScale && solved.height === kHeight * kScale,
          "screenshots are " + solved.width + "x" + solved.height + " (1080x1920 expected)");
    check(count(solved, kNextButton, 10) > 20000, "the solved tutorial shows the Next button");
    check(count(menu, kQuestion, 10) > 5000, "Next opened the menu (the question marks of the open puzzles)");
    check(count(reloaded, kQuestion, 10) > 5000 && count(reloaded, kNextButton, 10) < 2000,
          "after a reload the menu comes at once: the tutorial is kept as played");
    // Below the top rows, where a later start may show the rating card over the menu (its stars on
    // a row of their own reach 566 pixels down).
    const below = rowsDifference(menu, reloaded, 600, 1920);
    check(below < 1, "the reloaded menu looks as it did below its top (mean difference " + below.toFixed(2) + ")");
    if (args.reference) {
      for (const [name, image] of [["tutorial-solved", solved], ["menu", menu]]) {
        const reference = readPng(fs.readFileSync(path.join(args.reference, name + ".png")));
        const d = difference(image, reference);
        check(d < 1, name + " matches the desktop's frame (mean difference " + d.toFixed(2) + " of 255)");
      }
    }
    console.log("screenshots in " + out);
  } catch (e) {
    check(false, String(e.message || e));
  } finally {
    if (logs.length) fs.writeFileSync(path.join(out, "console.txt"), logs.join("\n") + "\n");
    server.close();
    await stopBrowser(browser);
  }
  finish();
}

main();
