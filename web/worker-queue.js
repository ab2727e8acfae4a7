// The module's calls in a worker, so that a long solve never blocks the page:
// the queue and the messages, whatever starts the worker (worker-client.js
// in a browser, worker-client.node.js under Node).
//
//   const worker = new TavrendWorker();
//   const result = await worker.solve(tiles, { seed: 1 });
//   worker.cancel();      // stops every call: a solve's promise resolves with
//                         // status "stopped", stop "cancel"; the other calls reject
//                         // with an AbortError
//
// A solve runs in one stretch inside the worker, which reads no message until
// it is done; so cancelling the running call ends the worker, and the calls
// after it go on in a fresh one.  Calls wait here, not in the worker, so that
// one still waiting can be dropped at no cost.

const errorTypes = { TypeError, RangeError, SyntaxError };

function cancelledSolve() {
  return {
    status: 'stopped', stop: 'cancel', left: -1, tileCount: 0, pairs: [], text: '', seed: '0',
    evaluations: 0, playouts: 0, nodes: 0, seconds: 0, secondsPlayouts: 0, secondsSearch: 0,
    diagnostic: null,
  };
}

function abortError() {
  const error = new Error('the call was cancelled');
  error.name = 'AbortError';
  return error;
}

const rejectCancelled = (entry) => entry.reject(abortError());

// A grade's call, a deal's or a game's, given its options.onProgress: a
// function or nothing, else the call is refused before it is queued.
function withProgress(options, call) {
  const onProgress = options?.onProgress;
  if (onProgress !== undefined && typeof onProgress !== 'function') {
    return Promise.reject(new TypeError('onProgress must be a function'));
  }
  return call(onProgress);
}

// What a call sends to the worker: only the fields the module reads, so that
// a game's own tile objects (with methods, DOM nodes, getters) can be passed
// as they are.  Anything else is left as it is, for the worker to refuse with
// the module's own message.
const pick = (item, keys) =>
  (item !== null && typeof item === 'object' ? Object.fromEntries(keys.map((k) => [k, item[k]])) : item);
const tileKeys = ['row', 'col', 'lev', 'group'];
const positionKeys = ['row', 'col', 'lev'];
const optionKeys = ['maxLeft', 'minLeft', 'seed', 'timeLimitMs', 'workLimit', 'search', 'rule', 'solvable',
  'maxTries', 'difficulty', 'games', 'walks', 'proof'];
// A list longer than the library's tables is refused by the library at the
// first item past them, so only that much is copied: a million tiles would
// take seconds on the page's thread before the worker saw one.
const maxtiles = 400; // TAVREND_MAX_TILES
const list = (items, keys) =>
  (Array.isArray(items) ? items.slice(0, maxtiles + 1).map((item) => pick(item, keys)) : items);
const settings = (options) => {
  const picked = pick(options ?? {}, optionKeys);
  for (const k of optionKeys) if (picked[k] === undefined) delete picked[k];
  return picked;
};

// spawn(url, onmessage, onerror) starts a worker and returns its surface:
// { post(message), end(), hold(busy) }, or throws.
export function defineWorker(spawn) {
  return class TavrendWorker {
    #url;
    #ended = false;
    #worker = null; // a promise of the surface above, or null before the first call
    #queue = [];
    #running = null;
    #next = 1;
    #games = 1;

    /** @param {{url?: string | URL}} [options] where worker.js is served
     * from, for pages that host the files themselves (default: beside this file) */
    constructor(options = {}) {
      this.#url = options.url;
    }

    /** tavrend.solve in the worker.  options.signal cancels this call alone. */
    solve(tiles, options = {}) {
      return this.#call('solve', () => [list(tiles, tileKeys), settings(options)],
        (entry) => entry.resolve(cancelledSolve()), options?.signal);
    }

    /** tavrend.deal in the worker.  Cancelled, it rejects with an AbortError. */
    deal(layout, options = {}) {
      return this.#call('deal', () => [list(layout, positionKeys), settings(options)], rejectCancelled, options?.signal);
    }

    /** tavrend.freeTiles in the worker. */
    freeTiles(tiles, options = {}) {
      return this.#call('freeTiles', () => [list(tiles, tileKeys), settings(options)], rejectCancelled,
        options?.signal);
    }

    /** tavrend.analyze in the worker. */
    analyze(tiles, options = {}) {
      return this.#call('analyze', () => [list(tiles, tileKeys), settings(options)], rejectCancelled, options?.signal);
    }

    /** tavrend.grade in the worker; options.onProgress({done, total}) is
     * called on this thread as the worker's progress messages arrive. */
    grade(tiles, options = {}) {
      return withProgress(options, (onProgress) =>
        this.#call('grade', () => [list(tiles, tileKeys), settings(options)], rejectCancelled, options?.signal,
          onProgress));
    }

    /** tavrend.rescue in the worker; moves: pairs of cells. */
    rescue(tiles, moves, options = {}) {
      const pairs = () => (Array.isArray(moves) ? moves.map((m) => list(m, positionKeys)) : moves);
      return this.#call('rescue', () => [list(tiles, tileKeys), pairs(), settings(options)], rejectCancelled,
        options?.signal);
    }

    /** tavrend.reshuffle in the worker. */
    reshuffle(tiles, options = {}) {
      return this.#call('reshuffle', () => [list(tiles, tileKeys), settings(options)], rejectCancelled, options?.signal);
    }

    /** A game kept in the worker (tavrend.Game there): its calls answer
     * promises of what Game's answer, in the order they are made. */
    game() {
      const id = this.#games++;
      const call = (method, ...args) =>
        this.#call('game', () => [id, method, ...args], rejectCancelled, undefined);
      const grade = (options = {}) => withProgress(options, (onProgress) =>
        this.#call('game', () => [id, 'grade', settings(options)], rejectCancelled, undefined, onProgress));
      return Object.freeze({
        start: (tiles, options = {}) => call('start', list(tiles, tileKeys), settings(options)),
        play: (a, b) => call('play', pick(a, positionKeys), pick(b, positionKeys)),
        undo: () => call('undo'),
        redo: () => call('redo'),
        hint: (options = {}) => call('hint', settings(options)),
        status: (options = {}) => call('status', settings(options)),
        moves: () => call('moves'),
        analyze: (options = {}) => call('analyze', settings(options)),
        rescue: (options = {}) => call('rescue', settings(options)),
        grade,
        save: () => call('save'),
        restore: (text) => call('restore', text),
        end: () => call('end'),
      });
    }

    /** Cancels every call, running or waiting; the next call starts a fresh worker. */
    cancel() {
      const entries = [this.#running, ...this.#queue].filter(Boolean);
      this.#queue = [];
      this.#stop();
      for (const entry of entries) entry.cancel(entry);
    }

    /** Ends the worker for good; calls in flight are cancelled, later calls
     * reject. */
    terminate() {
      this.#ended = true;
      this.cancel();
    }

    #call(op, makeArgs, cancel, signal, onProgress) {
      return new Promise((resolve, reject) => {
        let args;
        try {
          args = makeArgs();
        } catch (error) {
          reject(error); // a getter that throws, say
          return;
        }
        if (this.#ended) {
          reject(new Error('tavrend: this worker was terminated; create a new TavrendWorker'));
          return;
        }
        const entry = { id: this.#next++, op, args, resolve, reject, cancel, onProgress };
        if (signal?.aborted) {
          cancel(entry);
          return;
        }
        signal?.addEventListener('abort', () => this.#abort(entry), { once: true });
        this.#queue.push(entry);
        this.#pump();
      });
    }

    #abort(entry) {
      if (entry === this.#running) {
        this.#stop();
      } else {
        const i = this.#queue.indexOf(entry);
        if (i < 0) return; // already settled
        this.#queue.splice(i, 1);
      }
      entry.cancel(entry);
      this.#pump();
    }

    // Ends the worker and forgets the running call (whose caller settles it).
    #stop() {
      const worker = this.#worker;
      this.#worker = null;
      this.#running = null;
      worker?.then((w) => w.end(), () => {});
    }

    #pump() {
      if (this.#running || this.#queue.length === 0) return;
      const entry = this.#queue.shift();
      this.#running = entry;
      if (!this.#worker) {
        const started = Promise.resolve().then(() =>
          spawn(this.#url, (m) => this.#receive(started, m), (e) => this.#fail(started, e)));
        this.#worker = started;
      }
      this.#worker.then((w) => {
        if (this.#running !== entry) return;
        try {
          w.post({ id: entry.id, op: entry.op, args: entry.args, progress: Boolean(entry.onProgress) });
        } catch (error) {
          // Something that cannot be copied into a worker: this call fails,
          // the worker stays as it was.
          this.#running = null;
          entry.reject(error);
          this.#pump();
          return;
        }
        w.hold(true);
      }, (error) => this.#fail(this.#worker, error));
    }

    #receive(worker, { id, ok, value, error, progress }) {
      const entry = this.#running;
      if (worker !== this.#worker || !entry || entry.id !== id) return;
      if (progress) {
        // The call goes on; an error of the page's callback is its own.
        try {
          entry.onProgress?.(progress);
        } catch (e) {
          setTimeout(() => { throw e; });
        }
        return;
      }
      this.#running = null;
      if (ok) {
        entry.resolve(value);
      } else {
        const Type = errorTypes[error.name] ?? Error;
        const e = new Type(error.message);
        if (!errorTypes[error.name]) e.name = error.name;
        entry.reject(e);
      }
      if (this.#queue.length === 0) worker.then((w) => !this.#running && w.hold(false));
      this.#pump();
    }

    // A worker that fails (it could not load, say) fails every call: starting
    // another would most likely fail the same way.
    #fail(worker, error) {
      if (worker !== this.#worker) return;
      const entries = [this.#running, ...this.#queue].filter(Boolean);
      this.#queue = [];
      this.#stop();
      for (const entry of entries) entry.reject(error);
    }
  };
}
