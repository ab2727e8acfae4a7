import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deal, freeTiles, limits, solve, tileList, version } from 'tavrend';
import { turtle } from 'tavrend/turtle';
import { layout, tile, twoMazes } from './shared.js';

// Four tiles of group 0 in a row and two of group 1 below them (the README's).
const row = [tile(0, 0, 0, 0), tile(0, 4, 0, 0), tile(0, 8, 0, 0), tile(0, 12, 0, 0), tile(4, 0, 0, 1), tile(4, 8, 0, 1)];
// Two tiles of one group stacked: only the top one is ever free.
const stacked = [tile(0, 0, 0, 0), tile(0, 0, 1, 0)];

test('the version is the library\'s', () => {
  assert.match(version, /^\d+\.\d+\.\d+$/);
  assert.deepEqual(limits, { rows: 40, cols: 40, levels: 10, groups: 100, tiles: 400 });
});

test('a solved deal: pairs in order of play, text as the library writes it', () => {
  const r = solve(row, { seed: 3 });
  assert.equal(r.status, 'solved');
  assert.equal(r.stop, 'none');
  assert.equal(r.left, 0);
  assert.equal(r.tileCount, 6);
  assert.equal(r.seed, '3');
  assert.equal(r.pairs.length, 3);
  for (const [a, b] of r.pairs) {
    assert.equal(a.group, b.group);
    assert.deepEqual(row[a.index], { row: a.row, col: a.col, lev: a.lev, group: a.group });
  }
  const lines = r.pairs.flat().map((t) => [t.row, t.col, t.lev, t.group].map((v) => String(v).padStart(2, '0')).join(' '));
  assert.equal(r.text, lines.map((l) => `${l}\n`).join(''));
  assert.equal(r.diagnostic, null);
});

test('every pair of a Turtle\'s solution is free and matching when it is played', () => {
  const { tiles } = deal(turtle, { seed: 11, solvable: true });
  const r = solve(tiles, { seed: 11 });
  assert.equal(r.status, 'solved');
  const gone = new Set();
  // A tile still on the table on level t.lev + dl, dc columns across (within
  // one column when dc is 0) and within one row.
  const at = (t, dc, dl) => tiles.some((u, i) => !gone.has(i) && u.lev === t.lev + dl &&
    Math.abs(u.row - t.row) <= 1 && (dc === 0 ? Math.abs(u.col - t.col) <= 1 : u.col === t.col + dc));
  for (const [a, b] of r.pairs) {
    assert.equal(a.group, b.group);
    for (const t of [a, b]) {
      assert.ok(!at(t, 0, 1), `covered: ${JSON.stringify(t)}`);
      assert.ok(!at(t, -2, 0) || !at(t, 2, 0), `both sides closed: ${JSON.stringify(t)}`);
    }
    gone.add(a.index);
    gone.add(b.index);
  }
  assert.equal(gone.size, tiles.length);
});

test('impossible, stopped and rejected come back as statuses', () => {
  const impossible = solve(stacked);
  assert.equal(impossible.status, 'impossible');
  assert.equal(impossible.left, -1);
  assert.deepEqual(impossible.pairs, []);
  assert.equal(impossible.text, '');

  // The bound allows both tiles to stay: found at once, nothing played.
  const within = solve(stacked, { maxLeft: 2 });
  assert.equal(within.status, 'solved');
  assert.equal(within.left, 2);
  assert.deepEqual(within.pairs, []);

  const slow = deal(twoMazes(), { seed: 1 }).tiles;
  const work = solve(slow, { seed: 1, workLimit: 10 });
  assert.deepEqual([work.status, work.stop, work.evaluations + work.playouts], ['stopped', 'work', 10]);
  const time = solve(slow, { seed: 1, timeLimitMs: 20 });
  assert.deepEqual([time.status, time.stop], ['stopped', 'time']);
  const turtleDeal = deal(turtle, { seed: 3 }).tiles;
  for (const timeLimitMs of [Infinity, 1e300, -Infinity]) assert.equal(solve(turtleDeal, { timeLimitMs }).status, 'solved');

  const rejected = solve([tile(0, 0, 0, 0), tile(1, 1, 0, 0)]);
  assert.equal(rejected.status, 'rejected');
  assert.equal(rejected.diagnostic.source, 'Tavrendr');
  assert.equal(rejected.diagnostic.line, 1065);
  assert.deepEqual([rejected.diagnostic.tile, rejected.diagnostic.other], [0, 1]);
  assert.ok(rejected.diagnostic.condition.length > 0);
  assert.equal(rejected.diagnostic.explanation, 'tile 1 (row 0, column 0, level 0, group 0) and tile 2 (row 1, ' +
    'column 1, level 0, group 0) overlap on level 0: a tile covers 2 x 2 cells, so two tiles on one level need ' +
    '2 rows or 2 columns between their cells');

  // Every rejection is explained in the library's words, the cells added, as
  // the command-line tool explains it.
  const explained = [
    [[tile(40, 0, 0, 0), tile(0, 0, 0, 0)], /^tile 1 \(row 40, .*\) cannot be placed: row 40 is not in 0\.\.39$/],
    [[tile(0, 0, 0, 0), tile(0, 2, 0, 0), tile(0, 4, 0, 1)], /^group 1 has an odd number of tiles; a group needs 2 or 4 \(its first is tile 3 \(row 0, column 4, level 0, group 1\)\)$/],
    [[0, 2, 4, 6, 8].map((c) => tile(0, 2 * c, 0, 7)), /^group 7 has more than four tiles; tile 5 .* is its fifth/],
    [[tile(0, 0, 0, 0), tile(0, 0, 0, 0)], /^tile 2 \(row 0, column 0, level 0\) stands on the same cell as tile 1 \(row 0, column 0, level 0, group 0\)/],
  ];
  for (const [tiles, explanation] of explained) {
    const r = solve(tiles);
    assert.equal(r.status, 'rejected');
    assert.match(r.diagnostic.explanation, explanation);
  }
  assert.equal(solve([tile(40, 0, 0, 0), tile(0, 0, 0, 0)]).diagnostic.row, 40);
});

test('bounds may come in either order', () => {
  const tiles = deal(turtle, { seed: 2 }).tiles;
  const a = solve(tiles, { maxLeft: 8, minLeft: 0, seed: 5 });
  const b = solve(tiles, { maxLeft: 0, minLeft: 8, seed: 5 });
  assert.equal(a.status, 'solved');
  assert.deepEqual(b, { ...a, seconds: b.seconds, secondsPlayouts: b.secondsPlayouts, secondsSearch: b.secondsSearch });
});

test('a seed given as a number, a bigint or a decimal string is the same seed, up to 2^64 - 1', () => {
  const tiles = deal(turtle, { seed: 4 }).tiles;
  const text = solve(tiles, { seed: 77, search: 'classic' }).text;
  for (const seed of [77n, '77']) assert.equal(solve(tiles, { seed, search: 'classic' }).text, text);
  assert.equal(solve(tiles, { seed: 2n ** 64n - 1n }).seed, '18446744073709551615');
  assert.equal(solve(tiles, { seed: '18446744073709551615' }).seed, '18446744073709551615');
  assert.equal(deal(turtle, { seed: 2n ** 40n + 5n }).seed, String(2n ** 40n + 5n));
});

test('deals and results survive JSON, and a saved seed deals the same game again', () => {
  const d = deal(turtle, { seed: 129, solvable: true });
  const saved = JSON.parse(JSON.stringify(d));
  assert.deepEqual(saved, d);
  assert.deepEqual(deal(turtle, { seed: saved.seed }).tiles, d.tiles);
  const r = solve(d.tiles, { seed: saved.seed });
  assert.deepEqual(JSON.parse(JSON.stringify(r)), r);
});

test('the strong search, the default, and the classic one agree on status and tiles left', () => {
  for (let seed = 120; seed < 135; ++seed) {
    const { tiles } = deal(turtle, { seed });
    const strong = solve(tiles, { seed });
    const classic = solve(tiles, { seed, search: 'classic' });
    assert.deepEqual([strong.status, strong.left], [classic.status, classic.left], `deal ${seed}`);
  }
  assert.throws(() => solve(row, { search: 'fast' }), /search must be 'auto', 'strong' or 'classic'/);
});

test('free tiles come from the tools\' free-tile test', () => {
  const cases = [
    [[tile(0, 0, 0, 0), tile(0, 2, 0, 0), tile(0, 4, 0, 1)], [true, false, true]],
    [stacked, [false, true]],
    // Covered by a tile half a tile across, one level up.
    [[tile(0, 0, 0, 0), tile(1, 1, 1, 0)], [false, true]],
    // Neighbours a row apart still close a side.
    [[tile(1, 0, 0, 0), tile(0, 2, 0, 0), tile(1, 4, 0, 1)], [true, false, true]],
    [[tile(2, 0, 0, 0), tile(0, 2, 0, 0), tile(2, 4, 0, 1)], [true, true, true]],
    [[], []],
  ];
  for (const [tiles, free] of cases) assert.deepEqual(freeTiles(tiles), free, JSON.stringify(tiles));
  // The Turtle at the start: 14 on level 0, 12, 8, none under the top tile, and the top tile.
  assert.equal(freeTiles(deal(turtle, { seed: 1 }).tiles).filter(Boolean).length, 35);
  assert.throws(() => freeTiles([{ row: 0, col: 0, lev: 0 }]), /group must be/);
});

test('arguments the library could misread are refused before it reads them', () => {
  const cases = [
    [() => solve([tile(-1, 0, 0, 0), tile(0, 2, 0, 0)]), /row must be a non-negative integer/],
    [() => solve([tile(0, 0, 0, 1.5), tile(0, 2, 0, 1)]), /group must be a non-negative integer/],
    [() => solve([{ row: 0, col: 0, lev: 0 }]), /group must be/],
    [() => solve([tile(2 ** 32, 0, 0, 0), tile(0, 2, 0, 0)]), /row must be a non-negative integer/],
    [() => deal([{ row: 0, col: 2 ** 32 + 2, lev: 0 }, { row: 0, col: 0, lev: 0 }]), /col must be/],
    [() => solve('0 0 0 0'), /tiles must be an array/],
    [() => solve(row, { seed: -1 }), /seed must be/],
    [() => solve(row, { seed: 2n ** 64n }), /seed must be/],
    [() => solve(row, { seed: 0.5 }), /seed must be/],
    [() => solve(row, { maxLeft: 2 ** 31 }), /maxLeft must be/],
    [() => solve(row, { workLimit: -1 }), /workLimit must be/],
    [() => solve(row, { timeLimitMs: 'soon' }), /timeLimitMs must be/],
    // A string is named as one: '3' is not the number 3.
    [() => solve([{ ...tile(0, 0, 0, 0), row: '3' }, tile(0, 2, 0, 0)]), /row must be a non-negative integer, not the string "3"$/],
    [() => solve(row, { maxLeft: '3' }), /maxLeft must be .*, not the string "3"$/],
    [() => deal([{ row: 0, col: -2, lev: 0 }, { row: 0, col: 0, lev: 0 }]), /col must be/],
    [() => deal(null), /layout must be an array/],
  ];
  for (const [call, message] of cases) assert.throws(call, message);
});

test('deal: groups of four on every position, one of two when the count is 2 modulo 4', () => {
  const d = deal(turtle, { seed: 9 });
  assert.equal(d.tries, 1);
  assert.equal(d.seed, '9');
  assert.deepEqual(d.tiles.map(({ row, col, lev }) => ({ row, col, lev })), turtle);
  const counts = new Map();
  for (const t of d.tiles) counts.set(t.group, (counts.get(t.group) ?? 0) + 1);
  assert.deepEqual([...counts.keys()].sort((a, b) => a - b), [...Array(36).keys()]);
  assert.ok([...counts.values()].every((n) => n === 4));

  const six = deal(row, { seed: 1 }).tiles.map((t) => t.group).sort();
  assert.deepEqual(six, [0, 0, 0, 0, 1, 1]);
  assert.notDeepEqual(deal(turtle, { seed: 10 }).tiles, d.tiles);
  assert.deepEqual(deal(turtle, { seed: 9 }), d);
  assert.match(deal(turtle).seed, /^\d+$/);
});

test('deal: any order of the same positions gets the same deal, plain and winnable', () => {
  // A layout is the set of its positions; the turtle module lists them in
  // the readers' order, whose deals the native tools give.
  const key = (t) => `${t.row} ${t.col} ${t.lev}`;
  const reversed = [...turtle].reverse();
  const shuffled = [...turtle];
  for (let i = shuffled.length - 1, x = 7; i > 0; --i) {
    x = (x * 1103515245 + 12345) % 2 ** 31;
    const j = x % (i + 1);
    [shuffled[i], shuffled[j]] = [shuffled[j], shuffled[i]];
  }
  for (const options of [{ seed: 42 }, { seed: 42, solvable: true }]) {
    const want = new Map(deal(turtle, options).tiles.map((t) => [key(t), t.group]));
    for (const order of [reversed, shuffled]) {
      const { tiles } = deal(order, options);
      assert.deepEqual(tiles.map(key), order.map(key));
      assert.ok(tiles.every((t) => t.group === want.get(key(t))), JSON.stringify(options));
    }
  }
});

test('deal with solvable: redrawn until proven winnable, or built where that is rare', () => {
  // Turtle deal 129 cannot be cleared; 130 can.
  assert.equal(solve(deal(turtle, { seed: 129 }).tiles, { seed: 129 }).status, 'impossible');
  const d = deal(turtle, { seed: 129, solvable: true });
  assert.deepEqual([d.method, d.tries, d.seed], ['redrawn', 2, '130']);
  assert.deepEqual(d.tiles, deal(turtle, { seed: 130 }).tiles);
  assert.equal(solve(d.tiles, { seed: 130 }).status, 'solved');
  assert.ok(BigInt(deal(turtle, { seed: 2n ** 64n - 1n, solvable: true }).seed) < 2n ** 64n);

  // The Taipei: random deals are winnable so rarely that the library builds one.
  const taipei = layout('gnome_taipei');
  const built = deal(taipei, { seed: 5, solvable: true });
  assert.equal(built.method, 'built');
  assert.equal(solve(built.tiles).status, 'solved');
  assert.deepEqual(built.tiles.map((t) => t.group).sort((a, b) => a - b),
    deal(taipei, { seed: 5 }).tiles.map((t) => t.group).sort((a, b) => a - b));
  assert.deepEqual(deal(taipei, { seed: 5, solvable: true }), built);
  // With no draws allowed it builds at once.
  assert.equal(deal(turtle, { seed: 129, solvable: true, maxTries: 0 }).method, 'built');

  // Two stacked positions have no clearing order at all.
  assert.throws(() => deal(stacked.map(({ row, col, lev }) => ({ row, col, lev })), { solvable: true }),
    /no winnable deal was found/);
});

test('deal refuses a layout that cannot be dealt, with the reason', () => {
  const cases = [
    [[{ row: 0, col: 0, lev: 0 }], /odd number of tiles/],
    [[{ row: 0, col: 0, lev: 0 }, { row: 1, col: 1, lev: 0 }], /overlap on level 0/],
    [[{ row: 0, col: 0, lev: 10 }, { row: 0, col: 2, lev: 0 }], /outside the grid/],
    [Array.from({ length: 402 }, (_, i) => ({ row: i % 20, col: 2 * (i % 20), lev: 0 })), /at most 400 fit/],
  ];
  for (const [positions, message] of cases) assert.throws(() => deal(positions, { seed: 1 }), message);
});

test('tileList writes what the library reads', () => {
  assert.equal(tileList(row.slice(0, 2)), '0 0 0 0\n0 4 0 0\n');
  assert.equal(tileList([]), '');
});
