// The web tests' server: build-web/site (or any folder of the same shape) from localhost, as a web
// server without cache headers of its own would serve it, and tests/web/bare.html beside it.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".webmanifest": "application/manifest+json", ".png": "image/png", ".svg": "image/svg+xml",
                ".data": "application/octet-stream", ".json": "application/json" };

// Serves `site`; `server.site` may be changed to serve another folder from the next request on, and
// `server.requests` lists each path asked for.
function serveSite(site, headers = { "Cache-Control": "no-cache" }) {
  const bare = path.join(__dirname, "bare.html");
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(request.url.split("?")[0]);
    server.requests.push(name);
    const root = server.site;
    const file = name === "/bare.html" ? bare : path.join(root, name.endsWith("/") ? name + "index.html" : name);
    if (!(file.startsWith(root) || file === bare) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream", ...server.headers });
    fs.createReadStream(file).pipe(response);
  });
  server.site = path.resolve(site);
  server.headers = headers;
  server.requests = [];
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

module.exports = { serveSite, types };
