// The web build's figures: download size, time to the first drawn frame and
// a frame's cost in real-time play, printed as diagnostics.
import assert from "node:assert/strict";
import { statSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { gzipSync } from "node:zlib";
import { launchBrowser, serveSite, site } from "./harness.mjs";

const kPlayMs = 5000;

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

test("figures: download size, first frame, frame cost", async (t) => {
  for (const f of ["tarvex.wasm", "tarvex.js", "tarvex.data"]) {
    const bytes = statSync(join(site, f)).size;
    const gz = gzipSync(readFileSync(join(site, f))).length;
    t.diagnostic(`${f}: ${(bytes / 1024).toFixed(0)} KiB (${(gz / 1024).toFixed(0)} KiB gzipped)`);
    assert.ok(bytes > 0);
  }
  const server = await serveSite();
  const { browser, close } = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 540, height: 960 });
    await page.goto(`${server.url}?nosw=1`);
    await page.waitForFunction(() => window.tarvex && tarvex.firstFrameMs !== null,
      { timeout: 60000 });
    await new Promise((ok) => setTimeout(ok, kPlayMs));
    const s = await page.evaluate(() => ({
      first: tarvex.firstFrameMs, frames: tarvex.frames, costs: tarvex.frameCosts,
      files: Module.FS.readdir("/data").filter((f) => f[0] !== "."), log: tarvex.log,
    }));
    const costs = [...s.costs].sort((a, b) => a - b);
    t.diagnostic(`first drawn frame ${s.first.toFixed(0)} ms after navigation`);
    t.diagnostic(`${s.frames} frames; frame cost median ${percentile(costs, 50).toFixed(2)} ms, ` +
      `p99 ${percentile(costs, 99).toFixed(2)} ms`);
    t.diagnostic(`store files: ${s.files.join(", ")}`);
    assert.ok(s.files.includes("store.db"), "the store is not on the persistent folder");
    assert.ok(!s.log.some((l) => l.includes("nothing is kept")), "the store fell back to memory");
    assert.ok(s.frames > 1);
  } finally {
    await close();
    server.close();
  }
});
