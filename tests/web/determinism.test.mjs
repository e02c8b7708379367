// The browser build repeats itself: the game's wasm under node, run twice from the
// same seed with the bot and frames of a fixed length, writes the same bot lines, the
// same recording of every pointer event and the same state dump, byte for byte.
//
//   node --no-experimental-fetch tests/web/determinism.test.mjs [build/web-build/chromashot.js] [levels]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const js = path.resolve(process.argv[2] || path.join(here, '..', '..', 'build', 'web-build', 'chromashot.js'));
const levels = process.argv[3] || '4';

function run(dir) {
  fs.mkdirSync(dir, { recursive: true });
  const r = spawnSync(process.execPath, ['--no-experimental-fetch', path.join(here, 'node-run.cjs'), js, dir,
    '--headless', '--fixed-dt', '0.016', '--seed', '5', '--bot', '--bot-levels', levels,
    '--save-dir', '/host/save', '--record', '/host/input.txt', '--dump-state', '/host/state.json'], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`the run in ${dir} ended with ${r.status}: ${r.stderr}`);
  const read = (f) => fs.readFileSync(path.join(dir, f), 'utf8');
  return { lines: r.stdout.split('\n').filter((l) => /^(level|bot)/.test(l)).join('\n'), input: read('input.txt'), state: read('state.json') };
}

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'chromashot-det-'));
let failed = 0;
try {
  const a = run(path.join(tmp, 'a')), b = run(path.join(tmp, 'b'));
  const lines = a.lines.split('\n');
  const played = lines.filter((l) => /^level \d+:/.test(l)).length;
  const checks = [
    [played === Number(levels), `the bot played ${played} of ${levels} levels`],
    [a.lines === b.lines, 'the bot lines repeat'],
    [a.input.length > 0 && a.input === b.input, `the recorded input repeats (${a.input.split('\n').length} events)`],
    [a.state === b.state, 'the state dump repeats'],
  ];
  for (const [ok, what] of checks) {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
    if (!ok) failed++;
  }
  if (a.input !== b.input) {
    const x = a.input.split('\n'), y = b.input.split('\n');
    const i = x.findIndex((l, k) => l !== y[k]);
    console.log(`  first difference, event ${i + 1}: "${x[i]}" against "${y[i]}"`);
  }
} finally {
  fs.rmSync(tmp, { recursive: true, force: true });
}
console.log(failed ? `determinism.test: ${failed} FAILED` : 'determinism.test: all passed');
process.exit(failed ? 1 : 0);
