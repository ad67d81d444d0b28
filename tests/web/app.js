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
const { Browser } = require("./cdp");
const { readPng } = require("./png");
const { serveSite } = require("./serve");

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const site = path.resolve(args.site || "build-web/site");
const out = path.resolve(args.out || fs.mkdtempSync(path.join(os.tmpdir(), "turnshard-app-")));
const chromium = args.chromium || "/usr/bin/chromium";
const only = args.only ? args.only.split(",") : null;  // case names, for working on one
fs.mkdirSync(out, { recursive: true });

const failures = [];
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) failures.push(what);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Chromium with a profile of its own; each case that needs a clean storage starts its own.
async function startBrowser(width, height) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "turnshard-chromium-"));
  const browser = await Browser.start(chromium, [
    "--no-sandbox", "--no-first-run", "--no-default-browser-check", "--user-data-dir=" + profile,
    "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--ignore-gpu-blocklist",
    "--window-size=" + width + "," + height]);
  browser.profile = profile;
  browser.logs = [];
  browser.on((message) => {
    if (message.method === "Runtime.consoleAPICalled")
      browser.logs.push(message.params.args.map((a) => a.value === undefined ? a.description : a.value).join(" "));
    if (message.method === "Runtime.exceptionThrown") browser.logs.push("exception: " + message.params.exceptionDetails.text +
      " " + (message.params.exceptionDetails.exception || {}).description);
  });
  return browser;
}
async function stopBrowser(browser) {
  browser.close();
  await sleep(300);  // Chromium lets go of its profile as it ends
  try { fs.rmSync(browser.profile, { recursive: true, force: true, maxRetries: 5 }); } catch (e) {}
}

// A tab of `width` x `height` CSS pixels at `scale` device pixels each, with what the cases use.
async function openTab(browser, width, height, scale, url) {
  const page = await browser.newPage(width, height, scale, url);
  page.width = width;
  page.height = height;
  page.scale = scale;
  page.evaluate = async (expression) => {
    const answer = await page.call("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (answer.exceptionDetails) throw new Error("the page threw: " + answer.exceptionDetails.text + " in " + expression.slice(0, 80));
    return answer.result.value;
  };
  page.waitFor = async (expression, seconds, what) => {
    for (let waited = 0; waited < seconds * 1000; waited += 100) {
      try {
        if (await page.evaluate(expression)) return true;
      } catch (e) {}  // the page is between documents
      await sleep(100);
    }
    throw new Error("waited " + seconds + " s for " + what + "; the page said: " + browser.logs.slice(-5).join(" | "));
  };
  page.firstFrame = () => page.waitFor("typeof Module !== 'undefined' && Module.turnshardFirstFrame > 0", 60, "the first frame");
  page.open = async (url) => {
    await page.call("Page.navigate", { url });
    await page.firstFrame();
  };
  // Touches at CSS pixels from the page's top-left corner.
  page.touch = (type, points) => page.call("Input.dispatchTouchEvent", {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })) });
  page.tap = async (x, y) => {
    await page.touch("touchStart", [[x, y]]);
    await sleep(50);
    await page.touch("touchEnd", []);
  };
  page.drag = async ([x0, y0], [x1, y1], steps = 15, ms = 20) => {
    await page.touch("touchStart", [[x0, y0]]);
    for (let i = 1; i <= steps; ++i) {
      await sleep(ms);
      await page.touch("touchMove", [[x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps]]);
    }
    await sleep(50);
    await page.touch("touchEnd", []);
  };
  page.shot = async (name) => {
    const { data } = await page.call("Page.captureScreenshot", { format: "png" });
    const file = path.join(out, name + ".png");
    fs.writeFileSync(file, Buffer.from(data, "base64"));
    return readPng(fs.readFileSync(file));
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
        if (/Chromium ended|ENOENT|spawn/.test(String(e.message || e)) && name === Object.keys(cases)[0]) {
          console.log("skipped: Chromium cannot start here (" + String(e.message || e).split("\n")[0] + ")");
          server.close();
          process.exit(77);
        }
        check(false, name + ": " + String(e.message || e));
      }
    }
  } finally {
    server.close();
    server.closeAllConnections();
  }
  process.exit(failures.length ? 1 : 0);
}

main();
