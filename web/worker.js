// The worker side of worker-client.js: runs the module's calls off the page's
// thread, one at a time, in the order they arrive.  Works as a module Web
// Worker and as a Node worker thread.  The import is static so that bundlers
// follow it into the worker's own bundle; core.js has no top-level await, so
// the handler below is listening from the worker's first moment.
import * as tavrend from './core.js';

// The calls a worker runs, by name.
const operations = new Map(['solve', 'deal', 'freeTiles', 'analyze', 'grade', 'rescue', 'reshuffle'].map((name) => [name, tavrend[name]]));

async function handle({ id, op, args }, reply) {
  try {
    await tavrend.ready;
    const run = operations.get(op);
    if (!run) throw new TypeError(`unknown operation ${String(op)}`);
    reply({ id, ok: true, value: run(...args) });
  } catch (error) {
    reply({ id, ok: false, error: { name: error?.name ?? 'Error', message: String(error?.message ?? error) } });
  }
}

// The browser's handler goes on at once, so that no message can arrive while
// none listens; Node's port queues until one does.
if (typeof WorkerGlobalScope !== 'undefined' && globalThis instanceof WorkerGlobalScope) {
  globalThis.onmessage = (event) => handle(event.data, (m) => globalThis.postMessage(m));
} else {
  import(/* webpackIgnore: true */ /* @vite-ignore */ 'node:worker_threads').then(({ parentPort }) => {
    parentPort.on('message', (data) => handle(data, (m) => parentPort.postMessage(m)));
  });
}
