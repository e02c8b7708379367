// The browser build's test: the page of build/web in Debian's chromium, as a phone
// (393 x 851 CSS pixels at a device pixel ratio of 3, touch), driven by puppeteer-core.
//
//   node tests/web/page.test.mjs [--dir build/web] [--shots DIR] [--only NAME,...]
//
// It serves the page on 127.0.0.1 (scripts/web-serve.py) and checks, each a step:
//   play      level 1 is won with real touch drags aimed where the game says the enemy
//             is; the level index reaches IndexedDB; no console errors
//   restart   the browser starts again on the same profile and the game is on level 2
//   rotate    the phone turns to landscape: the canvas and the game's view follow
//   offline   with the network cut, the service worker starts the page
//   bot       the playtest bot in the page (?bot=6) wins the first six levels
// Screenshots (portrait, a burst, the win screen, landscape) go to --shots.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const opt = { dir: path.join(root, 'build', 'web'), shots: path.join(root, 'build', 'web-test'), only: null };
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  if (a === '--dir') opt.dir = path.resolve(process.argv[++i]);
  else if (a === '--shots') opt.shots = path.resolve(process.argv[++i]);
  else if (a === '--only') opt.only = process.argv[++i].split(',');
  else { console.error(`page.test: unknown argument '${a}'`); process.exit(2); }
}
fs.mkdirSync(opt.shots, { recursive: true });

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const PHONE = { width: 393, height: 851, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

// ---- the server -------------------------------------------------------------------
async function serve() {
  const child = spawn('python3', [path.join(root, 'scripts', 'web-serve.py'), '--port', '0', '--dir', opt.dir],
                      { env: { ...process.env, WEB_SERVE_QUIET: '1' }, stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (d) => {
      text += d;
      const m = text.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve(m[0]);
    });
    child.on('exit', (code) => reject(new Error(`web-serve.py stopped (${code})`)));
  });
  return { url, stop: () => child.kill() };
}

// ---- the browser ------------------------------------------------------------------
async function launch(profile) {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--ignore-gpu-blocklist', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required'],
  });
}

// A page as a phone, with every console error and uncaught exception kept.
async function phonePage(browser, errors, viewport = PHONE) {
  const page = await browser.newPage();
  await page.emulate({ viewport, userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36' });
  page.on('console', (m) => {
    const text = m.text();
    if (m.type() === 'error') errors.push(text);
    if (process.env.WEB_TEST_VERBOSE || /^(level \d+:|bot:)/.test(text)) console.log(`  page: ${text}`);
  });
  page.on('pageerror', (e) => errors.push(`uncaught: ${e.message}`));
  page.on('requestfailed', (r) => { if (!r.url().endsWith('favicon.ico')) errors.push(`request failed: ${r.url()} ${r.failure()?.errorText}`); });
  return page;
}

async function open(page, url, timeout = 90000) {
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.chromashotReady === true', { timeout });
}

const aim = (page) => page.evaluate(() => window.chromashot.aim());
const state = (page) => page.evaluate(() => window.chromashot.state());

// The level index as stored in IndexedDB (the save folder's prefs.json).
async function storedLevelIndex(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const req = indexedDB.open('/save');
    req.onerror = () => resolve(null);
    req.onsuccess = () => {
      const db = req.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(null);
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/save/prefs.json');
      get.onerror = () => resolve(null);
      get.onsuccess = () => {
        const entry = get.result;
        if (!entry || !entry.contents) return resolve(null);
        try {
          resolve(JSON.parse(new TextDecoder().decode(entry.contents)).values.LevelIndex ?? null);
        } catch (e) { resolve(null); }
      };
    };
  }));
}

// ---- playing with a finger ----------------------------------------------------------
// Game pixels (device pixels from the bottom-left) to CSS pixels from the top-left.
function toCss(p, viewport) {
  const r = viewport.deviceScaleFactor;
  return { x: p[0] / r, y: viewport.height - p[1] / r };
}

async function waitFor(page, pred, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const a = await aim(page);
    if (pred(a)) return a;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(a)}`);
    await sleep(50);
  }
}

// One shot: a finger goes down mid-screen and drags the aim onto the part the game
// says the missile matches (read each step from the game, never guessed), holds a
// moment and lets go. Returns whether the release was on the target.
async function shoot(page, viewport) {
  const ts = page.touchscreen;
  let finger = { x: viewport.width / 2, y: viewport.height * 0.6 };
  await ts.touchStart(finger.x, finger.y);
  const down = Date.now();
  // First the finger wanders off to one side, taking the aim off the enemy, so that
  // what follows is a drag that finds the enemy from where the game says it is.
  for (let i = 0; i < 6; i++) {
    finger.x += 6;
    await ts.touchMove(finger.x, finger.y);
    await sleep(30);
  }
  await sleep(300);
  const off = await aim(page);
  const startError = off.target && off.aim
    ? Math.hypot(toCss(off.target, viewport).x - toCss(off.aim, viewport).x, toCss(off.target, viewport).y - toCss(off.aim, viewport).y)
    : 0;
  let onTarget = false;
  let sign = 1, lastError = Infinity, worse = 0;
  while (Date.now() - down < 8000) {
    await sleep(40);
    const a = await aim(page);
    if (!a.target || !a.aim) break;
    if (a.onTarget && Date.now() - down > 600) { onTarget = true; break; }
    const t = toCss(a.target, viewport), c = toCss(a.aim, viewport);
    const ex = t.x - c.x, ey = t.y - c.y, e = Math.hypot(ex, ey);
    // Which way a drag turns the aim is the game's business: a drag that makes the
    // error grow for a few steps is turned round.
    if (e > lastError + 0.5) { if (++worse >= 3) { sign = -sign; worse = 0; } } else worse = 0;
    lastError = e;
    const gain = 0.25, step = 12;
    const mx = Math.max(-step, Math.min(step, ex * gain * sign));
    const my = Math.max(-step, Math.min(step, ey * gain * sign));
    finger = { x: Math.max(1, Math.min(viewport.width - 1, finger.x + mx)),
               y: Math.max(1, Math.min(viewport.height - 1, finger.y + my)) };
    await ts.touchMove(finger.x, finger.y);
  }
  await ts.touchEnd();
  return { onTarget, startError };
}

async function playLevelOne(page, viewport) {
  await waitFor(page, (a) => a.scene === 'Game' && a.playing, 60000, 'the level to start');
  await page.screenshot({ path: path.join(opt.shots, 'portrait.png') });
  // The first touch starts play.
  await page.touchscreen.tap(viewport.width / 2, viewport.height / 2);
  await waitFor(page, (a) => a.firstTouch, 10000, 'the first touch to start play');
  let shots = 0, hits = 0, burstShot = false, farthest = 0;
  const end = Date.now() + 120000;
  while (Date.now() < end) {
    const a = await aim(page);
    if (a.outcome === 'won' || a.outcome === 'lost') break;
    if (!a.ready || !a.target) { await sleep(100); continue; }
    const { onTarget: hit, startError } = await shoot(page, viewport);
    shots++;
    if (hit) hits++;
    if (hit) farthest = Math.max(farthest, startError);
    if (hit && !burstShot) {
      // The missile's flight and the burst of the part it meets.
      await sleep(700);
      await page.screenshot({ path: path.join(opt.shots, 'burst.png') });
      burstShot = true;
    }
    await sleep(300);
  }
  const outcome = (await aim(page)).outcome;
  console.log(`  level 1: ${outcome} after ${shots} shots, ${hits} released on target`);
  check(farthest > 10, `a drag brought the aim onto the enemy from ${farthest.toFixed(0)} CSS pixels away`);
  return outcome;
}

// ---- the steps --------------------------------------------------------------------------
async function main() {
  if (!fs.existsSync(path.join(opt.dir, 'index.html'))) throw new Error(`no page in ${opt.dir}: run scripts/web.sh`);
  const server = await serve();
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'chromashot-web-'));
  const want = (name) => !opt.only || opt.only.includes(name);
  try {
    const profile = path.join(tmp, 'phone');
    if (want('play') || want('restart') || want('rotate') || want('offline')) {
      let errors = [];
      let browser = await launch(profile);
      let page = await phonePage(browser, errors);
      await open(page, server.url + '?seed=1');
      const canvas = await page.evaluate(() => [canvas.width, canvas.height]);
      check(canvas[0] === 1179 && canvas[1] === 2553, `the canvas draws at the pixel ratio: ${canvas} (expected 1179,2553)`);
      const outcome = await playLevelOne(page, PHONE);
      check(outcome === 'won', `level 1 is won with touch drags (${outcome})`);
      await sleep(3000);  // the win screen's show
      await page.screenshot({ path: path.join(opt.shots, 'win.png') });
      await page.waitForFunction('(window.chromashotSaves || 0) > 0', { timeout: 10000 }).catch(() => {});
      const stored = await storedLevelIndex(page);
      check(stored === 1, `IndexedDB holds the level index 1 after the win (found ${stored})`);
      // The offline copy must be in place before the browser goes.
      await page.waitForFunction('navigator.serviceWorker.controller !== null || navigator.serviceWorker.ready', { timeout: 20000 });
      check(errors.length === 0, `no console errors while playing${errors.length ? ': ' + errors.join(' | ') : ''}`);
      await browser.close();

      if (want('restart') || want('rotate') || want('offline')) {
        errors = [];
        browser = await launch(profile);
        page = await phonePage(browser, errors);
        await open(page, server.url + '?seed=1');
        await waitFor(page, (a) => a.scene === 'Game' && a.playing, 60000, 'the level to start');
        const s = await state(page);
        check(s.progress && s.progress.levelIndex === 1,
              `after a browser restart the game is on level 2 (levelIndex ${s.progress && s.progress.levelIndex})`);

        // The page put in the background pauses the game; so does the page losing the
        // focus (another app over the browser).
        check(!(await aim(page)).paused, 'the game runs before the page is hidden');
        const syncsBefore = await page.evaluate(() => window.chromashotSaves || 0);
        await page.evaluate(() => {
          Object.defineProperty(document, 'hidden', { value: true, configurable: true });
          Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
          document.dispatchEvent(new Event('visibilitychange'));
        });
        await page.evaluate(() => {
          delete document.hidden;
          delete document.visibilityState;
          document.dispatchEvent(new Event('visibilitychange'));
        });
        await waitFor(page, (a) => a.paused, 5000, 'the pause screen after the page was hidden').catch(() => {});
        check((await aim(page)).paused, 'hiding the page opens the pause screen');
        const syncsAfter = await page.evaluate(() => window.chromashotSaves || 0);
        check(syncsAfter > syncsBefore, `hiding the page wrote the saves through (${syncsBefore} write-throughs before, ${syncsAfter} after)`);
        await page.keyboard.press('Escape');
        await waitFor(page, (a) => !a.paused, 5000, 'Escape to resume').catch(() => {});
        check(!(await aim(page)).paused, 'Escape closes the pause screen');
        await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
        await waitFor(page, (a) => a.paused, 5000, 'the pause screen after the page lost the focus').catch(() => {});
        check((await aim(page)).paused, 'losing the focus opens the pause screen');
        await page.screenshot({ path: path.join(opt.shots, 'paused.png') });
        await page.keyboard.press('Escape');

        // Turned to landscape: the canvas takes the new shape and the game's view with it.
        const land = { ...PHONE, width: 851, height: 393, isLandscape: true };
        await page.setViewport(land);
        await page.waitForFunction('canvas.width === 2553 && canvas.height === 1179', { timeout: 15000 }).catch(() => {});
        await waitFor(page, (a) => a.aim && Math.abs(a.aim[0] - 2553 / 2) < 3, 10000, 'the view to follow').catch(() => {});
        const c2 = await page.evaluate(() => [canvas.width, canvas.height]);
        check(c2[0] === 2553 && c2[1] === 1179, `landscape: the canvas is ${c2} (expected 2553,1179)`);
        const a2 = await aim(page);
        check(a2.aim && Math.abs(a2.aim[0] - 2553 / 2) < 3 && Math.abs(a2.aim[1] - 1179 / 2) < 3,
              `landscape: the game's view follows (aim at ${a2.aim}, expected the middle of 2553x1179)`);
        await page.screenshot({ path: path.join(opt.shots, 'landscape.png') });

        // A notch and a home bar (the browser's safe-area insets, in CSS pixels) reach
        // the game in canvas pixels.
        const cdp = await page.createCDPSession();
        const insets = { top: 0, left: 47, right: 47, bottom: 21 };
        let emulated = true;
        await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets }).catch(() => { emulated = false; });
        if (check(emulated, 'the browser emulates safe-area insets')) {
          const want = [insets.left * 3, insets.top * 3, insets.right * 3, insets.bottom * 3];
          await page.waitForFunction((w) => JSON.stringify(window.chromashot.screen().safeArea) === w,
                                     { timeout: 10000 }, JSON.stringify(want)).catch(() => {});
          await sleep(300);  // the layout follows in the next frame
          const sc = await page.evaluate(() => window.chromashot.screen());
          check(JSON.stringify(sc.safeArea) === JSON.stringify(want),
                `the game's safe area is the page's insets times the pixel ratio: ${sc.safeArea} (expected ${want})`);
          await page.screenshot({ path: path.join(opt.shots, 'landscape-safe-area.png') });
          await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
        }
        await page.setViewport(PHONE);
        await page.waitForFunction('canvas.width === 1179 && canvas.height === 2553', { timeout: 15000 }).catch(() => {});
        const c3 = await page.evaluate(() => [canvas.width, canvas.height]);
        check(c3[0] === 1179 && c3[1] === 2553, `back to portrait: the canvas is ${c3}`);

        // The network cut: the service worker starts the page from its cache.
        const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
        check(controlled, 'the service worker controls the page');
        await page.setOfflineMode(true);
        const offlineErrors = [];
        const p2 = await phonePage(browser, offlineErrors);
        await p2.setOfflineMode(true);
        await open(p2, server.url + '?seed=1', 60000);
        await waitFor(p2, (a) => a.scene === 'Game' && a.playing, 60000, 'the level to start offline');
        check(true, 'with the network cut the page starts from the offline copy');
        check(errors.length === 0, `no console errors after the restart${errors.length ? ': ' + errors.join(' | ') : ''}`);
        await browser.close();
      }
    }

    if (want('bot')) {
      // A fresh profile: the bot starts at level 1. Frames of a fixed 1/30 s let the
      // bot play faster than real time where the machine allows it.
      const errors = [];
      const browser = await launch(path.join(tmp, 'bot'));
      const page = await phonePage(browser, errors, { ...PHONE, deviceScaleFactor: 1 });
      const lines = [];
      page.on('console', (m) => { if (/^level \d+:/.test(m.text())) lines.push(m.text()); });
      await open(page, server.url + '?bot=6&seed=1&fixed-dt=0.033');
      await page.waitForFunction('window.chromashotEnded !== undefined', { timeout: 600000, polling: 500 });
      const won = lines.filter((l) => / won,/.test(l)).length;
      check(lines.length === 6 && won === 6, `the bot in the page wins the first 6 levels (${won} of ${lines.length} won)`);
      check(errors.length === 0, `no console errors during the bot's run${errors.length ? ': ' + errors.join(' | ') : ''}`);
      await browser.close();
    }
  } finally {
    server.stop();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

main().then(() => {
  console.log(failures.length ? `page.test: ${failures.length} FAILED` : 'page.test: all passed');
  process.exit(failures.length ? 1 : 0);
}, (e) => {
  console.error(`page.test: ${e.stack || e}`);
  process.exit(1);
});
