// The worker side of worker-client.js: runs solves and deals off the page's
// thread, one at a time, in the order they arrive.  Works as a module Web
// Worker and as a Node worker thread.
const library = import('./tavrend.js');

async function handle(message, reply) {
  const { id, op, args } = message;
  try {
    const tavrend = await library;
    if (op !== 'solve' && op !== 'deal') throw new TypeError(`unknown operation ${String(op)}`);
    reply({ id, ok: true, value: tavrend[op](...args) });
  } catch (error) {
    reply({ id, ok: false, error: { name: error?.name ?? 'Error', message: String(error?.message ?? error) } });
  }
}

// The browser's handler goes on at once, before any await, so that no
// message can arrive while none listens; Node's port queues until one does.
if (typeof WorkerGlobalScope !== 'undefined' && globalThis instanceof WorkerGlobalScope) {
  globalThis.onmessage = (event) => handle(event.data, (m) => globalThis.postMessage(m));
} else {
  const { parentPort } = await import(/* webpackIgnore: true */ /* @vite-ignore */ 'node:worker_threads');
  parentPort.on('message', (data) => handle(data, (m) => parentPort.postMessage(m)));
}
