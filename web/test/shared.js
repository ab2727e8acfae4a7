// Layouts for the tests, read from the project's standard layouts, as the
// native tests read them.
import { readFileSync, readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { readLayout } from 'tavrend/layouts';

export const layoutsDir = fileURLToPath(new URL('../../data/layouts/', import.meta.url));

export function layoutFile(name) {
  return `${layoutsDir}${name}.txt`;
}

export function layout(name) {
  return readLayout(readFileSync(layoutFile(name), 'utf8'));
}

export function layoutNames() {
  return readdirSync(layoutsDir).filter((f) => f.endsWith('.txt')).map((f) => f.slice(0, -4)).sort();
}

export const tile = (row, col, lev, group) => ({ row, col, lev, group });

// Two Mazes, one above the other (388 tiles): a deal whose search runs for
// minutes, for tests that stop a solve.
export function twoMazes() {
  const maze = layout('kmahjongg_maze');
  return [...maze, ...maze.map((p) => ({ ...p, row: p.row + 20 }))];
}
