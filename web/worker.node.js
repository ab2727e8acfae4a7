// Node's worker: a worker thread, started by worker-client.node.js.
import { webcrypto } from 'node:crypto';
import { parentPort } from 'node:worker_threads';
import { usecrypto } from './core.js';
import { handle } from './worker-handle.js';

usecrypto(webcrypto);
parentPort.on('message', (data) => handle(data, (m) => parentPort.postMessage(m)));
