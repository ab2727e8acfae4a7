// The demo page in headless Chromium, served by Python's static server as a
// person would serve it: hints clear a game; a careless player is told the
// game is lost and rescued by undo to the last winnable position or by a
// shuffle; the assist warns before a losing move; all of it answered by the
// game in the worker; keyboard play; the layout and difficulty pickers; a
// phone's screen.  Screenshots go to
// build-wasm/artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { analyze } from 'tavrend';
import { errorsOf, launch, serve } from './browser.js';

const web = fileURLToPath(new URL('..', import.meta.url));
const artifacts = fileURLToPath(new URL('../../build-wasm/artifacts/', import.meta.url));

let server;
let origin;
let browser;

before(async () => {
  ({ server, origin } = await serve(web));
  browser = await launch();
  mkdirSync(artifacts, { recursive: true });
});

after(async () => {
  await browser?.close();
  server?.kill();
});

const desktop = { width: 1280, height: 800 };
const phone = { width: 390, height: 844 };

async function open(query, viewport = desktop) {
  const page = await browser.newPage({ viewport });
  const errors = errorsOf(page);
  const requests = [];
  page.on('request', (r) => requests.push(new URL(r.url()).pathname));
  await page.goto(`${origin}/demo/?${query}`);
  await page.waitForSelector('body[data-state="playing"]', { timeout: 60000 });
  return { page, errors, requests };
}

const state = (page) => page.locator('body').getAttribute('data-state');
const settled = (page) =>
  page.waitForSelector('body:is([data-state="playing"], [data-state="won"], [data-state="lost"])', { timeout: 60000 });
const status = (page) => page.locator('#status').textContent();
const left = async (page) => Number(await page.locator('#left').textContent());

// Clicks a tile where it shows, as a player would: a taller stack one row
// down or one column over, drawn shifted up and left a step a level, can
// lie over the middle of a free tile's face, so the click goes to the first
// point of the face (on a grid of 5 by 5) that this tile's own face is the
// top of.  A free tile with no such point could not be clicked at all.
async function clickTile(page, i) {
  await page.locator(`.tile[data-index="${i}"]`).scrollIntoViewIfNeeded();
  const point = await page.locator(`.tile[data-index="${i}"] .face`).evaluate((face) => {
    const box = face.getBoundingClientRect();
    for (const fy of [0.5, 0.3, 0.7, 0.15, 0.85])
      for (const fx of [0.5, 0.3, 0.7, 0.15, 0.85]) {
        const x = box.left + fx * box.width, y = box.top + fy * box.height;
        if (document.elementFromPoint(x, y)?.closest('.tile') === face.closest('.tile')) return { x, y };
      }
    return null;
  });
  assert.ok(point, `tile ${i} shows no point of its face to click`);
  await page.mouse.click(point.x, point.y);
}

async function takePair(page, pair) {
  for (const i of pair) await clickTile(page, i);
}

// The tiles on the table as the page shows them.
function table(page) {
  return page.locator('.tile[data-index]').evaluateAll((tiles) => tiles.map((t) => ({
    index: Number(t.dataset.index),
    row: Number(t.dataset.row),
    col: Number(t.dataset.col),
    lev: Number(t.dataset.lev),
    group: Number(t.dataset.group),
    free: t.classList.contains('free'),
  })));
}

// The first matching pair of free tiles in the order of the deal.
async function carelessPair(page) {
  const seen = new Map();
  for (const t of await table(page)) {
    if (!t.free) continue;
    if (seen.has(t.group)) return [seen.get(t.group), t.index];
    seen.set(t.group, t.index);
  }
  return null;
}

// Plays careless pairs until the page says the game is lost.
async function playCarelessly(page) {
  for (let move = 1; (await state(page)) === 'playing'; ++move) {
    assert.ok(move <= 72, 'more than 72 moves');
    const pair = await carelessPair(page);
    if (!pair) break;
    await takePair(page, pair);
    await settled(page);
  }
  assert.equal(await state(page), 'lost');
}

async function hintedPair(page) {
  await page.click('#hint');
  const hinted = page.locator('.tile.hint');
  await hinted.nth(1).waitFor();
  return hinted.evaluateAll((tiles) => tiles.map((t) => t.dataset.index));
}

test('hints alone clear game 7, and free tiles stand out from blocked ones', async () => {
  const { page, errors } = await open('game=7');
  assert.equal(await page.locator('#seed').textContent(), '7');
  assert.equal(await page.locator('.tile[data-index]').count(), 144);
  // The Turtle at the start: 35 free tiles, the rest shaded.
  assert.equal(await page.locator('.tile.free').count(), 35);
  const fill = (selector) => page.locator(`${selector} .face`).first().evaluate((e) => getComputedStyle(e).fill);
  assert.notEqual(await fill('.tile.free'), await fill('.tile.blocked'));
  await page.screenshot({ path: `${artifacts}demo-desktop.png`, fullPage: true });
  for (let move = 1; (await state(page)) !== 'won'; ++move) {
    assert.ok(move <= 72, 'more than 72 moves');
    assert.equal(await state(page), 'playing');
    const pair = await hintedPair(page);
    assert.equal(pair.length, 2);
    if (move === 20) await page.screenshot({ path: `${artifacts}demo-hint.png`, fullPage: true });
    await takePair(page, pair);
    await settled(page);
    assert.equal(await left(page), 144 - 2 * move);
  }
  assert.equal(await status(page), 'Cleared! Every tile of game 7 is off the table.');
  assert.equal(await page.locator('.tile[data-index]').count(), 0);
  assert.ok(await page.locator('#hint').isDisabled());
  assert.deepEqual(errors, []);
  await page.close();
});

test('a lost game: told at once, then undone to the last winnable position', async () => {
  const { page, errors } = await open('game=7');
  await playCarelessly(page);
  assert.match(await status(page), /^Lost: no order of play clears the \d+ tiles left/);
  await page.screenshot({ path: `${artifacts}demo-lost.png`, fullPage: true });
  await page.click('#hint');
  assert.match(await status(page), /No move can save this position/);
  const lost = await left(page);
  assert.ok(await page.locator('#rescue').isVisible());
  await page.click('#rescue');
  await page.waitForSelector('body[data-state="playing"]', { timeout: 60000 });
  const undone = (await left(page) - lost) / 2;
  assert.ok(undone >= 1);
  assert.equal(await status(page), `Took back ${undone} move${undone === 1 ? '' : 's'}: from here the table can be cleared again.`);
  // The position reached can be cleared, by the module's own analysis.
  const a = analyze(await table(page), { seed: 1 });
  assert.equal(a.verdict, 'winnable');
  assert.ok(await page.locator('#rescue').isHidden());
  // The game goes on from there: its hint keeps it winnable, and Undo
  // walks back through the moves before.
  await takePair(page, await hintedPair(page));
  await settled(page);
  assert.deepEqual([await state(page), await left(page)], ['playing', lost + 2 * undone - 2]);
  assert.equal(analyze(await table(page), { seed: 1 }).verdict, 'winnable');
  for (const more of [lost + 2 * undone, lost + 2 * undone + 2]) {
    await page.click('#undo');
    await settled(page);
    assert.equal(await left(page), more);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('a lost game shuffled: the same cells, new faces, winnable again', async () => {
  const { page, errors } = await open('game=7');
  await playCarelessly(page);
  const before = await table(page);
  await page.click('#shuffle');
  await page.waitForSelector('body[data-state="playing"]', { timeout: 60000 });
  const after = await table(page);
  assert.match(await status(page), new RegExp(`^Shuffled: the ${after.length} tiles left have new faces`));
  const cells = (tiles) => tiles.map(({ row, col, lev }) => `${row} ${col} ${lev}`).sort();
  const groups = (tiles) => tiles.map((t) => t.group).sort((a, b) => a - b);
  assert.deepEqual(cells(after), cells(before));
  assert.deepEqual(groups(after), groups(before));
  assert.notDeepEqual(after.map((t) => t.group), before.map((t) => t.group));
  assert.equal(analyze(after, { seed: 1 }).verdict, 'winnable');
  await page.screenshot({ path: `${artifacts}demo-shuffled.png`, fullPage: true });
  // Undo takes the shuffle back, faces and all; the shuffled game plays on.
  assert.ok(await page.locator('#undo').isEnabled());
  await page.click('#undo');
  await settled(page);
  assert.equal(await state(page), 'lost');
  assert.deepEqual(await table(page), before);
  assert.ok(await page.locator('#undo').isEnabled(), 'the moves before the shuffle can be undone too');
  await page.click('#shuffle');
  await page.waitForSelector('body[data-state="playing"]', { timeout: 60000 });
  await page.click('#step');
  await settled(page);
  assert.equal(await left(page), after.length - 2);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the assist warns before a losing move, and takes it only when told to', async () => {
  const { page, errors, requests } = await open('game=7');
  await page.check('#assist');
  // Follow hints until the table offers a losing move (a crossroads).
  let losing = null;
  for (let move = 0; !losing; ++move) {
    assert.ok(move < 72, 'no crossroads met');
    const tiles = await table(page);
    const a = analyze(tiles, { seed: 1 });
    const m = a.moves.find((x) => x.verdict === 'losing');
    if (m) {
      losing = m.tiles.map((t) => tiles[t.index].index);
      break;
    }
    await takePair(page, await hintedPair(page));
    await settled(page);
  }
  const count = await left(page);
  const board = () => page.locator('#board').boundingBox();
  const where = await board();
  await takePair(page, losing);
  await page.locator('#warning').waitFor();
  assert.match(await page.locator('#warning-text').textContent(), /loses the game/);
  assert.equal(await page.locator('.tile.warned').count(), 2);
  // The warning lies over the page: the board stays under the pointer, and
  // the warning shows on the screen, on a phone scrolled either way too.
  assert.deepEqual(await board(), where);
  await page.screenshot({ path: `${artifacts}demo-assist.png` });
  const inView = async (size) => {
    const box = await page.locator('#warning').boundingBox();
    return box.y >= 0 && box.x >= 0 && box.y + box.height <= size.height && box.x + box.width <= size.width;
  };
  assert.ok(await inView(desktop));
  await page.setViewportSize(phone);
  for (const y of [0, 100000]) {
    await page.evaluate((to) => window.scrollTo(0, to), y);
    assert.ok(await inView(phone), `the warning is off a phone's screen scrolled to ${y}`);
  }
  await page.screenshot({ path: `${artifacts}demo-phone-assist.png` });
  await page.setViewportSize(desktop);
  await page.click('#keep');
  assert.ok(await page.locator('#warning').isHidden());
  assert.equal(await left(page), count);
  await takePair(page, losing);
  await page.locator('#warning').waitFor();
  await page.click('#anyway');
  await settled(page);
  assert.equal(await left(page), count - 2);
  assert.equal(await state(page), 'lost');
  // Undone, the game's analysis of the position warns again.
  await page.click('#undo');
  await settled(page);
  assert.deepEqual([await state(page), await left(page)], ['playing', count]);
  await takePair(page, losing);
  await page.locator('#warning').waitFor();
  await page.click('#keep');
  assert.equal(await left(page), count);
  // Every verdict came from the game in the worker: the page loads no
  // solver, and no free-tile test, of its own.
  assert.deepEqual(requests.filter((path) => /(^|\/)(tavrend|core|tavrend-core)\.js$/.test(path)), []);
  assert.deepEqual(errors, []);
  await page.close();
});

test('keyboard play: Tab reaches the tiles, arrows move, Enter picks, H hints, U undoes', async () => {
  const { page, errors } = await open('game=7');
  // The first Tab reaches the skip link, and Enter a free tile.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement?.id), 'skip');
  await page.keyboard.press('Enter');
  const focusedTile = () => page.evaluate(() => document.activeElement?.dataset?.index ?? null);
  const first = await focusedTile();
  assert.notEqual(first, null);
  await page.keyboard.press('ArrowRight');
  const second = await focusedTile();
  assert.notEqual(second, first);
  assert.ok(await page.locator(`.tile[data-index="${second}"]`).evaluate((t) => t.classList.contains('free')));
  await page.keyboard.press('h');
  await page.locator('.tile.hint').nth(1).waitFor(); // the game in the worker answers
  const pair = await page.locator('.tile.hint').evaluateAll((tiles) => tiles.map((t) => t.dataset.index));
  assert.equal(pair.length, 2);
  // The arrows go the way they point.
  const centre = (i) => page.locator(`.tile[data-index="${i}"] .face`).evaluate((f) => {
    const r = f.getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2];
  });
  for (const [arrow, axis, sign] of [['ArrowLeft', 0, -1], ['ArrowDown', 1, 1], ['ArrowUp', 1, -1]]) {
    const from = await centre(await focusedTile());
    await page.keyboard.press(arrow);
    const to = await centre(await focusedTile());
    assert.ok(sign * (to[axis] - from[axis]) > 0, arrow);
  }
  // Tab walks every free tile: reach each hinted one, pick it with Enter or Space.
  for (const [n, target] of pair.entries()) {
    for (let steps = 0; (await focusedTile()) !== target; ++steps) {
      assert.ok(steps < 60, 'Tab never reached the hinted tile');
      await page.keyboard.press('Tab');
    }
    await page.keyboard.press(n === 0 ? 'Enter' : ' ');
  }
  await settled(page);
  assert.equal(await left(page), 142);
  await page.keyboard.press('u');
  await settled(page);
  assert.equal(await left(page), 144);
  assert.deepEqual(errors, []);
  await page.close();
});

test('stale messages go once a free tile is picked', async () => {
  const { page, errors } = await open('game=7');
  const blocked = await page.locator('.tile.blocked').first().getAttribute('data-index');
  await page.locator(`.tile[data-index="${blocked}"]`).click({ force: true });
  assert.match(await status(page), /not free/);
  const free = await page.locator('.tile.free').first().getAttribute('data-index');
  await clickTile(page, free);
  assert.doesNotMatch(await status(page), /not free/);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the Tower and the Maze: hints from the game\'s plan, at once', async () => {
  for (const [name, count] of [['tower', 228], ['maze', 194]]) {
    const { page, errors } = await open(`layout=${name}&game=2`);
    assert.equal(await page.locator('.tile[data-index]').count(), count);
    for (let move = 1; move <= 3; ++move) {
      const started = Date.now();
      const pair = await hintedPair(page);
      assert.ok(Date.now() - started < 2000, `${name}: hint ${move} took ${Date.now() - started} ms`);
      await takePair(page, pair);
      await page.waitForFunction((n) => document.getElementById('left').textContent === String(n), count - 2 * move);
    }
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test('the layout and difficulty pickers, with the layouts\' licence named', async () => {
  const { page, errors } = await open('layout=clubs&game=3');
  assert.equal(await page.locator('.tile[data-index]').count(), 74);
  assert.match(await page.locator('#licence').textContent(), /GPL-2\.0-or-later/);
  assert.equal(await page.locator('#licence a[href="layouts/COPYING"]').count(), 1);
  await page.waitForFunction(() => document.getElementById('grade').dataset.difficulty !== '');
  await page.selectOption('#layout', 'turtle');
  await page.selectOption('#difficulty', 'easy');
  await page.waitForFunction(() => document.getElementById('grade').dataset.difficulty === 'easy', null, { timeout: 60000 });
  await page.waitForSelector('body[data-state="playing"]', { timeout: 60000 });
  assert.equal(await page.locator('.tile[data-index]').count(), 144);
  assert.match(await page.locator('#grade').textContent(), /^easy \(the random player wins \d+%\)$/);
  assert.match(page.url(), /layout=turtle&game=\d{1,7}$/);
  assert.deepEqual(errors, []);
  await page.close();
});

test('tall stacks show every level and every label: Four Bridges, a level 6 px or more apart on the screen', async () => {
  const { page, errors } = await open('layout=four-bridges&game=1');
  const levels = await page.locator('.tile[data-index]').evaluateAll((tiles) => tiles.map((t) => Number(t.dataset.lev)));
  assert.ok(Math.max(...levels) >= 3, `the highest level is ${Math.max(...levels)}`);
  // A tile's side shows below and right of its face by one level's offset.
  const offset = await page.locator('.tile[data-index]').first().evaluate((t) =>
    t.querySelector('.side').getBoundingClientRect().x - t.querySelector('.face').getBoundingClientRect().x);
  assert.ok(offset >= 6, `a level's offset is ${offset} px`);
  await page.screenshot({ path: `${artifacts}demo-four-bridges.png`, fullPage: true });
  // Every label where its face shows: four points of each glyph's ink lie
  // on the tile's own face, as the browser's hit test finds it, unless the
  // face shows no room for the smallest label (9 by 23 or 18 by 11 units,
  // a unit to spare around it) anywhere.
  const hidden = await page.evaluate(() => {
    const own = (tile, m, x, y) => {
      const p = new DOMPoint(x, y).matrixTransform(m);
      return document.elementFromPoint(p.x, p.y)?.closest('.tile') === tile;
    };
    const out = [];
    for (const tile of document.querySelectorAll('.tile[data-index]')) {
      tile.scrollIntoView({ block: 'nearest', inline: 'nearest' }); // the hit test sees only the viewport
      const shows = [...tile.querySelectorAll('text')].every((text) => {
        const size = parseFloat(getComputedStyle(text).fontSize);
        const x = Number(text.getAttribute('x')), y = Number(text.getAttribute('y'));
        return [[-0.2, -0.1], [0.2, -0.1], [-0.2, -0.6], [0.2, -0.6]].every(([dx, dy]) =>
          own(tile, text.getScreenCTM(), x + dx * size, y + dy * size));
      });
      if (shows) continue;
      const face = tile.querySelector('.face');
      const [fx, fy, w, h] = ['x', 'y', 'width', 'height'].map((k) => face[k].baseVal.value);
      const seen = Array.from({ length: h }, (_, j) =>
        Array.from({ length: w }, (_, i) => own(tile, face.getScreenCTM(), fx + i + 0.5, fy + j + 0.5)));
      const room = (rw, rh) => seen.some((_, j) => j + rh <= h && seen[j].some((_, i) => i + rw <= w &&
        seen.slice(j, j + rh).every((line) => line.slice(i, i + rw).every(Boolean))));
      out.push({ index: tile.dataset.index, room: room(11, 25) || room(20, 13) });
    }
    return out;
  });
  assert.deepEqual(hidden.filter((t) => t.room), [], 'labels hidden where their faces show room for one');
  assert.deepEqual(errors, []);
  await page.close();
});

test('on a phone 390 px wide the Turtle turns a quarter and its tiles are 40 px or more', async () => {
  const { page, errors } = await open('game=7', phone);
  const sizes = await page.locator('.tile[data-index] .face').evaluateAll((faces) =>
    faces.map((f) => Math.min(f.getBoundingClientRect().width, f.getBoundingClientRect().height)));
  assert.ok(Math.min(...sizes) >= 40, `smallest tile side ${Math.min(...sizes)} px`);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 390), 'the page scrolls sideways');
  assert.ok(await page.locator('.rules .turned').isVisible());
  await page.screenshot({ path: `${artifacts}demo-phone.png`, fullPage: true });
  // Tapping plays as clicking does.
  const pair = await hintedPair(page);
  await takePair(page, pair);
  await settled(page);
  assert.equal(await left(page), 142);
  await page.screenshot({ path: `${artifacts}demo-phone-played.png`, fullPage: true });
  assert.deepEqual(errors, []);
  await page.close();
});
