// TavrendWorker for browsers: the module's calls in a module Web Worker.
//
//   const worker = new TavrendWorker();
//   const result = await worker.solve(tiles, { seed: 1 });
//
// The worker is started from a Blob URL of dist/tavrend-worker.js, the
// worker and the module bundled into one text at build time: a bundler sees
// an ordinary import and every one of them (Vite, webpack, esbuild, Rollup)
// carries it with no configuration.  A page whose Content Security Policy
// refuses blob: workers serves worker.js itself and passes its url.
import source from './dist/tavrend-worker.js';
import { defineWorker } from './worker-queue.js';

let inline = null; // one Blob URL for every worker of the page

function spawn(url, onmessage, onerror) {
  if (url === undefined) inline ??= URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
  const where = url === undefined ? 'the bundled worker (a blob: URL)' : String(url);
  const w = new Worker(url ?? inline, { type: 'module' });
  w.onmessage = (event) => onmessage(event.data);
  w.onerror = (event) => {
    event.preventDefault?.();
    onerror(new Error(`tavrend: the worker failed to start from ${where}${event.message ? `: ${event.message}` : ''}`));
  };
  return { post: (m) => w.postMessage(m), end: () => w.terminate(), hold() {} };
}

export const TavrendWorker = defineWorker(spawn);
