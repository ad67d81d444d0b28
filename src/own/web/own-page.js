// The player's own puzzles on the page (before the game's program, in its file; WebOwnPage.cpp and
// WebMakeJob.cpp call it):
//   - the own puzzles' folder (/turnshard) kept in the page's IndexedDB: read before the game starts,
//     written back a moment after each change (Module.turnshardOwnSync);
//   - the "+" tile's file picker (Module.turnshardPickFile): pictures and .turnshard files, each
//     written into the program's file system and handed to the game as a dropped file;
//   - files shared into the installed game (sw.js keeps them in the "turnshard-shared" cache and opens
//     "./?shared"), taken the same way once the game runs;
//   - the maker worker (turnshard-maker.js), started on the first job: Module.turnshardMake posts a
//     job, its answer waits in Module.turnshardMakerAnswers for the game's next frame.
//     Module.turnshardMakerTimes holds, per job read back, its kind and the milliseconds from the
//     file to a puzzle ready to open (decodeMs: the decode alone), for the page's tests.
"use strict";
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  Module.turnshardOwnKept = false;
  try {
    FS.mkdir("/turnshard");
    if (typeof indexedDB === "undefined") return;
    FS.mount(IDBFS, {}, "/turnshard");
  } catch (e) {
    return;
  }
  addRunDependency("turnshard-own");
  FS.syncfs(true, function (error) {
    Module.turnshardOwnKept = !error;
    if (error) console.warn("turnshard: own pictures are not kept in this browser (" + error + ")");
    removeRunDependency("turnshard-own");
  });
});

(function () {
  var syncing = false, again = false, timer = 0;
  function sync() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn("turnshard: own pictures could not be written to the browser's storage (" + error + ")");
      if (Module.turnshardOwnSynced) Module.turnshardOwnSynced(!error);
      if (again) { again = false; sync(); }
    });
  }
  Module.turnshardOwnSync = function () {
    if (!Module.turnshardOwnKept) return;
    clearTimeout(timer);
    timer = setTimeout(sync, 100);
  };
})();

// Files bigger than the game takes go in cut at one byte past its cap, so that the game refuses them
// with its own words without the page reading all of a huge file.
var kTurnshardMostBytes = 32 * 1024 * 1024;
var turnshardIncoming = 0;
Module.turnshardTakeFiles = function (files) {
  var list = Array.prototype.slice.call(files || [], 0, 8);
  return list.reduce(function (before, file) {
    return before.then(function () {
      return file.slice(0, kTurnshardMostBytes + 1).arrayBuffer();
    }).then(function (buffer) {
      // Each file in a folder of its own, under its own name (the puzzle's name, and the refusal's).
      var folder = "/tmp/incoming/" + (++turnshardIncoming);
      try { FS.mkdir("/tmp/incoming"); } catch (e) {}
      FS.mkdir(folder);
      var name = String(file.name || "picture").replace(/[\/\0]+/g, "_").slice(-80) || "picture";
      if (name === "." || name === "..") name = "picture";
      var path = folder + "/" + name;
      FS.writeFile(path, new Uint8Array(buffer));
      var size = lengthBytesUTF8(path) + 1, at = _malloc(size);
      stringToUTF8(path, at, size);
      _ts_web_own_file(at);
      _free(at);
    }, function (e) {
      console.warn("turnshard: " + file.name + " could not be read (" + e + ")");
    });
  }, Promise.resolve());
};

Module.turnshardPickFile = function () {
  var input = document.createElement("input");
  input.type = "file";
  input.multiple = true;
  input.accept = "image/png,image/jpeg,.png,.jpg,.jpeg,.turnshard,application/x-turnshard";
  input.style.display = "none";
  input.addEventListener("change", function () {
    Module.turnshardTakeFiles(input.files).then(function () { input.remove(); });
  });
  document.body.appendChild(input);
  input.click();
};

// What the installed game was shared (sw.js): taken once the game's first frame is up.
Module.turnshardTakeShared = function () {
  if (!new URLSearchParams(location.search).has("shared") || typeof caches === "undefined") return Promise.resolve();
  history.replaceState(null, "", location.pathname);
  return caches.open("turnshard-shared").then(function (cache) {
    return cache.keys().then(function (requests) {
      return Promise.all(requests.map(function (request) {
        return cache.match(request).then(function (response) {
          return response.blob().then(function (blob) {
            var name = decodeURIComponent(new URL(request.url).pathname.split("/").pop() || "shared");
            return cache.delete(request).then(function () { return new File([blob], name); });
          });
        });
      })).then(function (files) { return Module.turnshardTakeFiles(files); });
    });
  }).catch(function (e) { console.warn("turnshard: the shared files could not be taken (" + e + ")"); });
};

(function () {
  var worker = null;
  var posted = new Map();
  Module.turnshardMakerAnswers = new Map();
  Module.turnshardMakerTimes = [];
  Module.turnshardMake = function (id, kind, bytes, pieces, seed, name) {
    if (!worker) {
      worker = new Worker(Module.locateFile("turnshard-maker.js"));
      worker.onmessage = function (event) {
        var job = posted.get(event.data.id);
        if (!job) return;
        job.decodeMs = event.data.decodeMs;
        Module.turnshardMakerAnswers.set(event.data.id, event.data.answer);
      };
      worker.onerror = function (event) { console.warn("turnshard: the maker stopped (" + (event.message || event) + ")"); };
    }
    posted.set(id, {kind: kind, pieces: pieces, started: performance.now(), decodeMs: 0});
    worker.postMessage({id: id, kind: kind, bytes: bytes.buffer, pieces: pieces, seed: seed, name: name}, [bytes.buffer]);
  };
  Module.turnshardMakerRead = function (id, identity, model) {
    var job = posted.get(id);
    posted.delete(id);
    if (job) Module.turnshardMakerTimes.push({kind: job.kind, pieces: job.pieces, ms: performance.now() - job.started,
                                              decodeMs: job.decodeMs, identity: identity, model: model});
  };
  Module.turnshardMakerForget = function (id) {
    posted.delete(id);
    Module.turnshardMakerAnswers.delete(id);
  };
})();
