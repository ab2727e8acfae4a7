// The WebAssembly build against the native one: the same deals (same layout,
// same seed) solved with the same seed must give the same bytes.  The native
// side is build-wasm/reference, which `web/build.sh --reference` builds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { deal, solve } from 'tavrend';
import { layout, layoutFile, layoutNames } from './shared.js';

const reference = fileURLToPath(new URL('../../build-wasm/reference', import.meta.url));
// Outside CI the tests skip without the reference; in CI (CI set) they run
// and fail.
const missing = existsSync(reference) || process.env.CI
  ? false : 'build-wasm/reference is missing: run web/build.sh --reference';

// What the reference prints for one deal.
function report(name, seed, search = 'auto') {
  const { tiles } = deal(layout(name), { seed });
  const r = solve(tiles, { seed, search });
  return `seed ${seed}\ngroups ${tiles.map((t) => ` ${t.group}`).join('').slice(1)}\n` +
    `${r.status} ${r.left} ${r.pairs.length}\n${r.text}`;
}

function native(name, seeds, search = 'auto') {
  return execFileSync(reference, [search, layoutFile(name), ...seeds.map(String)], { encoding: 'utf8', maxBuffer: 1 << 26 });
}

test('Turtle deals 1 to 50: same deals, same solutions, with every search', { skip: missing }, () => {
  const seeds = Array.from({ length: 50 }, (_, i) => i + 1);
  for (const search of ['auto', 'strong', 'classic']) {
    const mine = seeds.map((s) => report('kmahjongg_default', s, search)).join('');
    assert.equal(mine, native('kmahjongg_default', seeds, search), search);
    assert.match(mine, /^impossible -1 0$/m); // deal 24 cannot be cleared
  }
});

test('one deal of every shared layout: same deals, same answers', { skip: missing }, () => {
  let solved = 0;
  let impossible = 0;
  for (const name of layoutNames()) {
    const seed = 1;
    const mine = report(name, seed);
    assert.equal(mine, native(name, [seed]), name);
    if (/^solved /m.test(mine)) ++solved;
    else ++impossible;
  }
  assert.ok(solved > 0 && impossible > 0, `${solved} solved, ${impossible} impossible`);
});
