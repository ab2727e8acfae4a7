using System;

namespace Tavrend
{
    // The library's structs as the bindings' types, read one place.
    internal static class Converted
    {
        internal delegate int Read<T>(int index, out T item);

        internal static Tile Tile(Native.TileC t)
        {
            return new Tile(t.row, t.col, t.lev, t.group);
        }

        internal static Move Move(Native.MoveC m)
        {
            return new Move { A = Tile(m.a), B = Tile(m.b), Group = m.group, Verdict = (Verdict)m.verdict };
        }

        internal static Move[] Moves(int n, Read<Native.MoveC> read) { return All(n, read, Move); }

        internal static Tile[] Tiles(int n, Read<Native.TileC> read) { return All(n, read, Tile); }

        // Items 0 .. n-1 of one of the library's accessors; a refused read is an error.
        private static R[] All<T, R>(int n, Read<T> read, Func<T, R> convert)
        {
            var items = new R[n];
            for (int i = 0; i < n; ++i)
            {
                T item;
                Solver.Refused(read(i, out item));
                items[i] = convert(item);
            }
            return items;
        }
    }
}
