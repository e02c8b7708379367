// Frames a second of the page in headless chromium (SwiftShader, software GL) as a
// 393 x 851 phone at a device pixel ratio of 3, before a shot and during the burst it
// makes on level 1, each as a ratio to the 60 frames a second it should hold; then a
// trace of two seconds of play says where a frame's time goes (the page's animation
// frame, which runs the game's frame, and the GPU process, where SwiftShader draws the
// WebGL commands and the page's picture). Prints the figures; asserts nothing.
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
  let where = '';
  // Where the time goes: two seconds before the shot traced. The renderer's animation frame
  // runs the game's frame (wasm: simulation, and the WebGL calls that only queue
  // commands); the GPU process runs them through SwiftShader when the frame is swapped.
  const tracePath = path.join(profile, 'trace.json');
  await page.tracing.start({ path: tracePath, categories: ['devtools.timeline', 'toplevel', 'gpu', 'viz'] });
  await sleep(2000);
  await page.tracing.stop();
  const events = JSON.parse(fs.readFileSync(tracePath, 'utf8')).traceEvents;
  const threads = new Map();
  for (const e of events)
    if (e.ph === 'M' && e.name === 'thread_name') threads.set(`${e.pid}:${e.tid}`, e.args.name);
  const sum = (pred) => events.filter((e) => e.ph === 'X' && e.dur !== undefined && pred(e)).reduce((a, e) => a + e.dur / 1000, 0);
  const count = (pred) => events.filter((e) => e.ph === 'X' && pred(e)).length;
  const on = (name) => (e) => threads.get(`${e.pid}:${e.tid}`) === name;
  const animationFrames = count((e) => on('CrRendererMain')(e) && e.name === 'FireAnimationFrame');
  const perFrame = (ms) => (animationFrames ? ms / animationFrames : 0).toFixed(1);
  const gameMs = sum((e) => on('CrRendererMain')(e) && e.name === 'FireAnimationFrame');
  const gpuMs = sum((e) => on('CrGpuMain')(e) && e.name === 'ThreadControllerImpl::RunTask');
  const swapMs = sum((e) => on('CrGpuMain')(e) && e.name === 'SkiaOutputSurfaceImplOnGpu::SwapBuffers');
  where = `  where a frame goes (2 s before the shot traced, ${animationFrames} animation frames): the page's animation frame (the game's ` +
              `frame) ${perFrame(gameMs)} ms; the GPU process's main thread busy ${perFrame(gpuMs)} ms, ${perFrame(swapMs)} ms of it ` +
              `in the swap (SwiftShader drawing the frame's WebGL commands and the page)`;
  await page.touchscreen.tap(phone.width / 2, phone.height / 2);
  await until((a) => a.firstTouch && a.ready);
  await page.touchscreen.touchStart(phone.width / 2, phone.height * 0.6);
  const down = Date.now();
  await until((a) => a.onTarget && Date.now() - down > 600);
  await page.touchscreen.touchEnd();
  const burst = await frames(3000);
  const parts = await page.evaluate(() => window.chromashot.state());
  const size = await page.evaluate(() => { const c = document.querySelector('canvas'); return `${c.width}x${c.height}`; });
  const target = 60;
  const figure = (what, fps) => `  ${what.padEnd(46)} ${fps.toFixed(1).padStart(5)} frames a second = ${(fps / target).toFixed(2)}x the target of ${target}` +
                                `${fps >= target * 0.98 ? '' : ' (NOT met)'}`;
  console.log(`page at 393x851x3 (canvas ${size}) in headless chromium on SwiftShader, level 1, ` +
              `outcome ${parts.game ? JSON.stringify(parts.game.outcome) : '?'}:`);
  console.log(figure('before the shot (2 s)', rate(idle)));
  console.log(figure("the 3 s after the release (flight and burst)", rate(burst)));
  console.log(figure('the slowest 250 ms of those 3 s', worstWindow(burst, 250)));
  console.log(where);

} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
