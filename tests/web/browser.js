// What the browser tests (play.js, app.js, progress.js, own.js) share: their command line, their
// checks, headless Chromium started on a profile of its own and stopped again, and a tab's helpers
// (evaluate, waitFor, touches, screenshots).
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { Browser } = require("./cdp");
const { readPng } = require("./png");

// `--name value` pairs; the site, the screenshots' folder (a fresh one named after `name` unless
// told) and Chromium's binary.
function commandLine(name) {
  const args = {};
  for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
  const site = path.resolve(args.site || "build-web/site");
  const out = path.resolve(args.out || fs.mkdtempSync(path.join(os.tmpdir(), "turnshard-" + name + "-")));
  const chromium = args.chromium || "/usr/bin/chromium";
  fs.mkdirSync(out, { recursive: true });
  return { args, site, out, chromium };
}

// Each check said as it is made; `failures` lists those that did not hold.
const failures = [];
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) failures.push(what);
}
// A speed figure beside its goal: said, never failed on. Frame times swing with whatever else the
// machine runs; the goals are held by the benchmarks (bench/), which measure beside a baseline.
function figure(met, what) {
  console.log((met ? "fig  " : "slow ") + what);
}
// 0 when every check held, 1 when one failed.
function finish() {
  process.exit(failures.length ? 1 : 0);
}
// Chromium could not start on this machine: said in one line, and the test ends with 77.
function skip(error, server) {
  console.log("skipped: Chromium cannot start here (" + String(error.message || error).split("\n")[0] + ")");
  if (server) server.close();
  process.exit(77);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Chromium with a profile of its own (`browser.profile`), a window of `width` x `height`; what its
// pages print and throw goes to `browser.logs`, the file pickers they open to `browser.choosers`.
async function startBrowser(chromium, width, height) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "turnshard-chromium-"));
  const browser = await Browser.start(chromium, [
    "--no-sandbox", "--no-first-run", "--no-default-browser-check", "--user-data-dir=" + profile,
    "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--ignore-gpu-blocklist",
    "--window-size=" + width + "," + height]);
  browser.profile = profile;
  browser.logs = [];
  browser.choosers = [];
  browser.on((message) => {
    if (message.method === "Runtime.consoleAPICalled")
      browser.logs.push(message.params.args.map((a) => a.value === undefined ? a.description : a.value).join(" "));
    if (message.method === "Runtime.exceptionThrown") browser.logs.push("exception: " + message.params.exceptionDetails.text +
      " " + (message.params.exceptionDetails.exception || {}).description);
    if (message.method === "Page.fileChooserOpened") browser.choosers.push(message.params);
  });
  return browser;
}
async function stopBrowser(browser) {
  browser.close();
  await sleep(300);  // Chromium lets go of its profile as it ends
  try { fs.rmSync(browser.profile, { recursive: true, force: true, maxRetries: 5 }); } catch (e) {}
}

// A tab's helpers, added to `page` (from `browser.newPage`): `evaluate` an expression (promises
// awaited, what the page throws thrown), `waitFor` it to hold, touches at CSS pixels from the
// page's top-left corner (`at(x, y)` maps the test's own positions to them), and `shot` a
// screenshot into `out`, read back as pixels.
function addPageHelpers(page, browser, out, at = (x, y) => ({ x, y })) {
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
  page.touch = (type, points) => page.call("Input.dispatchTouchEvent", {
    type, touchPoints: points.map(([x, y], id) => ({ ...at(x, y), id, radiusX: 4, radiusY: 4, force: 1 })) });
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
  return page;
}

module.exports = { commandLine, failures, check, figure, finish, skip, sleep, startBrowser, stopBrowser, addPageHelpers };
