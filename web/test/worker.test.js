// The worker wrapper, run as a Node worker thread (the page runs the same
// files as a module Web Worker).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deal, freeTiles, solve } from 'tavrend';
import { turtle } from 'tavrend/turtle';
import { TavrendWorker } from 'tavrend/worker';
import { twoMazes } from './shared.js';

const slow = () => deal(twoMazes(), { seed: 1 }).tiles;
const timing = ['seconds', 'secondsPlayouts', 'secondsSearch'];
const untimed = (r) => Object.fromEntries(Object.entries(r).filter(([k]) => !timing.includes(k)));

test('the worker deals and solves as the module does', async () => {
  const worker = new TavrendWorker();
  try {
    const d = await worker.deal(turtle, { seed: 128, solvable: true });
    assert.deepEqual(d, deal(turtle, { seed: 128, solvable: true }));
    const [a, b] = await Promise.all([worker.solve(d.tiles, { seed: 1 }), worker.solve(d.tiles, { seed: 2 })]);
    assert.deepEqual(untimed(a), untimed(solve(d.tiles, { seed: 1 })));
    assert.deepEqual(untimed(b), untimed(solve(d.tiles, { seed: 2 })));
  } finally {
    worker.terminate();
  }
});

// A game's own tile: a class with methods, a sprite holding functions, and a
// link back to the game that holds it.
class GameTile {
  constructor(game, { row, col, lev, group }) {
    Object.assign(this, { row, col, lev, group });
    this.game = game;
    this.sprite = { onClick: () => game.choose(this), node: new WeakRef(game) };
  }

  matches(other) {
    return other.group === this.group;
  }
}

test('a game\'s own tile objects, with methods and functions, go through the worker', async () => {
  const worker = new TavrendWorker();
  try {
    const game = { choose() {} };
    const d = deal(turtle, { seed: 7, solvable: true });
    const tiles = d.tiles.map((t) => new GameTile(game, t));
    const layout = turtle.map((p) => ({ ...p, draw() {} }));
    assert.deepEqual(untimed(await worker.solve(tiles, { seed: 1, onProgress() {} })), untimed(solve(d.tiles, { seed: 1 })));
    assert.deepEqual(await worker.deal(layout, { seed: 7, solvable: true }), d);
    assert.deepEqual(await worker.freeTiles(tiles), freeTiles(d.tiles));
  } finally {
    worker.terminate();
  }
});

test('a call that cannot be sent fails alone, and the worker goes on', async () => {
  const worker = new TavrendWorker();
  try {
    const d = deal(turtle, { seed: 3 });
    const first = worker.solve(d.tiles, { seed: 3 });
    const unsendable = assert.rejects(worker.solve(d.tiles, { seed: () => 3 }), { name: 'DataCloneError' });
    const broken = assert.rejects(worker.solve([{ get row() { throw new Error('no row yet'); } }]), /no row yet/);
    const after = worker.solve(d.tiles, { seed: 3 });
    await Promise.all([unsendable, broken]);
    assert.equal((await first).status, 'solved');
    assert.deepEqual(untimed(await after), untimed(await first));
    // What the module refuses, the worker refuses with the module's words.
    await assert.rejects(worker.solve([null]), /tile 0 must be an object/);
  } finally {
    worker.terminate();
  }
});

test('errors come back with their type and message', async () => {
  const worker = new TavrendWorker();
  try {
    await assert.rejects(worker.solve([{ row: -1, col: 0, lev: 0, group: 0 }]), RangeError);
    await assert.rejects(worker.deal([{ row: 0, col: 0, lev: 0 }]), /odd number of tiles/);
    assert.equal((await worker.solve([])).status, 'solved');
  } finally {
    worker.terminate();
  }
});

test('cancel stops a long solve, and the next call works on a fresh worker', async () => {
  const worker = new TavrendWorker();
  try {
    const long = worker.solve(slow(), { seed: 1 });
    const queued = worker.solve(slow(), { seed: 2 });
    await new Promise((resolve) => setTimeout(resolve, 200));
    worker.cancel();
    for (const r of await Promise.all([long, queued])) {
      assert.equal(r.status, 'stopped');
      assert.equal(r.stop, 'cancel');
    }
    const d = deal(turtle, { seed: 3 });
    assert.equal((await worker.solve(d.tiles, { seed: 3 })).status, 'solved');
  } finally {
    worker.terminate();
  }
});

test('an AbortSignal cancels its own call; the others go on', async () => {
  const worker = new TavrendWorker();
  try {
    const running = new AbortController();
    const waiting = new AbortController();
    const d = deal(turtle, { seed: 5 });
    const calls = [
      worker.solve(slow(), { seed: 1, signal: running.signal }),
      worker.solve(d.tiles, { seed: 5 }),
      worker.solve(slow(), { seed: 1, signal: waiting.signal }),
      worker.solve(d.tiles, { seed: 6 }),
    ];
    waiting.abort();
    setTimeout(() => running.abort(), 100);
    const [a, b, c, e] = await Promise.all(calls);
    assert.deepEqual([a.stop, c.stop], ['cancel', 'cancel']);
    assert.deepEqual(untimed(b), untimed(solve(d.tiles, { seed: 5 })));
    assert.deepEqual(untimed(e), untimed(solve(d.tiles, { seed: 6 })));

    const aborted = AbortSignal.abort();
    assert.equal((await worker.solve(d.tiles, { signal: aborted })).stop, 'cancel');
    await assert.rejects(worker.deal(turtle, { signal: aborted }), { name: 'AbortError' });
    const deals = worker.deal(twoMazes(), { seed: 1, solvable: true });
    setTimeout(() => worker.cancel(), 100);
    await assert.rejects(deals, { name: 'AbortError' });
  } finally {
    worker.terminate();
  }
});

test('a worker that cannot start fails its calls, naming where it looked', async () => {
  const worker = new TavrendWorker({ url: new URL('./no-such-worker.js', import.meta.url) });
  await assert.rejects(worker.solve([]), /failed to start from file:.*no-such-worker\.js/);
  await assert.rejects(worker.solve([]));
});

test('terminate is final: later calls reject and start no worker', async () => {
  const worker = new TavrendWorker();
  assert.equal((await worker.solve([])).status, 'solved');
  worker.terminate();
  await assert.rejects(worker.solve([]), /terminated/);
  await assert.rejects(worker.deal(turtle, { seed: 1 }), /terminated/);
});

test('a list far past the tables is refused as the module refuses it, without copying it all', async () => {
  let read = 0;
  const huge = Array.from({ length: 1_000_000 }, (_, i) => ({
    get row() { ++read; return 2 * (i % 20); }, col: 2 * (Math.floor(i / 20) % 20), lev: 0, group: 0,
  }));
  const worker = new TavrendWorker();
  try {
    const r = await worker.solve(huge);
    assert.equal(r.status, 'rejected');
    assert.match(r.diagnostic.explanation, /more than 400 tiles/);
    assert.equal(read, 401);
  } finally {
    worker.terminate();
  }
});
