// The page around the game: sizes the canvas to the phone's shape, shows the
// loading bar, mounts the store's folder on IndexedDB, keeps it synced and
// records the figures the tests read (window.tarvex).
"use strict";
(() => {
  const kAspect = 9 / 16; // width / height of the phone's screen
  const kMaxFrameCosts = 20000;
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById("canvas");
  const bar = document.getElementById("bar");
  const status = document.getElementById("status");
  const stats = (window.tarvex = {
    frames: 0, firstFrameMs: null, frameCosts: [], syncs: 0, syncErrors: 0,
    lastSyncMs: null, unsyncedSince: null, longestUnsyncedMs: 0, log: [],
    holdAt: params.has("hold") ? Number(params.get("hold")) : -1,
  });

  // The largest 9:16 box in the window, in CSS pixels.
  function fit() {
    const w = window.innerWidth, h = window.innerHeight;
    const cssW = Math.min(w, h * kAspect), cssH = cssW / kAspect;
    canvas.style.width = `${Math.floor(cssW)}px`;
    canvas.style.height = `${Math.floor(cssH)}px`;
    return [cssW, cssH];
  }
  const [cssW, cssH] = fit();
  // The frame's pixels are fixed at start: the device's, or the page's setting.
  const frame = /^(\d+)x(\d+)$/.exec(params.get("frame") || "");
  canvas.width = frame ? Number(frame[1]) : Math.round(cssW * (window.devicePixelRatio || 1));
  canvas.height = frame ? Number(frame[2]) : Math.round(cssH * (window.devicePixelRatio || 1));
  window.addEventListener("resize", fit);

  let syncing = false, again = false;
  function syncStore() {
    if (stats.unsyncedSince === null) stats.unsyncedSince = performance.now();
    if (syncing) { again = true; return; }
    syncing = true;
    const started = performance.now();
    const since = stats.unsyncedSince;
    stats.unsyncedSince = null;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      const done = performance.now();
      stats.lastSyncMs = done - started;
      stats.longestUnsyncedMs = Math.max(stats.longestUnsyncedMs, done - since);
      if (err) { stats.syncErrors++; console.error("tarvex: store sync failed", err); }
      else stats.syncs++;
      if (again) { again = false; syncStore(); }
    });
  }

  window.Module = {
    canvas,
    print: (t) => { stats.log.push(t); console.log(t); },
    printErr: (t) => { stats.log.push(t); console.warn(t); },
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) bar.style.width = `${(100 * Number(m[1])) / Number(m[2])}%`;
      if (text) status.textContent = text.replace(/\s*\(.*\)$/, "") || "Loading…";
    },
    preRun: [() => {
      const FS = Module.FS;
      FS.mkdir("/data");
      FS.mount(FS.filesystems.IDBFS, {}, "/data");
      Module.addRunDependency("store");
      FS.syncfs(true, (err) => {
        if (err) console.error("tarvex: the store could not be read from IndexedDB", err);
        Module.removeRunDependency("store");
      });
    }],
    tarvexSyncStore: syncStore,
    tarvexFrameDrawn: (n, ms) => {
      stats.frames = n;
      if (stats.frameCosts.length < kMaxFrameCosts) stats.frameCosts.push(ms);
      if (stats.firstFrameMs === null) {
        stats.firstFrameMs = performance.now();
        document.getElementById("loading").remove();
      }
    },
  };
  // The browser's Back stays on the page and is the game's Back key: one
  // history entry of our own, put back each time it is used.
  history.pushState({ tarvex: true }, "");
  window.addEventListener("popstate", () => {
    if (Module._tarvex_back) Module._tarvex_back();
    history.pushState({ tarvex: true }, "");
  });
  document.addEventListener("visibilitychange", () => {
    if (document.hidden && Module.FS) syncStore();
  });

  const local = ["localhost", "127.0.0.1", "[::1]"].includes(location.hostname);
  if ("serviceWorker" in navigator && (location.protocol === "https:" || local) &&
      !params.has("nosw")) {
    navigator.serviceWorker.register("service-worker.js").catch(() => {});
  }
})();
