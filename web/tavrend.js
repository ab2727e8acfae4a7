// tavrend for JavaScript: the exact solver of stacked tile-matching solitaire,
// compiled to WebAssembly from the same sources as the native library.
//
// Everything here runs synchronously on the calling thread; a page that must
// never freeze solves through the worker (./worker-client.js) instead.  The
// layout readers are a module of their own (./layouts.js).
import createTavrendCore from './dist/tavrend-core.js';

const core = await createTavrendCore();

// The grid and table limits of the library (tavrend.h).
export const limits = Object.freeze({ rows: 40, cols: 40, levels: 10, groups: 100, tiles: 400 });

export const version = core.UTF8ToString(core._tavrend_version_string());

const statuses = ['solved', 'impossible', 'stopped', 'rejected'];
const stops = ['none', 'work', 'time', 'cancel'];
const slots = core._tavrend_web_slots();
const lineBytes = 12;
const encoder = new TextEncoder();
const decoder = new TextDecoder();

// One handle serves every call: solves on one thread never overlap.
const solver = core._tavrend_solver_create();
if (!solver) throw new Error('tavrend: the solver could not be allocated');

function bytes(at, n) {
  return core.HEAPU8.subarray(at, at + n);
}

function withMemory(size, use) {
  const at = core._malloc(size);
  if (!at) throw new RangeError(`tavrend: could not allocate ${size} bytes`);
  try {
    return use(at);
  } finally {
    core._free(at);
  }
}

function checkInteger(value, what, low, high) {
  if (!Number.isInteger(value) || value < low || value > high) {
    throw new RangeError(`${what} must be an integer from ${low} to ${high}, not ${String(value)}`);
  }
  return value;
}

// A seed is a number (a safe integer) or a bigint, 0 to 2^64 - 1.
function toSeed(seed, what = 'seed') {
  if (typeof seed === 'bigint') {
    if (seed < 0n || seed >= 1n << 64n) throw new RangeError(`${what} must be from 0 to 2^64 - 1`);
    return seed;
  }
  if (!Number.isSafeInteger(seed) || seed < 0) {
    throw new RangeError(`${what} must be a non-negative safe integer or a bigint, not ${String(seed)}`);
  }
  return BigInt(seed);
}

function halves(seed) {
  return [Number(seed & 0xffffffffn), Number(seed >> 32n)];
}

// Node 18 has Web Crypto only as a module; browsers and later Nodes have it
// as a global, and then the import never runs.
const webcrypto = globalThis.crypto ??
  (await import(/* webpackIgnore: true */ /* @vite-ignore */ 'node:crypto')).webcrypto;

function randomSeed() {
  const words = new Uint32Array(2);
  webcrypto.getRandomValues(words);
  return (BigInt(words[1]) << 32n) | BigInt(words[0]);
}

// Cell and group numbers go to the library as text, where a minus sign would
// only separate digits, and as 32-bit integers; so every number is checked
// here to be one the library reads as it is meant.  Its own checks then say
// whether the tiles fit its grid and tables.
function natural(value, what) {
  if (!Number.isInteger(value) || value < 0 || value > 2 ** 31 - 1) {
    throw new RangeError(`${what} must be a non-negative integer, not ${String(value)}`);
  }
}

function cellOf(item, i, what) {
  if (item === null || typeof item !== 'object') throw new TypeError(`${what} ${i} must be an object`);
  for (const key of ['row', 'col', 'lev']) natural(item[key], `${what} ${i}: ${key}`);
  return item;
}

/**
 * The tile list in the library's text form: "row col lev group" a line.
 * @param {ReadonlyArray<{row:number,col:number,lev:number,group:number}>} tiles
 */
export function tileList(tiles) {
  if (!Array.isArray(tiles)) throw new TypeError('tiles must be an array');
  let text = '';
  tiles.forEach((t, i) => {
    cellOf(t, i, 'tile');
    natural(t.group, `tile ${i}: group`);
    text += `${t.row} ${t.col} ${t.lev} ${t.group}\n`;
  });
  return text;
}

function tileAt(at) {
  const h = core.HEAP32;
  const k = at >> 2;
  return { row: h[k], col: h[k + 1], lev: h[k + 2], group: h[k + 3], index: h[k + 4] };
}

/**
 * Finds an order of play that leaves at most maxLeft tiles (stopping early
 * once it leaves fewer than minLeft + 2), or proves that none exists.
 */
export function solve(tiles, options = {}) {
  const text = tileList(tiles);
  const maxLeft = checkInteger(options.maxLeft ?? 0, 'maxLeft', -(2 ** 31), 2 ** 31 - 1);
  const minLeft = checkInteger(options.minLeft ?? 0, 'minLeft', -(2 ** 31), 2 ** 31 - 1);
  const seed = toSeed(options.seed ?? 0);
  // A limit beyond a million seconds is no limit (and would overflow the
  // library's clock arithmetic).
  let timeLimitMs = options.timeLimitMs ?? 0;
  if (typeof timeLimitMs !== 'number' || Number.isNaN(timeLimitMs)) {
    throw new RangeError(`timeLimitMs must be a number, not ${String(timeLimitMs)}`);
  }
  if (timeLimitMs > 1e9) timeLimitMs = 0;
  const workLimit = checkInteger(options.workLimit ?? 0, 'workLimit', 0, Number.MAX_SAFE_INTEGER);
  const [lo, hi] = halves(seed);

  const encoded = encoder.encode(text);
  return withMemory(encoded.length + 16 + slots * 8 + 40, (at) => {
    bytes(at, encoded.length).set(encoded);
    core.HEAPU8[at + encoded.length] = 0;
    const out = (at + encoded.length + 8) & ~7;
    const code = core._tavrend_web_solve(solver, at, maxLeft, minLeft, lo, hi, workLimit, timeLimitMs, out);
    if (code !== 0) throw new Error(`tavrend: ${core.UTF8ToString(core._tavrend_status_name(code))}`);
    const r = core.HEAPF64.subarray(out >> 3, (out >> 3) + slots);
    const [status, stop, left, ntiles, npairs] = r;
    const result = {
      status: statuses[status],
      stop: stops[stop],
      left,
      tileCount: ntiles,
      pairs: [],
      text: '',
      seed: (BigInt(r[7]) << 32n) | BigInt(r[6]),
      evaluations: r[8],
      playouts: r[9],
      nodes: r[10],
      seconds: r[11],
      secondsPlayouts: r[12],
      secondsSearch: r[13],
      diagnostic: null,
    };
    if (result.status === 'rejected') {
      result.diagnostic = {
        condition: core.UTF8ToString(r[21]),
        source: 'Tavrendr',
        line: r[14],
        tile: r[15],
        other: r[16],
        row: r[17],
        col: r[18],
        lev: r[19],
        group: r[20],
      };
    }
    const pair = out + slots * 8;
    for (let i = 0; i < npairs; ++i) {
      core._tavrend_solution_pair(solver, i, pair);
      result.pairs.push([tileAt(pair), tileAt(pair + 20)]);
    }
    const size = npairs * 2 * lineBytes + 1;
    result.text = withMemory(size, (buffer) => {
      const n = core._tavrend_solution_text(solver, buffer, size);
      return n > 0 ? decoder.decode(bytes(buffer, n)) : '';
    });
    return result;
  });
}

/**
 * Deals groups onto the positions of a layout by the library's one dealing
 * rule: the same seed gives the same deal as the native tools.  With
 * solvable, redraws with seed + 1, seed + 2, ... until a deal can be cleared.
 */
export function deal(layout, options = {}) {
  if (!Array.isArray(layout)) throw new TypeError('layout must be an array of positions');
  let seed = options.seed === undefined ? randomSeed() : toSeed(options.seed);
  const solvable = Boolean(options.solvable);
  const maxTries = checkInteger(options.maxTries ?? 1000, 'maxTries', 1, Number.MAX_SAFE_INTEGER);
  const n = layout.length;
  const cells = new Int32Array(3 * n);
  layout.forEach((p, i) => {
    cellOf(p, i, 'position');
    cells.set([p.row, p.col, p.lev], 3 * i);
  });
  for (let tries = 1; ; ++tries) {
    const [lo, hi] = halves(seed);
    const groups = withMemory(cells.byteLength + 4 * n + 4, (at) => {
      core.HEAP32.set(cells, at >> 2);
      const out = at + cells.byteLength;
      const why = core._tavrend_web_deal(at, n, lo, hi, out);
      if (why) throw new RangeError(`tavrend: ${core.UTF8ToString(why)}`);
      return Array.from(core.HEAP32.subarray(out >> 2, (out >> 2) + n));
    });
    const tiles = layout.map((p, i) => ({ row: p.row, col: p.col, lev: p.lev, group: groups[i] }));
    if (!solvable || solve(tiles, { seed }).status === 'solved') return { tiles, seed, tries };
    if (tries >= maxTries) {
      throw new RangeError(`tavrend: no deal of ${maxTries} could be cleared`);
    }
    seed = (seed + 1n) & 0xffffffffffffffffn;
  }
}
