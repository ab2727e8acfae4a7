// The game object: kept in the module (or the worker), refusals settled as
// answers with the library's words, hints from the deal's proof.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { analyze, deal, freeTiles, Game, grade } from 'tavrend';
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
      ['no tile', [a, { row: 0, col: 0, lev: 3 }]],
      ['same', [a, a]],
      ['groups', [a, other]],
      ['not free', [a, covered]],
    ];
    for (const [what, [x, y]] of cases) {
      const s = game.play(cell(x), cell(y));
      assert.deepEqual([s.ok, s.refusal], [false, what]);
      assert.match(s.error, /\w/, what);
      assert.deepEqual(s.tiles, before.tiles, what);
      assert.equal(s.played, 0, what);
    }
    const undo = game.undo();
    assert.deepEqual([undo.ok, undo.refusal], [false, 'undo']);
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

// Plays the plan's moves until the table offers a losing move: { game, move }.
function crossroads(seed) {
  const d = deal(turtle, { seed, solvable: true });
  const game = new Game();
  game.start(d.tiles, { proof: d.proof });
  for (;;) {
    const a = game.analyze({ seed: 1 });
    assert.equal(a.status, 'solved');
    const losing = a.moves.find((m) => m.verdict === 'losing');
    if (losing) return { game, analysis: a, move: losing };
    const h = game.hint();
    assert.ok(h.move, 'no crossroads met before the end');
    game.play(h.move[0], h.move[1]);
  }
}

test('a game\'s analysis gives every move the verdict of an analysis of its table', () => {
  const { game, analysis: a } = crossroads(7);
  try {
    assert.equal(a.ok, true);
    assert.equal(a.verdict, 'winnable');
    // The same position as a tile list, analysed without the game's plan.
    const table = a.tiles.map(({ row, col, lev, group }) => ({ row, col, lev, group }));
    const plain = analyze(table, { seed: 1 });
    const key = (m) => m.tiles.map((t) => `${t.row} ${t.col} ${t.lev}`).sort().join(' | ');
    assert.deepEqual(new Map(a.moves.map((m) => [key(m), m.verdict])),
      new Map(plain.moves.map((m) => [key(m), m.verdict])));
    assert.deepEqual([a.safe, a.losing, a.unknown], [plain.safe, plain.losing, plain.unknown]);
    // Indices are places in the deal: each names the tile at that cell.
    const byIndex = new Map(a.tiles.map((t) => [t.index, t]));
    for (const m of a.moves) for (const t of m.tiles) assert.deepEqual(byIndex.get(t.index), { ...t, free: true });
    assert.deepEqual(game.status().tiles, a.tiles, 'an analysis leaves the game as it was');
  } finally {
    game.end();
  }
});

test('a game rescued after a losing move: undo to the last winnable position, or a reshuffle', () => {
  const { game, move } = crossroads(7);
  try {
    const lost = game.play(move.tiles[0], move.tiles[1]);
    assert.equal(game.status().status, 'lost');
    const r = game.rescue({ seed: 1 });
    assert.deepEqual([r.ok, r.status, r.verdict, r.undo, r.winnable], [true, 'solved', 'lost', 1, lost.played - 1]);
    assert.deepEqual([r.played, r.tiles], [lost.played, lost.tiles], 'a rescue leaves the game as it was');
    // The reshuffle: the same cells and groups, new faces, winnable as a new game.
    const cells = (tiles) => tiles.map((t) => `${t.row} ${t.col} ${t.lev}`).sort();
    const groups = (tiles) => tiles.map((t) => t.group).sort((x, y) => x - y);
    assert.deepEqual(cells(r.reshuffle), cells(lost.tiles));
    assert.deepEqual(groups(r.reshuffle), groups(lost.tiles));
    for (let k = 0; k < r.undo; ++k) assert.equal(game.undo().ok, true);
    assert.equal(game.status().status, 'winnable');
    // Its proof becomes the new game's plan: the first hint needs no search.
    assert.equal(game.start(r.reshuffle, { proof: r.proof }).ok, true);
    const h = game.hint({ seed: 1, workLimit: 1 });
    assert.deepEqual([h.proven, h.source, h.evaluations + h.playouts], [true, 'plan', 0]);
  } finally {
    game.end();
  }
});

test('a refused call answers ok false in the library\'s words; the next call answers its own', () => {
  const game = new Game();
  try {
    for (const call of ['hint', 'status', 'analyze', 'rescue']) {
      const s = game[call]();
      assert.deepEqual([s.ok, s.refusal, s.error], [false, 'no deal', 'the game has no deal yet'], call);
    }
    assert.deepEqual([game.analyze().status, game.rescue().reshuffle, game.hint().move], ['rejected', null, null]);
    const d = deal(turtle, { seed: 3, solvable: true });
    game.start(d.tiles, { proof: d.proof });
    assert.equal(game.undo().ok, false);
    for (const call of ['hint', 'status', 'moves', 'analyze', 'save']) {
      const s = game[call]();
      assert.deepEqual([s.ok, s.refusal, s.error], [true, 'none', ''], call);
    }
  } finally {
    game.end();
  }
});

test('GNOME Mahjongg\'s covering rule: deals, free tiles and the game under it', () => {
  const overpass = layout('gnome_overpass');
  const d = deal(overpass, { seed: 1, solvable: true, rule: 'overlap' });
  const rules = ['standard', 'overlap'];
  const flags = rules.map((rule) => freeTiles(d.tiles, { rule }));
  assert.notDeepEqual(flags[0], flags[1], 'the rules differ at the start of an Overpass deal');
  for (const [k, rule] of rules.entries()) {
    const game = new Game();
    try {
      const s = game.start(d.tiles, { rule });
      // The game's free tiles are the tools' free-tile test under its rule.
      assert.deepEqual(s.tiles.map((t) => t.free), flags[k], rule);
      const blocked = s.tiles.find((t) => !t.free);
      const mate = s.tiles.find((t) => t.group === blocked.group && t !== blocked);
      assert.equal(game.play(blocked, mate).ok, false, rule);
    } finally {
      game.end();
    }
  }
  // The deal's proof replays under its rule, and the hints clear it.
  const game = new Game();
  try {
    assert.equal(game.start(d.tiles, { proof: d.proof, rule: 'overlap' }).ok, true);
    let h = game.hint();
    assert.equal(h.source, 'plan');
    for (; h.move; h = game.hint()) game.play(h.move[0], h.move[1]);
    assert.equal(h.status, 'won');
    // A save keeps the rule.
    game.start(d.tiles, { rule: 'overlap' });
    const copy = new Game();
    try {
      assert.deepEqual(copy.restore(game.save().text).tiles.map((t) => t.free), flags[1]);
    } finally {
      copy.end();
    }
  } finally {
    game.end();
  }
  assert.throws(() => new Game().start(d.tiles, { rule: 'gnome' }), /rule must be 'standard' or 'overlap'/);
  assert.throws(() => freeTiles(d.tiles, { rule: 1 }), RangeError);
});

test('a game grades its deal as grade() does, its proof sparing the deal\'s solve', () => {
  const d = deal(layout('kmahjongg_tower'), { seed: 7, solvable: true });
  const figures = ({ seconds, evaluations, playouts, diagnostic, ...rest }) => rest;
  const game = new Game();
  try {
    assert.equal(game.start(d.tiles, { proof: d.proof }).ok, true);
    const want = grade(d.tiles, { seed: 2 });
    const got = game.grade({ seed: 2 });
    const { ok, error, refusal, left, played, redoable, tiles, ...graded } = got;
    assert.deepEqual([ok, played], [true, 0]);
    assert.deepEqual(figures(graded), figures(want));
    assert.equal(want.wins, 0, 'no random game won: the proof starts the walk');
    assert.equal(game.grade({ seed: 2, walks: -1 }).evaluations, 0);
    assert.ok(grade(d.tiles, { seed: 2, walks: -1 }).evaluations > 0);
  } finally {
    game.end();
  }
  const empty = new Game();
  try {
    const refused = empty.grade();
    assert.deepEqual([refused.ok, refused.refusal, refused.status], [false, 'no deal', 'rejected']);
    assert.throws(() => empty.grade({ walks: -2 }), /walks must be/);
  } finally {
    empty.end();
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
    const a = await game.analyze({ seed: 1 });
    assert.deepEqual([a.ok, a.verdict], [true, 'winnable']);
    const r = await game.rescue({ seed: 1 });
    assert.deepEqual([r.ok, r.undo, r.played], [true, 0, 1]);
    const heard = [];
    const g = await game.grade({ seed: 1, games: 100, onProgress: (p) => heard.push(p) });
    assert.deepEqual([g.ok, g.verdict, g.played, g.games], [true, 'winnable', 1, 100]);
    const steps = 100 + d.tiles.length / 2;
    assert.deepEqual(heard.at(-1), { done: steps, total: steps });
    const saved = await game.save();
    const other = worker.game();
    assert.deepEqual((await other.restore(saved.text)).tiles, played.tiles);
    await game.end();
    await assert.rejects(game.hint(), /not in the worker/);
  } finally {
    worker.terminate();
  }
});
