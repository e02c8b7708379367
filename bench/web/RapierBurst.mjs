// The voxel burst of bench/physics (VoxelBurstBench.cpp) in Rapier (the npm package
// @dimforge/rapier3d-compat, wasm) under node: the same scenery (a ground and three
// props), cubes of 0.1 to 0.2 units packed in a 2 x 2 x 2 cluster, released 200 a
// step with a velocity outwards and up, meeting the scenery only; steps of 0.02 s.
// Prints the mean, median, p99 and worst step time, as the C++ benchmark does.
//
//   node RapierBurst.mjs [voxels] [steps] [runs]     (3,000, 300, 3 by default)
import RAPIER from '@dimforge/rapier3d-compat';

const count = Number(process.argv[2] || 3000);
const steps = Number(process.argv[3] || 300);
const runs = Number(process.argv[4] || 3);
const kBatch = 200, kDt = 0.02;
const scenery = [
  { p: [0, -0.5, 0], s: [60, 1, 60] }, { p: [3, 0.5, 0], s: [1, 1, 1] },
  { p: [0, 1, -4], s: [6, 2, 0.5] }, { p: [-3, 0.25, 1], s: [2, 0.5, 0.8] },
];

// A seeded generator (the C++ side's is its own; the shapes of the burst match).
let seed = 7;
const rnd = () => { seed = (seed * 1664525 + 1013904223) >>> 0; return seed / 4294967296; };
const range = (a, b) => a + (b - a) * rnd();
function onSphere() {
  for (;;) {
    const x = range(-1, 1), y = range(-1, 1), z = range(-1, 1), l = Math.hypot(x, y, z);
    if (l > 1e-3 && l <= 1) return [x / l, y / l, z / l];
  }
}
const burst = [];
for (let i = 0; i < count; i++)
  burst.push({ p: [range(-1, 1), range(1, 3), range(-1, 1)], h: range(0.05, 0.1) });
for (const b of burst) { const d = onSphere(), m = range(2.5, 3.5); b.v = [d[0] * m, d[1] * m + 5.5, d[2] * m]; }

function percentile(v, q) { const s = [...v].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(q * s.length))]; }

await RAPIER.init();
const perStep = Array.from({ length: steps }, () => []);
for (let run = 0; run < runs; run++) {
  const world = new RAPIER.World({ x: 0, y: -9.81, z: 0 });
  world.timestep = kDt;
  // Scenery in group 1, meeting everything; voxels in group 2, meeting group 1 only.
  const SCENERY = (0x0001 << 16) | 0xffff, VOXEL = (0x0002 << 16) | 0x0001;
  for (const s of scenery) {
    const body = world.createRigidBody(RAPIER.RigidBodyDesc.fixed().setTranslation(...s.p));
    world.createCollider(RAPIER.ColliderDesc.cuboid(s.s[0] / 2, s.s[1] / 2, s.s[2] / 2).setCollisionGroups(SCENERY), body);
  }
  let released = 0;
  for (let s = 0; s < steps; s++) {
    const t0 = performance.now();
    const to = Math.min(count, released + kBatch);
    for (let i = released; i < to; i++) {
      const b = burst[i];
      const body = world.createRigidBody(RAPIER.RigidBodyDesc.dynamic().setTranslation(...b.p)
        .setLinvel(...b.v).setLinearDamping(0.05).setAngularDamping(0.3).setCanSleep(true));
      const volume = 8 * b.h * b.h * b.h;
      world.createCollider(RAPIER.ColliderDesc.cuboid(b.h, b.h, b.h).setDensity(1 / volume).setFriction(0.6)
        .setRestitution(0.1).setCollisionGroups(VOXEL), body);
    }
    released = to;
    world.step();
    perStep[s].push(performance.now() - t0);
  }
  world.free();
}
const ms = perStep.map((v) => percentile(v, 0.5));  // each step's median over the runs
const mean = ms.reduce((a, b) => a + b, 0) / ms.length;
console.log(`rapier3d-compat ${RAPIER.version()} burst: ${count} voxels, ${steps} steps of ${kDt} s, released ${kBatch} a step, ${runs} runs`);
console.log(`rapier step time ms: mean ${mean.toFixed(3)}  median ${percentile(ms, 0.5).toFixed(3)}  p99 ${percentile(ms, 0.99).toFixed(3)}  max ${Math.max(...ms).toFixed(3)}`);
