// The web build in Debian's chromium: a first launch from the privacy notice
// through a run to a purchase in the shop, frame for frame against the
// desktop player's headless frames of the same session, with keys and the
// mouse on a desktop-shaped page and with one finger on a phone-shaped one;
// the store across a reload; the page's store setting.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import {
  canvasPixels, click, designToPage, desktopSession, difference, kBanner, kFrame, kRectangleAd,
  launchBrowser, openGame, pngPixels, runTo, serveSite, storedInteger, visibleTop,
} from "./harness.mjs";

// Frames, as counts of steps run; the desktop dump after step n is frame n-1.
const kConsent = 30, kTitle = 150, kMenu = 250, kCountdown = 420;
const kJump = 560, kJumped = 570, kFlick = 620, kFlicked = 660, kPause = 700, kPaused = 740;
// The pause dialog's resume button; the run then ends by itself (the runner
// meets an obstacle) and the result screen's count-up is done by kResult. With
// coins enough for a power-up it shows a tip first, closed by its OK.
const kResume = 760, kResult = 1000, kResultToMenuTap = 1060, kMenuAgain = 1250;
const kShopTap = 1260, kShop = 1360, kBuyTap = 1370, kBought = 1420;
const kOk = [320, 412], kStart = [160, 219], kStartRun = [320, 925];
const kResumeButton = [160, 140], kTipOk = [320, 410], kResultToMenu = [160, 140];
const kShopButton = [320, 781];
// The shop's first power-up (coin level), and its first rank's price
// (services/powerup_catalogue.cpp).
const kBuyButton = [543, 936], kRankKey = "coinlevel", kFirstRankPrice = 50;
// Both players start with these coins, so the shop has something to sell.
const kStoreSeed = { coin: 500 };
// The keyboard's touches (app/key_touches.h): Space taps the jump band, Up
// flicks up on the road, P taps the pause button inside the visible top.
const kJumpTap = [320, 100], kFlickFrom = [320, 600], kFlickTo = [320, 700];
const kPauseCornerInset = 50; // design units
// Measured on this build: the web frames and the desktop's differ by a mean
// of 0.02-0.38 per channel (0..255), in at most 0.14 % of the pixels by more
// than 32 (edges of scaled sprites and text, where SwiftShader in chromium and
// Mesa round their filtering differently). The bounds allow several times
// that; two different screens are far apart (the notice and the title: see
// the diagnostic).
const kMaxMean = 1;
const kMaxLoudShare = 0.005;

// pauseY: the design y of the pause button's tap (below the visible top).
const firstLaunch = (pauseY) => [
  ...[[kConsent, kOk], [kTitle, kStart], [kMenu, kStartRun], [kResume, kResumeButton],
    [kResult, kTipOk], [kResultToMenuTap, kResultToMenu], [kShopTap, kShopButton],
    [kBuyTap, kBuyButton]].flatMap(
    ([n, [x, y]]) => [`at ${n} down ${x} ${y}`, `at ${n} up ${x} ${y}`]),
  `at ${kJump} tap ${kJumpTap.join(" ")}`,
  `at ${kFlick} down ${kFlickFrom.join(" ")}`, `at ${kFlick + 1} move ${kFlickTo.join(" ")}`,
  `at ${kFlick + 2} up ${kFlickTo.join(" ")}`,
  `at ${kPause} tap 50 ${pauseY}`,
  ...[kConsent, kTitle, kMenu, kCountdown, kJumped, kFlicked, kPaused, kResult, kMenuAgain, kShop,
    kBought].map((n) => `at ${n - 1} dump`),
  "",
].join("\n");

const kBack = 200;

let site, browser, desktop, relaunch;

before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  site?.close();
  desktop?.remove();
  relaunch?.remove();
});

// The desktop player's frames of the session, made once for both pages.
async function desktopFrames(page) {
  if (!desktop) {
    desktop = desktopSession(firstLaunch((await visibleTop(page)) - kPauseCornerInset), kBought,
      kStoreSeed);
  }
  return desktop;
}

// banner, rectangle: the frame shows that placeholder. Both hosts draw it,
// text and all; it is also compared on its own, where a missing text or box
// would be lost in the whole frame's mean.
async function expectLike(t, page, pngFile, what, banner = false, rectangle = false) {
  const web = await canvasPixels(page);
  const png = await pngPixels(page, pngFile);
  assert.equal(png.width * png.height * 4, web.length, `${what}: frame size`);
  const parts = [[true, null, "frame"], [banner, kBanner, "banner placeholder"],
    [rectangle, kRectangleAd, "rectangle ad placeholder"]];
  for (const [shown, only, name] of parts) {
    if (!shown) continue;
    const d = difference(web, png.rgba, { only });
    t.diagnostic(`${what}, ${name}: mean ${d.mean.toFixed(3)}, share over 32: ` +
      `${(d.loudShare * 100).toFixed(3)} %`);
    assert.ok(d.mean <= kMaxMean && d.loudShare <= kMaxLoudShare,
      `${what}: the ${name} differs from the desktop's: ${JSON.stringify(d)}`);
  }
  return web;
}

// How each page plays the session's inputs: a button's press and release
// land in one frame; a key's touches span frames as on the desktop.
const keysAndMouse = {
  press: (page, [x, y]) => click(page, x, y),
  jump: (page) => page.keyboard.press("Space"),
  flick: (page) => page.keyboard.press("ArrowUp"),
  pause: (page) => page.keyboard.press("KeyP"),
};

async function touchAt(page, [x, y]) {
  const p = await designToPage(page, x, y);
  return page.touchscreen.touchStart(p.x, p.y);
}

// A finger down at frame n and up at n + 1, as the desktop script's tap.
async function tapOverAFrame(page, at) {
  const frame = await page.evaluate(() => tarvex.frames);
  await touchAt(page, at);
  await runTo(page, frame + 1);
  await page.touchscreen.touchEnd();
}

const oneFinger = {
  press: async (page, [x, y]) => {
    const p = await designToPage(page, x, y);
    await page.touchscreen.tap(p.x, p.y);
  },
  jump: (page) => tapOverAFrame(page, kJumpTap),
  flick: async (page) => {
    await touchAt(page, kFlickFrom);
    await runTo(page, kFlick + 1);
    const to = await designToPage(page, ...kFlickTo);
    await page.touchscreen.touchMove(to.x, to.y);
    await runTo(page, kFlick + 2);
    await page.touchscreen.touchEnd();
  },
  pause: async (page) => tapOverAFrame(page, [50, (await visibleTop(page)) - kPauseCornerInset]),
};

// The whole session from the held first frames to the purchase; returns the
// notice's pixels and the coins and rank after the purchase.
async function playSession(t, page, input) {
  const frames = await desktopFrames(page);
  const notice = await expectLike(t, page, frames.frame(kConsent - 1), "privacy notice");
  await input.press(page, kOk);
  await runTo(page, kTitle);
  const title = await expectLike(t, page, frames.frame(kTitle - 1), "title", true);
  const apart = difference(notice, title);
  t.diagnostic(`notice against title: mean ${apart.mean.toFixed(3)}`);
  assert.ok(apart.mean > 4 * kMaxMean, `the notice and the title look alike: ${JSON.stringify(apart)}`);

  await input.press(page, kStart);
  await runTo(page, kMenu);
  await expectLike(t, page, frames.frame(kMenu - 1), "menu", true);
  await input.press(page, kStartRun);
  await runTo(page, kCountdown);
  await expectLike(t, page, frames.frame(kCountdown - 1), "run's countdown");
  await runTo(page, kJump);
  await input.jump(page);
  await runTo(page, kJumped);
  await expectLike(t, page, frames.frame(kJumped - 1), "jump");
  await runTo(page, kFlick);
  await input.flick(page);
  await runTo(page, kFlicked);
  await expectLike(t, page, frames.frame(kFlicked - 1), "lane change");
  await runTo(page, kPause);
  await input.pause(page);
  await runTo(page, kPaused);
  await expectLike(t, page, frames.frame(kPaused - 1), "pause dialog", false, true);
  // The desktop's dialog did open (it asks for the rectangle ad), so the
  // web frame that matches it shows the dialog too.
  assert.ok(frames.hostCalls().some((c) => c.op === "showRectangleAd" && c.frame >= kPause),
    "the desktop session did not pause");

  await runTo(page, kResume);
  await input.press(page, kResumeButton);
  await runTo(page, kResult);
  // The result screen hides the banner and shows the rectangle ad.
  const result = await expectLike(t, page, frames.frame(kResult - 1), "result screen", false, true);
  const ended = frames.hostCalls().find((c) => c.op === "sendScore" && c.frame > kResume);
  assert.ok(ended && ended.frame < kResult, "the desktop session's run did not end");
  await input.press(page, kTipOk);
  await runTo(page, kResultToMenuTap);
  await input.press(page, kResultToMenu);
  await runTo(page, kMenuAgain);
  const menuAgain = await expectLike(t, page, frames.frame(kMenuAgain - 1), "menu after the result",
    true);
  assert.ok(difference(menuAgain, result).mean > 4 * kMaxMean, "the result screen stayed");
  await runTo(page, kShopTap);
  await input.press(page, kShopButton);
  await runTo(page, kShop);
  const shop = await expectLike(t, page, frames.frame(kShop - 1), "shop", true);
  assert.ok(difference(shop, menuAgain).mean > 4 * kMaxMean, "the shop did not open");

  const before = { coins: await storedInteger(page, "coin"), rank: await storedInteger(page, kRankKey, 0) };
  await runTo(page, kBuyTap);
  await input.press(page, kBuyButton);
  await runTo(page, kBought);
  await expectLike(t, page, frames.frame(kBought - 1), "shop after a purchase", true);
  const bought = { coins: await storedInteger(page, "coin"), rank: await storedInteger(page, kRankKey, 0) };
  t.diagnostic(`coins ${before.coins} -> ${bought.coins}, ${kRankKey} rank ${before.rank} -> ${bought.rank}`);
  // The seed's coins and the run's, less the price.
  assert.ok(before.coins >= kStoreSeed.coin, `the store was not seeded: ${before.coins} coins`);
  assert.deepEqual(bought, { coins: before.coins - kFirstRankPrice, rank: before.rank + 1 });
  const saved = frames.storeEntries();
  assert.deepEqual(bought, { coins: saved.coin, rank: saved[kRankKey] },
    "the desktop player's store ended elsewhere");
  return { notice, bought };
}

test("a first launch to a purchase matches the desktop player frame for frame; the store survives a reload",
  async (t) => {
    const page = await browser.browser.newPage();
    const messages = [];
    page.on("console", (m) => messages.push(m.text()));
    const errors = await openGame(page, site.url, kConsent, { storeSeed: kStoreSeed });
    // The first click starts audio; the buttons' sounds are decoded and played.
    const { notice, bought } = await playSession(t, page, keysAndMouse);
    const audio = await page.evaluate(() => ({ state: Module.tarvexAudio.ctx.state,
      played: Module.tarvexAudio.played, skipped: Module.tarvexAudio.skipped }));
    t.diagnostic(`audio ${audio.state}: ${audio.played} played, ${audio.skipped} skipped before it started`);
    assert.equal(audio.state, "running");
    assert.ok(audio.played > 0, "no sound was played");

    // Every commit was written to IndexedDB before the page goes.
    await page.waitForFunction(() => tarvex.syncs > 0 && tarvex.unsyncedSince === null,
      { timeout: 10000 });
    const sync = await page.evaluate(() => ({ syncs: tarvex.syncs, errors: tarvex.syncErrors,
      longest: tarvex.longestUnsyncedMs }));
    t.diagnostic(`store syncs ${sync.syncs}, longest unsynced ${sync.longest.toFixed(1)} ms`);
    assert.equal(sync.errors, 0);

    // The same address again: its store setting finds a saved game and
    // leaves it, and the accepted notice is remembered.
    relaunch = desktopSession(`at ${kConsent - 1} dump\n`, kConsent, desktop.store);
    await page.reload();
    await page.waitForFunction((n) => window.tarvex && tarvex.frames >= n, { timeout: 60000 },
      kConsent);
    const kept = { coins: await storedInteger(page, "coin"), rank: await storedInteger(page, kRankKey, 0) };
    assert.deepEqual(kept, bought, "the purchase did not survive a reload");
    assert.ok(messages.some((m) => m.includes("the store holds a saved game")),
      "the store setting was not refused over a saved game");
    const again = await expectLike(t, page, relaunch.frame(kConsent - 1), "relaunch", true);
    assert.ok(difference(again, notice).mean > 4 * kMaxMean, "the notice came back after a reload");
    assert.deepEqual(errors, []);
    await page.close();
  });

test("a phone: the same session with one finger; the canvas at the device's pixels", async (t) => {
  const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const { browser: b, close } = await launchBrowser();
  try {
    // The session at the desktop player's frame size, shown in the phone's
    // CSS pixels: every touch is scaled from those to the frame's.
    const session = await b.newPage();
    const errors = await openGame(session, site.url, kConsent, { viewport: phone, storeSeed: kStoreSeed });
    assert.ok(await session.evaluate(() => navigator.maxTouchPoints > 0), "the page has no touch screen");
    await playSession(t, session, oneFinger);
    assert.deepEqual(errors, []);
    await session.close();

    const page = await b.newPage();
    await page.setViewport(phone);
    await page.goto(`${site.url}?fixed=1&seed=1&nosw=1&hold=1`);
    await page.waitForFunction(() => window.tarvex && tarvex.frames >= 1, { timeout: 60000 });
    const shape = await page.evaluate(() => {
      const c = Module.canvas, r = c.getBoundingClientRect();
      return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, left: r.left, top: r.top };
    });
    t.diagnostic(`canvas ${shape.w}x${shape.h} in ${shape.cssW}x${shape.cssH} CSS px`);
    // 9:16 inside the screen, with bars above and below, at 3 pixels per CSS pixel.
    assert.equal(shape.cssW, phone.width);
    assert.ok(Math.abs(shape.cssH - (phone.width * 16) / 9) <= 1);
    assert.ok(shape.top > 0);
    assert.equal(shape.w, Math.round(shape.cssW * 3));
  } finally {
    await close();
  }
});

// The desktop draws a rectangle ad placeholder over the exit dialog and the
// web host none, so the browser's Back is compared with the Escape key here.
test("the browser's Back is the game's Back key, and the page stays", async (t) => {
  const { browser: b, close } = await launchBrowser();
  try {
    const shots = [];
    for (const useHistory of [true, false]) {
      const page = await b.newPage();
      await openGame(page, site.url, kConsent);
      await click(page, ...kOk);
      await runTo(page, kTitle);
      const title = await canvasPixels(page);
      const address = page.url();
      if (useHistory) await page.goBack();
      else await page.keyboard.press("Escape");
      await runTo(page, kBack);
      assert.equal(page.url(), address);
      const shot = await canvasPixels(page);
      assert.ok(difference(shot, title).mean > 4 * kMaxMean, "Back changed nothing");
      shots.push(shot);
      await page.close();
    }
    const d = difference(shots[0], shots[1]);
    t.diagnostic(`history Back against Escape: mean ${d.mean.toFixed(3)}`);
    assert.equal(d.mean, 0);
  } finally {
    await close();
  }
});

// The setting is data only: anything but an object of booleans, 32-bit
// integers and short texts is refused whole, and nothing of it is written.
test("the page's store setting refuses what is not plain saved values", async () => {
  const { browser: b, close } = await launchBrowser();
  try {
    const page = await b.newPage();
    const messages = [];
    page.on("console", (m) => messages.push(m.text()));
    const cases = [
      ["not JSON", "{coin: 777}"],
      ["an array", "[777]"],
      ["a fraction", '{"coin": 777.5}'],
      ["past 32 bits", '{"coin": 4294967296}'],
      ["an object value", '{"coin": {"hex": "777"}, "wing": 1}'],
      ["an empty key", '{"": 777}'],
      ["too long", JSON.stringify({ coin: 777, note: "x".repeat(5000) })],
    ];
    for (const [what, seed] of cases) {
      messages.length = 0;
      await page.goto(`${site.url}?fixed=1&nosw=1&hold=1&store=${encodeURIComponent(seed)}`);
      await page.waitForFunction(() => window.tarvex && tarvex.frames >= 1, { timeout: 60000 });
      assert.ok(messages.some((m) => m.includes("store= setting is ignored")), `${what}: not refused`);
      assert.notEqual(await storedInteger(page, "coin"), 777, `${what}: written`);
      assert.equal(await storedInteger(page, "wing"), -1, `${what}: written in part`);
    }
  } finally {
    await close();
  }
});
