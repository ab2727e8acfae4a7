import type { Position } from './tavrend.js';

/** The Turtle: 144 positions on five levels. */
export const turtle: Position[];
