// Once loaded, the page plays with its server gone: the service worker keeps
// every file of the site.
import assert from "node:assert/strict";
import { get } from "node:http";
import { test } from "node:test";
import { launchBrowser, serveSite } from "./harness.mjs";

const kFrames = 5;

test("the game starts again from the cache with the server stopped", async () => {
  const server = await serveSite();
  const { browser, close } = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 540, height: 960 });
    const url = `${server.url}?fixed=1&hold=${kFrames}`;
    await page.goto(url);
    await page.waitForFunction((n) => window.tarvex && tarvex.frames >= n, { timeout: 60000 }, kFrames);
    const cached = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const c = await caches.open("tarvex-v1");
      return (await c.keys()).length;
    });
    assert.ok(cached >= 6, `only ${cached} files cached`);
    server.close();
    const gone = await new Promise((ok) => {
      get(server.url, () => ok(false)).on("error", () => ok(true));
    });
    assert.ok(gone, "the server still answers");
    await page.reload();
    await page.waitForFunction((n) => window.tarvex && tarvex.frames >= n, { timeout: 60000 }, kFrames);
  } finally {
    await close();
    server.close();
  }
});
