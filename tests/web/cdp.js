// A small client of Chromium's DevTools protocol over --remote-debugging-pipe (file descriptors 3 and
// 4, messages ended by a NUL byte): no package and no port needed. Used by tests/web/browser.js.
"use strict";
const { spawn } = require("child_process");

class Browser {
  // Starts headless Chromium; rejects when it cannot start (no binary, no sandbox to run in).
  static start(executable, args) {
    return new Promise((resolve, reject) => {
      let child;
      try {
        child = spawn(executable, ["--headless=new", "--remote-debugging-pipe", ...args],
                      { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
      } catch (e) {
        reject(e);
        return;
      }
      const browser = new Browser(child);
      child.once("error", reject);
      child.once("exit", (code) => browser.closed(code));
      browser.send("Browser.getVersion").then((version) => resolve(browser), reject);
    });
  }

  constructor(child) {
    this.child = child;
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.buffer = Buffer.alloc(0);
    this.stderr = "";
    child.stderr.on("data", (data) => { this.stderr = (this.stderr + data).slice(-4000); });
    child.stdio[4].on("data", (data) => this.receive(data));
  }

  receive(data) {
    this.buffer = Buffer.concat([this.buffer, data]);
    let end;
    while ((end = this.buffer.indexOf(0)) >= 0) {
      const message = JSON.parse(this.buffer.subarray(0, end).toString("utf8"));
      this.buffer = this.buffer.subarray(end + 1);
      if (message.id && this.waiting.has(message.id)) {
        const { resolve, reject, method } = this.waiting.get(message.id);
        this.waiting.delete(message.id);
        if (message.error) reject(new Error(method + ": " + message.error.message));
        else resolve(message.result);
      } else if (message.method) {
        for (const listener of this.listeners) listener(message);
      }
    }
  }

  closed(code) {
    for (const { reject } of this.waiting.values()) reject(new Error("Chromium ended (" + code + "): " + this.stderr));
    this.waiting.clear();
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.next++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  on(listener) { this.listeners.push(listener); }

  // A new tab's session: `call(method, params)` sends to that tab. It opens on `url` (about:blank
  // unless told), as a tab opened on that address has it as its first history entry.
  async newPage(width, height, scale, url = "about:blank") {
    const { targetId } = await this.send("Target.createTarget", { url });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    const call = (method, params) => this.send(method, params, sessionId);
    await call("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: scale, mobile: true });
    await call("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    await call("Page.enable");
    await call("Runtime.enable");
    return { call, sessionId, targetId };
  }

  close() {
    try { this.child.kill("SIGTERM"); } catch (e) {}
  }
}

module.exports = { Browser };
