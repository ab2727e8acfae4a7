// A game of tile-matching solitaire on tavrend: fair deals (proven winnable,
// of the difficulty asked), a hint that never leads into a dead end, an
// optional assist that warns before a losing move, word as soon as the
// position is lost, and then the way back: undo to the last winnable
// position, or shuffle the tiles left into a winnable position.
//
// Every search runs in the worker, so the page never waits on one.  Which
// tiles are free comes from the module too (its free-tile test, on this
// thread: it takes microseconds), never from a rule of the page's own.
import { freeTiles } from '../tavrend.js';
import { readLayout } from '../layouts.js';
import { TavrendWorker } from '../worker-client.js';

const worker = new TavrendWorker();
// The game itself lives in a worker of its own, so that cancelling an
// analysis (which ends its worker) never takes the game with it.  Its plan,
// from the deal's proof, makes hints instant even on the Tower and the Maze.
const games = new TavrendWorker();
const played = games.game();
const $ = (id) => document.getElementById(id);
const svgns = 'http://www.w3.org/2000/svg';

// The layouts of the picker: plain files beside the page, GPL-2.0-or-later
// (see layouts/README.md, named on the page too).
const layouts = {
  turtle: 'Turtle',
  ziggurat: 'The Ziggurat',
  overpass: 'Overpass',
  chains: 'Chains',
  clubs: 'Clubs',
  'four-bridges': 'Four Bridges',
  tower: 'Tower',
  maze: 'Maze',
};

// Drawing: a tile is two cells each way; each level is drawn a little up and
// to the left of the one below, its side showing below right.  On a narrow
// screen a wide layout is turned a quarter, so that its tiles stay big.
const wide = { cw: 20, ch: 26 };
const turned = { cw: 22, ch: 22 };
// A level's offset: large enough that a tall stack (Four Bridges) shows each
// of its levels.
const depth = 7;
const symbols = ['●', '▲', '■', '◆', '★', '✚'];
const colours = ['#b3261e', '#1e6b34', '#1f4e9c', '#6a2c91', '#8a5a00', '#00695c'];

// The game: its layout, its number (the seed of its deal: short, and the same
// number gives the same game), the tiles, the moves played since the base
// (the deal, or the last shuffle) and the base's groups.
let game = null;
let free = []; // free[i]: tile i is free (tiles off the table: false)
let analysis = null; // { verdict, plan: [[i, j]], verdicts: Map 'i-j' -> verdict } of the table now
let pending = Promise.resolve();
let selected = -1;
let hinted = null;
let warned = null; // the losing move waiting for the player's word
let focused = -1;
let generation = 0; // grows with every change of the table: older answers are dropped
let solving = null; // AbortController of the analysis in flight
let autoplay = null;
let quarter = false;

function setState(state, message) {
  document.body.dataset.state = state;
  if (message !== undefined) say(message);
  const idle = ['playing', 'lost', 'thinking'].includes(state);
  $('hint').disabled = !idle;
  $('step').disabled = !idle || state === 'lost';
  $('auto').disabled = !idle || state === 'lost';
  $('undo').disabled = !game || (game.history.length === 0 && game.past.length === 0) || state === 'dealing';
  $('new').disabled = state === 'dealing';
  $('rescue').hidden = state !== 'lost';
  $('shuffle').hidden = state !== 'lost';
}

// Says something in the status line.  What the page says of itself (auto)
// gives way to the analysis's word; what answers the player stays.
function say(message, tone = '', auto = false) {
  $('status').textContent = message;
  $('status').dataset.tone = tone;
  $('status').dataset.auto = auto ? '1' : '';
}

const key = (i, j) => (i < j ? `${i}-${j}` : `${j}-${i}`);
const onTable = () => game.tiles.flatMap((t, i) => (t.gone ? [] : [i]));
const tilesOf = (indices) => indices.map((i) => {
  const { row, col, lev, group } = game.tiles[i];
  return { row, col, lev, group };
});
const face = (group) => `${(group % 9) + 1} ${symbols[Math.floor(group / 9) % symbols.length]}`;

function updateFree() {
  const on = onTable();
  const flags = freeTiles(tilesOf(on));
  free = game.tiles.map(() => false);
  on.forEach((i, k) => { free[i] = flags[k]; });
}

function element(name, attributes, parent) {
  const e = document.createElementNS(svgns, name);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, String(v));
  parent?.appendChild(e);
  return e;
}

// Where a tile's face is drawn, in the board's units.
function place(t) {
  if (!quarter) return { x: t.col * wide.cw - t.lev * depth, y: t.row * wide.ch - t.lev * depth, w: 2 * wide.cw, h: 2 * wide.ch };
  // A quarter turn clockwise: rows run right to left, columns top to bottom.
  return { x: (game.rows - t.row) * turned.cw - t.lev * depth, y: t.col * turned.ch - t.lev * depth, w: 2 * turned.cw, h: 2 * turned.ch };
}

function render() {
  const board = $('board');
  const hadFocus = board.contains(document.activeElement);
  board.replaceChildren();
  const extent = Math.max(...game.tiles.map((t) => t.col)) - Math.min(...game.tiles.map((t) => t.col));
  const height = Math.max(...game.tiles.map((t) => t.row)) - Math.min(...game.tiles.map((t) => t.row));
  quarter = window.innerWidth < window.innerHeight && extent > height;
  document.body.classList.toggle('quarter', quarter);
  const all = game.tiles.map(place);
  const minx = Math.min(...all.map((p) => p.x)) - depth;
  const miny = Math.min(...all.map((p) => p.y)) - depth;
  const maxx = Math.max(...all.map((p) => p.x + p.w)) + 2 * depth;
  const maxy = Math.max(...all.map((p) => p.y + p.h)) + 2 * depth;
  board.setAttribute('viewBox', `${minx} ${miny} ${maxx - minx} ${maxy - miny}`);

  const levels = new Map();
  game.tiles.forEach((t, i) => {
    if (t.gone) return;
    if (!levels.has(t.lev)) levels.set(t.lev, []);
    levels.get(t.lev).push(i);
  });
  const hint = new Set(hinted ?? []);
  const warning = new Set(warned ?? []);
  // Draw order within a level: top to bottom, right to left, so that a
  // tile's side, drawn below and to its right, lies under its neighbours.
  const order = (a, b) => {
    const p = all[a];
    const q = all[b];
    return p.y - q.y || q.x - p.x;
  };
  for (const lev of [...levels.keys()].sort((a, b) => a - b)) {
    const layer = element('g', { class: 'level', 'data-level': lev }, board);
    for (const i of levels.get(lev).sort(order)) {
      const t = game.tiles[i];
      const { x, y, w, h } = all[i];
      const classes = ['tile', free[i] ? 'free' : 'blocked'];
      if (i === selected) classes.push('selected');
      if (hint.has(i)) classes.push('hint');
      if (warning.has(i)) classes.push('warned');
      const g = element('g', {
        class: classes.join(' '),
        'data-index': i,
        'data-group': t.group,
        'data-row': t.row,
        'data-col': t.col,
        'data-lev': t.lev,
        role: 'button',
        tabindex: free[i] ? 0 : -1,
        'aria-label': `${face(t.group)}, ${free[i] ? 'free' : 'blocked'}, row ${t.row}, column ${t.col}, level ${t.lev}`,
      }, layer);
      element('rect', { class: 'side', x: x + depth, y: y + depth, width: w, height: h, rx: 4 }, g);
      element('rect', { class: 'face', x, y, width: w, height: h, rx: 4 }, g);
      const colour = colours[Math.floor(t.group / 9) % colours.length];
      element('text', { class: 'number', x: x + w / 2, y: y + h / 2 - 1, fill: colour }, g).textContent =
        String((t.group % 9) + 1);
      element('text', { class: 'symbol', x: x + w / 2, y: y + h / 2 + 15, fill: colour }, g).textContent =
        symbols[Math.floor(t.group / 9) % symbols.length];
      g.addEventListener('click', () => choose(i));
      g.addEventListener('focus', () => { focused = i; });
    }
  }
  $('left').textContent = String(onTable().length);
  $('seed').textContent = game.number;
  if (hadFocus && focused >= 0 && !game.tiles[focused].gone) {
    board.querySelector(`[data-index="${focused}"]`)?.focus({ preventScroll: true });
  }
}

function firstFree() {
  return free.findIndex(Boolean);
}

// Analyses the table in the worker: the position's verdict, a solution (the
// hint) and every move's verdict (the assist's warning).
function analyse() {
  const mine = ++generation;
  solving?.abort();
  analysis = null;
  const on = onTable();
  if (on.length === 0) {
    stopAutoplay();
    setState('won', `Cleared! Every tile of game ${game.number} is off the table.`);
    pending = Promise.resolve();
    return;
  }
  setState('thinking');
  const controller = new AbortController();
  solving = controller;
  pending = worker.analyze(tilesOf(on), { seed: 1, signal: controller.signal }).then((a) => {
    if (mine !== generation) return;
    solving = null;
    analysis = {
      verdict: a.verdict,
      plan: a.pairs.map(([p, q]) => [on[p.index], on[q.index]]),
      verdicts: new Map(a.moves.map((m) => [key(on[m.tiles[0].index], on[m.tiles[1].index]), m.verdict])),
    };
    if (a.verdict === 'winnable') {
      setState('playing');
      if ($('status').dataset.auto || !$('status').textContent) {
        say(`${on.length} tiles left, and they can all still be cleared.`, '', true);
      }
    } else if (a.verdict === 'lost') {
      stopAutoplay();
      setState('lost', `Lost: no order of play clears the ${on.length} tiles left. ` +
        'Undo to the last winnable position, shuffle the tiles left, or start a new game.');
      say($('status').textContent, 'bad');
    } else {
      setState('playing', `The solver could not decide in time (${a.stop}).`);
    }
  }, (error) => {
    if (mine === generation && error.name !== 'AbortError') setState('error', `The solver failed: ${error.message}`);
  });
}

function take(i, j) {
  game.tiles[i].gone = true;
  game.tiles[j].gone = true;
  game.history.push([i, j]);
  played.play(cellOf(i), cellOf(j));
  selected = -1;
  hinted = null;
  warned = null;
  $('warning').hidden = true;
  updateFree();
  if (focused === i || focused === j) focused = firstFree();
  say(`${onTable().length} tiles left.`, '', true);
  analyse();
  render();
}

async function choose(i) {
  if (!game || game.tiles[i].gone || ['dealing', 'won'].includes(document.body.dataset.state)) return;
  focused = i;
  if (!free[i]) {
    say('That tile is not free: something lies on it, or both its sides are closed.', 'bad');
    render();
    return;
  }
  say(''); // whatever was said about an earlier choice no longer holds
  if (selected === i) {
    selected = -1;
  } else if (selected >= 0 && game.tiles[selected].group === game.tiles[i].group) {
    const first = selected;
    if ($('assist').checked) {
      const mine = generation;
      await pending;
      if (mine !== generation) return;
      if (analysis?.verdicts.get(key(first, i)) === 'losing') {
        warn(first, i);
        return;
      }
    }
    take(first, i);
    return;
  } else {
    selected = i;
  }
  render();
}

// The assist's warning: the move would lose a game that can still be won.
function warn(i, j) {
  warned = [i, j];
  selected = -1;
  $('warning-text').textContent = `Taking these two ${face(game.tiles[i].group)} tiles loses the game: ` +
    'after it no order of play clears the table.';
  $('warning').hidden = false;
  say('');
  render();
  $('keep').focus();
}

function keepThinking() {
  warned = null;
  $('warning').hidden = true;
  say('The two tiles stay. Every other move the assist does not warn about keeps the game winnable.');
  render();
}

function takeAnyway() {
  if (warned) take(...warned);
}

const cellOf = (i) => ({ row: game.tiles[i].row, col: game.tiles[i].col, lev: game.tiles[i].lev });
const at = ({ row, col, lev }) => game.tiles.findIndex((t) => t.row === row && t.col === col && t.lev === lev);

// A hint from the game in the worker: the plan's next pair while the player
// keeps to it; the analysis's solution only when the game proves no move.
async function hint() {
  const mine = generation;
  if (document.body.dataset.state === 'lost') {
    say('No move can save this position. Undo to the last winnable position, or shuffle.', 'bad');
    return;
  }
  const h = await played.hint({ timeLimitMs: 200 }).catch(() => null);
  if (mine !== generation) return;
  let pair = h?.move ? h.move.map(at) : null;
  if (!pair) {
    await pending;
    if (mine !== generation || !analysis) return;
    pair = analysis.plan[0] ?? null;
  }
  if (!pair) {
    say('No move can save this position. Undo to the last winnable position, or shuffle.', 'bad');
    return;
  }
  hinted = pair;
  selected = -1;
  render();
  say(`Hint: take the two highlighted tiles (${face(game.tiles[hinted[0]].group)}).`);
}

async function step() {
  const mine = generation;
  await pending;
  if (mine !== generation || !analysis || analysis.plan.length === 0) return;
  take(...analysis.plan[0]);
}

function stopAutoplay() {
  if (autoplay !== null) clearInterval(autoplay);
  autoplay = null;
  $('auto').setAttribute('aria-pressed', 'false');
  $('auto').textContent = 'Play the solution';
}

function toggleAutoplay() {
  if (autoplay !== null) {
    stopAutoplay();
    return;
  }
  $('auto').setAttribute('aria-pressed', 'true');
  $('auto').textContent = 'Stop playing';
  autoplay = setInterval(() => {
    if (document.body.dataset.state === 'playing') step();
  }, 350);
}

function undoMoves(count) {
  for (let k = 0; k < count && game.history.length > 0; ++k) {
    for (const i of game.history.pop()) game.tiles[i].gone = false;
    played.undo();
  }
  selected = -1;
  hinted = null;
  warned = null;
  $('warning').hidden = true;
  updateFree();
  analyse();
  render();
}

function undo() {
  if (!game) return;
  stopAutoplay();
  say('');
  if (game.history.length > 0) {
    undoMoves(1);
  } else if (game.past.length > 0) {
    // Back across a shuffle: the faces and the moves before it.
    const before = game.past.pop();
    game.tiles.forEach((t, i) => { t.group = before.groups[i]; });
    played.restore(before.saved);
    Object.assign(game, before);
    undoMoves(0);
    say('Took back the shuffle.');
  }
}

// The base of the game (the deal, or the last shuffle) and the moves since.
function history() {
  const base = game.base.map((i) => ({ ...tilesOf([i])[0], group: game.groups[i] }));
  const cell = (i) => ({ row: game.tiles[i].row, col: game.tiles[i].col, lev: game.tiles[i].lev });
  return { base, moves: game.history.map(([i, j]) => [cell(i), cell(j)]) };
}

async function undoToWinnable() {
  const mine = generation;
  setState('dealing', 'Looking for the last position that can still be cleared…');
  try {
    const { base, moves } = history();
    const r = await worker.rescue(base, moves, { seed: 1 });
    if (mine !== generation) return;
    if (r.winnable < 0) throw new Error(`no position of this game could be proven winnable (${r.status})`);
    undoMoves(r.undo);
    say(`Took back ${r.undo} move${r.undo === 1 ? '' : 's'}: from here the table can be cleared again.`);
  } catch (error) {
    setState('error', `Could not rescue the game: ${error.message}`);
  }
}

async function shuffle() {
  const mine = generation;
  setState('dealing', 'Shuffling the tiles left into a winnable position…');
  try {
    const on = onTable();
    const r = await worker.reshuffle(tilesOf(on), { seed: Date.now() % 1000000 });
    if (mine !== generation) return;
    if (!r.tiles) throw new Error('no grouping of these tiles can be cleared');
    const saved = (await played.save()).text;
    if (mine !== generation) return;
    game.past.push({ base: game.base, groups: game.groups, history: game.history, saved });
    r.tiles.forEach((t, k) => { game.tiles[on[k]].group = t.group; });
    played.start(tilesOf(on));
    rebase();
    updateFree();
    analyse();
    render();
    say(`Shuffled: the ${on.length} tiles left have new faces, and they can all be cleared.`);
  } catch (error) {
    setState('error', `Could not shuffle: ${error.message}`);
  }
}

// From now on the game's history starts at the table as it is.
function rebase() {
  game.base = onTable();
  game.groups = game.tiles.map((t) => t.group);
  game.history = [];
  selected = -1;
  hinted = null;
}

async function loadLayout(name) {
  const response = await fetch(`layouts/${name}.txt`);
  if (!response.ok) throw new Error(`layout ${name}: ${response.status}`);
  return readLayout(await response.text(), { name });
}

// Deals game `number` (or a random one) of the layout picked: winnable, and
// of the difficulty picked; the game's address names both.
async function newGame(number) {
  stopAutoplay();
  ++generation;
  solving?.abort();
  const name = $('layout').value;
  const difficulty = $('difficulty').value;
  setState('dealing', `Dealing a${difficulty === 'any' ? '' : ` ${difficulty}`} game of ${layouts[name]} that can be cleared…`);
  const seed = number ?? String(1 + Math.floor(Math.random() * 999999));
  let grade = null;
  try {
    const layout = await loadLayout(name);
    const d = difficulty === 'any'
      ? await worker.deal(layout, { seed, solvable: true })
      : await worker.deal(layout, { seed, difficulty, maxTries: 300 }); // some layouts lack some classes
    // past: the bases and moves before each shuffle, for Undo.
    game = { number: d.seed, tiles: d.tiles.map((t) => ({ ...t, gone: false })), history: [], past: [] };
    game.rows = Math.max(...layout.map((p) => p.row)) + 2;
    grade = d.grade ?? null;
    played.start(d.tiles, { proof: d.proof ?? [] });
  } catch (error) {
    setState('error', `Could not deal: ${error.message}`);
    return;
  }
  rebase();
  focused = -1;
  const address = new URL(window.location.href);
  address.searchParams.set('layout', name);
  address.searchParams.set('game', game.number);
  address.searchParams.delete('seed');
  window.history.replaceState(null, '', address);
  updateFree();
  showGrade(grade);
  say('');
  render();
  analyse();
  if (!grade) {
    const dealt = game;
    worker.grade(tilesOf(onTable()), { seed: 1 }).then((g) => { if (game === dealt) showGrade(g); }, () => {});
  }
}

function showGrade(g) {
  $('grade').textContent = g
    ? `${g.difficulty} (the random player wins ${Math.round(100 * g.randomWinRate.rate)}%)`
    : '…';
  $('grade').dataset.difficulty = g?.difficulty ?? '';
}

// Keyboard play: Tab and the arrows move among the free tiles (the arrows to
// the nearest one that way), Enter or Space picks, H asks for a hint, U
// undoes, Escape drops the selection.
function nearest(from, dx, dy) {
  const here = $('board').querySelector(`[data-index="${from}"]`)?.getBoundingClientRect();
  if (!here) return firstFree();
  let best = -1;
  let bestScore = Infinity;
  free.forEach((isFree, i) => {
    if (!isFree || i === from) return;
    const r = $('board').querySelector(`[data-index="${i}"]`).getBoundingClientRect();
    const ex = r.x + r.width / 2 - (here.x + here.width / 2);
    const ey = r.y + r.height / 2 - (here.y + here.height / 2);
    const along = ex * dx + ey * dy;
    if (along <= 1) return;
    const score = along + 3 * Math.abs(ex * dy - ey * dx);
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  });
  return best;
}

const arrows = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

document.addEventListener('keydown', (event) => {
  if (event.target.closest?.('select, input, button') || event.ctrlKey || event.metaKey || event.altKey) return;
  const k = event.key;
  if (k === 'h' || k === 'H') hint();
  else if (k === 'u' || k === 'U') undo();
  else if (k === 'Escape') { selected = -1; render(); }
  else if (!event.target.closest?.('#board')) return;
  else if (arrows[k]) {
    const next = nearest(focused >= 0 ? focused : firstFree(), ...arrows[k]);
    if (next >= 0) {
      focused = next;
      render();
    }
  } else if ((k === 'Enter' || k === ' ') && focused >= 0) choose(focused);
  else return;
  event.preventDefault();
});

function fromAddress() {
  const params = new URLSearchParams(window.location.search);
  const name = params.get('layout');
  if (name && Object.hasOwn(layouts, name)) $('layout').value = name;
  const number = params.get('game') ?? params.get('seed');
  return number !== null && /^\d{1,20}$/.test(number) && BigInt(number) < 2n ** 64n ? number : undefined;
}

for (const [name, title] of Object.entries(layouts)) {
  const option = document.createElement('option');
  option.value = name;
  option.textContent = title;
  $('layout').append(option);
}
$('new').addEventListener('click', () => newGame());
$('layout').addEventListener('change', () => newGame());
$('difficulty').addEventListener('change', () => newGame());
$('hint').addEventListener('click', hint);
$('step').addEventListener('click', step);
$('auto').addEventListener('click', toggleAutoplay);
$('undo').addEventListener('click', undo);
// The skip link goes straight to a free tile: one Tab and Enter from the top.
$('skip').addEventListener('click', (event) => {
  event.preventDefault();
  if (!game) return;
  focused = focused >= 0 && free[focused] ? focused : firstFree();
  $('board').querySelector(`[data-index="${focused}"]`)?.focus();
});
$('rescue').addEventListener('click', undoToWinnable);
$('shuffle').addEventListener('click', shuffle);
$('keep').addEventListener('click', keepThinking);
$('anyway').addEventListener('click', takeAnyway);
window.addEventListener('resize', () => game && render());
newGame(fromAddress());
