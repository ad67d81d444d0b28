// The page's local storage for the web checks under Node (tests/web/checks.cpp): a Storage with the
// browser's calls, and a quota the checks can lower to see a write refused as a full storage refuses it.
var window = globalThis.window || (globalThis.window = {});
window.localStorage = (function () {
  const items = new Map();
  const storage = {
    quota: Infinity,
    get length() { return items.size; },
    key(i) { return i < items.size ? Array.from(items.keys())[i] : null; },
    getItem(k) { return items.has(k) ? items.get(k) : null; },
    setItem(k, v) {
      const used = Array.from(items.entries()).reduce((sum, [a, b]) => sum + (a === k ? 0 : a.length + b.length), 0);
      if (used + k.length + String(v).length > storage.quota) {
        const error = new Error("quota"); error.name = "QuotaExceededError"; throw error;
      }
      items.set(k, String(v));
    },
    removeItem(k) { items.delete(k); },
    clear() { items.clear(); },
  };
  return storage;
})();
Module.setStorageQuota = (bytes) => { window.localStorage.quota = bytes; };
