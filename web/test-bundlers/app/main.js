// A game as its project writes it, whatever its bundler: the package by its
// name, the worker through tavrend/worker, the module itself on the page too.
import { deal, freeTiles } from 'tavrend';
import { TavrendWorker } from 'tavrend/worker';
import { turtle } from 'tavrend/turtle';

const worker = new TavrendWorker();
const game = deal(turtle, { seed: 7, solvable: true });
// The game's own tiles, with a method and a DOM node: the worker takes what
// it needs.
const tiles = game.tiles.map((t) => ({ ...t, node: document.createElement('div'), draw() {} }));

worker.solve(tiles, { seed: 1 }).then((r) => {
  document.getElementById('answer').textContent = JSON.stringify({
    status: r.status, pairs: r.pairs.length, seed: game.seed, free: freeTiles(game.tiles).filter(Boolean).length,
  });
  document.body.dataset.state = 'done';
}, (error) => {
  document.getElementById('answer').textContent = `failed: ${error.message}`;
  document.body.dataset.state = 'failed';
});
