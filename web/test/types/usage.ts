// Compiled (never run) by `npm run test:types`: the declarations describe the
// package as a TypeScript game would use it, through the package's exports.
import { analyze, deal, freeTiles, Game, grade, limits, rescue, reshuffle, solve, tileList, version, type SolveResult, type Tile } from 'tavrend';
import { bundledLayout, mapNames, readLayout } from 'tavrend/layouts';
import { turtle } from 'tavrend/turtle';
import { TavrendWorker } from 'tavrend/worker';

const dealt = deal(turtle, { seed: 7n, solvable: true });
const tiles: Tile[] = dealt.tiles;
const result: SolveResult = solve(tiles, { maxLeft: 0, minLeft: 0, seed: dealt.seed, timeLimitMs: 200, workLimit: 0 });
if (result.status === 'solved') {
  const [first, second] = result.pairs[0];
  const same: boolean = first.group === second.group && first.index !== second.index;
  console.log(same, result.left, result.text.length);
} else if (result.status === 'rejected' && result.diagnostic) {
  console.log(result.diagnostic.condition, result.diagnostic.line);
}
const stop: 'none' | 'work' | 'time' | 'cancel' = result.stop;
console.log(stop, version, limits.tiles, tileList(tiles).length, BigInt(result.seed) + 1n);
const free: boolean[] = freeTiles(tiles);
const classic = solve(tiles, { search: 'classic', seed: dealt.seed });
console.log(free.length, classic.diagnostic?.explanation, JSON.stringify(dealt));

const layout = readLayout('0 0 0\n0 2 0\n', { name: 'two', map: '' });
console.log(layout[0].row, mapNames('<mahjongg/>').length, bundledLayout('turtle').length);

async function hint(worker: TavrendWorker, signal: AbortSignal): Promise<[number, number] | null> {
  const r = await worker.solve(tiles, { seed: 1, signal });
  const d = await worker.deal(layout, { seed: 3 });
  console.log(d.tries);
  return r.pairs.length > 0 ? [r.pairs[0][0].index, r.pairs[0][1].index] : null;
}
const worker = new TavrendWorker({ url: '/scripts/tavrend/worker.js' });
void hint(worker, new AbortController().signal).then(() => worker.cancel());
// @ts-expect-error a seed is a number, a bigint or a decimal string
solve(tiles, { seed: true });
// @ts-expect-error the searches are 'auto', 'strong' and 'classic'
solve(tiles, { search: 'fast' });

const a = analyze(tiles, { seed: 1, timeLimitMs: 100 });
const losing = a.moves.filter((m) => m.verdict === 'losing').map((m) => [m.tiles[0].index, m.tiles[1].index]);
const g = grade(tiles, { games: 200, seed: '5' });
const rate: number = g.randomWinRate.rate;
const r = rescue(tiles, [[tiles[0], tiles[1]]], { search: 'classic' });
const undo: number = r.undo;
const mixed = reshuffle(tiles).tiles?.map((t) => t.group);
console.log(losing, rate, undo, mixed, deal(turtle, { difficulty: 'hard' }).grade?.difficulty);
const how: 'redrawn' | 'built' | undefined = deal(turtle, { solvable: true, maxTries: 0, timeLimitMs: 50 }).method;
console.log(how);

// A game from a winnable deal's proof: its hints, its refusals as answers.
const won = deal(tiles, { solvable: true });
const game = new Game();
const started = game.start(won.tiles, { proof: won.proof });
const next = game.hint({ timeLimitMs: 50 });
if (next.move) {
  const after = game.play(next.move[0], next.move[1]);
  const words: string = after.error;
  const left: number = started.left - after.left + words.length;
  void left;
}
const text: string = game.save().text;
game.restore(text);
game.end();

// The worker's game answers promises of the same.
async function workerGame(w: TavrendWorker): Promise<boolean> {
  const g = w.game();
  await g.start(won.tiles, { proof: won.proof });
  const h = await g.hint();
  return h.proven && (await g.undo()).ok;
}
void workerGame;

// Analysis and rescue of a game, under GNOME Mahjongg's covering rule.
const overlap = deal(turtle, { solvable: true, rule: 'overlap' });
const strict = new Game();
strict.start(overlap.tiles, { proof: overlap.proof, rule: 'overlap' });
const verdicts = strict.analyze({ timeLimitMs: 100 });
const warn = verdicts.moves.some((m) => m.verdict === 'losing') && verdicts.tiles.every((t) => typeof t.free === 'boolean');
const saved = strict.rescue();
if (saved.reshuffle && saved.undo >= 0 && saved.refusal === 'none') strict.start(saved.reshuffle);
console.log(warn, freeTiles(tiles, { rule: 'standard' }), solve(tiles, { rule: 'overlap' }).status);
// @ts-expect-error the game keeps the rule it was started with
strict.hint({ rule: 'overlap' });
// @ts-expect-error the rules are 'standard' and 'overlap'
analyze(tiles, { rule: 'gnome' });
async function workerRescue(w: TavrendWorker): Promise<number> {
  const g = w.game();
  const a = await g.analyze();
  return a.losing + (await g.rescue({ seed: 1 })).undo;
}
void workerRescue;

// The grade of a game's deal, in the module and in the worker.
const judged = strict.grade({ walks: -1, onProgress: (p) => p.done < p.total });
if (judged.ok && judged.difficulty !== 'none') console.log(judged.randomWinRate.rate, judged.played);
// @ts-expect-error the game keeps the rule it was started with
strict.grade({ rule: 'overlap' });
async function workerGrade(w: TavrendWorker): Promise<number> {
  return (await w.game().grade({ games: 100 })).crossroads;
}
void workerGrade;
