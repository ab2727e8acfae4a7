// Types of tavrend.js, the exact solver of stacked tile-matching solitaire.

/** A cell of the grid: rows 0..39, columns 0..39, levels 0..9.  A tile covers
 * the 2 x 2 cells from (row, col) to (row + 1, col + 1) on its level. */
export interface Position {
  row: number;
  col: number;
  lev: number;
}

/** A tile of a deal: its cell and its group (0..99; tiles of one group match). */
export interface Tile extends Position {
  group: number;
}

/** A tile of the removal sequence; index is its place in the list solved. */
export interface SolvedTile extends Tile {
  index: number;
}

/** A seed of the random source, 0 to 2^64 - 1: a safe integer, a bigint, or
 * a decimal string (as results give seeds back, so that they survive JSON). */
export type Seed = number | bigint | string;

/** The exhaustive search: 'auto' (the default: both taking turns, about as
 * fast as the faster), 'strong', or 'classic', the original one of
 * tavrend().  All give the same status and tiles left; the removal sequence
 * may differ. */
export type Search = 'auto' | 'strong' | 'classic';

/** The covering rule: 'standard' (the default, the library's own: a tile is
 * covered by the tiles on the level right above it that overlap it) or
 * 'overlap' (GNOME Mahjongg's: "any overlapping tile on a higher level
 * covers").  The sides are judged alike under both. */
export type Rule = 'standard' | 'overlap';

export interface SolveOptions {
  /** The most tiles an answer may leave (default 0: clear the table). */
  maxLeft?: number;
  /** The search stops at an answer that leaves fewer than minLeft + 2 tiles (default 0). */
  minLeft?: number;
  /** Seed of the solver's random source (default 0). */
  seed?: Seed;
  /** Stop after this many milliseconds; 0 or less: no limit (default). */
  timeLimitMs?: number;
  /** Stop after this many evaluations and playouts; 0: no limit (default). */
  workLimit?: number;
  /** The search to use (default 'auto'). */
  search?: Search;
  /** The covering rule (default 'standard'). */
  rule?: Rule;
}

/** The check that a rejected tile list failed. */
export interface Diagnostic {
  /** What is wrong, in words, as the command-line tool says it. */
  explanation: string;
  /** The condition that does not hold, as the library states it. */
  condition: string;
  source: 'Tavrendr';
  line: number;
  /** The tile concerned (its index in the list), or -1. */
  tile: number;
  /** A second tile concerned (same cell, overlap), or -1. */
  other: number;
  row: number;
  col: number;
  lev: number;
  group: number;
}

export type Status = 'solved' | 'impossible' | 'stopped' | 'rejected';
export type Stop = 'none' | 'work' | 'time' | 'cancel';

export interface SolveResult {
  /** solved: an answer within maxLeft; impossible: proven that none exists;
   * stopped: a limit or a cancel came first; rejected: see diagnostic. */
  status: Status;
  /** Why a stopped solve stopped ('none' otherwise). */
  stop: Stop;
  /** Tiles the answer leaves, or -1 when there is none. */
  left: number;
  /** Tiles in the list (0 when it was rejected while being read). */
  tileCount: number;
  /** The removal sequence, pair by pair in the order of play. */
  pairs: [SolvedTile, SolvedTile][];
  /** The same sequence as the library writes it: "RR CC LL GG\n" a tile. */
  text: string;
  /** The seed used, in decimal. */
  seed: string;
  evaluations: number;
  playouts: number;
  nodes: number;
  seconds: number;
  secondsPlayouts: number;
  secondsSearch: number;
  /** The failed check when status is 'rejected', else null. */
  diagnostic: Diagnostic | null;
}

export interface DealOptions {
  /** Seed of the deal (default: a random one). */
  seed?: Seed;
  /** A deal proven winnable (the library's tavrend_deal_winnable): redrawn
   * with seed, seed + 1, ... where that is fast, else built from a random
   * clearing order and a chain of swaps.  Without a time limit the same seed
   * gives the same deal. */
  solvable?: boolean;
  /** With solvable: draws before building (default: the library's, 3; 0
   * builds at once).  With difficulty: give up (a RangeError) after this
   * many deals (default 1000). */
  maxTries?: number;
  /** With solvable: a limit on the whole deal, after which the draws give
   * way to the build (the deal is proven all the same). */
  timeLimitMs?: number;
  /** The search that proves deals winnable (default 'auto'). */
  search?: Search;
  /** The covering rule the deal is proven winnable under (default 'standard'). */
  rule?: Rule;
  /** Redraw until the deal is winnable and graded this class. */
  difficulty?: Difficulty;
  /** With difficulty: the random player's games of each grade (default: the library's). */
  games?: number;
}

export interface Deal {
  /** Tile i stands on position i of the layout. */
  tiles: Tile[];
  /** The seed in decimal: of this deal when it was redrawn (deal(layout,
   * { seed }) gives it again), of the call when it was built; deal accepts
   * it back. */
  seed: string;
  /** Deals drawn (and solved, with solvable or difficulty). */
  tries: number;
  /** With solvable or difficulty: how the deal was made. */
  method?: 'redrawn' | 'built';
  /** With difficulty: the deal's grade. */
  grade?: Grade;
  /** With solvable: an order that clears the deal, positions proof[2p] and
   * proof[2p + 1] being pair p; a Game started with it hints with no search. */
  proof?: number[];
}

/** The library's version, "1.2.0". */
export const version: string;

/** Limits of the library's tables. */
export const limits: Readonly<{ rows: 40; cols: 40; levels: 10; groups: 100; tiles: 400 }>;

/**
 * Finds an order of play that leaves at most maxLeft tiles, or proves that
 * none exists.  Synchronous: use TavrendWorker (tavrend/worker) on a page.
 * Throws a RangeError or TypeError for arguments that are not numbers of the
 * kind asked; every other problem is a status.
 */
export function solve(tiles: readonly Tile[], options?: SolveOptions): SolveResult;

/**
 * Deals groups onto the positions of a layout by the library's one dealing
 * rule, the same as the native tools' for the same seed.  Throws a
 * RangeError for a layout that cannot be dealt, saying why.
 */
export function deal(layout: readonly Position[], options?: DealOptions): Deal;

/**
 * Which tiles are free, every one of them on the table: nothing lies on the
 * tile, and its left or its right side is open (the rule that checks
 * solutions).  Pass the tiles still on the table.
 */
export function freeTiles(tiles: readonly Tile[], options?: { rule?: Rule }): boolean[];

/** The tile list in the library's text form, "row col lev group" a line. */
export function tileList(tiles: readonly Tile[]): string;

/** Options of the calls that solve many positions: the limits hold for the
 * whole call. */
export interface AnalysisOptions extends GameCallOptions {
  /** The covering rule (default 'standard'). */
  rule?: Rule;
}

/** The limits of a game's calls that may search; the game keeps the rule
 * it was started with. */
export interface GameCallOptions {
  seed?: Seed;
  timeLimitMs?: number;
  workLimit?: number;
  search?: Search;
}

export type MoveVerdict = 'safe' | 'losing' | 'unknown';
export type PositionVerdict = 'winnable' | 'lost' | 'unknown';
export type Difficulty = 'easy' | 'medium' | 'hard' | 'expert';

/** One move of a position: two free tiles of one group. */
export interface Move {
  tiles: [SolvedTile, SolvedTile];
  group: number;
  /** safe: the table can still be cleared after it; losing: proven that it
   * cannot; unknown: a limit came first. */
  verdict: MoveVerdict;
}

export interface Analysis {
  /** solved: every verdict known; stopped: a limit came first; rejected. */
  status: 'solved' | 'stopped' | 'rejected';
  stop: Stop;
  verdict: PositionVerdict;
  tileCount: number;
  moves: Move[];
  safe: number;
  losing: number;
  unknown: number;
  /** Positions solved: this one and its children, as needed. */
  solves: number;
  /** A removal sequence that clears the table, when one was found. */
  pairs: [SolvedTile, SolvedTile][];
  seed: string;
  evaluations: number;
  playouts: number;
  seconds: number;
  diagnostic: Diagnostic | null;
}

export interface GradeOptions extends AnalysisOptions {
  /** Games of the random player (default 0: the library's 1000). */
  games?: number;
  /** Games of the safe player along which crossroads are counted (0: the
   * library's default; -1: none, for the class alone). */
  walks?: number;
  /** Hears of the steps (the random games, then each position of the walks)
   * as they are done; done never goes down and ends at total.  Returning
   * false stops the grade (status 'stopped', stop 'cancel'). */
  onProgress?: (progress: { done: number; total: number }) => boolean | void;
}

export interface Grade {
  status: 'solved' | 'stopped' | 'rejected';
  stop: Stop;
  verdict: PositionVerdict;
  /** The class, or 'none' for a deal that is lost or unknown. */
  difficulty: Difficulty | 'none';
  tileCount: number;
  /** The random player's win rate with its 95% Wilson interval. */
  randomWinRate: { rate: number; low: number; high: number };
  games: number;
  wins: number;
  walks: number;
  positions: number;
  /** Positions met that offer both safe and losing moves. */
  crossroads: number;
  moves: number;
  losing: number;
  crossroadsPerWalk: number;
  losingShare: number;
  /** Tiles the random player's games left, on average: between deals of one
   * win rate, the one with fewer is the easier. */
  randomMeanLeft: number;
  /** The standard layout whose cuts gave the class, or null without a class. */
  cuts: string | null;
  /** False when the deal's layout is not in the library's table and the
   * Turtle's cuts stood in. */
  ownCuts: boolean;
  /** tavrend_layout_hash of the deal's positions, 16 hex digits. */
  layoutHash: string;
  seed: string;
  evaluations: number;
  playouts: number;
  seconds: number;
  diagnostic: Diagnostic | null;
}

/** A move played: its two cells. */
export type PlayedMove = readonly [Position, Position];

export interface Rescue {
  status: 'solved' | 'stopped' | 'rejected';
  stop: Stop;
  /** The first move that is not legal at its turn, or -1; the diagnostic
   * then says why (its condition '' and line 0: no check of the list failed). */
  illegal: number;
  /** The position now, after every move. */
  verdict: PositionVerdict;
  /** The last position of the history proven winnable, as the number of
   * moves played to reach it (0: the deal), or -1. */
  winnable: number;
  /** Moves to undo to get back to it, or -1. */
  undo: number;
  /** Tiles on the table now. */
  left: number;
  /** The tiles on the table with new groups that make it winnable (index:
   * the tile's place in the start deal), or null. */
  reshuffle: SolvedTile[] | null;
  /** An order that clears the reshuffle: positions in it, proof[2p] and
   * proof[2p + 1] being pair p; null with no reshuffle. */
  proof: number[] | null;
  /** Drawn uniformly among the winnable reshuffles. */
  uniform: boolean;
  draws: number;
  seed: string;
  evaluations: number;
  playouts: number;
  seconds: number;
  diagnostic: Diagnostic | null;
}

export interface Reshuffle {
  status: 'solved' | 'stopped' | 'rejected';
  stop: Stop;
  /** The tiles given, in their order, with new groups; null when none fits. */
  tiles: SolvedTile[] | null;
  /** An order that clears them (positions in tiles, two a pair), for Game.start. */
  proof: number[] | null;
  uniform: boolean;
  draws: number;
  seed: string;
  /** Why the tiles were rejected, or null. */
  diagnostic: Diagnostic | null;
}

/** The verdict of a position and of each of its moves. */
export function analyze(tiles: readonly Tile[], options?: AnalysisOptions): Analysis;

/** How hard a deal is: the random player's win rate, the crossroads, the class. */
export function grade(tiles: readonly Tile[], options?: GradeOptions): Grade;

/** The last winnable position of a game's history, and a winnable reshuffle of the table now. */
export function rescue(tiles: readonly Tile[], moves: readonly PlayedMove[], options?: AnalysisOptions): Rescue;

/** New groups for the tiles on the table that make it winnable ("shuffle" when stuck). */
export function reshuffle(tiles: readonly Tile[], options?: AnalysisOptions): Reshuffle;

export interface GameOptions {
  /** The deal's proof (Deal.proof), checked and kept as the game's first plan. */
  proof?: readonly number[];
  /** The covering rule of every move, hint and solve of the game (default
   * 'standard'); a saved game keeps it. */
  rule?: Rule;
}

/** A tile on the table of a game; free by the game's own rule. */
export interface GameTile extends SolvedTile {
  free: boolean;
}

/** Why the library refused a call of a game. */
export type Refusal = 'none' | 'no tile' | 'gone' | 'same' | 'not free' | 'groups' | 'undo' | 'redo' | 'deal'
  | 'proof' | 'saved' | 'no deal';

/** What every call of a game answers.  A refused call (a move that is not
 * legal, nothing to undo or redo, a deal or a save that cannot be read) has
 * ok false and the library's words in error, and the game is unchanged. */
export interface GameState {
  ok: boolean;
  /** The library's words for a refusal; '' when ok. */
  error: string;
  /** Why the call was refused, by the library's name; 'none' when ok. */
  refusal: Refusal;
  tileCount: number;
  left: number;
  played: number;
  redoable: number;
  /** The tiles on the table; index: the tile's place in the deal. */
  tiles: GameTile[];
  /** The check a refused deal failed, or null. */
  diagnostic: Diagnostic | null;
}

export type GameStatus = 'won' | 'winnable' | 'lost' | 'unknown';

export interface Hint extends GameState {
  /** A move that keeps a winnable position winnable, or null when no proven
   * move is known (or the game is won or lost). */
  move: [SolvedTile, SolvedTile] | null;
  proven: boolean;
  status: GameStatus;
  /** 'plan' and 'repair' need no search; 'rule': a safe-move rule after a stopped solve. */
  source: 'none' | 'plan' | 'repair' | 'solve' | 'rule';
  stop: Stop;
  /** After a stopped solve, its best playout's first move: NOT proven, it
   * may lose the game; offer it, if at all, under its own name. */
  playout: [SolvedTile, SolvedTile] | null;
  evaluations: number;
  playouts: number;
  seconds: number;
}

export interface GameMove {
  tiles: [SolvedTile, SolvedTile];
  group: number;
  /** 'safe' where the plan or a safe-move rule proves it without a search. */
  verdict: 'safe' | 'unknown';
}

/** A game's analysis: every move now, indices in the deal.  status
 * 'rejected' when the call was refused (ok false). */
export interface GameAnalysis extends GameState {
  status: 'solved' | 'stopped' | 'rejected';
  stop: Stop;
  verdict: PositionVerdict;
  moves: Move[];
  safe: number;
  losing: number;
  unknown: number;
  solves: number;
  seed: string;
  evaluations: number;
  playouts: number;
  seconds: number;
}

/** A game's rescue; the game itself is not changed.  status 'rejected'
 * when the call was refused (ok false). */
export interface GameRescue extends GameState {
  status: 'solved' | 'stopped' | 'rejected';
  stop: Stop;
  /** The position now. */
  verdict: PositionVerdict;
  /** The last position of the game proven winnable, as moves played to reach it, or -1. */
  winnable: number;
  /** Moves to undo to get back to it, or -1. */
  undo: number;
  /** The tiles on the table with new groups that make it winnable (index:
   * the tile's place in the deal), for start(); or null. */
  reshuffle: SolvedTile[] | null;
  /** Its proof (positions in reshuffle, two a pair), for start()'s options.proof,
   * so that the new game's first hint needs no search; null with no reshuffle. */
  proof: number[] | null;
  uniform: boolean;
  draws: number;
  seed: string;
  evaluations: number;
  playouts: number;
  seconds: number;
}

/** The limits and counts of a game's grade; the game keeps its rule. */
export type GameGradeOptions = GameCallOptions & Pick<GradeOptions, 'games' | 'walks' | 'onProgress'>;

/** A game's grade of its deal, the figures of grade() of the deal; the game
 * itself is not changed.  status 'rejected' when the call was refused (ok
 * false). */
export type GameGrade = GameState & Omit<Grade, 'diagnostic'>;

/** One game of one deal in the module: the position, undo and redo, and
 * the library's proven plan.  end() frees it (about 500 KB). */
export class Game {
  constructor();
  start(tiles: readonly Tile[], options?: GameOptions): GameState;
  play(a: Position, b: Position): GameState;
  undo(): GameState;
  redo(): GameState;
  hint(options?: GameCallOptions): Hint;
  status(options?: GameCallOptions): GameState & { status: GameStatus };
  moves(): GameState & { moves: GameMove[] };
  analyze(options?: GameCallOptions): GameAnalysis;
  rescue(options?: GameCallOptions): GameRescue;
  grade(options?: GameGradeOptions): GameGrade;
  save(): GameState & { text: string };
  restore(text: string): GameState;
  end(): void;
}
