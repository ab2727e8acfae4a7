// The worker side of the worker clients: runs the module's calls off the
// page's thread, one at a time, in the order they arrive.  worker.js (the
// browser's) and worker.node.js (Node's) only wire it to their ports.
// core.js has no top-level await, so a worker is listening from its first
// moment and no bundler has to support a worker's top-level await.
import * as tavrend from './core.js';

// The calls a worker runs, by name.
const operations = new Map(['solve', 'deal', 'freeTiles', 'analyze', 'grade', 'rescue', 'reshuffle'].map((name) => [name, tavrend[name]]));

// The games this worker keeps, by the ids their clients gave them: the page
// keeps none of a game's state.  A worker that a cancel ended takes its games
// with it.
const games = new Map();

function game(id, method, ...args) {
  let kept = games.get(id);
  if (!kept && (method === 'start' || method === 'restore')) games.set(id, (kept = new tavrend.Game()));
  if (!kept) throw new Error('tavrend: this game is not in the worker (it was ended, or a cancel ended its worker)');
  if (method === 'end') {
    games.delete(id);
    return kept.end();
  }
  if (!gameMethods.has(method)) throw new TypeError(`unknown game call ${String(method)}`);
  return kept[method](...args);
}
const gameMethods = new Set(['start', 'play', 'undo', 'redo', 'hint', 'status', 'moves', 'analyze', 'rescue', 'grade',
  'save', 'restore']);
operations.set('game', game);

export async function handle({ id, op, args, progress }, reply) {
  try {
    await tavrend.ready;
    const run = operations.get(op);
    if (!run) throw new TypeError(`unknown operation ${String(op)}`);
    // A grade's progress goes to the page as messages of the call's id: a
    // deal's (tiles, options) or a game's (id, 'grade', options).
    const at = op === 'grade' ? 1 : op === 'game' && args[1] === 'grade' ? 2 : -1;
    if (at >= 0 && progress) args[at] = { ...args[at], onProgress: (p) => reply({ id, progress: p }) };
    reply({ id, ok: true, value: run(...args) });
  } catch (error) {
    reply({ id, ok: false, error: { name: error?.name ?? 'Error', message: String(error?.message ?? error) } });
  }
}
