import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { bundledLayout, bundledLayouts, mapNames, readLayout } from 'tavrend/layouts';
import { turtle } from 'tavrend/turtle';
import { layout, layoutsDir } from './shared.js';

const raw = (name) => readFileSync(`${layoutsDir}raw/${name}`, 'utf8');
const sorted = (positions) => [...positions].sort((a, b) => a.lev - b.lev || a.row - b.row || a.col - b.col);

test('the plain format: comments, blank lines and blanks around the numbers', () => {
  assert.deepEqual(readLayout('# a comment\n0 3 0\n\n  2 5 1 \r\n'), [
    { row: 0, col: 3, lev: 0 },
    { row: 2, col: 5, lev: 1 },
  ]);
  assert.deepEqual(layout('kmahjongg_default'), turtle);
});

test('the Turtle reads the same in all three formats, and is bundled', () => {
  assert.deepEqual(sorted(readLayout(raw('kmahjongg_default.layout'))), sorted(turtle));
  const map = raw('gnome_mahjongg.map');
  assert.equal(mapNames(map)[0], 'Turtle');
  assert.deepEqual(sorted(readLayout(map)), sorted(readLayout(map, { map: 'Turtle' })));
  assert.equal(readLayout(map).length, 144);
  assert.ok(bundledLayouts().includes('turtle'));
  assert.deepEqual(sorted(bundledLayout('turtle')), sorted(turtle));
});

test('the other maps of a GNOME file are chosen by name', () => {
  const map = raw('gnome_mahjongg.map');
  for (const [name, plain] of [['The Ziggurat', 'gnome_the_ziggurat'], ["Pyramid's Walls", 'gnome_pyramids_walls']]) {
    assert.ok(mapNames(map).includes(name));
    assert.deepEqual(sorted(readLayout(map, { map: name })), sorted(layout(plain)), name);
  }
});

test('errors say what is wrong and where, naming the input', () => {
  const cases = [
    ['', /^x: empty$/],
    ['1 1 0\n0 3\n', /^x, line 2: expected three numbers "row col lev"/],
    ['1 1 0\n0 -3 0\n', /^x, line 2:/],
    ['kmahjongg-layout-v1.1\nw3\n', /needs its w, h and d lines \(missing: h d\)/],
    ['kmahjongg-layout-v2.0\n', /unknown KMahjongg layout version/],
    ['0 0 0\n\u0001\n', /binary data/],
  ];
  for (const [text, message] of cases) {
    assert.throws(() => readLayout(text, { name: 'x' }), (e) => e instanceof SyntaxError && message.test(e.message));
  }
  assert.throws(() => readLayout(raw('gnome_mahjongg.map'), { map: 'No such map' }), SyntaxError);
  assert.throws(() => bundledLayout('no such layout'), /no bundled layout "no such layout" \(bundled: .*turtle/);
  assert.throws(() => readLayout(null), TypeError);
});
