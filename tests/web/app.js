// The browser build as an app a phone player keeps, played in Debian's headless Chromium:
//   node tests/web/app.js --site build-web/site --out DIR
// Each case opens the game in a tab of its own (a phone's shape, a fresh profile where it matters) and
// checks what the player meets: the back key on the menu, the page's language, landscape screens,
// the safe areas, the loading screen, updates and storage. Screenshots go to DIR. Exits 0 when every
// check holds, 1 when one fails, 77 when Chromium cannot start here.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { serveSite } = require("./serve");
const { commandLine, check, finish, skip, sleep, startBrowser: start, stopBrowser, addPageHelpers } = require("./browser");

const { args, site, out, chromium } = commandLine("app");
const only = args.only ? args.only.split(",") : null;  // case names, for working on one

// Chromium with a profile of its own; each case that needs a clean storage starts its own.
const startBrowser = (width, height) => start(chromium, width, height);

// A tab of `width` x `height` CSS pixels at `scale` device pixels each, with what the cases use.
async function openTab(browser, width, height, scale, url) {
  const page = await browser.newPage(width, height, scale, url);
  page.width = width;
  page.height = height;
  page.scale = scale;
  addPageHelpers(page, browser, out);
  page.firstFrame = () => page.waitFor("typeof Module !== 'undefined' && Module.turnshardFirstFrame > 0", 60, "the first frame");
  page.open = async (url) => {
    await page.call("Page.navigate", { url });
    await page.firstFrame();
  };
  // The game's own account of its screen: each live button's rectangle in CSS pixels from the
  // page's top-left, by its scene path (Module.turnshardButtons, filled on request by the game).
  page.buttons = () => page.evaluate("Module.turnshardLayout ? Module.turnshardLayout() : null");
  return page;
}

// The tutorial solved by one drag to the right across the middle, and Next: the menu.
async function playToMenu(page) {
  await sleep(1700);
  const y = page.height * 0.55;
  await page.drag([page.width * 0.3, y], [page.width * 0.3 + 150, y], 15, 20);
  await sleep(2600);
  const layout = await page.buttons();
  const next = layout && layout.find((b) => b.path === "Canvas/Game/Next");
  if (!next) throw new Error("no Next button after the tutorial: " + JSON.stringify(layout));
  await page.tap(next.x + next.width / 2, next.y + next.height / 2);
  await sleep(2500);
}

const menuShows = async (page) => {
  const layout = await page.buttons();
  return !!layout && layout.some((b) => b.path === "Canvas/Menu/TopBar/SoundButton");
};

const cases = {};

// The back key twice on the menu: where a desktop game quits, the page goes back to the page the
// player came from; where there is none, the game plays on. Never a dead page.
cases.back = async (url) => {
  const browser = await startBrowser(390, 844);
  try {
    const page = await openTab(browser, 390, 844, 3);
    await page.call("Page.navigate", { url: url + "bare.html" });
    await page.waitFor("typeof Module !== 'undefined' && Module.turnshardFirstFrame > 0", 30, "the page before the game");
    await page.open(url);
    await playToMenu(page);
    check(await menuShows(page), "back: the menu shows after the tutorial");
    await page.evaluate("history.back()");
    await sleep(300);
    await page.evaluate("history.back()");
    await page.waitFor("location.pathname.endsWith('bare.html')", 10, "the page before the game").catch(() => {});
    const left = await page.evaluate("location.pathname");
    check(left.endsWith("bare.html"), "back twice on the menu goes back to the page the player came from (" + left + ")");

    // The game opened in a tab of its own: nowhere to go back to, so it plays on.
    const alone = await openTab(browser, 390, 844, 3, url);
    await alone.firstFrame();
    await sleep(2500);
    check(await menuShows(alone), "back: the game reopens on the menu");
    for (let i = 0; i < 3; ++i) {
      await alone.evaluate("history.back()");
      await sleep(300);
    }
    await sleep(1000);
    const status = await alone.evaluate("document.getElementById('status') ? document.getElementById('status').textContent : ''");
    const before = await alone.evaluate("Module.turnshardFrameStamps.length");
    const layout = await alone.buttons();
    const sound = layout && layout.find((b) => b.path === "Canvas/Menu/TopBar/SoundButton");
    if (sound) await alone.tap(sound.x + sound.width / 2, sound.y + sound.height / 2);
    await sleep(800);
    const after = await alone.evaluate("Module.turnshardFrameStamps.length");
    const shot = await alone.shot("back-alone");
    check(!/ended/i.test(status) && after > before && (await alone.evaluate("location.pathname")) === "/",
          "back three times on the menu of a tab opened on the game: the game plays on (" +
          JSON.stringify(status) + ", " + (after - before) + " frames after a tap)");
    check(shot.width === 390 * 3, "back: the screenshot has the phone's pixels");
  } finally {
    await stopBrowser(browser);
  }
};

// The page's language and title follow the game's; "?lang=" chooses it as the desktop's --lang does.
cases.language = async (url) => {
  const browser = await startBrowser(390, 844);
  try {
    const page = await openTab(browser, 390, 844, 3);
    for (const [query, lang] of [["?lang=ru", "ru"], ["?lang=en", "en"], ["?lang=RU", "ru"], ["?lang=xx", "en"]]) {
      await page.open(url + query);
      const seen = await page.evaluate("[document.documentElement.lang, document.title]");
      check(seen[0] === lang && seen[1].length > 0, "language: " + query + " gives the page lang " + lang + " (" + JSON.stringify(seen) + ")");
    }
    // A Russian browser without a choice in the address.
    await page.call("Emulation.setLocaleOverride", { locale: "ru-RU" }).catch(() => {});
    await page.call("Network.enable", {});
    await page.call("Network.setUserAgentOverride", { userAgent: "Mozilla/5.0 turnshard-test", acceptLanguage: "ru-RU,ru" });
    await page.open(url);
    const russian = await page.evaluate("[navigator.languages[0], document.documentElement.lang]");
    check(russian[1] === "ru", "language: a Russian browser gets lang ru (" + JSON.stringify(russian) + ")");
  } finally {
    await stopBrowser(browser);
  }
};

// Every live button keeps 48 CSS pixels both ways (the 48-dp convention, about 9 mm; the rating
// card's own small stars aside) and, with every label, lies inside the safe area `inset`
// ({left, top, right, bottom} CSS pixels) of a `width` x `height` page. What scrolls counts where
// it has been scrolled to.
function checkReachable(layout, width, height, inset, when) {
  const small = [], outside = [];
  for (const e of layout || []) {
    const scrolls = e.path.includes("/Viewport/Content/");
    if (scrolls && (e.y + e.height < 0 || e.y > height)) continue;
    if (e.kind === "button" && !e.path.startsWith("Canvas/RateCard") && Math.min(e.width, e.height) < 48)
      small.push(e.path + " " + e.width.toFixed(0) + "x" + e.height.toFixed(0));
    const slack = e.kind === "button" ? 0.5 : 4;  // a label's rectangle may stand past its glyphs
    if (!scrolls && (e.x < inset.left - slack || e.y < inset.top - slack || e.x + e.width > width - inset.right + slack ||
                     e.y + e.height > height - inset.bottom + slack))
      outside.push(e.path + " at " + [e.x, e.y, e.width, e.height].map((v) => v.toFixed(0)).join(","));
  }
  check(layout && layout.length > 0 && small.length === 0,
        when + ": every button keeps 48 CSS pixels (" + (small.join("; ") || (layout || []).filter((e) => e.kind === "button").length + " buttons") + ")");
  check(layout && outside.length === 0, when + ": buttons and labels keep inside the safe area (" + (outside.join("; ") || "all") + ")");
}

// A phone on its side (844 x 390 at 3, in a tab, where the manifest's portrait lock does not hold),
// with the notch and the home indicator on the sides and below: the tutorial, its Next and Share,
// and the menu, all of a size to touch and clear of the insets; the menu a column in the middle.
cases.landscape = async (url) => {
  const browser = await startBrowser(844, 390);
  try {
    const page = await openTab(browser, 844, 390, 3);
    const inset = { left: 47, top: 0, right: 47, bottom: 21 };
    await page.call("Emulation.setSafeAreaInsetsOverride", { insets: inset });
    await page.open(url);
    await sleep(1700);
    await page.drag([250, 215], [400, 215], 15, 20);
    await sleep(2600);
    const solved = await page.buttons();
    await page.shot("landscape-solved");
    check(solved.some((b) => b.path === "Canvas/Game/Next") && solved.some((b) => b.path === "Canvas/Game/Share"),
          "landscape: one drag solves the tutorial, Next and Share show");
    checkReachable(solved, 844, 390, inset, "landscape, solved");
    const next = solved.find((b) => b.path === "Canvas/Game/Next");
    await page.tap(next.x + next.width / 2, next.y + next.height / 2);
    await sleep(2500);
    const menu = await page.buttons();
    await page.shot("landscape-menu");
    checkReachable(menu, 844, 390, inset, "landscape, menu");
    const column = menu.filter((e) => e.path.startsWith("Canvas/Menu/TopBar/"));
    const left = Math.min(...column.map((e) => e.x)), right = Math.max(...column.map((e) => e.x + e.width));
    check(column.length >= 2 && Math.abs((left + right) / 2 - 422) < 2 && right - left < 844 * 0.6,
          "landscape: the menu's top bar and column stand in the middle (" + left.toFixed(0) + " to " + right.toFixed(0) + ")");
  } finally {
    await stopBrowser(browser);
  }
};

// A phone upright with a notch (47 CSS pixels) and a home indicator (34): the menu's top bar and the
// puzzle screen's Back stay below the notch, nothing lies under the home indicator.
cases.insets = async (url) => {
  const browser = await startBrowser(390, 844);
  try {
    const page = await openTab(browser, 390, 844, 3);
    const inset = { left: 0, top: 47, right: 0, bottom: 34 };
    await page.call("Emulation.setSafeAreaInsetsOverride", { insets: inset });
    await page.open(url);
    await playToMenu(page);
    const menu = await page.buttons();
    await page.shot("insets-menu");
    checkReachable(menu, 390, 844, inset, "insets, menu");
    const tile = menu.find((e) => e.kind === "button" && e.path.includes("/Viewport/Content/") && e.y > 100 && e.y + e.height < 800);
    await page.tap(tile.x + tile.width / 2, tile.y + tile.height / 2);
    await sleep(2500);
    const puzzle = await page.buttons();
    await page.shot("insets-puzzle");
    check(puzzle.some((b) => b.path === "Canvas/Game/Back"), "insets: a tile opens its puzzle");
    checkReachable(puzzle, 390, 844, inset, "insets, puzzle");
    // The insets gone (a phone turned to where it has none): the same screen takes the whole page.
    await page.call("Emulation.setSafeAreaInsetsOverride", { insets: {} });
    await page.call("Emulation.setDeviceMetricsOverride", { width: 390, height: 843, deviceScaleFactor: 3, mobile: true });
    await sleep(1000);
    const back = (await page.buttons()).find((b) => b.path === "Canvas/Game/Back");
    check(back && back.y < 47, "insets: without the notch Back moves up to the page's top (" + (back ? back.y.toFixed(0) : "none") + ")");
  } finally {
    await stopBrowser(browser);
  }
};

// How much of a site a visit downloads, each file compressed as a web server sends it (gzip 9).
const zlib = require("zlib");
const sentSize = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
const kLoadingBlue = [41, 64, 133];  // the launch panel's colour, the first frame's
const near = (image, x, y, [r, g, b], tolerance) => {
  const i = (y * image.width + x) * 4;
  return Math.abs(image.rgba[i] - r) <= tolerance && Math.abs(image.rgba[i + 1] - g) <= tolerance &&
         Math.abs(image.rgba[i + 2] - b) <= tolerance;
};
const share = (image, colour, tolerance) => {
  let n = 0;
  for (let y = 0; y < image.height; y += 4) for (let x = 0; x < image.width; x += 4) n += near(image, x, y, colour, tolerance);
  return n / (Math.ceil(image.height / 4) * Math.ceil(image.width / 4));
};

// A first visit over a phone's connection (9 Mbit/s), in Russian: the page's own loading screen in
// the game's blue with a progress bar and the word in the player's language, the first frame as blue
// as it, and before it only what it shows (at most 1.5 MB compressed); the other puzzles after it.
cases.loading = async (url) => {
  const browser = await startBrowser(390, 844);
  try {
    const page = await openTab(browser, 390, 844, 3);
    await page.call("Network.enable", {});
    await page.call("Network.emulateNetworkConditions", { offline: false, latency: 40, downloadThroughput: 9e6 / 8, uploadThroughput: 1e6 });
    await page.call("Page.navigate", { url: url + "?lang=ru" });
    await page.waitFor("document.getElementById('bar') && parseFloat(document.getElementById('bar').style.width) > 20", 30, "the progress bar to move");
    const screen = await page.shot("loading");
    const seen = await page.evaluate("[document.getElementById('status').textContent, getComputedStyle(document.getElementById('loading')).display, document.getElementById('bar').style.width]");
    check(seen[0] === "Загрузка…" && seen[1] !== "none", "loading: the page's own loading screen, in Russian (" + JSON.stringify(seen) + ")");
    check(share(screen, kLoadingBlue, 6) > 0.8, "loading: the screen is the game's blue (" + (share(screen, kLoadingBlue, 6) * 100).toFixed(0) + " %)");
    check(share(screen, [255, 255, 255], 10) > 0.003, "loading: the progress bar and the title show in white");
    await page.firstFrame();
    await page.shot("loading-first-frame");
    // The first frame is the launch panel, whole, before it fades: the same blue as the loading screen.
    const scene = fs.readFileSync(path.resolve("assets/Scenes/main.json"), "utf8");
    const panel = /"name": "LaunchPanel",[\s\S]*?"kind": "Image", "color": \[([^\]]*)\]/.exec(scene);
    const colour = panel ? panel[1].split(",").map((v) => Math.round(Number(v) * 255)) : [];
    check(colour.length === 4 && colour.slice(0, 3).every((v, i) => Math.abs(v - kLoadingBlue[i]) <= 1) && colour[3] === 255,
          "loading: the loading screen's blue is the launch panel's, the first frame's (" + colour + ")");
    const before = await page.evaluate(`performance.getEntriesByType("resource").filter((e) => e.startTime < Module.turnshardFirstFrame).map((e) => new URL(e.name).pathname.slice(1))`);
    const bytes = ["index.html", ...before].filter((name, i, all) => all.indexOf(name) === i && fs.existsSync(path.join(site, name)))
                                           .reduce((sum, name) => sum + sentSize(path.join(site, name)), 0);
    check(bytes <= 1.5e6 && !before.some((name) => name.startsWith("turnshard-more")),
          "loading: before the first frame " + (bytes / 1e6).toFixed(2) + " MB compressed (at most 1.5): " + before.join(", "));
    await page.waitFor(`performance.getEntriesByType("resource").some((e) => e.name.includes("turnshard-more.") && e.name.endsWith(".data") && e.responseEnd > 0)`,
                       60, "the later puzzles");
    console.log("first frame on a first visit at 9 Mbit/s: " + (await page.evaluate("Module.turnshardFirstFrame")).toFixed(0) + " ms");
    const later = await page.evaluate(`performance.getEntriesByType("resource").filter((e) => /turnshard-(stage0|more)\\./.test(e.name))
                                         .map((e) => e.startTime >= Module.turnshardFirstFrame)`);
    check(later.length === 4 && later.every((after) => after), "loading: the other puzzles' packages come after the first frame (" + later + ")");
  } finally {
    await stopBrowser(browser);
  }
};

// An update reaching a returning player: the page is served with long cache lifetimes and old dates
// (what a plain web server with a cache in front does), a second build with a change is put in its
// place, and the returning page offers "A new version is ready — tap to reload"; the tap brings the
// second build. The new worker downloads only what changed.
cases.update = async (url, server) => {
  if (!args.page || !args.build) { console.log("update: skipped (no --page and --build)"); return; }
  const second = fs.mkdtempSync(path.join(os.tmpdir(), "turnshard-second-"));
  const pageCopy = path.join(second, "page");
  fs.cpSync(path.resolve(args.page), pageCopy, { recursive: true });
  const template = path.join(pageCopy, "index.html");
  fs.writeFileSync(template, fs.readFileSync(template, "utf8").replace("<title>", '<meta name="turnshard-build" content="second">\n<title>'));
  fs.writeFileSync(path.join(pageCopy, "icon.svg"), fs.readFileSync(path.join(pageCopy, "icon.svg"), "utf8").replace("#20242c", "#20242d"));
  require("child_process").execFileSync("python3", [path.join(pageCopy, "finish-site.py"), path.resolve(args.build), pageCopy,
                                                     path.resolve("assets"), path.join(second, "site")], { stdio: "inherit" });
  const browser = await startBrowser(390, 844);
  const headers = server.headers;
  try {
    server.headers = { "Cache-Control": "public, max-age=86400", "Last-Modified": "Mon, 01 Jan 2024 00:00:00 GMT" };
    const page = await openTab(browser, 390, 844, 3);
    await page.open(url);
    await page.waitFor("navigator.serviceWorker.controller !== null", 30, "the service worker");
    await page.waitFor("caches.keys().then((k) => Promise.all(k.map((n) => caches.open(n).then((c) => c.keys())))).then((l) => l.flat().length >= 13)", 30, "the first build in the cache");
    server.site = path.join(second, "site");
    server.requests = [];
    await page.call("Page.reload", {});
    await page.firstFrame();
    await page.waitFor("!document.getElementById('update').hidden", 30, "the update notice");
    const notice = await page.evaluate("document.getElementById('update').textContent");
    check(notice === "A new version is ready — tap to reload", "update: a returning page offers the new version (" + JSON.stringify(notice) + ")");
    const wasm = fs.readdirSync(site).find((name) => name.endsWith(".wasm"));
    const fetched = server.requests.slice();
    check(fetched.includes("/sw.js") && fetched.includes("/index.html") && !fetched.includes("/" + wasm),
          "update: the new worker fetched what changed, not the program (" + fetched.join(", ") + ")");
    check(!(await page.evaluate("!!document.querySelector('meta[name=turnshard-build]')")), "update: until the tap the first build plays on");
    const box = await page.evaluate("(() => { const r = document.getElementById('update').getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2, r.height]; })()");
    check(box[2] >= 48, "update: the notice is a 48-pixel target (" + box[2].toFixed(0) + ")");
    await page.tap(box[0], box[1]);
    await page.waitFor("!!document.querySelector('meta[name=turnshard-build]') && typeof Module !== 'undefined' && Module.turnshardFirstFrame > 0",
                       30, "the second build after the tap");
    check(true, "update: the tap reloads the page on the second build");
  } finally {
    server.headers = headers;
    server.site = site;
    await stopBrowser(browser);
    fs.rmSync(second, { recursive: true, force: true });
  }
};

// Storage that tells: the browser keeps no storage (private modes, storage switched off) or it is
// full; the player is told once, in the game, and plays on. The page asks for persistent storage.
cases.storage = async (url) => {
  let browser = await startBrowser(390, 844);
  try {
    const page = await openTab(browser, 390, 844, 3);
    await page.call("Page.addScriptToEvaluateOnNewDocument", { source:
      "Object.defineProperty(window, 'localStorage', { configurable: true, get() { throw new DOMException('The operation is insecure.', 'SecurityError'); } });" });
    await page.open(url);
    await sleep(500);
    const off = await page.evaluate("[document.getElementById('notice').hidden, document.getElementById('notice').textContent]");
    check(!off[0] && /will not keep your progress/.test(off[1]), "storage off: the player is told progress will not be kept (" + JSON.stringify(off) + ")");
    const frames = await page.evaluate("Module.turnshardFrameStamps.length");
    await sleep(1500);
    check((await page.evaluate("Module.turnshardFrameStamps.length")) > frames, "storage off: the game plays on");
  } finally {
    await stopBrowser(browser);
  }
  browser = await startBrowser(390, 844);
  try {
    const page = await openTab(browser, 390, 844, 3);
    await page.open(url);
    check(await page.waitFor("Module.turnshardStorePersisted !== undefined", 10, "the answer to the persistence request").catch(() => false),
          "storage: the page asks for persistent storage");
    await page.evaluate(`(() => { const set = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key, value) {
        if (String(key).startsWith("turnshard.prefs/")) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        return set.call(this, key, value); };
      const notice = Module.turnshardNotice; Module.noticesShown = 0;
      Module.turnshardNotice = (text) => { Module.noticesShown++; notice(text); }; })()`);
    await playToMenu(page);
    await page.shot("storage-full");
    const full = await page.evaluate("[Module.noticesShown, document.getElementById('notice').textContent]");
    check(full[0] === 1 && /will not keep your progress/.test(full[1]) && (await menuShows(page)),
          "storage full: told once, in the game, which plays on to the menu (" + JSON.stringify(full) + ")");
  } finally {
    await stopBrowser(browser);
  }
};

// Two tabs of the game: a puzzle solved in one shows solved in the other's menu without a reload.
cases.tabs = async (url) => {
  if (!args.tutorial || !args.puzzle1) { console.log("tabs: skipped (no saved games from tests/web/run)"); return; }
  const entries = (file) => fs.readFileSync(file, "utf8").split("\n").filter((l) => l.includes("\t")).map((l) => l.split("\t"));
  const browser = await startBrowser(390, 844);
  try {
    const first = await openTab(browser, 390, 844, 3);
    await first.call("Page.navigate", { url: url + "bare.html" });
    await first.waitFor("typeof Module !== 'undefined'", 30, "the bare page");
    await first.evaluate(`(() => { localStorage.setItem("turnshard.device-id", ${JSON.stringify(args["device-id"])});
      for (const [name, value] of ${JSON.stringify(entries(args.tutorial))}) localStorage.setItem("turnshard.prefs/" + name, value); })()`);
    await first.open(url);
    await sleep(2500);
    // The menu opens on the day's tile and My pictures: a drag held still brings puzzle 1's tile up.
    const below = (await first.buttons()).find((e) => e.path.endsWith("/Viewport/Content/Tile 1"));
    if (below) {
      const lift = Math.max(0, below.y - 300);
      await first.touch("touchStart", [[195, 700]]);
      for (let i = 1; i <= 30; ++i) {
        await sleep(16);
        await first.touch("touchMove", [[195, 700 - lift * i / 30]]);
      }
      await sleep(300);
      await first.touch("touchEnd", []);
      await sleep(800);
    }
    const tile = (await first.buttons()).find((e) => e.path.endsWith("/Viewport/Content/Tile 1") && e.y > 0 && e.y + e.height < 844);
    const questionMarks = (image) => {
      let n = 0;
      for (let y = Math.round(tile.y * 3); y < (tile.y + tile.height) * 3; y += 2)
        for (let x = Math.round(tile.x * 3); x < (tile.x + tile.width) * 3; x += 2) n += near(image, x, y, [255, 168, 56], 12);
      return n;
    };
    const before = questionMarks(await first.shot("tabs-before"));
    const other = await openTab(browser, 390, 844, 3);
    await other.call("Page.navigate", { url: url + "bare.html" });
    await other.waitFor("typeof Module !== 'undefined'", 30, "the other tab");
    await other.evaluate(`(() => { for (const [name, value] of ${JSON.stringify(entries(args.puzzle1))}) localStorage.setItem("turnshard.prefs/" + name, value); })()`);
    await sleep(2000);
    await first.call("Page.bringToFront", {});
    await sleep(500);
    const after = questionMarks(await first.shot("tabs-after"));
    check(tile && before > 500 && after < before / 4,
          "two tabs: puzzle 1 solved in the other tab shows solved in this tab's menu (question-mark pixels " + before + " then " + after + ")");
  } finally {
    await stopBrowser(browser);
  }
};

// scripts/web --serve's server (src/app/web/page/serve.py): hashed files for a year, the page asked
// again each time, the build's gzip copies to a browser that takes gzip. Then the game plays from it.
cases.serve = async () => {
  const port = 20000 + Math.floor(Math.random() * 20000);
  const child = require("child_process").spawn("python3", [path.resolve("src/app/web/page/serve.py"), site, String(port)],
                                               { stdio: "ignore" });
  const get = (name, gzip) => new Promise((resolve, reject) => {
    require("http").get({ host: "127.0.0.1", port, path: name, headers: gzip ? { "Accept-Encoding": "gzip, br" } : {} }, (response) => {
      let size = 0;
      response.on("data", (chunk) => { size += chunk.length; });
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, size }));
    }).on("error", reject);
  });
  try {
    let answer;
    for (let i = 0; i < 50 && !answer; ++i) {
      await sleep(100);
      answer = await get("/", true).catch(() => undefined);
    }
    const wasm = fs.readdirSync(site).find((name) => name.endsWith(".wasm"));
    const program = await get("/" + wasm, true), plain = await get("/" + wasm, false), worker = await get("/sw.js", true);
    check(answer && answer.status === 200 && answer.headers["cache-control"] === "no-cache" && answer.headers["content-encoding"] === "gzip",
          "serve: the page is asked again each time and sent compressed (" + JSON.stringify(answer && answer.headers) + ")");
    check(program.headers["cache-control"] === "public, max-age=31536000, immutable" && program.headers["content-encoding"] === "gzip" &&
          program.size < plain.size * 0.5 && !plain.headers["content-encoding"],
          "serve: the hashed program is kept a year and sent precompressed (" + program.size + " of " + plain.size + " bytes)");
    check(worker.headers["cache-control"] === "no-cache", "serve: the service worker is asked again each time");
    check((await get("/missing.js", true)).status === 404 && (await get("/" + wasm + ".gz", true)).status === 404,
          "serve: what the site does not hold is 404");
    const browser = await startBrowser(390, 844);
    try {
      const page = await openTab(browser, 390, 844, 3);
      await page.open("http://127.0.0.1:" + port + "/");
      check(true, "serve: the game starts from scripts/web --serve's server");
    } finally {
      await stopBrowser(browser);
    }
  } finally {
    child.kill();
  }
};

// The first frame of a first visit (a fresh profile each time, files from localhost), beside a bare
// WebGL 2 page's cleared frame loaded the same way, interleaved, median of five each. A figure, not a
// check: it follows the machine's load.
cases.firstvisit = async (url) => {
  const times = { game: [], bare: [] };
  for (let i = 0; i < 5; ++i)
    for (const [name, address] of [["game", url], ["bare", url + "bare.html"]]) {
      const browser = await startBrowser(390, 844);
      try {
        const page = await openTab(browser, 390, 844, 3);
        await page.call("Page.navigate", { url: address });
        await page.waitFor("typeof Module !== 'undefined' && Module.turnshardFirstFrame > 0", 60, "a first frame");
        times[name].push(await page.evaluate("Module.turnshardFirstFrame"));
      } finally {
        await stopBrowser(browser);
      }
    }
  const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];
  const spread = (list) => Math.min(...list).toFixed(0) + "–" + Math.max(...list).toFixed(0);
  console.log("first frame, first visit, median of 5: game " + median(times.game).toFixed(0) + " ms (" + spread(times.game) +
              "), bare WebGL 2 page " + median(times.bare).toFixed(0) + " ms (" + spread(times.bare) + "), " +
              (median(times.game) / median(times.bare)).toFixed(2) + " times");
};

async function main() {
  const server = await serveSite(site);
  const url = "http://127.0.0.1:" + server.address().port + "/";
  try {
    for (const [name, run] of Object.entries(cases)) {
      if (only && !only.includes(name)) continue;
      console.log("-- " + name);
      try {
        await run(url, server);
      } catch (e) {
        if (/Chromium ended|ENOENT|spawn/.test(String(e.message || e)) && name === Object.keys(cases)[0]) skip(e, server);
        check(false, name + ": " + String(e.message || e));
      }
    }
  } finally {
    server.close();
    server.closeAllConnections();
  }
  finish();
}

main();
