// The package in a game's Vite project, built for production: the package
// is packed as npm would publish it (so that a file missing from "files"
// fails here), unpacked into the project's node_modules, bundled by Vite, and
// the page served statically and run in headless Chromium, where a solve
// goes through the bundled worker.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { errorsOf, launch, serve } from '../test-browser/browser.js';

const web = fileURLToPath(new URL('..', import.meta.url));
const app = fileURLToPath(new URL('./app/', import.meta.url));

let scratch;
let server;
let origin;
let browser;

before(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'tavrend-vite-'));
  const project = join(scratch, 'game');
  cpSync(app, project, { recursive: true });
  // npm pack, without its prepack build: the modules are built already.
  cpSync(join(web, '..', 'LICENSE'), join(web, 'LICENSE'));
  const tarball = execFileSync('npm', ['pack', '--ignore-scripts', '--silent', '--pack-destination', scratch],
    { cwd: web, encoding: 'utf8' }).trim().split('\n').pop();
  const installed = join(project, 'node_modules', 'tavrend');
  mkdirSync(installed, { recursive: true });
  execFileSync('tar', ['-xzf', join(scratch, tarball), '-C', installed, '--strip-components=1']);
  await build({ root: project, logLevel: 'error', build: { outDir: join(project, 'dist') } });
  ({ server, origin } = await serve(join(project, 'dist')));
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.kill();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

test('the package carries its licence and what the game needs', () => {
  const installed = readdirSync(join(scratch, 'game', 'node_modules', 'tavrend'));
  for (const file of ['LICENSE', 'package.json', 'tavrend.js', 'core.js', 'worker.js', 'worker-client.js']) {
    assert.ok(installed.includes(file), file);
  }
});

test('a Vite production build solves through its bundled worker', async () => {
  const page = await browser.newPage();
  const errors = errorsOf(page);
  const failed = [];
  page.on('requestfailed', (r) => failed.push(r.url()));
  page.on('response', (r) => r.status() >= 400 && failed.push(`${r.status()} ${r.url()}`));
  await page.goto(`${origin}/`);
  await page.waitForSelector('body:is([data-state="done"], [data-state="failed"])', { timeout: 30000 });
  const answer = await page.locator('#answer').textContent();
  assert.deepEqual(JSON.parse(answer), { status: 'solved', pairs: 72, seed: '7', free: 35 }, answer);
  assert.deepEqual([errors, failed], [[], []]);
  await page.close();
});
