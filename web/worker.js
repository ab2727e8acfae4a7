// The browser's worker: a module Web Worker.  build.sh bundles it with the
// module into dist/tavrend-worker.js, the text that worker-client.js starts
// from a Blob URL; a page that serves the files itself can start this file.
import { handle } from './worker-handle.js';

globalThis.onmessage = (event) => handle(event.data, (m) => globalThis.postMessage(m));
