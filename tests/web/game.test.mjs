// The web build in Debian's chromium: a first launch from the privacy notice
// to a run, frame for frame against the desktop player's headless frames
// of the same session, the store across a reload, and a phone with touch.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import {
  canvasPixels, click, designToPage, desktopSession, difference, kBanner, kBannerRows, kFrame,
  launchBrowser,
  kRectangleAd, openGame, pngPixels, runTo, serveSite, visibleTop,
} from "./harness.mjs";

// Frames, as counts of steps run; the desktop dump after step n is frame n-1.
const kConsent = 30, kTitle = 150, kMenu = 250, kCountdown = 420;
const kJump = 560, kJumped = 570, kFlick = 620, kFlicked = 660, kPause = 700, kPaused = 740;
// The pause dialog's resume button; the run then ends by itself (the runner
// meets an obstacle) and the result screen's count-up is done by kResult.
const kResume = 760, kResult = 1000, kMenuAgain = 1190, kShopTap = 1200, kShop = 1300;
const kOk = [320, 412], kStart = [160, 219], kStartRun = [320, 925];
const kResumeButton = [160, 140], kResultToMenu = [160, 140], kShopButton = [320, 781];
// Measured on this build: the web frames and the desktop's differ by a mean
// of 0.05-0.19 per channel (0..255), in at most 0.12 % of the pixels by more
// than 32 (edges of scaled sprites and text, where SwiftShader in chromium and
// Mesa round their filtering differently). The bounds allow about five times
// that; two different screens are far apart (the notice and the title: see
// the diagnostic).
const kMaxMean = 1;
const kMaxLoudShare = 0.005;
// Inside a placeholder's box the desktop's text is the difference: measured
// a mean of 3.5 and 3.3 % of the banner's pixels, 2.0 and 1.5 % of the
// rectangle's; a box missing on either side leaves the game's picture there.
const kMaxPlaceholderMean = 8;
const kMaxPlaceholderLoudShare = 0.06;

// pauseY: the design y of the P key's touch (below the visible top).
const firstLaunch = (pauseY) => [
  `at ${kConsent} down ${kOk[0]} ${kOk[1]}`,
  `at ${kConsent} up ${kOk[0]} ${kOk[1]}`,
  `at ${kTitle} down ${kStart[0]} ${kStart[1]}`,
  `at ${kTitle} up ${kStart[0]} ${kStart[1]}`,
  `at ${kMenu} down ${kStartRun[0]} ${kStartRun[1]}`,
  `at ${kMenu} up ${kStartRun[0]} ${kStartRun[1]}`,
  // Space and the Up arrow, as the keyboard's touches (app/key_touches.h).
  `at ${kJump} tap 320 100`,
  `at ${kFlick} down 320 600`, `at ${kFlick + 1} move 320 700`, `at ${kFlick + 2} up 320 700`,
  `at ${kPause} tap 50 ${pauseY}`,
  ...[[kResume, kResumeButton], [kResult, kResultToMenu], [kShopTap, kShopButton]].flatMap(
    ([n, [x, y]]) => [`at ${n} down ${x} ${y}`, `at ${n} up ${x} ${y}`]),
  ...[kConsent, kTitle, kMenu, kCountdown, kJumped, kFlicked, kPaused, kResult, kMenuAgain, kShop]
    .map((n) => `at ${n - 1} dump`),
  "",
].join("\n");

const kBack = 200;
const kPauseCornerInset = 50; // design units, as app/key_touches.h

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

// banner, rectangle: the frame shows that placeholder. Both hosts draw its
// box, only the desktop writes a text in it, so the box is compared on its
// own with room for the text, and the rest of the frame without it.
async function expectLike(t, page, pngFile, what, banner = false, rectangle = false) {
  const web = await canvasPixels(page);
  const png = await pngPixels(page, pngFile);
  assert.equal(png.width * png.height * 4, web.length, `${what}: frame size`);
  const d = difference(web, png.rgba, {
    rows: banner ? kFrame.height - kBannerRows : Infinity, skip: rectangle ? kRectangleAd : null });
  t.diagnostic(`${what}: mean ${d.mean.toFixed(3)}, share over 32: ${(d.loudShare * 100).toFixed(3)} %`);
  assert.ok(d.mean <= kMaxMean && d.loudShare <= kMaxLoudShare,
    `${what} differs from the desktop's frame: ${JSON.stringify(d)}`);
  for (const [shown, box, name] of [[banner, kBanner, "banner"], [rectangle, kRectangleAd, "rectangle ad"]]) {
    if (!shown) continue;
    const p = difference(web, png.rgba, { only: box });
    t.diagnostic(`${what}, ${name} placeholder: mean ${p.mean.toFixed(3)}, share over 32: ` +
      `${(p.loudShare * 100).toFixed(3)} %`);
    assert.ok(p.mean <= kMaxPlaceholderMean && p.loudShare <= kMaxPlaceholderLoudShare,
      `${what}: the ${name} placeholder differs from the desktop's: ${JSON.stringify(p)}`);
  }
  return web;
}

test("a first launch to a run matches the desktop player frame for frame; the store survives a reload",
  async (t) => {
    const page = await browser.browser.newPage();
    const errors = await openGame(page, site.url, kConsent);
    desktop = desktopSession(firstLaunch((await visibleTop(page)) - kPauseCornerInset), kShop);
    relaunch = desktopSession(`at ${kConsent - 1} dump\n`, kConsent, desktop.store);
    const notice = await expectLike(t, page, desktop.frame(kConsent - 1), "privacy notice");

    await click(page, ...kOk);
    await runTo(page, kTitle);
    const title = await expectLike(t, page, desktop.frame(kTitle - 1), "title", true);
    const apart = difference(notice, title);
    t.diagnostic(`notice against title: mean ${apart.mean.toFixed(3)}`);
    assert.ok(apart.mean > 4 * kMaxMean, `the notice and the title look alike: ${JSON.stringify(apart)}`);

    await click(page, ...kStart);
    await runTo(page, kMenu);
    await expectLike(t, page, desktop.frame(kMenu - 1), "menu", true);
    // The first click started audio; the buttons' sounds were decoded and played.
    const audio = await page.evaluate(() => ({ state: Module.tarvexAudio.ctx.state,
      played: Module.tarvexAudio.played, skipped: Module.tarvexAudio.skipped }));
    t.diagnostic(`audio ${audio.state}: ${audio.played} played, ${audio.skipped} skipped before it started`);
    assert.equal(audio.state, "running");
    assert.ok(audio.played > 0, "no sound was played");

    await click(page, ...kStartRun);
    await runTo(page, kCountdown);
    await expectLike(t, page, desktop.frame(kCountdown - 1), "run's countdown");
    await runTo(page, kJump);
    await page.keyboard.press("Space");
    await runTo(page, kJumped);
    await expectLike(t, page, desktop.frame(kJumped - 1), "jump (Space)");
    await runTo(page, kFlick);
    await page.keyboard.press("ArrowUp");
    await runTo(page, kFlicked);
    await expectLike(t, page, desktop.frame(kFlicked - 1), "lane change (Up)");
    await runTo(page, kPause);
    await page.keyboard.press("KeyP");
    await runTo(page, kPaused);
    await expectLike(t, page, desktop.frame(kPaused - 1), "pause dialog (P)", false, true);
    // The desktop's dialog did open (it asks for the rectangle ad), so the
    // web frame that matches it shows the dialog too.
    assert.ok(desktop.hostCalls().some((c) => c.op === "showRectangleAd" && c.frame >= kPause),
      "the desktop session did not pause");

    await click(page, ...kResumeButton);
    await runTo(page, kResult);
    // The result screen hides the banner and shows the rectangle ad.
    const result = await expectLike(t, page, desktop.frame(kResult - 1), "result screen", false,
      true);
    const calls = desktop.hostCalls();
    const ended = calls.find((c) => c.op === "sendScore" && c.frame > kResume);
    assert.ok(ended && ended.frame < kResult, "the desktop session's run did not end");
    await click(page, ...kResultToMenu);
    await runTo(page, kMenuAgain);
    const menuAgain = await expectLike(t, page, desktop.frame(kMenuAgain - 1), "menu after the result",
      true);
    assert.ok(difference(menuAgain, result).mean > 4 * kMaxMean, "the result screen stayed");
    await click(page, ...kShopButton);
    await runTo(page, kShop);
    const shop = await expectLike(t, page, desktop.frame(kShop - 1), "shop", true);
    assert.ok(difference(shop, menuAgain).mean > 4 * kMaxMean, "the shop did not open");

    // Every commit was written to IndexedDB before the page goes.
    await page.waitForFunction(() => tarvex.syncs > 0 && tarvex.unsyncedSince === null,
      { timeout: 10000 });
    const sync = await page.evaluate(() => ({ syncs: tarvex.syncs, errors: tarvex.syncErrors,
      longest: tarvex.longestUnsyncedMs }));
    t.diagnostic(`store syncs ${sync.syncs}, longest unsynced ${sync.longest.toFixed(1)} ms`);
    assert.equal(sync.errors, 0);

    await page.reload();
    await page.waitForFunction((n) => window.tarvex && tarvex.frames >= n, { timeout: 60000 },
      kConsent);
    // The accepted notice is remembered: the game starts at the title.
    const again = await expectLike(t, page, relaunch.frame(kConsent - 1), "relaunch", true);
    assert.ok(difference(again, notice).mean > 4 * kMaxMean, "the notice came back after a reload");
    assert.deepEqual(errors, []);
    await page.close();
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

test("a phone: the canvas at the device's pixels, and a touch accepts the notice", async (t) => {
  const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const { browser: b, close } = await launchBrowser();
  try {
    const page = await b.newPage();
    await page.setViewport(phone);
    await page.goto(`${site.url}?fixed=1&seed=1&nosw=1&hold=${kConsent}`);
    await page.waitForFunction((n) => window.tarvex && tarvex.frames >= n, { timeout: 60000 },
      kConsent);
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

    const notice = await canvasPixels(page);
    const ok = await designToPage(page, ...kOk);
    await page.touchscreen.tap(ok.x, ok.y);
    await page.evaluate((n) => { tarvex.holdAt = n; }, kTitle);
    await page.waitForFunction((n) => tarvex.frames >= n, { timeout: 60000 }, kTitle);
    const title = await canvasPixels(page);
    assert.ok(difference(notice, title).mean > 4 * kMaxMean, "the touch did not reach the game");
  } finally {
    await close();
  }
});
