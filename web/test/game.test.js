// The game object: kept in the module (or the worker), refusals settled as
// answers with the library's words, hints from the deal's proof.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deal, freeTiles, Game } from 'tavrend';
import { turtle } from 'tavrend/turtle';
import { TavrendWorker } from 'tavrend/worker';
import { layout, tile } from './shared.js';

const cell = ({ row, col, lev }) => ({ row, col, lev });
const cells = (tiles) => tiles.map(cell);

test('a game of a Tower deal that follows its hints is won, every hint proven', () => {
  const d = deal(layout('kmahjongg_tower'), { seed: 7, solvable: true });
  assert.equal(d.proof.length, d.tiles.length);
  const game = new Game();
  try {
    assert.equal(game.start(d.tiles, { proof: d.proof }).ok, true);
    const first = game.hint();
    assert.equal(first.source, 'plan', 'the deal\'s proof makes the first hint a replay');
    for (let h = first; h.status !== 'won'; h = game.hint({ timeLimitMs: 1000 })) {
      assert.equal(h.proven, true, `hint at ${h.left} tiles left`);
      assert.equal(h.status, 'winnable');
      const s = game.play(h.move[0], h.move[1]);
      assert.equal(s.ok, true, s.error);
    }
    assert.equal(game.status().status, 'won');
    assert.deepEqual(game.hint().move, null);
  } finally {
    game.end();
  }
});

test('a refused move settles with the library\'s words and changes nothing', () => {
  const d = deal(turtle, { seed: 3 });
  const game = new Game();
  try {
    const before = game.start(d.tiles);
    const free = freeTiles(d.tiles);
    const covered = d.tiles.find((t, i) => !free[i]);
    const a = d.tiles.find((t, i) => free[i]);
    const other = d.tiles.find((t, i) => free[i] && t.group !== a.group);
    const cases = [
      ['no tile there', [a, { row: 0, col: 0, lev: 3 }]],
      ['one tile twice', [a, a]],
      ['groups differ', [a, other]],
      ['not free', [a, covered]],
    ];
    for (const [what, [x, y]] of cases) {
      const s = game.play(cell(x), cell(y));
      assert.equal(s.ok, false, what);
      assert.match(s.error, /\w/, what);
      assert.deepEqual(s.tiles, before.tiles, what);
      assert.equal(s.played, 0, what);
    }
    const undo = game.undo();
    assert.equal(undo.ok, false);
    assert.match(undo.error, /\w/);
    assert.throws(() => game.play(a, { row: -1, col: 0, lev: 0 }), RangeError);
  } finally {
    game.end();
  }
  assert.throws(() => game.hint(), /ended/);
});

test('undo and redo walk the moves; a save restores the game', () => {
  const d = deal(turtle, { seed: 12, solvable: true });
  const game = new Game();
  const copy = new Game();
  try {
    const start = game.start(d.tiles, { proof: d.proof });
    const m = game.moves().moves;
    assert.ok(m.length > 0 && m.every((x) => x.verdict === 'safe' || x.verdict === 'unknown'));
    const once = game.play(cell(m[0].tiles[0]), cell(m[0].tiles[1]));
    assert.equal(once.left, start.left - 2);
    const h = game.hint();
    const twice = game.play(h.move[0], h.move[1]);
    assert.deepEqual([twice.played, twice.redoable], [2, 0]);
    const back = game.undo();
    assert.deepEqual([back.played, back.redoable, back.tiles], [1, 1, once.tiles]);
    assert.deepEqual(game.redo().tiles, twice.tiles);
    assert.equal(game.redo().ok, false);
    game.undo();

    const saved = game.save();
    assert.match(saved.text, /^tavrend game 1/);
    const restored = copy.restore(saved.text);
    assert.deepEqual([restored.ok, restored.tiles, restored.played, restored.redoable],
      [true, once.tiles, 1, 1]);
    assert.deepEqual(copy.redo().tiles, twice.tiles);
    const bad = copy.restore('tavrend game 1\nnot a game\n');
    assert.equal(bad.ok, false);
    assert.match(bad.error, /\w/);
    assert.deepEqual(bad.tiles, twice.tiles, 'a refused restore leaves the game as it was');
  } finally {
    game.end();
    copy.end();
  }
});

test('a deal that fails a check is refused with its diagnostic', () => {
  const game = new Game();
  try {
    const s = game.start([tile(0, 0, 0, 1), tile(0, 0, 0, 1)]);
    assert.equal(s.ok, false);
    assert.match(s.error, /\w/);
    assert.ok(s.diagnostic && s.diagnostic.explanation);
  } finally {
    game.end();
  }
});

test('the worker keeps the game; the page holds only its answers', async () => {
  const worker = new TavrendWorker();
  try {
    const d = await worker.deal(layout('kmahjongg_maze'), { seed: 5, solvable: true });
    const game = worker.game();
    const start = await game.start(d.tiles, { proof: d.proof });
    assert.equal(start.ok, true);
    const h = await game.hint();
    assert.deepEqual([h.proven, h.source, h.status], [true, 'plan', 'winnable']);
    const refused = await game.play(h.move[0], h.move[0]);
    assert.equal(refused.ok, false);
    const played = await game.play(h.move[0], h.move[1]);
    assert.equal(played.left, start.left - 2);
    const saved = await game.save();
    const other = worker.game();
    assert.deepEqual((await other.restore(saved.text)).tiles, played.tiles);
    await game.end();
    await assert.rejects(game.hint(), /not in the worker/);
  } finally {
    worker.terminate();
  }
});
