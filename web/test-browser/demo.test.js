// The demo page in a real browser: headless Chromium (found on PATH, or named
// by $CHROMIUM), driven by playwright-core, against the page served by
// Python's static server as a person would serve it.  Deals game 7, takes
// hints until the table is clear, and saves screenshots in
// build-wasm/artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdirSync } from 'node:fs';
import { delimiter, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const web = fileURLToPath(new URL('..', import.meta.url));
const artifacts = fileURLToPath(new URL('../../build-wasm/artifacts/', import.meta.url));

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH; install it or set CHROMIUM');
}

// Python's server on a port the system picks, on loopback only.
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', web],
      { stdio: ['ignore', 'pipe', 'pipe'] });
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = /port (\d+)/.exec(seen);
      if (m) resolve({ server, origin: `http://127.0.0.1:${m[1]}` });
    });
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`the static server ended (${code})`)));
  });
}

let server;
let origin;
let browser;

before(async () => {
  ({ server, origin } = await serve());
  browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  mkdirSync(artifacts, { recursive: true });
});

after(async () => {
  await browser?.close();
  server?.kill();
});

async function open(seed) {
  const page = await browser.newPage({ viewport: { width: 1100, height: 820 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  await page.goto(`${origin}/demo/?seed=${seed}`);
  await page.waitForSelector('body[data-state="playing"]');
  return { page, errors };
}

const state = (page) => page.locator('body').getAttribute('data-state');
const settled = (page) => page.waitForSelector('body:is([data-state="playing"], [data-state="won"], [data-state="lost"])');

test('hints alone clear game 7', async () => {
  const { page, errors } = await open(7);
  assert.equal(await page.locator('#seed').textContent(), '7');
  assert.equal(await page.locator('.tile[data-index]').count(), 144);
  for (let move = 1; (await state(page)) !== 'won'; ++move) {
    assert.ok(move <= 72, 'more than 72 moves');
    assert.equal(await state(page), 'playing');
    await page.click('#hint');
    const hinted = page.locator('.tile.hint');
    await hinted.nth(1).waitFor();
    const pair = await hinted.evaluateAll((tiles) => tiles.map((t) => t.dataset.index));
    assert.equal(pair.length, 2);
    if (move === 20) await page.screenshot({ path: `${artifacts}demo-hint.png`, fullPage: true });
    for (const i of pair) await page.locator(`.tile[data-index="${i}"]`).click();
    await settled(page);
    assert.equal(await page.locator('#left').textContent(), String(144 - 2 * move));
  }
  assert.match(await page.locator('#status').textContent(), /^Cleared! Every tile of game 7 is off the table\.$/);
  assert.equal(await page.locator('.tile[data-index]').count(), 0);
  assert.ok(await page.locator('#hint').isDisabled());
  await page.screenshot({ path: `${artifacts}demo.png`, fullPage: true });
  assert.deepEqual(errors, []);
  await page.close();
});

test('a careless player is told at once that the game is lost, and undo saves it', async () => {
  const { page, errors } = await open(7);
  // Take the first matching pair of free tiles in the order of the deal,
  // until the page says the position is lost.
  for (let move = 1; (await state(page)) === 'playing'; ++move) {
    assert.ok(move <= 72);
    const pair = await page.locator('.tile.free[data-index]').evaluateAll((tiles) => {
      const seen = new Map();
      for (const t of tiles) {
        if (seen.has(t.dataset.group)) return [seen.get(t.dataset.group), t.dataset.index];
        seen.set(t.dataset.group, t.dataset.index);
      }
      return null;
    });
    if (!pair) break;
    for (const i of pair) await page.locator(`.tile[data-index="${i}"]`).click();
    await settled(page);
  }
  assert.equal(await state(page), 'lost');
  assert.match(await page.locator('#status').textContent(), /^Lost: no order of play clears the \d+ tiles left/);
  await page.screenshot({ path: `${artifacts}demo-lost.png`, fullPage: true });
  await page.click('#hint');
  assert.match(await page.locator('#status').textContent(), /No move can save this position/);
  // Undo until the page says the game can be won again.
  while ((await state(page)) === 'lost') {
    await page.click('#undo');
    await settled(page);
  }
  assert.equal(await state(page), 'playing');
  assert.match(await page.locator('#status').textContent(), /can all still be cleared/);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the solution plays itself out step by step', async () => {
  const { page, errors } = await open(12);
  await page.click('#step');
  await settled(page);
  assert.equal(await page.locator('#left').textContent(), '142');
  await page.click('#auto');
  await page.waitForSelector('body[data-state="won"]', { timeout: 60000 });
  assert.match(await page.locator('#status').textContent(), /^Cleared!/);
  assert.deepEqual(errors, []);
  await page.close();
});
