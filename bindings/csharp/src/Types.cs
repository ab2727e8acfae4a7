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
        /// <summary>Both exhaustive searches taking turns (the default): the same status and tiles left, about as fast as the faster.</summary>
        Auto,
        /// <summary>The stronger exhaustive search: the same status and tiles left, faster on tall layouts.</summary>
        Strong,
        /// <summary>The classic search, as the library's classic entry runs it.</summary>
        Classic
    }

    /// <summary>Which tiles cover a tile.</summary>
    public enum Rule
    {
        /// <summary>The library's rule: an overlapping tile on the level directly above.</summary>
        Standard,
        /// <summary>GNOME Mahjongg's rule: any overlapping tile on a higher level.</summary>
        Overlap
    }

    /// <summary>The verdict of a move (Safe, Losing, Unknown) or of a position (Winnable, Lost, Unknown).</summary>
    public enum Verdict
    {
        /// <summary>A limit or the cancel came first.</summary>
        Unknown = 0,
        /// <summary>The position after the move can still be cleared.</summary>
        Safe = 1,
        /// <summary>Proven: the position after the move cannot be cleared.</summary>
        Losing = 2,
        Winnable = 3,
        /// <summary>Proven: the position cannot be cleared.</summary>
        Lost = 4
    }

    /// <summary>Difficulty classes from the random player's win rate; None for a lost or undecided deal.</summary>
    public enum Difficulty
    {
        None = 0,
        Easy = 1,
        Medium = 2,
        Hard = 3,
        Expert = 4
    }

    /// <summary>A move of an analysed position: two free tiles of one group, and its verdict.</summary>
    public struct Move
    {
        public Tile A, B;
        public int Group;
        public Verdict Verdict;

        public override string ToString() { return A + " " + B + " " + Verdict; }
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

        /// <summary>The covering rule of a solver's calls.  A game plays by the rule it was started with, and refuses another here.</summary>
        public Rule Rule { get; set; }

        /// <summary>
        /// Told of a grade's steps (the random games, then each position of the
        /// walks), on the thread that grades, between steps; the other calls do
        /// not report.  Done never goes down and ends at Total.  The
        /// CancellationToken stops the grade; an exception thrown by Report
        /// stops it too and is thrown again by Grade.
        /// </summary>
        public IProgress<GradeProgress> Progress { get; set; }
    }

    /// <summary>A grade's progress: Done of Total steps.</summary>
    public struct GradeProgress
    {
        public long Done { get; internal set; }
        public long Total { get; internal set; }

        public override string ToString() { return Done + " of " + Total; }
    }

    /// <summary>What every call of the library reports beside its own figures.</summary>
    public abstract class Outcome
    {
        /// <summary>Solved: complete; Stopped: a limit or the cancel came first; Rejected: see Diagnostic.</summary>
        public Status Status { get; internal set; }
        public StopReason Stop { get; internal set; }
        /// <summary>The rejection in words; empty unless Status is Rejected.</summary>
        public string Diagnostic { get; internal set; }
        /// <summary>The failed check as the library states it, "condition (Tavrendr, line N)"; or empty.</summary>
        public string Check { get; internal set; }
        public ulong Seed { get; internal set; }
        public ulong Evaluations { get; internal set; }
        public ulong Playouts { get; internal set; }
        public double Seconds { get; internal set; }

        /// <summary>The type's own figures, for ToString.</summary>
        internal abstract string Details();

        /// <summary>One line: the status, what it found, the seed and the work.</summary>
        public override string ToString()
        {
            string stop = Stop == StopReason.None ? "" : " (" + Stop + ")";
            string words = string.IsNullOrEmpty(Diagnostic) ? "" : ": " + Diagnostic;
            return GetType().Name + " " + Status + stop + words + ", " + Details() + ", seed " + Seed + ", evaluations " +
                   Evaluations + ", playouts " + Playouts + ", " + (Seconds * 1000).ToString("0.###") + " ms";
        }
    }

    /// <summary>What a solve found.</summary>
    public sealed class Result : Outcome
    {
        /// <summary>Tiles left by the assignment found, or -1 when there is none.</summary>
        public int Left { get; internal set; }
        /// <summary>The removal sequence, played first to last; empty when there is none.</summary>
        public Pair[] Pairs { get; internal set; }
        /// <summary>Tiles in the list (0 when rejected at reading).</summary>
        public int TileCount { get; internal set; }
        public ulong Nodes { get; internal set; }
        /// <summary>
        /// A solve stopped before it found an assignment within the bound keeps
        /// its best play so far, unproven (neither optimal nor sure to keep the
        /// deal winnable): the tiles it leaves (-1: none) and its pairs, a move
        /// a game can still offer as a hint.
        /// </summary>
        public int UnprovenLeft { get; internal set; }
        public Pair[] UnprovenPairs { get; internal set; }

        internal override string Details()
        {
            return Left + " of " + TileCount + " tiles left, " + Pairs.Length + " pairs, " + Nodes + " nodes";
        }
    }

    /// <summary>The verdict of a position and of each of its moves.</summary>
    public sealed class Analysis : Outcome
    {
        public Verdict Verdict { get; internal set; }
        public Move[] Moves { get; internal set; }
        /// <summary>Positions solved: this one and its children, as needed.</summary>
        public int Solves { get; internal set; }

        internal override string Details()
        {
            return Verdict + ", " + Moves.Length + " moves, " + Solves + " solves";
        }
    }

    /// <summary>The grade of a deal.</summary>
    public sealed class Grade : Outcome
    {
        public Verdict Verdict { get; internal set; }
        public Difficulty Difficulty { get; internal set; }
        /// <summary>Games of the random player (each step one of the moves offered, all equally likely).</summary>
        public int Games { get; internal set; }
        public int Wins { get; internal set; }
        public double RandomWinRate { get; internal set; }
        /// <summary>The 95% Wilson interval of RandomWinRate.</summary>
        public double RandomWinRateLow { get; internal set; }
        public double RandomWinRateHigh { get; internal set; }
        /// <summary>Games of a player who takes a random safe move, played to the end.</summary>
        public int Walks { get; internal set; }
        /// <summary>Positions met along them offering both safe and losing moves.</summary>
        public int Crossroads { get; internal set; }
        public double CrossroadsPerWalk { get; internal set; }
        /// <summary>Losing moves among those offered along the walks.</summary>
        public double LosingShare { get; internal set; }
        /// <summary>Tiles the random games left on average: between deals of one win rate, fewer is easier.</summary>
        public double RandomMeanLeft { get; internal set; }
        /// <summary>The layout hash of the deal's positions, which finds its layout's cuts.</summary>
        public ulong LayoutHash { get; internal set; }
        /// <summary>The standard layout whose cuts gave the class ("kmahjongg_tower"), or null when there is no class.</summary>
        public string Cuts { get; internal set; }
        /// <summary>True: the deal's own layout's cuts; false: the Turtle's stood in.</summary>
        public bool OwnCuts { get; internal set; }

        internal override string Details()
        {
            return Verdict + ", " + Difficulty + ", " + Wins + " wins of " + Games + " random games, " + Crossroads +
                   " crossroads in " + Walks + " walks";
        }
    }

    /// <summary>The rescue of a game.</summary>
    public sealed class Rescue : Outcome
    {
        /// <summary>The first move not legal at its turn (Status Rejected), or -1.</summary>
        public int IllegalMove { get; internal set; }
        /// <summary>The position now, after every move.</summary>
        public Verdict Verdict { get; internal set; }
        /// <summary>Moves played to reach the last position still winnable (0: the deal), or -1 when none is.</summary>
        public int Winnable { get; internal set; }
        /// <summary>Moves to undo to get back to it, or -1.</summary>
        public int Undo { get; internal set; }
        /// <summary>Tiles on the table now.</summary>
        public int Left { get; internal set; }
        /// <summary>New groups for the tiles on the table that make the position winnable; null when none was found.</summary>
        public Tile[] Reshuffle { get; internal set; }
        /// <summary>True when the reshuffle was drawn uniformly among the winnable ones.</summary>
        public bool Uniform { get; internal set; }
        /// <summary>An order that clears the reshuffle: positions Proof[2p] and Proof[2p + 1] of it are
        /// pair p; a new Game(Reshuffle, Proof) takes it as its plan, so that its first hint needs no
        /// search.  Null when there is no reshuffle.</summary>
        public int[] Proof { get; internal set; }

        internal override string Details()
        {
            return Verdict + ", winnable after " + Winnable + " moves, undo " + Undo + ", " + Left + " left, " +
                   (Reshuffle == null ? "no reshuffle" : "a reshuffle of " + Reshuffle.Length);
        }
    }

    public enum DealMethod
    {
        None = 0,
        /// <summary>Dealer.Deal(positions, Seed) deals it too.</summary>
        Redrawn = 1,
        /// <summary>Built from a random clearing order, then a chain of swaps.</summary>
        Built = 2
    }

    /// <summary>Options of Solver.DealWinnable; null means the library's defaults.</summary>
    public sealed class DealOptions
    {
        /// <summary>Draws before building; 0 builds at once (null: the library's default).</summary>
        public int? MaxDraws { get; set; }
        /// <summary>Work limit of each draw's solve (null: the library's default; 0: none).</summary>
        public ulong? WorkLimit { get; set; }
        /// <summary>Time limit of the whole call; 0 or less: none.</summary>
        public double TimeLimitMs { get; set; }
        public CancellationToken CancellationToken { get; set; }
        public Search Search { get; set; }
        /// <summary>The covering rule the deal is proven under.</summary>
        public Rule Rule { get; set; }
    }

    /// <summary>A deal proven clearable, when Status is Solved.</summary>
    public sealed class WinnableDeal : Outcome
    {
        /// <summary>Tile i on position i; null when no deal was found.</summary>
        public Tile[] Tiles { get; internal set; }
        public DealMethod Method { get; internal set; }
        /// <summary>Deals drawn and solved.</summary>
        public int Draws { get; internal set; }
        /// <summary>An order that clears the deal: positions Proof[2p] and Proof[2p + 1] are pair p.</summary>
        public int[] Proof { get; internal set; }
        /// <summary>The covering rule it is proven under, which a Game of it plays by.</summary>
        public Rule Rule { get; internal set; }

        internal override string Details()
        {
            return Method + ", " + (Tiles == null ? 0 : Tiles.Length) + " tiles, " + Draws + " draws";
        }
    }

    /// <summary>The library is missing, of another version, or refused a call.</summary>
    public class TavrendException : Exception
    {
        public TavrendException(string message) : base(message) { }
    }
}
