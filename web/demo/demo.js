// A game of tile-matching solitaire on tavrend: fair deals (proven winnable,
// of the difficulty asked), a hint that never leads into a dead end, an
// optional assist that warns before a losing move, word as soon as the
// position is lost, and then the way back: undo to the last winnable
// position, or shuffle the tiles left into a winnable position.
//
// The game lives in a worker: the tiles on the table and which of them are
// free, the moves, the hints, the verdicts and the rescue all come from it,
// and the page only draws its answers.  Its plan, from the deal's proof,
// makes hints instant even on the Tower and the Maze.
import { readLayout } from '../layouts.js';
import { TavrendWorker } from '../worker-client.js';

// Deals and grades run in a worker of their own, so that cancelling one
// (which ends its worker) never takes the game with it.
const worker = new TavrendWorker();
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
// How long the game may think about a position (its status, or with the
// assist every move's verdict) before it says it could not decide.
const thinking = { seed: 1, timeLimitMs: 2000 };

// The page's view of the game: the layout's cells (the board's frame), the
// game's number (the seed of its deal: the same number gives the same game),
// the game's last answer (the tiles on the table, each with whether it is
// free) and, for Undo across a shuffle, the games saved before each one.
let game = null;
let state = null;
let verdicts = null; // the game's analysis of the table now: Map 'i-j' -> verdict
let pending = Promise.resolve();
let selected = -1;
let hinted = null;
let warned = null; // the losing move waiting for the player's word
let focused = -1;
let generation = 0; // grows with every change of the table: older answers are dropped
let deals = 0; // grows with every new game asked for: older deals are dropped
let autoplay = null;
let quarter = false;

function setState(name, message) {
  document.body.dataset.state = name;
  if (message !== undefined) say(message);
  const idle = ['playing', 'lost', 'thinking'].includes(name);
  $('hint').disabled = !idle;
  $('step').disabled = !idle || name === 'lost';
  $('auto').disabled = !idle || name === 'lost';
  $('undo').disabled = !state || (state.played === 0 && game.past.length === 0) || ['dealing', 'moving'].includes(name);
  $('new').disabled = name === 'dealing';
  $('rescue').hidden = name !== 'lost';
  $('shuffle').hidden = name !== 'lost';
}

// Says something in the status line.  What the page says of itself (auto)
// gives way to the game's word; what answers the player stays.
function say(message, tone = '', auto = false) {
  $('status').textContent = message;
  $('status').dataset.tone = tone;
  $('status').dataset.auto = auto ? '1' : '';
}

const key = (i, j) => (i < j ? `${i}-${j}` : `${j}-${i}`);
const face = (group) => `${(group % 9) + 1} ${symbols[Math.floor(group / 9) % symbols.length]}`;
const onTable = (i) => state.tiles.find((t) => t.index === i);
const cellOf = ({ row, col, lev }) => ({ row, col, lev });
const isFree = (i) => onTable(i)?.free === true;
const firstFree = () => state.tiles.find((t) => t.free)?.index ?? -1;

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

// A tile's label in the board's units: the number above the symbol, or
// beside it where the face shows only a low strip, and smaller where it
// shows only a narrow one.  Each shape is the box of the glyphs' ink (as
// demo.css sizes them: number 18px and symbol 13px, small 13px and 10px)
// and the anchors of the two texts in it (middle of the glyph, baseline).
const shapes = [
  { w: 12, h: 31, number: [6, 14], symbol: [6, 30] },
  { w: 25, h: 15, number: [5.5, 14], symbol: [18.5, 14] },
  { w: 9, h: 23, number: [4.5, 10], symbol: [4.5, 22], small: true },
  { w: 18, h: 11, number: [4, 10], symbol: [13.5, 10], small: true },
];

const overlaps = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

// Where a tile's label goes: a tile drawn after it (a higher level, shifted
// up and left, and a stack on the next row or column over) can cover part
// of its face, so the label goes to the box nearest the middle that no
// face or side drawn over it touches, in the first shape that fits.  The
// middle when none fits: the face shows only slivers then.
function labelOf(face, over) {
  const middle = {
    number: [face.x + face.w / 2, face.y + face.h / 2 - 1],
    symbol: [face.x + face.w / 2, face.y + face.h / 2 + 15],
    small: false,
  };
  for (const s of shapes) {
    const home = { x: middle.number[0] - s.number[0], y: middle.number[1] - s.number[1] };
    if (s === shapes[0] && !over.some((r) => overlaps({ ...home, w: s.w, h: s.h }, r))) return middle;
    let best = null;
    for (let x = face.x + 1; x + s.w <= face.x + face.w - 1; ++x) {
      for (let y = face.y + 1; y + s.h <= face.y + face.h - 1; ++y) {
        if (over.some((r) => overlaps({ x, y, w: s.w, h: s.h }, r))) continue;
        const d = (x - home.x) ** 2 + (y - home.y) ** 2;
        if (!best || d < best.d) best = { d, x, y };
      }
    }
    if (best) {
      return {
        number: [best.x + s.number[0], best.y + s.number[1]],
        symbol: [best.x + s.symbol[0], best.y + s.symbol[1]],
        small: s.small === true,
      };
    }
  }
  return middle;
}

function render() {
  const board = $('board');
  const hadFocus = board.contains(document.activeElement);
  board.replaceChildren();
  const cells = game.layout;
  const extent = Math.max(...cells.map((t) => t.col)) - Math.min(...cells.map((t) => t.col));
  const height = Math.max(...cells.map((t) => t.row)) - Math.min(...cells.map((t) => t.row));
  quarter = window.innerWidth < window.innerHeight && extent > height;
  document.body.classList.toggle('quarter', quarter);
  // The frame holds the whole layout, so that the board keeps its place as
  // tiles go.
  const all = cells.map(place);
  const minx = Math.min(...all.map((p) => p.x)) - depth;
  const miny = Math.min(...all.map((p) => p.y)) - depth;
  const maxx = Math.max(...all.map((p) => p.x + p.w)) + 2 * depth;
  const maxy = Math.max(...all.map((p) => p.y + p.h)) + 2 * depth;
  board.setAttribute('viewBox', `${minx} ${miny} ${maxx - minx} ${maxy - miny}`);

  const hint = new Set(hinted ?? []);
  const warning = new Set(warned ?? []);
  // Draw order: level by level, and within a level top to bottom, right to
  // left, so that a tile's side, drawn below and to its right, lies under
  // its neighbours.
  const drawn = state.tiles.map((t) => ({ t, ...place(t) }));
  drawn.sort((p, q) => p.t.lev - q.t.lev || p.y - q.y || q.x - p.x);
  // What each face lies under: the faces and sides drawn after it, a pixel
  // wider for their strokes.
  const covers = drawn.flatMap(({ x, y, w, h }) => [
    { x: x - 1, y: y - 1, w: w + 2, h: h + 2 },
    { x: x + depth - 1, y: y + depth - 1, w: w + 2, h: h + 2 },
  ]);
  const layers = new Map();
  for (const [k, { t, x, y, w, h }] of drawn.entries()) {
    if (!layers.has(t.lev)) layers.set(t.lev, element('g', { class: 'level', 'data-level': t.lev }, board));
    const i = t.index;
    const classes = ['tile', t.free ? 'free' : 'blocked'];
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
      tabindex: t.free ? 0 : -1,
      'aria-label': `${face(t.group)}, ${t.free ? 'free' : 'blocked'}, row ${t.row}, column ${t.col}, level ${t.lev}`,
    }, layers.get(t.lev));
    element('rect', { class: 'side', x: x + depth, y: y + depth, width: w, height: h, rx: 4 }, g);
    element('rect', { class: 'face', x, y, width: w, height: h, rx: 4 }, g);
    const colour = colours[Math.floor(t.group / 9) % colours.length];
    const shown = { x, y, w, h };
    const label = labelOf(shown, covers.slice(2 * (k + 1)).filter((r) => overlaps(r, shown)));
    const size = label.small ? ' small' : '';
    element('text', { class: `number${size}`, x: label.number[0], y: label.number[1], fill: colour }, g).textContent =
      String((t.group % 9) + 1);
    element('text', { class: `symbol${size}`, x: label.symbol[0], y: label.symbol[1], fill: colour }, g).textContent =
      symbols[Math.floor(t.group / 9) % symbols.length];
    g.addEventListener('click', () => choose(i));
    g.addEventListener('focus', () => { focused = i; });
  }
  $('left').textContent = String(state.left);
  $('seed').textContent = game.number;
  if (hadFocus && focused >= 0 && onTable(focused)) {
    board.querySelector(`[data-index="${focused}"]`)?.focus({ preventScroll: true });
  }
}

// A new answer of the game: the table drawn from it, then the game asked
// what the position is worth (with the assist, every move's verdict too).
function show(answer) {
  state = answer;
  selected = -1;
  hinted = null;
  warned = null;
  $('warning').hidden = true;
  if (!onTable(focused)) focused = firstFree();
  render();
  think();
}

function think() {
  const mine = ++generation;
  verdicts = null;
  if (state.left === 0) {
    stopAutoplay();
    setState('won', `Cleared! Every tile of game ${game.number} is off the table.`);
    pending = Promise.resolve();
    return;
  }
  setState('thinking');
  const assist = $('assist').checked;
  pending = (assist ? played.analyze(thinking) : played.status(thinking)).then((a) => {
    if (mine !== generation) return;
    if (assist) verdicts = new Map(a.moves.map((m) => [key(m.tiles[0].index, m.tiles[1].index), m.verdict]));
    const verdict = assist ? a.verdict : a.status;
    if (verdict === 'winnable') {
      setState('playing');
      if ($('status').dataset.auto || !$('status').textContent) {
        say(`${state.left} tiles left, and they can all still be cleared.`, '', true);
      }
    } else if (verdict === 'lost') {
      stopAutoplay();
      setState('lost', `Lost: no order of play clears the ${state.left} tiles left. ` +
        'Undo to the last winnable position, shuffle the tiles left, or start a new game.');
      say($('status').textContent, 'bad');
    } else {
      setState('playing', `The solver could not decide in time (${a.stop}).`);
    }
  }, (error) => {
    if (mine === generation) setState('error', `The game failed: ${error.message}`);
  });
}

// Plays a move in the game; its answer is the table to draw.
async function take(i, j) {
  const mine = ++generation;
  setState('moving');
  selected = -1;
  const answer = await played.play(cellOf(onTable(i)), cellOf(onTable(j)));
  if (mine !== generation) return; // a new game came first
  if (!answer.ok) {
    say(answer.error, 'bad');
    show(state);
    return;
  }
  say(`${answer.left} tiles left.`, '', true);
  show(answer);
}

async function choose(i) {
  if (!game || !onTable(i) || ['dealing', 'won', 'moving'].includes(document.body.dataset.state)) return;
  focused = i;
  if (!isFree(i)) {
    say('That tile is not free: something lies on it, or both its sides are closed.', 'bad');
    render();
    return;
  }
  say(''); // whatever was said about an earlier choice no longer holds
  if (selected === i) {
    selected = -1;
  } else if (selected >= 0 && onTable(selected).group === onTable(i).group) {
    const first = selected;
    if ($('assist').checked) {
      const mine = generation;
      await pending;
      if (mine !== generation) return;
      if (verdicts?.get(key(first, i)) === 'losing') {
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

// The assist's warning: the game's analysis proves that the move loses a
// game that can still be won.
function warn(i, j) {
  warned = [i, j];
  selected = -1;
  $('warning-text').textContent = `Taking these two ${face(onTable(i).group)} tiles loses the game: ` +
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

// A hint from the game: the plan's next pair while the player keeps to it,
// and only ever a move that keeps the game winnable.
async function hint() {
  const mine = generation;
  if (document.body.dataset.state === 'lost') {
    say('No move can save this position. Undo to the last winnable position, or shuffle.', 'bad');
    return;
  }
  const h = await played.hint({ timeLimitMs: 200 });
  if (mine !== generation) return;
  if (!h.move) {
    say(h.status === 'lost' ? 'No move can save this position. Undo to the last winnable position, or shuffle.'
      : 'No proven move is known yet: the solver could not decide in time.', 'bad');
    return;
  }
  hinted = h.move.map((t) => t.index);
  selected = -1;
  render();
  say(`Hint: take the two highlighted tiles (${face(h.move[0].group)}).`);
}

async function step() {
  const mine = ++generation;
  const before = document.body.dataset.state;
  setState('moving');
  const h = await played.hint({ timeLimitMs: 200 });
  if (mine !== generation) return;
  if (h.move) take(h.move[0].index, h.move[1].index);
  else setState(before, 'No proven move is known yet: the solver could not decide in time.');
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

async function undoMoves(count) {
  const mine = ++generation;
  setState('moving');
  let answer = state;
  for (let k = 0; k < count; ++k) answer = await played.undo();
  if (mine === generation) show(answer);
}

async function undo() {
  if (!game) return;
  stopAutoplay();
  say('');
  if (state.played > 0) {
    await undoMoves(1);
  } else if (game.past.length > 0) {
    // Back across a shuffle: the game as it was saved before it.
    const mine = ++generation;
    setState('moving');
    const answer = await played.restore(game.past.pop());
    if (mine !== generation) return;
    show(answer);
    say('Took back the shuffle.');
  }
}

async function undoToWinnable() {
  const mine = ++generation;
  setState('dealing', 'Looking for the last position that can still be cleared…');
  try {
    const r = await played.rescue({ seed: 1 });
    if (mine !== generation) return;
    if (r.winnable < 0) throw new Error(`no position of this game could be proven winnable (${r.status})`);
    await undoMoves(r.undo);
    say(`Took back ${r.undo} move${r.undo === 1 ? '' : 's'}: from here the table can be cleared again.`);
  } catch (error) {
    setState('error', `Could not rescue the game: ${error.message}`);
  }
}

// The game's reshuffle of the tiles left becomes a new game; the old one is
// saved, for Undo.
async function shuffle() {
  const mine = ++generation;
  setState('dealing', 'Shuffling the tiles left into a winnable position…');
  try {
    const r = await played.rescue({ seed: Date.now() % 1000000 });
    if (mine !== generation) return;
    if (!r.reshuffle) throw new Error('no grouping of these tiles can be cleared');
    game.past.push((await played.save()).text);
    show(await played.start(r.reshuffle, { proof: r.proof }));
    say(`Shuffled: the ${r.reshuffle.length} tiles left have new faces, and they can all be cleared.`);
  } catch (error) {
    setState('error', `Could not shuffle: ${error.message}`);
  }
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
  const mine = ++deals;
  const name = $('layout').value;
  const difficulty = $('difficulty').value;
  setState('dealing', `Dealing a${difficulty === 'any' ? '' : ` ${difficulty}`} game of ${layouts[name]} that can be cleared…`);
  const seed = number ?? String(1 + Math.floor(Math.random() * 999999));
  let d;
  let started;
  try {
    const layout = await loadLayout(name);
    d = difficulty === 'any'
      ? await worker.deal(layout, { seed, solvable: true })
      : await worker.deal(layout, { seed, difficulty, maxTries: 300 }); // some layouts lack some classes
    if (mine !== deals) return; // another game was asked for meanwhile
    started = await played.start(d.tiles, { proof: d.proof ?? [] });
    if (!started.ok) throw new Error(started.error);
    if (mine !== deals) return;
    // past: the games saved before each shuffle, for Undo.
    game = { number: d.seed, layout, rows: Math.max(...layout.map((p) => p.row)) + 2, past: [] };
  } catch (error) {
    if (mine === deals) setState('error', `Could not deal: ${error.message}`);
    return;
  }
  focused = -1;
  const address = new URL(window.location.href);
  address.searchParams.set('layout', name);
  address.searchParams.set('game', game.number);
  address.searchParams.delete('seed');
  window.history.replaceState(null, '', address);
  showGrade(d.grade ?? null);
  say('');
  show(started);
  if (!d.grade) {
    const dealt = game;
    worker.grade(d.tiles, { seed: 1 }).then((g) => { if (game === dealt) showGrade(g); }, () => {});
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
  state.tiles.forEach(({ index: i, free }) => {
    if (!free || i === from) return;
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
  focused = isFree(focused) ? focused : firstFree();
  $('board').querySelector(`[data-index="${focused}"]`)?.focus();
});
$('rescue').addEventListener('click', undoToWinnable);
$('shuffle').addEventListener('click', shuffle);
// The assist needs every move's verdict, which the game gives on asking.
$('assist').addEventListener('change', () => {
  if (['playing', 'lost', 'thinking'].includes(document.body.dataset.state)) think();
});
$('keep').addEventListener('click', keepThinking);
$('anyway').addEventListener('click', takeAnyway);
window.addEventListener('resize', () => game && render());
newGame(fromAddress());
