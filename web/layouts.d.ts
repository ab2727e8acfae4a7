// Types of layouts.js, the layout readers.
import type { Position } from './tavrend.js';

export interface ReadOptions {
  /** Names the input in messages (default "layout"). */
  name?: string;
  /** The map of a GNOME .map file to read, by its name (default: the first). */
  map?: string;
}

/** Reads a plain, KMahjongg or GNOME layout; a SyntaxError says what is wrong. */
export function readLayout(text: string, options?: ReadOptions): Position[];

/** The names of the maps in a GNOME .map text, in file order. */
export function mapNames(text: string): string[];

/** The names of the bundled layouts. */
export function bundledLayouts(): string[];

/** A bundled layout by name; a RangeError when there is none. */
export function bundledLayout(name: string): Position[];
