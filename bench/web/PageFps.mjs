// Frames a second of the page in headless chromium (SwiftShader, software GL) as a
// 393 x 851 phone at a device pixel ratio of 3, before a shot and during the burst it
// makes on level 1. Prints the figures; asserts nothing.
//
//   node PageFps.mjs URL        (the page served by scripts/web-serve.py, fresh profile)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const url = process.argv[2];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'chromashot-fps-'));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile,
  args: ['--no-sandbox', '--ignore-gpu-blocklist', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
try {
  const page = await browser.newPage();
  const phone = { width: 393, height: 851, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
  await page.goto(url + '?seed=1', { waitUntil: 'load' });
  await page.waitForFunction('window.chromashotReady === true', { timeout: 90000 });
  const aim = () => page.evaluate(() => window.chromashot.aim());
  const until = async (pred) => { for (let i = 0; i < 600; i++) { const a = await aim(); if (pred(a)) return a; await sleep(50); } throw new Error('timed out'); };
  await until((a) => a.scene === 'Game' && a.playing);
  // Frames counted in the page: each animation frame's time, for `ms` milliseconds.
  const frames = (ms) => page.evaluate((ms) => new Promise((resolve) => {
    const t = [];
    const start = performance.now();
    const tick = (now) => { t.push(now); if (now - start < ms) requestAnimationFrame(tick); else resolve(t); };
    requestAnimationFrame(tick);
  }), ms);
  const rate = (t) => (t.length - 1) / ((t[t.length - 1] - t[0]) / 1000);
  const worstWindow = (t, ms) => {
    let worst = Infinity;
    for (let i = 0; i < t.length; i++) {
      let j = i;
      while (j < t.length && t[j] - t[i] < ms) j++;
      if (j < t.length) worst = Math.min(worst, (j - i) / (ms / 1000));
    }
    return worst;
  };
  const idle = await frames(2000);
  await page.touchscreen.tap(phone.width / 2, phone.height / 2);
  await until((a) => a.firstTouch && a.ready);
  await page.touchscreen.touchStart(phone.width / 2, phone.height * 0.6);
  const down = Date.now();
  await until((a) => a.onTarget && Date.now() - down > 600);
  await page.touchscreen.touchEnd();
  const burst = await frames(3000);
  const parts = await page.evaluate(() => window.chromashot.state());
  console.log(`page at 393x851x3 (1179x2553 pixels) in headless chromium on SwiftShader: ` +
              `${rate(idle).toFixed(1)} frames a second before the shot, ${rate(burst).toFixed(1)} in the 3 s after the release ` +
              `(the missile's flight and the burst; slowest 250 ms: ${worstWindow(burst, 250).toFixed(1)} a second); outcome ${parts.game ? JSON.stringify(parts.game.outcome) : '?'}`);
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
