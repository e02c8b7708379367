// Runs the browser build's game (chromashot.js) under node with a host folder mounted
// at /host, so that what it writes (--dump-state, --record, saves) can be read after:
//
//   node --no-experimental-fetch tests/web/node-run.cjs build/web-build/chromashot.js HOSTDIR ARGS...
//
// e.g. ... --headless --seed 1 --bot --bot-levels 3 --save-dir /host/save --dump-state /host/state.json
'use strict';
const path = require('path');
const [node, , js, hostDir, ...args] = process.argv;
if (!js || !hostDir) {
  console.error('usage: node-run.cjs CHROMASHOT_JS HOSTDIR ARGS...');
  process.exit(2);
}
const host = path.resolve(hostDir);
const script = path.resolve(js);
// The game reads its command line from process.argv when it loads, and its data
// package from the folder it runs in.
process.argv = [node, script, ...args];
process.chdir(path.dirname(script));
const game = require(script);
// Beside the data package's own preRun (which unpacks the assets).
game.preRun = game.preRun || [];
game.preRun.push(() => {
  game.FS.mkdir('/host');
  game.FS.mount(game.FS.filesystems.NODEFS, { root: host }, '/host');
});
