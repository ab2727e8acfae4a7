using System;
using System.Collections.Generic;

namespace Tavrend
{
    /// <summary>Dealing: the library's one rule, so that a seed gives the same deal everywhere.</summary>
    public static class Dealer
    {
        /// <summary>
        /// The seed of deal number index (0, 1, ...) of a series with this seed,
        /// as `tavrend stats` numbers its deals: a deal number a player can type in.
        /// </summary>
        public static ulong DealSeed(ulong seed, ulong index)
        {
            Library.Check();
            return Native.tavrend_deal_seed(seed, index);
        }

        internal const string Undealable = "the layout cannot be dealt: an odd count, more than 400 positions, a cell " +
                                           "outside the grid or two positions on one level sharing a 2 x 2 block";

        /// <summary>The positions as tavrend_position_t[]: three numbers each.</summary>
        internal static int[] Cells(IReadOnlyList<Position> positions)
        {
            if (positions == null) throw new ArgumentNullException("positions");
            var cells = new int[Math.Max(1, 3 * positions.Count)];
            for (int i = 0; i < positions.Count; ++i)
            {
                cells[3 * i] = positions[i].Row;
                cells[3 * i + 1] = positions[i].Col;
                cells[3 * i + 2] = positions[i].Lev;
            }
            return cells;
        }

        /// <summary>
        /// Deals groups onto the positions of a layout from a seed: tile i on
        /// position i.  A layout is the set of its positions: any order of the
        /// same positions gets the same deal.  Throws ArgumentException for positions that cannot be
        /// dealt (an odd count, more than 400, a cell outside the grid, two
        /// positions on one level sharing a 2 x 2 block).
        /// </summary>
        public static Tile[] Deal(IReadOnlyList<Position> positions, ulong seed)
        {
            Library.Check();
            int[] cells = Cells(positions);
            int n = positions.Count;
            var groups = new int[Math.Max(1, n)];
            int rc = Native.tavrend_deal(cells, n, seed, groups);
            if (rc == Native.ErrorLayout) throw new ArgumentException(Undealable, "positions");
            if (rc != 0) throw new TavrendException("the library refused the deal: " + Native.Text(Native.tavrend_status_name(rc)));
            var tiles = new Tile[n];
            for (int i = 0; i < n; ++i) tiles[i] = new Tile(positions[i].Row, positions[i].Col, positions[i].Lev, groups[i]);
            return tiles;
        }
    }
}
