// The maker worker's side of the page (after worker/MakerWorker.cpp's program, in the same file): each
// message is one job, {id, kind, bytes, pieces, seed, name}, answered by {id, answer, decodeMs} with the
// answer's block (MakerAnswer) as a transferred buffer. Kinds: "picture" (a PNG or JPEG file, decoded
// here by the browser's own decoder, its EXIF orientation applied), "shared" (a .turnshard file),
// "plan" (a prepared picture cut with the pieces and seed given: the day's puzzle), "keep" (a made
// puzzle's pixels to encode as PNG). Jobs run one at a time, in the order they came.
"use strict";
var turnshardMakerReady = new Promise(function (resolve) { Module["onRuntimeInitialized"] = resolve; });
// Past this, a decoded photo is scaled down by the decoder itself to this shorter side (the desktop's
// JPEG decoder does the same): the maker then takes its middle square at 1024.
var kDecodeScaleFrom = 2048;
var kDecodedSide = 1024;

function turnshardCopyIn(bytes) {
  var at = _malloc(Math.max(1, bytes.length));
  HEAPU8.set(bytes, at);
  return at;
}

function turnshardTakeAnswer() {
  var at = _ts_maker_answer(), size = _ts_maker_answer_size();
  return HEAPU8.slice(at, at + size).buffer;
}

function turnshardRefusal(bytes) {
  var at = turnshardCopyIn(bytes);
  var why = UTF8ToString(_ts_maker_refusal(at, bytes.length));
  _free(at);
  return why;
}

function turnshardRefuse(why) {
  var text = new TextEncoder().encode(why);
  var block = new Uint8Array(4 + text.length + 4 * 4 + 4 * 4);
  var view = new DataView(block.buffer);
  view.setUint32(0, text.length, true);
  block.set(text, 4);
  return block.buffer;  // pieces, seed, identity and the four byte strings: all zero
}

async function turnshardDecode(bytes) {
  var blob = new Blob([bytes]);
  var options = {imageOrientation: "from-image", premultiplyAlpha: "none", colorSpaceConversion: "none"};
  var bitmap = await createImageBitmap(blob, options);
  var shorter = Math.min(bitmap.width, bitmap.height);
  if (shorter > kDecodeScaleFrom) {
    var scale = kDecodedSide / shorter;
    var width = Math.max(kDecodedSide, Math.round(bitmap.width * scale));
    var height = Math.max(kDecodedSide, Math.round(bitmap.height * scale));
    bitmap.close();
    bitmap = await createImageBitmap(blob, Object.assign({resizeWidth: width, resizeHeight: height, resizeQuality: "high"}, options));
  }
  var canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  var context = canvas.getContext("2d", {willReadFrequently: true});
  context.drawImage(bitmap, 0, 0);
  var pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
  var decoded = {width: bitmap.width, height: bitmap.height, rgba: pixels};
  bitmap.close();
  return decoded;
}

async function turnshardJob(job) {
  await turnshardMakerReady;
  var bytes = new Uint8Array(job.bytes);
  var decodeMs = 0;
  if (job.kind === "picture") {
    var why = turnshardRefusal(bytes);
    if (why) return {answer: turnshardRefuse(why), decodeMs: 0};
    var started = performance.now();
    var decoded;
    try {
      decoded = await turnshardDecode(bytes);
    } catch (e) {
      return {answer: turnshardRefuse("the picture does not decode"), decodeMs: 0};
    }
    decodeMs = performance.now() - started;
    var at = turnshardCopyIn(decoded.rgba);
    var name = job.name || "";
    var nameAt = _malloc(lengthBytesUTF8(name) + 1);
    stringToUTF8(name, nameAt, lengthBytesUTF8(name) + 1);
    _ts_maker_picture(at, decoded.width, decoded.height, job.pieces, nameAt);
    _free(nameAt);
    _free(at);
  } else {
    var at2 = turnshardCopyIn(bytes);
    if (job.kind === "shared") {
      _ts_maker_shared(at2, bytes.length);
    } else if (job.kind === "plan") {
      var plan = job.name || "";
      var planAt = _malloc(lengthBytesUTF8(plan) + 1);
      stringToUTF8(plan, planAt, lengthBytesUTF8(plan) + 1);
      _ts_maker_plan(at2, bytes.length, job.pieces, job.seed, planAt);
      _free(planAt);
    } else {
      _ts_maker_keep(at2, bytes.length);
    }
    _free(at2);
  }
  return {answer: turnshardTakeAnswer(), decodeMs: decodeMs};
}

var turnshardQueue = Promise.resolve();
self.onmessage = function (event) {
  var job = event.data;
  turnshardQueue = turnshardQueue.then(function () { return turnshardJob(job); }).then(function (done) {
    self.postMessage({id: job.id, answer: done.answer, decodeMs: done.decodeMs}, [done.answer]);
  }, function (e) {
    var answer = turnshardRefuse("the maker failed (" + String(e && e.message || e) + ")");
    self.postMessage({id: job.id, answer: answer, decodeMs: 0}, [answer]);
  });
};
