// What the browser tests share: a static server for the web build, Debian's
// chromium driven by puppeteer-core, frame-exact stepping of the page and
// the desktop player's headless frames of the same session.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync, existsSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import puppeteer from "puppeteer-core";

export const root = resolve(import.meta.dirname, "../..");
export const site = join(root, "build/web/site");
export const desktopPlayer = join(root, "build/release/desktop/tarvex");
export const chromium = process.env.CHROMIUM || "/usr/bin/chromium";

// The session both players run: a phone-shaped frame, fixed seed and clock.
export const kFrame = { width: 540, height: 960 };
export const kSeed = 1;
export const kClock = 1700000000;
// Both hosts draw a placeholder banner this tall along the bottom (50 dp of
// a 360 dp wide screen), with a text in it.
const kBannerRows = Math.round((50 * kFrame.width) / 360);
export const kBanner = { x: 0, y: kFrame.height - kBannerRows, w: kFrame.width, h: kBannerRows };
// and its rectangle ad (300 x 250 dp, centred at 40 % of the height) over dialogs.
const kDp = kFrame.width / 360;
export const kRectangleAd = {
  x: Math.floor((kFrame.width - Math.floor(300 * kDp)) / 2),
  y: Math.floor(kFrame.height * 0.4) - Math.floor(Math.floor(250 * kDp) / 2),
  w: Math.floor(300 * kDp), h: Math.floor(250 * kDp),
};

const kTypes = {
  ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream",
};

// Serves the site folder on 127.0.0.1 at a free port.
export async function serveSite() {
  const server = createServer((req, res) => {
    const path = new URL(req.url, "http://x").pathname;
    const file = join(site, path === "/" ? "index.html" : path);
    if (!file.startsWith(site) || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "content-type": kTypes[extname(file)] || "application/octet-stream" });
    res.end(readFileSync(file));
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => { server.close(); server.closeAllConnections(); },
  };
}

// A browser with its own profile folder, so IndexedDB lives as long as it.
export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), "tarvex-web-profile-"));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader"],
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// storeSeed: saved keys and values the page writes into an empty store
// before the game starts (as the desktop player's --store-seed).
export function sessionQuery(holdAt, storeSeed = null) {
  return `?fixed=1&seed=${kSeed}&clock=${kClock}&frame=${kFrame.width}x${kFrame.height}` +
    `&nosw=1&hold=${holdAt}` +
    (storeSeed ? `&store=${encodeURIComponent(JSON.stringify(storeSeed))}` : "");
}

export async function openGame(page, url, holdAt, { viewport = kFrame, storeSeed = null } = {}) {
  await page.setViewport(viewport);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url + sessionQuery(holdAt, storeSeed));
  await waitForFrame(page, holdAt);
  return errors;
}

// Waits until the game has run `count` frames (it holds there).
export async function waitForFrame(page, count) {
  await page.waitForFunction((n) => window.tarvex && window.tarvex.frames >= n, { timeout: 60000 },
    count);
}

// Lets the game run to `count` frames and hold again.
export async function runTo(page, count) {
  await page.evaluate((n) => { window.tarvex.holdAt = n; }, count);
  await waitForFrame(page, count);
}

// A design point (origin bottom-left) as a point in the page (CSS pixels).
export async function designToPage(page, x, y) {
  return page.evaluate((dx, dy) => {
    const c = Module.canvas, r = c.getBoundingClientRect();
    const px = Module._tarvex_design_to_pixel(dx, dy, 0), py = Module._tarvex_design_to_pixel(dx, dy, 1);
    return { x: r.left + (px * r.width) / c.width, y: r.top + (py * r.height) / c.height };
  }, x, y);
}

// The design y of the frame's top row (the visible height).
export async function visibleTop(page) {
  return page.evaluate(() => {
    const y0 = Module._tarvex_design_to_pixel(0, 0, 1), y1 = Module._tarvex_design_to_pixel(0, 1, 1);
    return y0 / (y0 - y1);
  });
}

// A whole number from the page's store (fallback when it holds none).
export async function storedInteger(page, key, fallback = -1) {
  return page.evaluate((k, f) => Module.ccall("tarvex_store_integer", "number", ["string", "number"],
    [k, f]), key, fallback);
}

// A click: press and release, both applied at the next frame the game runs.
export async function click(page, x, y) {
  const p = await designToPage(page, x, y);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.mouse.up();
}

// The pixels (RGBA) of the canvas, or of a PNG given by its data: address,
// as the page shows them. They cross as base64: a JSON array of a frame's
// numbers took most of a comparison's time.
async function pagePixels(page, pngUrl = null) {
  const { w, h, base64 } = await page.evaluate(async (src) => {
    let source = Module.canvas;
    if (src) {
      source = new Image();
      source.src = src;
      await source.decode();
    }
    const c = document.createElement("canvas");
    c.width = source.width;
    c.height = source.height;
    const g = c.getContext("2d");
    g.drawImage(source, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    let text = "";
    for (let i = 0; i < px.length; i += 0x8000) text += String.fromCharCode(...px.subarray(i, i + 0x8000));
    return { w: c.width, h: c.height, base64: btoa(text) };
  }, pngUrl);
  return { width: w, height: h, rgba: new Uint8Array(Buffer.from(base64, "base64")) };
}

// The canvas's pixels as the page shows them.
export async function canvasPixels(page) {
  return (await pagePixels(page)).rgba;
}

// A PNG file's pixels, decoded by the browser itself.
export async function pngPixels(page, file) {
  return pagePixels(page, "data:image/png;base64," + readFileSync(file).toString("base64"));
}

// How far two frames are apart: the mean absolute difference per channel
// (0..255) and the share of pixels whose largest channel difference is
// above `loud`; `only`: a rectangle {x, y, w, h}, the only part compared.
export function difference(a, b, { loud = 32, only = null } = {}) {
  if (a.length !== b.length) throw new Error(`sizes differ: ${a.length} and ${b.length}`);
  const r = only || { x: 0, y: 0, w: kFrame.width, h: a.length / 4 / kFrame.width };
  let sum = 0, louder = 0;
  for (let y = r.y; y < r.y + r.h; y++) {
    for (let i = (y * kFrame.width + r.x) * 4, end = i + r.w * 4; i < end; i += 4) {
      let most = 0;
      for (let c = 0; c < 3; c++) {
        const d = Math.abs(a[i + c] - b[i + c]);
        sum += d;
        most = Math.max(most, d);
      }
      if (most > loud) louder++;
    }
  }
  const pixels = r.w * r.h;
  return { mean: sum / (pixels * 3), loudShare: louder / pixels };
}

// Runs the desktop player headless on a script and returns its dump folder.
// storeSeed: a store.json file, or the keys and values themselves.
export function desktopSession(script, frames, storeSeed) {
  const dir = mkdtempSync(join(tmpdir(), "tarvex-web-desktop-"));
  writeFileSync(join(dir, "session.script"), script);
  if (storeSeed && typeof storeSeed === "object") {
    writeFileSync(join(dir, "seed.json"), JSON.stringify(storeSeed));
    storeSeed = join(dir, "seed.json");
  }
  const args = ["--headless", "--frame", `${kFrame.width}x${kFrame.height}`, "--seed", String(kSeed),
    "--clock", String(kClock), "--lang", "en", "--frames", String(frames),
    "--script", join(dir, "session.script"), "--data-dir", join(dir, "data"),
    "--dump-dir", join(dir, "dumps")];
  if (storeSeed) args.push("--store-seed", storeSeed);
  execFileSync(desktopPlayer, args, { stdio: ["ignore", "ignore", "pipe"] });
  return {
    dir,
    frame: (n) => join(dir, "dumps", `frame-${String(n).padStart(6, "0")}.png`),
    store: join(dir, "dumps", "store.json"),
    storeEntries: () => JSON.parse(readFileSync(join(dir, "dumps", "store.json"), "utf8")),
    hostCalls: () => readFileSync(join(dir, "dumps", "host.jsonl"), "utf8").trim().split("\n")
      .map((line) => JSON.parse(line)),
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}
