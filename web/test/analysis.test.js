// Move analysis, grading, rescue and reshuffle through the module and the
// worker, on a hand-made position whose answers are known.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { analyze, deal, grade, rescue, reshuffle, solve } from 'tavrend';
import { turtle } from 'tavrend/turtle';
import { TavrendWorker } from 'tavrend/worker';
import { tile } from './shared.js';

// Y lies on X, both of group 0, beside Z and W of group 0 and P and Q of
// group 1.  Taking Z and W leaves X under Y: lost.  Any other move is safe.
const [X, Y, Z, W, P, Q] = [tile(0, 0, 0, 0), tile(0, 0, 1, 0), tile(0, 4, 0, 0), tile(0, 8, 0, 0),
  tile(4, 0, 0, 1), tile(4, 4, 0, 1)];
const position = [X, Y, Z, W, P, Q];
const cell = ({ row, col, lev }) => ({ row, col, lev });
const key = (m) => m.tiles.map((t) => t.index).sort().join('-');

test('analysis: every move\'s verdict, and the position\'s', () => {
  const a = analyze(position, { seed: 1 });
  assert.deepEqual([a.status, a.verdict, a.tileCount], ['solved', 'winnable', 6]);
  assert.deepEqual(Object.fromEntries(a.moves.map((m) => [key(m), m.verdict])),
    { '1-2': 'safe', '1-3': 'safe', '2-3': 'losing', '4-5': 'safe' });
  assert.deepEqual([a.safe, a.losing, a.unknown], [3, 1, 0]);
  for (const m of a.moves) assert.deepEqual(m.tiles.map(({ index, ...t }) => t), m.tiles.map((t) => position[t.index]));
  // The solution it found clears the table.
  assert.equal(a.pairs.length, 3);
  assert.equal(JSON.stringify(JSON.parse(JSON.stringify(a))), JSON.stringify(a));

  const lost = analyze([X, Y, Z, W].filter((t) => t !== Z && t !== W), { seed: 1 });
  assert.deepEqual([lost.verdict, lost.moves], ['lost', []]);
  const rejected = analyze([X, tile(1, 1, 0, 0)]);
  assert.equal(rejected.status, 'rejected');
  assert.match(rejected.diagnostic.explanation, /overlap on level 0/);
});

test('analysis of a Turtle deal agrees with solving each child', () => {
  const { tiles } = deal(turtle, { seed: 24 }); // a deal that cannot be cleared
  const a = analyze(tiles, { seed: 1 });
  assert.equal(a.verdict, 'lost');
  assert.equal(solve(tiles).status, 'impossible');
  for (const m of a.moves.slice(0, 6)) {
    const gone = new Set(m.tiles.map((t) => t.index));
    const after = solve(tiles.filter((_, i) => !gone.has(i)), { seed: 1 }).status;
    assert.equal(m.verdict, after === 'solved' ? 'safe' : 'losing', key(m));
  }
});

test('grade: the random player wins 2 games in 3 here; a lost deal has no class', () => {
  const g = grade(position, { seed: 5, games: 3000 });
  assert.deepEqual([g.status, g.verdict, g.games], ['solved', 'winnable', 3000]);
  // Of the four first moves two win, one loses, and after P and Q two of
  // the three win: 2/4 + 1/4 * 2/3 = 2/3.
  const exact = 2 / 3;
  assert.ok(g.randomWinRate.low <= exact && exact <= g.randomWinRate.high, JSON.stringify(g.randomWinRate));
  assert.match(g.difficulty, /^(easy|medium|hard|expert)$/);
  assert.equal(grade([X, Y]).difficulty, 'none');
  assert.throws(() => grade(position, { games: -1 }), /games must be/);
});

test('grade: the Turtle\'s own cuts, progress events, a stop from the callback', () => {
  const { tiles } = deal(turtle, { seed: 3, solvable: true });
  const heard = [];
  const g = grade(tiles, { seed: 3, walks: 2, onProgress: (p) => { heard.push(p); } });
  assert.deepEqual([g.status, g.cuts, g.ownCuts, g.layoutHash], ['solved', 'gnome_turtle', true, '3b4448d012fc96ab']);
  assert.ok(heard.length > 100, `${heard.length} reports`);
  const total = 1000 + 2 * 72;
  assert.ok(heard.every((p, i) => p.total === total && (i === 0 || p.done >= heard[i - 1].done)));
  assert.equal(heard.at(-1).done, total);
  // The class alone, no walk: the same class.
  const quick = grade(tiles, { seed: 3, walks: -1 });
  assert.deepEqual([quick.difficulty, quick.walks], [g.difficulty, 0]);
  // false stops the grade as a cancel does; an error thrown stops it and is thrown.
  const stopped = grade(tiles, { seed: 3, onProgress: (p) => p.done < 500 });
  assert.deepEqual([stopped.status, stopped.stop], ['stopped', 'cancel']);
  assert.throws(() => grade(tiles, { onProgress: () => { throw new RangeError('enough'); } }), /enough/);
  assert.equal(grade(tiles, { seed: 3, walks: -1 }).difficulty, g.difficulty);
  assert.throws(() => grade(tiles, { onProgress: 5 }), /onProgress must be a function/);
  assert.equal(grade(position, { seed: 1 }).ownCuts, false);
});

test('rescue: the last winnable position of a history, and a winnable reshuffle', () => {
  const history = [[cell(P), cell(Q)], [cell(Z), cell(W)]];
  const r = rescue(position, history, { seed: 1 });
  assert.deepEqual([r.status, r.verdict, r.winnable, r.undo, r.left], ['solved', 'lost', 1, 1, 2]);
  // X under Y, of one group: no grouping of two stacked tiles is winnable.
  assert.equal(r.reshuffle, null);

  const stuck = rescue(position, [[cell(Z), cell(W)]], { seed: 1 });
  assert.deepEqual([stuck.winnable, stuck.undo], [0, 1]);
  assert.equal(stuck.reshuffle.length, 4);
  assert.deepEqual(stuck.reshuffle.map((t) => t.group).sort(), [0, 0, 1, 1]);
  assert.equal(solve(stuck.reshuffle).status, 'solved');

  // An illegal move says why, in the replay checker's words.
  const illegal = rescue(position, [[cell(X), cell(Z)]]);
  assert.deepEqual([illegal.status, illegal.illegal], ['rejected', 0]);
  assert.match(illegal.diagnostic.explanation, /^move 1 is not legal at its turn: .*(not free|mixes groups)/);
  const nowhere = rescue(position, [[cell(P), cell(Q)], [{ row: 30, col: 30, lev: 0 }, cell(Z)]]);
  assert.equal(nowhere.illegal, 1);
  assert.match(nowhere.diagnostic.explanation, /^move 2 is not legal at its turn: no tile stands at/);
  assert.throws(() => rescue(position, [[cell(X)]]), /move 0 must be a pair of cells/);
});

test('reshuffle: new groups for the same cells that make the table winnable', () => {
  const left = [X, Y, P, Q];
  assert.equal(solve(left).status, 'impossible');
  const r = reshuffle(left, { seed: 3 });
  assert.equal(r.status, 'solved');
  assert.deepEqual(r.tiles.map(cell), left.map(cell));
  assert.deepEqual(r.tiles.map((t) => t.group).sort(), [0, 0, 1, 1]);
  assert.equal(solve(r.tiles).status, 'solved');
  assert.equal(reshuffle([X, Y]).tiles, null);
  // A list the library refuses settles as rejected, as every other call does.
  const bad = reshuffle([X, { ...X, group: 5 }]);
  assert.deepEqual([bad.status, bad.tiles], ['rejected', null]);
  assert.match(bad.diagnostic.explanation, /same cell/);
});

test('deal by difficulty: a winnable deal of the class asked, with its grade', () => {
  const d = deal(turtle, { seed: 1, difficulty: 'hard' });
  assert.equal(d.grade.difficulty, 'hard');
  assert.equal(d.grade.verdict, 'winnable');
  assert.deepEqual(deal(turtle, { seed: d.seed }).tiles, d.tiles);
  assert.throws(() => deal(turtle, { difficulty: 'tricky' }), /difficulty must be one of easy, medium, hard, expert/);
});

test('the worker analyses, grades, rescues and reshuffles as the module does', async () => {
  const worker = new TavrendWorker();
  const untimed = ({ seconds, ...rest }) => rest;
  try {
    assert.deepEqual(untimed(await worker.analyze(position, { seed: 1 })), untimed(analyze(position, { seed: 1 })));
    assert.deepEqual(untimed(await worker.grade(position, { seed: 2, games: 100 })), untimed(grade(position, { seed: 2, games: 100 })));
    // The worker's progress events arrive before the grade's answer.
    const heard = [];
    const g = await worker.grade(position, { seed: 2, games: 200, onProgress: (p) => heard.push(p) });
    assert.deepEqual(heard.at(-1), { done: g.games + 3, total: g.games + 3 });
    assert.ok(heard.length >= 4);
    const history = [[cell(Z), cell(W)]];
    assert.deepEqual(untimed(await worker.rescue(position, history, { seed: 1 })), untimed(rescue(position, history, { seed: 1 })));
    assert.deepEqual(await worker.reshuffle([X, Y, P, Q], { seed: 3 }), reshuffle([X, Y, P, Q], { seed: 3 }));
  } finally {
    worker.terminate();
  }
});
