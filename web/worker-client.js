// Solves and deals in a worker, so that a long solve never blocks the page.
//
//   const worker = new TavrendWorker();
//   const result = await worker.solve(tiles, { seed: 1 });
//   worker.cancel();      // stops what runs now: its promise resolves as
//                         // status "stopped", stop "cancel"
//
// Cancel ends the worker and the next call starts a new one: a solve runs in
// one stretch inside the worker, which reads no message until it is done.

const errorTypes = { TypeError, RangeError, SyntaxError };

function cancelled() {
  return {
    status: 'stopped', stop: 'cancel', left: -1, tileCount: 0, pairs: [], text: '', seed: 0n,
    evaluations: 0, playouts: 0, nodes: 0, seconds: 0, secondsPlayouts: 0, secondsSearch: 0,
    diagnostic: null,
  };
}

function abortError() {
  const error = new Error('the deal was cancelled');
  error.name = 'AbortError';
  return error;
}

// A browser Worker, or a Node worker thread behind the same small surface.
async function spawn(url, onmessage, onerror) {
  if (typeof Worker === 'function') {
    const w = new Worker(url, { type: 'module' });
    w.onmessage = (event) => onmessage(event.data);
    w.onerror = (event) => onerror(new Error(event.message || 'the worker failed'));
    return { post: (m) => w.postMessage(m), end: () => w.terminate(), hold() {} };
  }
  const { Worker: NodeWorker } = await import('node:worker_threads');
  const w = new NodeWorker(url);
  w.on('message', onmessage);
  w.on('error', onerror);
  // An idle worker must not keep Node running; a busy one must.
  w.unref();
  return {
    post: (m) => w.postMessage(m),
    end: () => w.terminate(),
    hold: (busy) => (busy ? w.ref() : w.unref()),
  };
}

export class TavrendWorker {
  #url;
  #worker = null;
  #pending = new Map();
  #next = 1;

  /** @param {{url?: string | URL}} [options] where worker.js is served from */
  constructor(options = {}) {
    this.#url = options.url ?? new URL('./worker.js', import.meta.url);
  }

  /** Same as tavrend.solve, in the worker. options.signal cancels it. */
  solve(tiles, options = {}) {
    const { signal, ...rest } = options;
    return this.#call('solve', [tiles, rest], cancelled, signal);
  }

  /** Same as tavrend.deal, in the worker. Cancelled, it rejects with AbortError. */
  deal(layout, options = {}) {
    const { signal, ...rest } = options;
    return this.#call('deal', [layout, rest], () => { throw abortError(); }, signal);
  }

  /** Stops every call in flight; the next call starts a fresh worker. */
  cancel() {
    this.#end((entry) => entry.cancel());
  }

  /** Ends the worker; calls in flight are cancelled. */
  terminate() {
    this.cancel();
  }

  #end(settle) {
    const worker = this.#worker;
    this.#worker = null;
    if (worker) worker.then((w) => w.end(), () => {});
    const pending = [...this.#pending.values()];
    this.#pending.clear();
    for (const entry of pending) settle(entry);
  }

  #ensure() {
    if (!this.#worker) {
      this.#worker = spawn(this.#url, (m) => this.#receive(m), (error) => this.#fail(error));
    }
    return this.#worker;
  }

  #receive({ id, ok, value, error }) {
    const entry = this.#pending.get(id);
    if (!entry) return;
    this.#pending.delete(id);
    if (this.#pending.size === 0) {
      this.#worker?.then((w) => {
        if (this.#pending.size === 0) w.hold(false);
      });
    }
    if (ok) entry.resolve(value);
    else {
      const Type = errorTypes[error.name] ?? Error;
      const e = new Type(error.message);
      if (!errorTypes[error.name]) e.name = error.name;
      entry.reject(e);
    }
  }

  #fail(error) {
    this.#end((entry) => entry.reject(error));
  }

  #call(op, args, onCancel, signal) {
    if (signal?.aborted) {
      try {
        return Promise.resolve(onCancel());
      } catch (e) {
        return Promise.reject(e);
      }
    }
    const id = this.#next++;
    return new Promise((resolve, reject) => {
      const entry = {
        resolve, reject,
        cancel: () => {
          try {
            resolve(onCancel());
          } catch (e) {
            reject(e);
          }
        },
      };
      this.#pending.set(id, entry);
      if (signal) {
        signal.addEventListener('abort', () => {
          if (this.#pending.get(id) === entry) this.cancel();
        }, { once: true });
      }
      this.#ensure().then((w) => {
        if (this.#pending.get(id) !== entry) return;
        w.hold(true);
        w.post({ id, op, args });
      }, (error) => this.#fail(error));
    });
  }
}
