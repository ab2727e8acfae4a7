// TavrendWorker for Node (the package's "node" condition): the module's
// calls in a worker thread running worker.node.js.
import { Worker } from 'node:worker_threads';
import { defineWorker } from './worker-queue.js';

function spawn(url, onmessage, onerror) {
  const where = url ?? new URL('./worker.node.js', import.meta.url);
  const w = new Worker(where);
  w.on('message', onmessage);
  w.on('error', (error) => onerror(new Error(`tavrend: the worker failed to start from ${String(where)}: ${error.message}`)));
  // An idle worker must not keep Node running; a busy one must.
  w.unref();
  return {
    post: (m) => w.postMessage(m),
    end: () => w.terminate(),
    hold: (busy) => (busy ? w.ref() : w.unref()),
  };
}

export const TavrendWorker = defineWorker(spawn);
