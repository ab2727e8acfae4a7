// tavrend.js for Node (the package's "node" condition): the same calls, with
// Node's own Web Crypto for the seeds a deal draws, since Node 18 has it only
// as a module.
import { webcrypto } from 'node:crypto';
import { ready, usecrypto } from './core.js';

usecrypto(webcrypto);
await ready;

export {
  analyze, deal, freeTiles, Game, grade, limits, rescue, reshuffle, solve, tileList, version,
} from './core.js';
