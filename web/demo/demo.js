// A game of the Turtle on tavrend: fair deals (redrawn until they can be
// cleared), a hint that never leads into a dead end, word as soon as the
// position on the table is lost, and the solution played move by move.
// Every solve runs in the worker, so the page never waits on one.
import { TavrendWorker } from '../worker-client.js';
import { turtle } from '../turtle.js';

const worker = new TavrendWorker();
const $ = (id) => document.getElementById(id);
const svgns = 'http://www.w3.org/2000/svg';

// Drawing: a tile is two cells wide and two high; each level is drawn a
// little up and to the left of the one below, its side showing below right.
const cellw = 20;
const cellh = 26;
const depth = 5;
const symbols = ['●', '▲', '■', '◆', '★', '✚'];
const colours = ['#b3261e', '#1e6b34', '#1f4e9c', '#6a2c91', '#8a5a00', '#00695c'];

let game = null; // { seed, tiles: [{row, col, lev, group, gone}], history: [[i, j]] }
let plan = null; // pairs of tile numbers that clear the table from here, [] when lost
let selected = -1;
let hinted = null;
let generation = 0; // grows with every change of the table: older answers are dropped
let analysis = Promise.resolve();
let solving = null; // AbortController of the solve in flight
let autoplay = null;

function setState(state, message) {
  document.body.dataset.state = state;
  if (message !== undefined) $('status').textContent = message;
  const idle = state === 'playing' || state === 'lost' || state === 'won' || state === 'thinking';
  $('hint').disabled = !idle || state === 'won';
  $('step').disabled = !idle || state === 'won' || state === 'lost';
  $('auto').disabled = !idle || state === 'won' || state === 'lost';
  $('undo').disabled = !game || game.history.length === 0 || state === 'dealing';
  $('new').disabled = state === 'dealing';
}

function onTable() {
  return game.tiles.flatMap((t, i) => (t.gone ? [] : [i]));
}

// The library's rule: nothing on the level above overlaps the tile, and no
// tile two columns to its left, or none two columns to its right, within a
// row of it.
function isFree(i) {
  const t = game.tiles[i];
  let left = false;
  let right = false;
  for (const u of game.tiles) {
    if (u === t || u.gone || Math.abs(u.row - t.row) > 1) continue;
    if (u.lev === t.lev + 1 && Math.abs(u.col - t.col) <= 1) return false;
    if (u.lev === t.lev && u.col === t.col - 2) left = true;
    if (u.lev === t.lev && u.col === t.col + 2) right = true;
  }
  return !(left && right);
}

function element(name, attributes, parent) {
  const e = document.createElementNS(svgns, name);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, String(v));
  parent?.appendChild(e);
  return e;
}

function render() {
  const board = $('board');
  board.replaceChildren();
  const at = (t) => ({ x: t.col * cellw - t.lev * depth, y: t.row * cellh - t.lev * depth });
  const all = game.tiles.map(at);
  const minx = Math.min(...all.map((p) => p.x)) - depth;
  const miny = Math.min(...all.map((p) => p.y)) - depth;
  const maxx = Math.max(...all.map((p) => p.x)) + 2 * cellw + 2 * depth;
  const maxy = Math.max(...all.map((p) => p.y)) + 2 * cellh + 2 * depth;
  board.setAttribute('viewBox', `${minx} ${miny} ${maxx - minx} ${maxy - miny}`);

  const levels = new Map();
  game.tiles.forEach((t, i) => {
    if (t.gone) return;
    if (!levels.has(t.lev)) levels.set(t.lev, []);
    levels.get(t.lev).push(i);
  });
  const hint = new Set(hinted ?? []);
  // Per level: every side first, then every face, so that faces cover the
  // sides of their neighbours on the same level.
  for (const lev of [...levels.keys()].sort((a, b) => a - b)) {
    const layer = element('g', { class: 'level', 'data-level': lev }, board);
    const sides = element('g', {}, layer);
    for (const i of levels.get(lev)) {
      const t = game.tiles[i];
      const { x, y } = at(t);
      const classes = ['tile'];
      if (isFree(i)) classes.push('free');
      if (i === selected) classes.push('selected');
      if (hint.has(i)) classes.push('hint');
      element('rect', { class: 'side', x: x + depth, y: y + depth, width: 2 * cellw, height: 2 * cellh, rx: 4 },
        element('g', { class: 'tile' }, sides));
      const g = element('g', { class: classes.join(' '), 'data-index': i, 'data-group': t.group }, layer);
      element('title', {}, g).textContent = `group ${t.group}, row ${t.row}, column ${t.col}, level ${t.lev}`;
      element('rect', { class: 'face', x, y, width: 2 * cellw, height: 2 * cellh, rx: 4 }, g);
      const colour = colours[Math.floor(t.group / 9) % colours.length];
      const number = element('text', { class: 'number', x: x + cellw, y: y + cellh, fill: colour }, g);
      number.textContent = String((t.group % 9) + 1);
      const symbol = element('text', { class: 'symbol', x: x + cellw, y: y + cellh + 16, fill: colour }, g);
      symbol.textContent = symbols[Math.floor(t.group / 9) % symbols.length];
      g.addEventListener('click', () => choose(i));
    }
  }
  $('left').textContent = String(onTable().length);
  $('seed').textContent = String(game.seed);
}

// Solves the position on the table (bounds 0 and 0) in the worker.  A
// solution's first pair is the hint; no solution means the game is lost.
function analyse() {
  const mine = ++generation;
  solving?.abort();
  plan = null;
  const on = onTable();
  if (on.length === 0) {
    plan = [];
    stopAutoplay();
    setState('won', `Cleared! Every tile of game ${game.seed} is off the table.`);
    analysis = Promise.resolve();
    return;
  }
  setState('thinking');
  const controller = new AbortController();
  solving = controller;
  const tiles = on.map((i) => {
    const { row, col, lev, group } = game.tiles[i];
    return { row, col, lev, group };
  });
  analysis = worker.solve(tiles, { seed: 1, signal: controller.signal }).then((r) => {
    if (mine !== generation) return;
    solving = null;
    if (r.status === 'solved') {
      plan = r.pairs.map(([a, b]) => [on[a.index], on[b.index]]);
      setState('playing', `${on.length} tiles left, and they can all still be cleared.`);
    } else if (r.status === 'impossible') {
      plan = [];
      stopAutoplay();
      setState('lost', `Lost: no order of play clears the ${on.length} tiles left. Undo, or start a new game.`);
    } else {
      setState('playing', `The solver could not decide (${r.status}).`);
    }
  }, (error) => {
    if (mine === generation) setState('error', `The solver failed: ${error.message}`);
  });
}

function take(i, j) {
  game.tiles[i].gone = true;
  game.tiles[j].gone = true;
  game.history.push([i, j]);
  selected = -1;
  hinted = null;
  analyse();
  render();
}

function choose(i) {
  if (!game || game.tiles[i].gone || document.body.dataset.state === 'dealing') return;
  if (!isFree(i)) {
    $('status').textContent = 'That tile is not free: something lies on it, or both its sides are closed.';
    return;
  }
  if (selected === i) {
    selected = -1;
  } else if (selected >= 0 && game.tiles[selected].group === game.tiles[i].group) {
    take(selected, i);
    return;
  } else {
    selected = i;
  }
  render();
}

async function hint() {
  const mine = generation;
  await analysis;
  if (mine !== generation || !plan) return;
  if (plan.length === 0) {
    $('status').textContent = 'No move can save this position. Undo, or start a new game.';
    return;
  }
  hinted = plan[0];
  selected = -1;
  render();
  const { group } = game.tiles[hinted[0]];
  $('status').textContent = `Hint: take the two highlighted tiles (${(group % 9) + 1} ${symbols[Math.floor(group / 9) % symbols.length]}).`;
}

async function step() {
  const mine = generation;
  await analysis;
  if (mine !== generation || !plan || plan.length === 0) return;
  take(...plan[0]);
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

function undo() {
  if (!game || game.history.length === 0) return;
  stopAutoplay();
  for (const i of game.history.pop()) game.tiles[i].gone = false;
  selected = -1;
  hinted = null;
  analyse();
  render();
}

// Deals from the seed given, or a random one, redrawing until the deal can be
// cleared; the seed of the game dealt goes into the address, to share it.
async function newGame(seed) {
  stopAutoplay();
  ++generation;
  solving?.abort();
  setState('dealing', 'Dealing a game that can be cleared…');
  try {
    const d = await worker.deal(turtle, { seed, solvable: true });
    game = { seed: d.seed, tiles: d.tiles.map((t) => ({ ...t, gone: false })), history: [] };
  } catch (error) {
    setState('error', `Could not deal: ${error.message}`);
    return;
  }
  selected = -1;
  hinted = null;
  const address = new URL(window.location.href);
  address.searchParams.set('seed', String(game.seed));
  window.history.replaceState(null, '', address);
  render();
  analyse();
}

function seedFromAddress() {
  const text = new URLSearchParams(window.location.search).get('seed');
  return text !== null && /^\d{1,20}$/.test(text) && BigInt(text) < 2n ** 64n ? BigInt(text) : undefined;
}

$('new').addEventListener('click', () => newGame());
$('hint').addEventListener('click', hint);
$('step').addEventListener('click', step);
$('auto').addEventListener('click', toggleAutoplay);
$('undo').addEventListener('click', undo);
newGame(seedFromAddress());
