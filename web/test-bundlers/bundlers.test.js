// The package in a game's project, built for production by each of the four
// bundlers with no configuration of their own: the package is packed as npm
// would publish it (so that a file missing from "files" fails here) and
// unpacked into the project's node_modules; each bundler builds the same
// small game, and the page is served statically and played in headless
// Chromium, where a solve goes through the worker.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build as esbuild } from 'esbuild';
import { nodeResolve } from '@rollup/plugin-node-resolve';
import { rollup } from 'rollup';
import { build as vite } from 'vite';
import webpack from 'webpack';
import { errorsOf, launch, serve } from '../test-browser/browser.js';

const web = fileURLToPath(new URL('..', import.meta.url));
const app = fileURLToPath(new URL('./app/', import.meta.url));

let scratch;
let project;
let browser;

// The page for bundlers that build from the script, not from the page.
function page(out) {
  const html = readFileSync(join(app, 'index.html'), 'utf8');
  mkdirSync(out, { recursive: true });
  writeFileSync(join(out, 'index.html'), html.replace('./main.js', './bundle/main.js'));
}

// Each bundler as its documentation shows it, writing out/: the page and its
// script.  Each returns the warnings it printed.
const bundlers = {
  async vite(out) {
    await vite({ root: project, logLevel: 'error', build: { outDir: out } });
    return [];
  },
  async webpack(out) {
    page(out);
    const stats = await new Promise((resolve, reject) => {
      webpack({ mode: 'production', context: project, entry: './main.js',
        output: { path: join(out, 'bundle'), filename: 'main.js' } }, (error, s) => (error ? reject(error) : resolve(s)));
    });
    const { errors, warnings } = stats.toJson({ all: false, errors: true, warnings: true });
    assert.deepEqual(errors.map((e) => e.message), []);
    return warnings.map((w) => w.message);
  },
  async esbuild(out) {
    page(out);
    const r = await esbuild({ entryPoints: [join(project, 'main.js')], bundle: true, format: 'esm', minify: true,
      outfile: join(out, 'bundle', 'main.js'), logLevel: 'silent' });
    return r.warnings.map((w) => w.text);
  },
  async rollup(out) {
    page(out);
    const warnings = [];
    const bundle = await rollup({ input: join(project, 'main.js'), plugins: [nodeResolve()],
      onwarn: (w) => warnings.push(w.message) });
    await bundle.write({ dir: join(out, 'bundle'), format: 'es' });
    await bundle.close();
    return warnings;
  },
};

before(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'tavrend-bundlers-'));
  project = join(scratch, 'game');
  cpSync(app, project, { recursive: true });
  // npm pack, without its prepack build: the modules are built already.
  cpSync(join(web, '..', 'LICENSE'), join(web, 'LICENSE'));
  cpSync(join(web, '..', 'data', 'layouts', 'COPYING'), join(web, 'COPYING'));
  const tarball = execFileSync('npm', ['pack', '--ignore-scripts', '--silent', '--pack-destination', scratch],
    { cwd: web, encoding: 'utf8' }).trim().split('\n').pop();
  const installed = join(project, 'node_modules', 'tavrend');
  mkdirSync(installed, { recursive: true });
  execFileSync('tar', ['-xzf', join(scratch, tarball), '-C', installed, '--strip-components=1']);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

test('the package carries its licence and what the game needs, and its layouts stay under 244 KiB', () => {
  const installed = join(scratch, 'game', 'node_modules', 'tavrend');
  const files = readdirSync(installed);
  for (const file of ['LICENSE', 'COPYING', 'package.json', 'tavrend.js', 'tavrend.node.js', 'core.js', 'worker.js',
    'worker-client.js', 'worker-client.node.js']) {
    assert.ok(files.includes(file), file);
  }
  // webpack's default warning for one asset.
  assert.ok(statSync(join(installed, 'dist', 'tavrend-layouts.js')).size < 244 * 1024);
  // The browser's files import nothing of Node's.
  for (const file of ['tavrend.js', 'core.js', 'worker.js', 'worker-handle.js', 'worker-queue.js', 'worker-client.js',
    'layouts.js', 'dist/tavrend-worker.js']) {
    assert.doesNotMatch(readFileSync(join(installed, file), 'utf8'), /['"]node:/, file);
  }
});

for (const [name, bundle] of Object.entries(bundlers)) {
  test(`${name}: a production build solves through the worker in Chromium`, async () => {
    const out = join(scratch, `dist-${name}`);
    const warnings = await bundle(out);
    // The one warning allowed: webpack's size hint for the game's own script,
    // which holds the module twice (on the page and in the worker's text).
    assert.deepEqual(warnings.filter((w) => !/asset size limit|entrypoint size limit|performance/i.test(w)), []);
    const { server, origin } = await serve(out);
    try {
      const p = await browser.newPage();
      const errors = errorsOf(p);
      const failed = [];
      p.on('requestfailed', (r) => failed.push(r.url()));
      p.on('response', (r) => r.status() >= 400 && failed.push(`${r.status()} ${r.url()}`));
      await p.goto(`${origin}/`);
      await p.waitForSelector('body:is([data-state="done"], [data-state="failed"])', { timeout: 30000 });
      const answer = await p.locator('#answer').textContent();
      assert.deepEqual(JSON.parse(answer), { status: 'solved', pairs: 72, seed: '7', free: 35 }, answer);
      assert.deepEqual([errors, failed], [[], []]);
      await p.close();
    } finally {
      server.kill();
    }
  });
}
