// The body of tavrend.js: every call of the module, usable once `ready` has
// settled.  tavrend.js waits for it at its top level; the worker imports this
// file instead and waits in its handler, so that it listens for messages from
// its first moment and no bundler has to support a worker's top-level await.
//
// Everything here runs synchronously on the calling thread.
import createTavrendCore from './dist/tavrend-core.js';

let core = null;
let solver = 0;
let header = null;
let webcrypto = null;

// What the last call left in the module, read by the names that
// wasm/bindings.cpp gives its fields: { fields, tables }.  A field whose name
// starts with '~' is a text; a table is an array of rows, each an object.
function answer() {
  const names = core.UTF8ToString(core._tavrend_web_names());
  const values = core.HEAPF64.subarray(core._tavrend_web_values() >> 3);
  const fields = {};
  (names ? names.split(' ') : []).forEach((name, i) => {
    if (name.startsWith('~')) fields[name.slice(1)] = core.UTF8ToString(values[i]);
    else fields[name] = values[i];
  });
  const tables = {};
  for (let t = 0; ; ++t) {
    const name = core.UTF8ToString(core._tavrend_web_table(t));
    if (!name) break;
    const keys = core.UTF8ToString(core._tavrend_web_columns(t)).split(' ');
    const cells = core.HEAP32.subarray(core._tavrend_web_cells(t) >> 2);
    tables[name] = Array.from({ length: core._tavrend_web_rows(t) }, (_, r) =>
      Object.fromEntries(keys.map((key, c) => [key, cells[r * keys.length + c]])));
  }
  return { fields, tables };
}

/** The grid and table limits of the library, as its header defines them. */
export let limits = null;
/** The library's version. */
export let version = '';

const encoder = new TextEncoder();

async function start() {
  core = await createTavrendCore();
  core._tavrend_web_limits();
  header = answer().fields;
  limits = Object.freeze({
    rows: header.rows, cols: header.cols, levels: header.levels, groups: header.groups, tiles: header.tiles,
  });
  version = core.UTF8ToString(core._tavrend_version_string());
  // One handle serves every call: solves on one thread never overlap.
  solver = core._tavrend_solver_create();
  if (!solver) throw new Error('tavrend: the solver could not be allocated');
}

/** For the Node entries: Node 18 has Web Crypto only as a module, and this
 * file imports nothing of Node's, so that bundlers for the browser find
 * nothing to resolve. */
export function usecrypto(crypto) {
  webcrypto = crypto;
}

/** Settles when the module is loaded; every call below waits for it. */
export const ready = start();

// A value as a message shows it: the string '3' is not the number 3.
function shown(value) {
  return typeof value === 'string' ? `the string ${JSON.stringify(value)}` : String(value);
}

function checkInteger(value, what, low, high) {
  if (!Number.isInteger(value) || value < low || value > high) {
    throw new RangeError(`${what} must be an integer from ${low} to ${high}, not ${shown(value)}`);
  }
  return value;
}

// A seed is a number (a safe integer), a bigint or a decimal string, 0 to
// 2^64 - 1.  Seeds leave as decimal strings, which JSON keeps as they are.
function toSeed(seed, what = 'seed') {
  if (typeof seed === 'string' && /^[0-9]{1,20}$/.test(seed)) seed = BigInt(seed);
  if (typeof seed === 'bigint') {
    if (seed < 0n || seed >= 1n << 64n) throw new RangeError(`${what} must be from 0 to 2^64 - 1`);
    return seed;
  }
  if (!Number.isSafeInteger(seed) || seed < 0) {
    throw new RangeError(`${what} must be a non-negative safe integer, a bigint or a decimal string, not ${shown(seed)}`);
  }
  return BigInt(seed);
}

function halves(seed) {
  return [Number(seed & 0xffffffffn), Number(seed >> 32n)];
}

function seedText({ seed_lo: lo, seed_hi: hi }) {
  return String((BigInt(hi) << 32n) | BigInt(lo));
}

function searchFlags(search = 'auto') {
  if (search !== 'auto' && search !== 'strong' && search !== 'classic') {
    throw new RangeError(`search must be 'auto', 'strong' or 'classic', not ${String(search)}`);
  }
  return search === 'auto' ? header.searchAuto : search === 'strong' ? header.searchStrong : 0;
}

// The covering rule: 'standard' (the library's: a tile is covered by the
// tiles on the level right above it) or 'overlap' (GNOME Mahjongg's: by any
// overlapping tile on a higher level).  Every call that takes a rule maps
// it here.
function ruleFlag(rule = 'standard') {
  if (rule !== 'standard' && rule !== 'overlap') {
    throw new RangeError(`rule must be 'standard' or 'overlap', not ${String(rule)}`);
  }
  return rule === 'overlap' ? header.ruleOverlap : 0;
}

// Runs use with a NUL-ended copy of text in the module's memory.
function withText(text, use) {
  const encoded = encoder.encode(text);
  const at = core._malloc(encoded.length + 1);
  if (!at) throw new RangeError(`tavrend: could not allocate ${encoded.length + 1} bytes`);
  try {
    core.HEAPU8.set(encoded, at);
    core.HEAPU8[at + encoded.length] = 0;
    return use(at);
  } finally {
    core._free(at);
  }
}

function withInts(values, use) {
  const at = core._malloc(4 * values.length + 4);
  if (!at) throw new RangeError(`tavrend: could not allocate ${4 * values.length + 4} bytes`);
  try {
    core.HEAP32.set(values, at >> 2);
    return use(at);
  } finally {
    core._free(at);
  }
}

function randomSeed() {
  const words = new Uint32Array(2);
  (webcrypto ?? globalThis.crypto).getRandomValues(words);
  return (BigInt(words[1]) << 32n) | BigInt(words[0]);
}

// Cell and group numbers go to the library as text, where a minus sign would
// only separate digits, and as 32-bit integers; so every number is checked
// here to be one the library reads as it is meant.  Its own checks then say
// whether the tiles fit its grid and tables.
function natural(value, what) {
  if (!Number.isInteger(value) || value < 0 || value > 2 ** 31 - 1) {
    throw new RangeError(`${what} must be a non-negative integer, not ${shown(value)}`);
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

function timeLimit(options) {
  // A limit beyond a million seconds is no limit (and would overflow the
  // library's clock arithmetic).
  const ms = options.timeLimitMs ?? 0;
  if (typeof ms !== 'number' || Number.isNaN(ms)) {
    throw new RangeError(`timeLimitMs must be a number, not ${shown(ms)}`);
  }
  return ms > 1e9 ? 0 : ms;
}

// The options every solving call takes: [flags, seed halves, work, time].
// A game's calls pass rule 0: the game keeps the rule it was started with.
function limitsOf(options, rule = ruleFlag(options.rule)) {
  const flags = searchFlags(options.search) | rule;
  const seed = toSeed(options.seed ?? 0);
  const workLimit = checkInteger(options.workLimit ?? 0, 'workLimit', 0, Number.MAX_SAFE_INTEGER);
  return [flags, ...halves(seed), workLimit, timeLimit(options)];
}

function diagnosticOf(f) {
  return {
    explanation: f.explanation,
    condition: f.condition,
    source: 'Tavrendr',
    line: f.line,
    tile: f.tile,
    other: f.other,
    row: f.row,
    col: f.col,
    lev: f.lev,
    group: f.group,
  };
}

function pairsOf(tiles) {
  const pairs = [];
  for (let i = 0; i + 1 < tiles.length; i += 2) pairs.push([tiles[i], tiles[i + 1]]);
  return pairs;
}

function failed(code) {
  return new Error(`tavrend: ${core.UTF8ToString(core._tavrend_status_name(code))}`);
}

// Runs an entry point of the bindings on the handle and the tile list, then
// the rest of its arguments, and reads its answer; an error code throws.
function run(entry, tiles, ...args) {
  const code = withText(tileList(tiles), (at) => entry(solver, at, ...args));
  if (code !== 0) throw failed(code);
  return answer();
}

/**
 * Finds an order of play that leaves at most maxLeft tiles (stopping early
 * once it leaves fewer than minLeft + 2), or proves that none exists.
 */
export function solve(tiles, options = {}) {
  const maxLeft = checkInteger(options.maxLeft ?? 0, 'maxLeft', -(2 ** 31), 2 ** 31 - 1);
  const minLeft = checkInteger(options.minLeft ?? 0, 'minLeft', -(2 ** 31), 2 ** 31 - 1);
  const { fields: f, tables } = run(core._tavrend_web_solve, tiles, maxLeft, minLeft, ...limitsOf(options));
  return {
    status: f.status,
    stop: f.stop,
    left: f.left,
    tileCount: f.ntiles,
    pairs: pairsOf(tables.solution),
    text: f.text,
    seed: seedText(f),
    evaluations: f.evaluations,
    playouts: f.playouts,
    nodes: f.nodes,
    seconds: f.seconds,
    secondsPlayouts: f.seconds_playouts,
    secondsSearch: f.seconds_search,
    diagnostic: f.status === 'rejected' ? diagnosticOf(f) : null,
  };
}

function cellsOf(layout) {
  if (!Array.isArray(layout)) throw new TypeError('layout must be an array of positions');
  const cells = new Int32Array(3 * layout.length);
  layout.forEach((p, i) => {
    cellOf(p, i, 'position');
    cells.set([p.row, p.col, p.lev], 3 * i);
  });
  return cells;
}

// The classes a deal can be asked for, by the library's names.
const difficulties = ['easy', 'medium', 'hard', 'expert'];

// The library's dealing rule on a layout's cells: the groups of each.
function dealOnce(cells, n, seed) {
  const code = withInts(cells, (at) => core._tavrend_web_deal(at, n, ...halves(seed)));
  const { fields, tables } = answer();
  if (code !== 0) throw new RangeError(`tavrend: ${fields.error}`);
  return tables.groups.map((r) => r.group);
}

/**
 * Deals groups onto the positions of a layout by the library's one dealing
 * rule: the same seed gives the same deal as the native tools.  With
 * solvable, a deal proven winnable (the library's tavrend_deal_winnable):
 * redrawn with seed, seed + 1, ... where that is fast, else built from a
 * clearing order; `method` says which.  With difficulty, redrawn until a
 * deal is winnable and graded so (its grade comes with it).
 */
export function deal(layout, options = {}) {
  const cells = cellsOf(layout);
  let seed = options.seed === undefined ? randomSeed() : toSeed(options.seed);
  const solvable = Boolean(options.solvable);
  const maxTries = checkInteger(options.maxTries ?? 1000, 'maxTries', solvable && !options.difficulty ? 0 : 1,
    Number.MAX_SAFE_INTEGER);
  const search = options.search ?? 'auto';
  const rule = options.rule ?? 'standard';
  const flags = searchFlags(search) | ruleFlag(rule);
  const difficulty = options.difficulty;
  if (difficulty !== undefined && !difficulties.includes(difficulty)) {
    throw new RangeError(`difficulty must be one of ${difficulties.join(', ')}, not ${String(difficulty)}`);
  }
  const withGroups = (groups) => layout.map((p, i) => ({ row: p.row, col: p.col, lev: p.lev, group: groups[i] }));
  if (solvable && !difficulty) {
    const draws = options.maxTries === undefined ? -1 : Math.min(maxTries, 2 ** 31 - 1);
    const code = withInts(cells, (at) =>
      core._tavrend_web_deal_winnable(solver, at, layout.length, ...halves(seed), flags, draws, timeLimit(options)));
    const { fields: f, tables } = answer();
    if (code !== 0) throw new RangeError(`tavrend: ${f.error ?? core.UTF8ToString(core._tavrend_status_name(code))}`);
    if (f.status !== 'solved') throw new RangeError(`tavrend: no winnable deal was found (${f.stop})`);
    return {
      tiles: withGroups(tables.groups.map((r) => r.group)), seed: seedText(f), tries: f.draws, method: f.method,
      proof: tables.proof.map((r) => r.index),
    };
  }
  for (let tries = 1; ; ++tries) {
    const tiles = withGroups(dealOnce(cells, layout.length, seed));
    if (!difficulty) return { tiles, seed: String(seed), tries };
    const g = grade(tiles, { seed, search, rule, games: options.games ?? 0 });
    if (g.difficulty === difficulty) return { tiles, seed: String(seed), tries, method: 'redrawn', grade: g };
    if (tries >= maxTries) throw new RangeError(`tavrend: no deal of ${maxTries} could be graded ${difficulty}`);
    seed = (seed + 1n) & 0xffffffffffffffffn;
  }
}

/**
 * Which of the tiles are free, all of them on the table: nothing lies on the
 * tile (under options.rule), and its left or its right side is open.  The
 * tools' free-tile test, the one that checks solutions.
 */
export function freeTiles(tiles, options = {}) {
  const flags = ruleFlag(options.rule);
  withText(tileList(tiles), (at) => core._tavrend_web_free(at, flags));
  return answer().tables.free.map((r) => r.free === 1);
}

function counters(f) {
  return { seed: seedText(f), evaluations: f.evaluations, playouts: f.playouts, seconds: f.seconds };
}

const tileOf = (r, suffix = '') => ({
  row: r[`row${suffix}`], col: r[`col${suffix}`], lev: r[`lev${suffix}`], group: r[`group${suffix}`], index: r[`index${suffix}`],
});

/**
 * The verdict of a position (the tiles still on the table) and of each of
 * its moves, every unordered pair of free tiles of one group: 'safe' (the
 * table can still be cleared after it), 'losing' (proven that it cannot) or
 * 'unknown' (a limit came first).  The limits hold for the whole call.
 */
export function analyze(tiles, options = {}) {
  const { fields: f, tables } = run(core._tavrend_web_analyze, tiles, ...limitsOf(options));
  return {
    ...analysisOf(f, tables),
    tileCount: f.ntiles,
    pairs: pairsOf(tables.solution),
    diagnostic: f.status === 'rejected' ? diagnosticOf(f) : null,
  };
}

const movesOf = (rows) => rows.map((m) => ({
  tiles: [tileOf(m), tileOf(m, '2')],
  group: m.group,
  verdict: core.UTF8ToString(core._tavrend_verdict_name(m.verdict)),
}));

// What an analysis answers, of a tile list or of a game.
function analysisOf(f, tables) {
  return {
    status: f.status,
    stop: f.stop,
    verdict: f.verdict,
    moves: movesOf(tables.moves),
    safe: f.nsafe,
    losing: f.nlosing,
    unknown: f.nunknown,
    solves: f.solves,
    ...counters(f),
  };
}

/**
 * How hard a deal is: the random player's win rate over `games` games with
 * its 95% Wilson interval, the crossroads (positions offering both safe and
 * losing moves) along `walks` games of a player who takes a random safe
 * move (walks -1: none, for the class alone), and the difficulty class:
 * 'easy', 'medium', 'hard', 'expert', or 'none' for a deal that is lost or
 * unknown.  The class cuts the win rate at the quartiles of the layout's own
 * winnable deals (cuts: the layout whose table gave them; ownCuts false when
 * the layout is not a standard one and the Turtle's stood in).
 * options.onProgress({done, total}) hears of the steps as they are done, on
 * this thread; returning false stops the grade (stop 'cancel').
 */
export function grade(tiles, options = {}) {
  const f = graded(options, (games, walks, report) =>
    run(core._tavrend_web_grade, tiles, games, walks, report, ...limitsOf(options)).fields);
  return { ...gradeOf(f), diagnostic: f.status === 'rejected' ? diagnosticOf(f) : null };
}

// A grade's call, a deal's or a game's: its counts checked, then call(games,
// walks, report) with options.onProgress heard meanwhile.
function graded(options, call) {
  const games = checkInteger(options.games ?? 0, 'games', 0, 2 ** 31 - 1);
  const walks = checkInteger(options.walks ?? 0, 'walks', -1, 2 ** 31 - 1);
  const { onProgress } = options;
  if (onProgress !== undefined && typeof onProgress !== 'function') throw new TypeError('onProgress must be a function');
  // A callback that throws must not unwind the library's frames: its error
  // stops the grade and is thrown once the call is back.
  let thrown = null;
  core.tavrendProgress = onProgress && ((done, total) => {
    try {
      return onProgress({ done, total }) === false;
    } catch (error) {
      thrown ??= { error };
      return true;
    }
  });
  let f;
  try {
    f = call(games, walks, onProgress ? 1 : 0);
  } finally {
    core.tavrendProgress = null;
  }
  if (thrown) throw thrown.error;
  return f;
}

// What a grade answers, of a deal or of a game.
function gradeOf(f) {
  return {
    status: f.status,
    stop: f.stop,
    verdict: f.verdict,
    difficulty: f.difficulty,
    tileCount: f.ntiles,
    randomWinRate: { rate: f.random_win_rate, low: f.random_win_rate_low, high: f.random_win_rate_high },
    games: f.games,
    wins: f.wins,
    walks: f.walks,
    positions: f.positions,
    crossroads: f.crossroads,
    moves: f.moves,
    losing: f.losing,
    crossroadsPerWalk: f.crossroads_per_walk,
    losingShare: f.losing_share,
    randomMeanLeft: f.random_mean_left,
    cuts: f.cuts || null,
    ownCuts: f.own_cuts === 1,
    layoutHash: f.layout_hash,
    ...counters(f),
  };
}

/**
 * Rescues a game from its start deal and the moves played, each a pair of
 * cells [{row, col, lev}, {row, col, lev}]: the last position of the history
 * that can still be cleared (winnable: the moves played to reach it; undo:
 * how many to take back), and a winnable reshuffle of the tiles on the table
 * now (reshuffle: the same cells with new groups, index: the tile's place
 * in the start deal; null when there is none) with its proof (positions in
 * reshuffle, two a pair, for Game.start's options.proof).
 */
export function rescue(tiles, moves, options = {}) {
  if (!Array.isArray(moves)) throw new TypeError('moves must be an array of pairs of cells');
  const cells = new Int32Array(6 * moves.length);
  moves.forEach((move, i) => {
    if (!Array.isArray(move) || move.length !== 2) throw new TypeError(`move ${i} must be a pair of cells`);
    move.forEach((p, k) => {
      cellOf(p, i, 'move');
      cells.set([p.row, p.col, p.lev], 6 * i + 3 * k);
    });
  });
  const settings = limitsOf(options);
  const { fields: f, tables } = withInts(cells, (movesAt) =>
    run(core._tavrend_web_rescue, tiles, movesAt, moves.length, ...settings));
  return { ...rescueOf(f, tables), illegal: f.illegal, diagnostic: f.status === 'rejected' ? diagnosticOf(f) : null };
}

// What a rescue answers, of a history or of a game.
function rescueOf(f, tables) {
  return {
    status: f.status,
    stop: f.stop,
    verdict: f.verdict,
    winnable: f.winnable,
    undo: f.undo,
    left: f.nleft,
    reshuffle: f.shuffled ? tables.reshuffle.map((r) => tileOf(r)) : null,
    proof: f.shuffled ? tables.proof.map((r) => r.index) : null,
    uniform: f.uniform === 1,
    draws: f.draws,
    ...counters(f),
  };
}

/**
 * New groups for the tiles on the table (the same cells, the same groups
 * shuffled) that make the position winnable, for a game that offers
 * "shuffle" when stuck: { tiles, proof, uniform, draws }, tiles in the order
 * given, or null when no grouping of these cells can be cleared; proof
 * clears them, as Game.start's options.proof.
 */
export function reshuffle(tiles, options = {}) {
  const r = rescue(tiles, [], options);
  const mixed = r.reshuffle?.map(({ index, ...t }) => ({ ...t, index })) ?? null;
  return {
    status: r.status, stop: r.stop, tiles: mixed, proof: r.proof, uniform: r.uniform, draws: r.draws, seed: r.seed,
    diagnostic: r.diagnostic,
  };
}

// A game's state as every call of a Game answers it: refused calls settle
// with ok false and the library's words, the game then unchanged.
function gameState(f, tables) {
  const code = f.code;
  if (code !== 0 && f.refusal === 'none') throw failed(code);
  return {
    ok: code === 0,
    error: f.error,
    refusal: f.refusal,
    tileCount: f.ntiles,
    left: f.left,
    played: f.played,
    redoable: f.redoable,
    tiles: tables.table.map((r) => ({ ...tileOf(r), free: r.free === 1 })),
    diagnostic: f.explanation !== undefined ? diagnosticOf(f) : null,
  };
}

function moveCells(a, b) {
  cellOf(a, 0, 'cell');
  cellOf(b, 1, 'cell');
  return new Int32Array([a.row, a.col, a.lev, b.row, b.col, b.lev]);
}

/**
 * One game of one deal, kept in the module: the tiles on the table, the
 * moves played with undo and redo, and the library's proven plan, so that
 * a hint is a replay while the player keeps to it.  Every call answers the
 * game's state (ok, error, refusal, tileCount, left, played, redoable, the
 * tiles on the table); a refused call (a move that is not legal, nothing to
 * undo) has ok false, the library's words in error and its name for the
 * refusal in refusal ('not free', ...), and changes nothing.  end()
 * frees the game's memory (about 500 KB).
 */
export class Game {
  #at;
  #analysis = null; // the last complete analysis, of the position now

  constructor() {
    this.#at = core._tavrend_game_create();
    if (!this.#at) throw new RangeError('tavrend: the game could not be allocated');
  }

  #game() {
    if (!this.#at) throw new Error('tavrend: this game has ended');
    return this.#at;
  }

  #state() {
    const { fields, tables } = answer();
    return { fields, state: gameState(fields, tables), tables };
  }

  /** Starts a game of tiles, with the proof that deal() gave for them
   * (options.proof), which becomes the first plan, under options.rule
   * ('standard' or 'overlap'), which then holds for every call of the game. */
  start(tiles, options = {}) {
    this.#analysis = null;
    tileList(tiles);
    const rule = ruleFlag(options.rule);
    const proof = options.proof ?? [];
    if (!Array.isArray(proof)) throw new TypeError('proof must be an array of positions');
    proof.forEach((p, i) => natural(p, `proof ${i}`));
    const cells = cellsOf(tiles);
    const groups = new Int32Array(tiles.map((t) => t.group));
    const game = this.#game();
    withInts(cells, (c) => withInts(groups, (g) => withInts(new Int32Array(proof), (p) =>
      core._tavrend_web_game_start(game, c, g, tiles.length, p, proof.length, rule))));
    return this.#state().state;
  }

  /** Plays the move of the tiles at cells a and b. */
  play(a, b) {
    this.#analysis = null;
    const game = this.#game();
    withInts(moveCells(a, b), (at) => core._tavrend_web_game_play(game, at));
    return this.#state().state;
  }

  /** Takes back the last move. */
  undo() {
    this.#analysis = null;
    core._tavrend_web_game_step(this.#game(), 1);
    return this.#state().state;
  }

  /** Plays again the last move taken back. */
  redo() {
    this.#analysis = null;
    core._tavrend_web_game_step(this.#game(), 0);
    return this.#state().state;
  }

  /** A hint: move is a pair of tiles that keeps a winnable position
   * winnable (proven true), or null when no proven move is known; after a
   * stopped solve, playout is its best playout's first move, NOT proven. */
  hint(options = {}) {
    core._tavrend_web_game_hint(this.#game(), ...limitsOf(options, 0));
    const { fields: f, state, tables } = this.#state();
    const proven = f.proven === 1;
    return {
      ...state,
      move: proven ? tables.move.map((r) => tileOf(r)) : null,
      proven,
      status: f.status,
      source: f.source,
      stop: f.stop,
      playout: tables.playout.length ? tables.playout.map((r) => tileOf(r)) : null,
      evaluations: f.evaluations,
      playouts: f.playouts,
      seconds: f.seconds,
    };
  }

  /** The position's status: 'won', 'winnable', 'lost' or 'unknown'. */
  status(options = {}) {
    core._tavrend_web_game_status(this.#game(), ...limitsOf(options, 0));
    const { fields, state } = this.#state();
    return { ...state, status: fields.status };
  }

  /** The legal moves now; verdict 'safe' where the plan or a safe-move rule
   * proves it without a search, else 'unknown'. */
  moves() {
    core._tavrend_web_game_moves(this.#game());
    const { state, tables } = this.#state();
    return { ...state, moves: movesOf(tables.moves) };
  }

  /** Every move's verdict now ('safe', 'losing' or 'unknown' when a limit
   * came first), the plan proving its moves safe without a search; the
   * position's verdict.  The limits hold for the whole call. */
  analyze(options = {}) {
    // A complete analysis holds until the position changes: a page asks
    // again (a warning after a hint, a redraw) and gets it at once, whatever
    // its limits.
    if (this.#analysis) return structuredClone(this.#analysis);
    core._tavrend_web_game_analyze(this.#game(), ...limitsOf(options, 0));
    const { fields, state, tables } = this.#state();
    const answer = { ...state, ...analysisOf(fields, tables) };
    if (answer.ok && answer.status === 'solved') this.#analysis = structuredClone(answer);
    return answer;
  }

  /** The rescue of the game: the last position of its moves that can still
   * be cleared (undo: how many moves to take back), and a winnable
   * reshuffle of the tiles on the table (index: place in the deal), which
   * start() takes as a new game with its proof (options.proof), so that
   * its first hint needs no search.  The game itself is not changed. */
  rescue(options = {}) {
    core._tavrend_web_game_rescue(this.#game(), ...limitsOf(options, 0));
    const { fields, state, tables } = this.#state();
    return { ...state, ...rescueOf(fields, tables) };
  }

  /** grade() of the game's deal (its start, whatever has been played), with
   * the same figures for the same seed; where the game holds a proof of its
   * deal (start()'s options.proof, or the plan after the moves played),
   * checked by a replay, the deal is not solved again and the grade costs
   * its random games and walks alone.  The game itself is not changed. */
  grade(options = {}) {
    const game = this.#game();
    graded(options, (games, walks, report) =>
      core._tavrend_web_game_grade(game, games, walks, report, ...limitsOf(options, 0)));
    const { fields, state } = this.#state();
    return { ...state, ...gradeOf(fields) };
  }

  /** The game as text, for restore(). */
  save() {
    core._tavrend_web_game_save(this.#game());
    const { fields, state } = this.#state();
    return { ...state, text: fields.text };
  }

  /** Restores the game from the text of save(). */
  restore(text) {
    this.#analysis = null;
    if (typeof text !== 'string') throw new TypeError('text must be a string');
    const game = this.#game();
    withText(text, (at) => core._tavrend_web_game_restore(game, at));
    return this.#state().state;
  }

  /** Frees the game; later calls throw. */
  end() {
    this.#analysis = null;
    if (this.#at) core._tavrend_game_free(this.#at);
    this.#at = 0;
  }
}
