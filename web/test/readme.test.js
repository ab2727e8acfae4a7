// The JavaScript game loops that the READMEs show (each a block after a
// line "<!-- example: web -->"), run as a page would run them: they must
// win a game through a warning, an undo to the last winnable position and
// a shuffle.  The page's own parts (draw, say, ...) are stubs here.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { TavrendWorker } from 'tavrend/worker';
import { layout } from './shared.js';

const readmes = ['../README.md', '../../README.md'].map((path) => new URL(path, import.meta.url));

function examples(url) {
  const lines = readFileSync(url, 'utf8').split('\n');
  const found = [];
  lines.forEach((line, i) => {
    if (line.trim() !== '<!-- example: web -->') return;
    assert.equal(lines[i + 1], '```js', `${url.pathname}:${i + 2}: a block of JavaScript`);
    const end = lines.indexOf('```', i + 2);
    found.push({ line: i + 3, code: lines.slice(i + 2, end).join('\n') });
  });
  return found;
}

const AsyncFunction = (async () => {}).constructor;

// Runs an example with the page's parts stubbed, and hands back its game
// and its functions.
async function run(code, page) {
  const names = Object.keys(page);
  const body = `${code}\nreturn { game, clicked, hint, rescue, state: () => state };`;
  return new AsyncFunction(...names, body)(...names.map((k) => page[k]));
}

test('the READMEs show a JavaScript game loop', () => {
  for (const url of readmes) assert.ok(examples(url).length >= 1, url.pathname);
});

for (const url of readmes) {
  for (const { line, code } of examples(url)) {
    test(`${url.pathname.split('/').slice(-2).join('/')}:${line}: the game loop wins through a warning and a rescue`, async () => {
      const worker = new TavrendWorker();
      const seen = { said: [], asked: 0, lost: 0, move: null, tiles: null };
      let answer = false;
      const page = {
        TavrendWorker: function TavrendWorkerOnce() { return worker; },
        tower: layout('kmahjongg_tower'),
        assist: true,
        draw: (tiles) => { seen.tiles = tiles; },
        say: (words) => { seen.said.push(words); },
        highlight: (move) => { seen.move = move; },
        confirm: async () => { ++seen.asked; return answer; },
        offerRescue: () => { ++seen.lost; },
      };
      try {
        const loop = await run(code, page);
        // Hints to the end; at the first two crossroads, the losing move
        // instead: refused at the warning, then taken, then rescued by an
        // undo and by a shuffle.
        for (let rescues = 0, moves = 0; loop.state().left > 0; ++moves) {
          assert.ok(moves < 400, 'the game never ends');
          const losing = rescues < 2 && (await loop.game.analyze()).moves.find((m) => m.verdict === 'losing');
          if (losing) {
            const left = loop.state().left;
            answer = false;
            await loop.clicked(...losing.tiles);
            assert.deepEqual([seen.asked, loop.state().left], [2 * rescues + 1, left], 'warned, nothing taken');
            answer = true;
            await loop.clicked(...losing.tiles);
            assert.deepEqual([seen.lost, loop.state().left], [rescues + 1, left - 2]);
            await loop.rescue(rescues === 1);
            assert.equal(loop.state().left, rescues === 1 ? left - 2 : left);
            assert.equal((await loop.game.status()).status, 'winnable');
            ++rescues;
            continue;
          }
          seen.move = null;
          await loop.hint();
          assert.ok(seen.move, `no hint at ${loop.state().left} tiles left: ${seen.said.at(-1)}`);
          await loop.clicked(...seen.move);
          assert.deepEqual(seen.tiles, loop.state().tiles);
        }
        assert.equal(seen.lost, 2);
        assert.equal((await loop.game.status()).status, 'won');
      } finally {
        worker.terminate();
      }
    });
  }
}
