using System;
using System.Threading;

namespace Tavrend
{
    /// <summary>One tile: its cell (row, column, level) and its group.</summary>
    public struct Tile : IEquatable<Tile>
    {
        public int Row, Col, Lev, Group;

        public Tile(int row, int col, int lev, int group)
        {
            Row = row;
            Col = col;
            Lev = lev;
            Group = group;
        }

        public bool Equals(Tile other)
        {
            return Row == other.Row && Col == other.Col && Lev == other.Lev && Group == other.Group;
        }

        public override bool Equals(object obj) { return obj is Tile && Equals((Tile)obj); }

        public override int GetHashCode() { return ((Row * 64 + Col) * 16 + Lev) * 128 + Group; }

        public override string ToString() { return string.Format("({0}, {1}, {2}, {3})", Row, Col, Lev, Group); }
    }

    /// <summary>One position of a layout: the cell where a tile stands.</summary>
    public struct Position : IEquatable<Position>
    {
        public int Row, Col, Lev;

        public Position(int row, int col, int lev)
        {
            Row = row;
            Col = col;
            Lev = lev;
        }

        public bool Equals(Position other) { return Row == other.Row && Col == other.Col && Lev == other.Lev; }

        public override bool Equals(object obj) { return obj is Position && Equals((Position)obj); }

        public override int GetHashCode() { return (Row * 64 + Col) * 16 + Lev; }

        public override string ToString() { return string.Format("({0}, {1}, {2})", Row, Col, Lev); }
    }

    /// <summary>Two tiles taken together, A's line first.</summary>
    public struct Pair
    {
        public Tile A, B;

        public Pair(Tile a, Tile b)
        {
            A = a;
            B = b;
        }

        public override string ToString() { return A + " " + B; }
    }

    public enum Status
    {
        /// <summary>An assignment within the larger bound: Left tiles.</summary>
        Solved = 0,
        /// <summary>Proven: every order of play leaves more than the larger bound.</summary>
        Impossible = 1,
        /// <summary>A limit or the cancel came first; the best so far is in Left.</summary>
        Stopped = 2,
        /// <summary>The tile list failed a check: see Diagnostic.</summary>
        Rejected = 3
    }

    public enum StopReason
    {
        None = 0,
        WorkLimit = 1,
        TimeLimit = 2,
        Cancelled = 3
    }

    public enum Search
    {
        /// <summary>The stronger exhaustive search: the same status and tiles left, faster on large layouts.</summary>
        Strong,
        /// <summary>The classic search, as the library's classic entry runs it.</summary>
        Classic
    }

    /// <summary>Options of a solve; null means seed from the clock, no limits.</summary>
    public sealed class SolveOptions
    {
        /// <summary>Seed of the random source; null takes one from the clock (Result.Seed tells it).</summary>
        public ulong? Seed { get; set; }

        /// <summary>Stop after this many milliseconds; 0 or less: none.</summary>
        public double TimeLimitMs { get; set; }

        /// <summary>Stop after this many evaluations and playouts; 0: none.</summary>
        public ulong WorkLimit { get; set; }

        /// <summary>Cancelling it stops the solve soon after, with StopReason.Cancelled.</summary>
        public CancellationToken CancellationToken { get; set; }

        public Search Search { get; set; }
    }

    /// <summary>What a solve found.</summary>
    public sealed class Result
    {
        public Status Status { get; internal set; }
        public StopReason Stop { get; internal set; }
        /// <summary>Tiles left by the assignment found, or -1 when there is none.</summary>
        public int Left { get; internal set; }
        /// <summary>The removal sequence, played first to last; empty when there is none.</summary>
        public Pair[] Pairs { get; internal set; }
        /// <summary>The rejection in words; empty unless Status is Rejected.</summary>
        public string Diagnostic { get; internal set; }
        /// <summary>The failed check as the library states it, "condition (Tavrendr, line N)"; or empty.</summary>
        public string Check { get; internal set; }
        public ulong Seed { get; internal set; }
        /// <summary>Tiles in the list (0 when rejected at reading).</summary>
        public int TileCount { get; internal set; }
        public ulong Evaluations { get; internal set; }
        public ulong Playouts { get; internal set; }
        public ulong Nodes { get; internal set; }
        public double Seconds { get; internal set; }
    }

    /// <summary>The library is missing, of another version, or refused a call.</summary>
    public class TavrendException : Exception
    {
        public TavrendException(string message) : base(message) { }
    }
}
