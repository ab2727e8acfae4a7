// Types of worker-client.js: tavrend in a worker, so that a page never waits.
import type {
  Analysis, AnalysisOptions, Deal, DealOptions, Game, Grade, GradeOptions, PlayedMove,
  Position, Rescue, Reshuffle, Rule, SolveOptions, SolveResult, Tile,
} from './tavrend.js';

export interface WorkerCallOptions {
  /** Cancels this call: a solve then resolves as stopped/cancel, the other
   * calls reject with an AbortError. */
  signal?: AbortSignal;
}

export class TavrendWorker {
  /** url: where worker.js is served from, for pages that host the files
   * themselves (default: the worker bundled as text, started from a blob:
   * URL, which every bundler carries as it is). */
  constructor(options?: { url?: string | URL });
  /** tavrend.solve in the worker; calls run one at a time, in order. */
  solve(tiles: readonly Tile[], options?: SolveOptions & WorkerCallOptions): Promise<SolveResult>;
  /** tavrend.deal in the worker. */
  deal(layout: readonly Position[], options?: DealOptions & WorkerCallOptions): Promise<Deal>;
  /** tavrend.freeTiles in the worker. */
  freeTiles(tiles: readonly Tile[], options?: { rule?: Rule } & WorkerCallOptions): Promise<boolean[]>;
  analyze(tiles: readonly Tile[], options?: AnalysisOptions & WorkerCallOptions): Promise<Analysis>;
  grade(tiles: readonly Tile[], options?: GradeOptions & WorkerCallOptions): Promise<Grade>;
  rescue(tiles: readonly Tile[], moves: readonly PlayedMove[], options?: AnalysisOptions & WorkerCallOptions): Promise<Rescue>;
  reshuffle(tiles: readonly Tile[], options?: AnalysisOptions & WorkerCallOptions): Promise<Reshuffle>;
  /** A game kept in the worker: the page holds only the answers.  A cancel
   * ends the worker and its games (save() first to keep one). */
  game(): WorkerGame;
  /** Cancels every call, running or waiting; the next call starts a fresh worker. */
  cancel(): void;
  /** Ends the worker for good: calls in flight are cancelled, later calls
   * reject. */
  terminate(): void;
}

/** Game's calls, answered by the worker. */
export type WorkerGame = {
  readonly [K in keyof Game]: (...args: Parameters<Game[K]>) => Promise<ReturnType<Game[K]>>;
};
