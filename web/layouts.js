// Layout readers for tavrend: the plain "row col lev" format, KMahjongg's
// .layout grids (v1.0 and v1.1) and GNOME Mahjongg's .map XML, read by the
// same code as the command-line tool's; and the layouts bundled with it.
// A module of its own (about 250 KB): a game that deals only its own layouts
// needs none of it.
import createTavrendLayouts from './dist/tavrend-layouts.js';

const core = await createTavrendLayouts();
const encoder = new TextEncoder();

function withString(text, use) {
  const bytes = encoder.encode(text);
  const at = core._malloc(bytes.length + 1);
  if (!at) throw new RangeError(`tavrend: could not allocate ${bytes.length + 1} bytes`);
  try {
    core.HEAPU8.set(bytes, at);
    core.HEAPU8[at + bytes.length] = 0;
    return use(at, bytes.length);
  } finally {
    core._free(at);
  }
}

function positions(n) {
  const at = core._tavrend_web_cells() >> 2;
  const cells = core.HEAP32.subarray(at, at + 3 * n);
  return Array.from({ length: n }, (_, i) => ({ row: cells[3 * i], col: cells[3 * i + 1], lev: cells[3 * i + 2] }));
}

function lines(at) {
  return core.UTF8ToString(at).split('\n').slice(0, -1);
}

/**
 * Reads a layout, telling the format from its first line.  options.name
 * names the input in messages; options.map chooses a map of a GNOME file by
 * its name (the first when none is given).  Throws a SyntaxError that says
 * what is wrong and where.  Does not check that the layout can be dealt.
 */
export function readLayout(text, options = {}) {
  if (typeof text !== 'string') throw new TypeError('a layout is read from a string');
  const name = String(options.name ?? 'layout');
  const map = String(options.map ?? '');
  const n = withString(text, (at, size) =>
    withString(name, (nameAt) => withString(map, (mapAt) => core._tavrend_web_readlayout(at, size, nameAt, mapAt))));
  if (n < 0) throw new SyntaxError(core.UTF8ToString(core._tavrend_web_readerror()));
  return positions(n);
}

/** The names of the maps in a GNOME .map text, in file order. */
export function mapNames(text) {
  if (typeof text !== 'string') throw new TypeError('a map file is read from a string');
  return withString(text, (at, size) => lines(core._tavrend_web_mapnames(at, size)));
}

/** The names of the bundled layouts, sorted. */
export function bundledLayouts() {
  return lines(core._tavrend_web_bundledlayouts());
}

/** The bundled layout of that name; a RangeError when there is none. */
export function bundledLayout(name) {
  const n = withString(String(name), (at) => core._tavrend_web_bundledlayout(at));
  if (n < 0) throw new RangeError(`tavrend: no bundled layout "${name}" (bundled: ${bundledLayouts().join(', ')})`);
  return positions(n);
}
