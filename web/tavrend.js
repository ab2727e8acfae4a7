// tavrend for JavaScript: the exact solver of stacked tile-matching solitaire,
// compiled to WebAssembly from the same sources as the native library.
//
// Everything here runs synchronously on the calling thread; a page that must
// never freeze solves through the worker (./worker-client.js) instead.  The
// layout readers are a module of their own (./layouts.js).
import { ready } from './core.js';

await ready;

export {
  analyze, deal, freeTiles, Game, grade, limits, rescue, reshuffle, solve, tileList, version,
} from './core.js';
