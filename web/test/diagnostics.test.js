// The words of every check of a tile list, as every host gives them: the
// table of tests/diagnostics.tsv, which the C library, the tool and both
// bindings are tested against too.  The module's explanation is the
// library's words with each tile's cell added; lists that tile objects
// cannot spell (a cut list, a letter) are the other hosts' to check.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { solve } from 'tavrend';

const table = readFileSync(new URL('../../tests/diagnostics.tsv', import.meta.url), 'utf8')
  .split('\n').filter((line) => line && !line.startsWith('#')).map((line) => line.split('\t'));
const withoutCells = (words) => words.replace(/ \(row -?\d+, column -?\d+, level -?\d+(, group -?\d+)?\)/g, '');

// The tiles of a list of whole tiles, four numbers each; null for another text.
function tilesOf(list) {
  const numbers = list.replaceAll('\\n', ' ').trim().split(/\s+/);
  if (numbers.length % 4 !== 0 || !numbers.every((n) => /^\d+$/.test(n))) return null;
  const tiles = [];
  for (let i = 0; i < numbers.length; i += 4) {
    const [row, col, lev, group] = numbers.slice(i, i + 4).map(Number);
    tiles.push({ row, col, lev, group });
  }
  return tiles;
}

test('every check that tile objects can fail is worded as the library words it', () => {
  let checked = 0;
  for (const [name, list, words] of table) {
    const tiles = tilesOf(list);
    if (!tiles) continue;
    const r = solve(tiles);
    assert.equal(r.status, 'rejected', name);
    assert.equal(withoutCells(r.diagnostic.explanation), withoutCells(words), name);
    ++checked;
  }
  assert.ok(checked >= 6, `only ${checked} cases spelt as tiles`);
});
