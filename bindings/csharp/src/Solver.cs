using System;
using System.Collections.Generic;
using System.Runtime.ExceptionServices;
using System.Runtime.InteropServices;
using System.Text;
using System.Threading;

namespace Tavrend
{
    /// <summary>
    /// A solver with its own tables (about 460 KB).  One thread at a time
    /// solves on a solver (others wait for it); different solvers solve in
    /// parallel.  A rejected tile list is a Result with Status Rejected;
    /// exceptions are for misuse (a disposed solver, a null list).
    /// </summary>
    // The cancel flag of a call: pinned memory that the library reads, set by
    // the token's callback from whichever thread cancels.
    internal sealed class CancelFlag : IDisposable
    {
        private readonly int[] flag = new int[1];
        private GCHandle pin;
        private CancellationTokenRegistration registration;

        internal IntPtr Pointer { get; private set; }

        internal CancelFlag(CancellationToken token)
        {
            if (!token.CanBeCanceled) return;
            pin = GCHandle.Alloc(flag, GCHandleType.Pinned);
            Pointer = pin.AddrOfPinnedObject();
            registration = token.Register(() => Interlocked.Exchange(ref flag[0], 1));
        }

        public void Dispose()
        {
            registration.Dispose();
            if (pin.IsAllocated) pin.Free();
        }
    }

    // The progress callback of a call: the caller's IProgress behind a
    // delegate the library calls.  An exception of Report cannot cross the
    // library: it stops the call and is thrown once the call is over.
    internal sealed class ProgressCall
    {
        private readonly IProgress<GradeProgress> progress;
        private readonly Native.ProgressFn callback;
        private ExceptionDispatchInfo caught;

        internal IntPtr Pointer { get; private set; }

        internal ProgressCall(IProgress<GradeProgress> progress)
        {
            if (progress == null) return;
            this.progress = progress;
            callback = Report;
            Pointer = Marshal.GetFunctionPointerForDelegate(callback);
        }

        private int Report(IntPtr user, long done, long total)
        {
            try
            {
                progress.Report(new GradeProgress { Done = done, Total = total });
                return 0;
            }
            catch (Exception e)
            {
                caught = ExceptionDispatchInfo.Capture(e);
                return 1;
            }
        }

        internal void ThrowCaught()
        {
            GC.KeepAlive(callback);  // the library may call it until the call returns
            if (caught != null) caught.Throw();
        }
    }

    public sealed class Solver : IDisposable
    {
        private readonly SolverHandle handle;
        private readonly object gate = new object();

        public Solver() : this(false) { }

        /// <summary>
        /// race: a racing solver, for a program with a spare core.  Its solves
        /// with Search.Auto run the classic search on the calling thread and the
        /// stronger one on a thread of its own, and the first to decide answers
        /// (the status and tiles left are Auto's; the pairs are the winner's and
        /// may differ from run to run).  Every other call runs as on any solver.
        /// TavrendException when the thread or the memory cannot be had.
        /// </summary>
        public Solver(bool race)
        {
            handle = race ? NativeHandle.Created(Native.tavrend_solver_create_race, "solver", true)
                          : NativeHandle.Created(Native.tavrend_solver_create, "solver");
            Race = race;
        }

        /// <summary>Whether this is a racing solver.</summary>
        public bool Race { get; }

        public void Dispose()
        {
            handle.Dispose();
        }

        /// <summary>Solves a tile list: four numbers a tile (row, col, lev, group), every other character but a letter a separator; a text with a letter, or with no tile and not blank, is Rejected.</summary>
        public Result Solve(string tileList, int first = 0, int second = 0, SolveOptions options = null)
        {
            return Solve(Bytes(tileList), first, second, options);
        }

        /// <summary>Solves a list of tiles.</summary>
        public Result Solve(IReadOnlyList<Tile> tiles, int first = 0, int second = 0, SolveOptions options = null)
        {
            return Solve(Bytes(tiles), first, second, options);
        }

        /// <summary>The verdict of a position (the tiles on the table) and of each of its moves; the limits hold for the whole call.</summary>
        public Analysis Analyze(IReadOnlyList<Tile> tiles, SolveOptions options = null)
        {
            return Analyze(Bytes(tiles), options);
        }

        public Analysis Analyze(string tileList, SolveOptions options = null)
        {
            return Analyze(Bytes(tileList), options);
        }

        /// <summary>Grades a deal: the random player's win rate over games games (0: 1000), the crossroads along walks safe games (0: 1; -1: none, for the class alone).  SolveOptions.Progress hears of its steps.</summary>
        public Grade Grade(IReadOnlyList<Tile> tiles, int games = 1000, int walks = 1, SolveOptions options = null)
        {
            return Grade(Bytes(tiles), games, walks, options);
        }

        public Grade Grade(string tileList, int games = 1000, int walks = 1, SolveOptions options = null)
        {
            return Grade(Bytes(tileList), games, walks, options);
        }

        /// <summary>
        /// Rescues a game: the start deal and the moves played, each a pair of
        /// tiles (their cells count).  Finds the last position still winnable
        /// and a winnable reshuffle of the tiles on the table.
        /// </summary>
        public Rescue Rescue(IReadOnlyList<Tile> deal, IReadOnlyList<Pair> moves, SolveOptions options = null)
        {
            if (moves == null) throw new ArgumentNullException("moves");
            byte[] text = Bytes(deal);
            var cells = new int[Math.Max(1, 6 * moves.Count)];
            for (int i = 0; i < moves.Count; ++i)
            {
                Tile a = moves[i].A, b = moves[i].B;
                int[] six = { a.Row, a.Col, a.Lev, b.Row, b.Col, b.Lev };
                Array.Copy(six, 0, cells, 6 * i, 6);
            }
            var r = new Native.Rescue();
            r.size = (UIntPtr)Marshal.SizeOf(typeof(Native.Rescue));
            Tile[] reshuffle = Call(options, (ref Native.Options o) =>
            {
                Refused(Native.tavrend_rescue(handle, text, cells, moves.Count, ref o, ref r));
                return r.shuffled == 0 ? null : Converted.Tiles(r.nleft, (int i, out Native.TileC t) => Native.tavrend_rescue_tile(handle, i, out t));
            });
            return NewRescue(r, reshuffle);
        }

        // A rescue's result, for a solver's and a game's alike.
        internal static Rescue NewRescue(Native.Rescue r, Tile[] reshuffle)
        {
            var rescue = new Rescue
            {
                IllegalMove = r.illegal,
                Verdict = (Verdict)r.verdict,
                Winnable = r.winnable,
                Undo = r.undo,
                Left = r.nleft,
                Reshuffle = reshuffle,
                Uniform = r.uniform != 0
            };
            if (reshuffle != null)
            {
                rescue.Proof = new int[2 * r.npairs];
                Array.Copy(r.proof, rescue.Proof, 2 * r.npairs);
            }
            Fill(rescue, r.status, r.stop, r.seed, r.evaluations, r.playouts, r.seconds, r.diagnostic);
            if (r.illegal >= 0)
                rescue.Diagnostic = "moves[" + r.illegal + "] (move " + (r.illegal + 1) + " played) is not legal at its turn: its tiles are not both on the table and free, or not of one group";
            return rescue;
        }

        /// <summary>
        /// Deals groups onto the positions of a layout so that the deal is
        /// proven clearable: redrawn from seed, seed + 1, ... (the deal of
        /// Dealer.Deal with the seed it reports), else built from a clearing
        /// order.  A deal not found within the limits is Status Stopped with
        /// no Tiles; positions that cannot be dealt throw ArgumentException.
        /// </summary>
        public WinnableDeal DealWinnable(IReadOnlyList<Position> positions, ulong seed, DealOptions options = null)
        {
            int[] cells = Dealer.Cells(positions);
            int n = positions.Count;
            var o = new Native.DealOptions();
            Native.tavrend_deal_options_init_sized(ref o, (UIntPtr)Marshal.SizeOf(typeof(Native.DealOptions)));
            if (options != null)
            {
                o.flags = Flags(options.Search, options.Rule);
                Checked(options.TimeLimitMs);
                if (options.MaxDraws < 0)
                    throw new ArgumentOutOfRangeException("options", "MaxDraws must be 0 or more, not " + options.MaxDraws);
                if (options.MaxDraws.HasValue) o.max_draws = options.MaxDraws.Value;
                if (options.WorkLimit.HasValue) o.work_limit = options.WorkLimit.Value;
                o.time_limit_ms = options.TimeLimitMs;
            }
            var groups = new int[Math.Max(1, n)];
            var r = new Native.DealResult();
            r.size = (UIntPtr)Marshal.SizeOf(typeof(Native.DealResult));
            using (var cancel = new CancelFlag(options == null ? default(CancellationToken) : options.CancellationToken))
            {
                o.cancel = cancel.Pointer;
                lock (gate)
                {
                    if (handle.IsClosed) throw new ObjectDisposedException("Solver");
                    int rc = Native.tavrend_deal_winnable(handle, cells, n, seed, ref o, groups, ref r);
                    if (rc == Native.ErrorLayout) throw new ArgumentException(Dealer.Undealable, "positions");
                    Refused(rc);
                }
            }
            var deal = new WinnableDeal
            {
                Status = (Status)r.status,
                Stop = (StopReason)r.stop,
                Method = (DealMethod)r.method,
                Seed = r.seed,
                Draws = r.draws,
                Evaluations = r.evaluations,
                Playouts = r.playouts,
                Seconds = r.seconds,
                Diagnostic = "",
                Check = "",
                Rule = options == null ? Rule.Standard : options.Rule
            };
            if (r.status == (int)Status.Solved)
            {
                deal.Tiles = new Tile[n];
                for (int i = 0; i < n; ++i) deal.Tiles[i] = new Tile(positions[i].Row, positions[i].Col, positions[i].Lev, groups[i]);
                deal.Proof = new int[2 * r.npairs];
                Array.Copy(r.proof, deal.Proof, 2 * r.npairs);
            }
            return deal;
        }

        private Result Solve(byte[] text, int first, int second, SolveOptions options)
        {
            var r = new Native.Result();
            r.size = (UIntPtr)Marshal.SizeOf(typeof(Native.Result));
            Pair[] pairs = Call(options, (ref Native.Options o) =>
            {
                Refused(Native.tavrend_solve(handle, text, first, second, ref o, ref r));
                // The handle holds one sequence: the proven one, or else the unproven.
                var found = new Pair[Math.Max(r.npairs, r.unproven_npairs)];
                var pair = new Native.TileC[2];
                for (int i = 0; i < found.Length; ++i)
                {
                    Refused(Native.tavrend_solution_pair(handle, i, pair));
                    found[i] = new Pair(Converted.Tile(pair[0]), Converted.Tile(pair[1]));
                }
                return found;
            });
            bool proven = r.npairs > 0 || r.unproven_npairs == 0;
            var result = new Result
            {
                Left = r.left,
                Pairs = proven ? pairs : new Pair[0],
                TileCount = r.ntiles,
                Nodes = r.nodes,
                UnprovenLeft = r.unproven_left,
                UnprovenPairs = proven ? new Pair[0] : pairs
            };
            Fill(result, r.status, r.stop, r.seed, r.evaluations, r.playouts, r.seconds, r.diagnostic);
            return result;
        }

        private Analysis Analyze(byte[] text, SolveOptions options)
        {
            var a = new Native.Analysis();
            a.size = (UIntPtr)Marshal.SizeOf(typeof(Native.Analysis));
            Move[] moves = Call(options, (ref Native.Options o) =>
            {
                Refused(Native.tavrend_analyze(handle, text, ref o, ref a));
                return Converted.Moves(a.nmoves, (int i, out Native.MoveC m) => Native.tavrend_analysis_move(handle, i, out m));
            });
            return NewAnalysis(a, moves);
        }

        // An analysis's result, for a solver's and a game's alike.
        internal static Analysis NewAnalysis(Native.Analysis a, Move[] moves)
        {
            var analysis = new Analysis { Verdict = (Verdict)a.verdict, Moves = moves, Solves = a.solves };
            Fill(analysis, a.status, a.stop, a.seed, a.evaluations, a.playouts, a.seconds, a.diagnostic);
            return analysis;
        }

        private Grade Grade(byte[] text, int games, int walks, SolveOptions options)
        {
            CheckedCounts(games, walks);
            var g = new Native.Grade();
            g.size = (UIntPtr)Marshal.SizeOf(typeof(Native.Grade));
            Call(options, (ref Native.Options o) => Refused(Native.tavrend_grade(handle, text, games, walks, ref o, ref g)));
            return NewGrade(g);
        }

        // A grade's games and walks, refused as Python refuses them.
        internal static void CheckedCounts(int games, int walks)
        {
            if (games < 0) throw new ArgumentOutOfRangeException("games");
            if (walks < -1) throw new ArgumentOutOfRangeException("walks", "walks must be 0 or more, or -1 for none, not " + walks);
        }

        // A grade's result, for a solver's and a game's alike.
        internal static Grade NewGrade(Native.Grade g)
        {
            var grade = new Grade
            {
                Verdict = (Verdict)g.verdict,
                Difficulty = (Difficulty)g.difficulty,
                Games = g.games,
                Wins = g.wins,
                RandomWinRate = g.random_win_rate,
                RandomWinRateLow = g.random_win_rate_low,
                RandomWinRateHigh = g.random_win_rate_high,
                Walks = g.walks,
                Crossroads = g.crossroads,
                CrossroadsPerWalk = g.crossroads_per_walk,
                LosingShare = g.losing_share,
                RandomMeanLeft = g.random_mean_left,
                LayoutHash = g.layout_hash,
                Cuts = g.cuts == IntPtr.Zero ? null : Native.Text(g.cuts),
                OwnCuts = g.own_cuts != 0
            };
            Fill(grade, g.status, g.stop, g.seed, g.evaluations, g.playouts, g.seconds, g.diagnostic);
            return grade;
        }

        private static void Fill(Outcome outcome, int status, int stop, ulong seed, ulong evaluations, ulong playouts,
                                 double seconds, Native.Diagnostic d)
        {
            bool rejected = status == (int)Status.Rejected;
            outcome.Status = (Status)status;
            outcome.Stop = (StopReason)stop;
            outcome.Diagnostic = rejected ? Diagnostics.Words(d) : "";
            outcome.Check = rejected ? Diagnostics.Check(d) : "";
            outcome.Seed = seed;
            outcome.Evaluations = evaluations;
            outcome.Playouts = playouts;
            outcome.Seconds = seconds;
        }

        // The options Python refuses, refused alike: no silent default.
        private static void Checked(Search search)
        {
            if (search != Search.Auto && search != Search.Strong && search != Search.Classic)
                throw new ArgumentOutOfRangeException("options", "Search must be Auto, Strong or Classic, not " + (int)search);
        }

        private static void Checked(Rule rule)
        {
            if (rule != Rule.Standard && rule != Rule.Overlap)
                throw new ArgumentOutOfRangeException("options", "Rule must be Standard or Overlap, not " + (int)rule);
        }

        // The one place the covering rule becomes the library's flag.
        internal static uint Flag(Rule rule)
        {
            Checked(rule);
            return rule == Rule.Overlap ? Native.RuleOverlap : 0;
        }

        private static uint Flags(Search search, Rule rule)
        {
            Checked(search);
            return (search == Search.Auto ? Native.SearchAuto : search == Search.Strong ? Native.SearchStrong : 0) | Flag(rule);
        }

        private static double Checked(double timeLimitMs)
        {
            if (double.IsNaN(timeLimitMs) || timeLimitMs < 0)
                throw new ArgumentOutOfRangeException("options", "TimeLimitMs must be 0 (none) or more milliseconds, not " + timeLimitMs);
            return timeLimitMs;
        }

        internal static int Refused(int rc)
        {
            if (rc != 0) throw new TavrendException("the library refused the call: " + Native.Text(Native.tavrend_status_name(rc)));
            return rc;
        }

        private static byte[] Bytes(string tileList)
        {
            if (tileList == null) throw new ArgumentNullException("tileList");
            if (tileList.IndexOf('\0') >= 0) throw new ArgumentException("the tile list holds a NUL character", "tileList");
            return Encoding.UTF8.GetBytes(tileList + "\0");
        }

        private static byte[] Bytes(IReadOnlyList<Tile> tiles)
        {
            return Encoding.ASCII.GetBytes(Text(tiles) + "\0");
        }

        /// <summary>The list as the library reads it, a tile a line.</summary>
        internal static string Text(IReadOnlyList<Tile> tiles)
        {
            if (tiles == null) throw new ArgumentNullException("tiles");
            var text = new StringBuilder(tiles.Count * 12);
            for (int i = 0; i < tiles.Count; ++i)
            {
                Tile t = tiles[i];
                // The library reads digits only: a sign would be a separator,
                // and -1 would come through as 1.
                if (t.Row < 0 || t.Col < 0 || t.Lev < 0 || t.Group < 0)
                    throw new ArgumentOutOfRangeException("tiles", "tile " + (i + 1) + " " + t + " has a negative number");
                text.Append(t.Row).Append(' ').Append(t.Col).Append(' ').Append(t.Lev).Append(' ').Append(t.Group).Append('\n');
            }
            return text.ToString();
        }

        internal delegate T Body<T>(ref Native.Options options);

        private T Call<T>(SolveOptions options, Body<T> body)
        {
            return Call(options, gate, handle, "Solver", body);
        }

        // Runs one call of the library on a handle (a solver's or a game's)
        // with the options, under the handle's lock.  A game keeps the rule
        // it was started with: another one here would be ignored, so it is
        // refused.
        internal static T Call<T>(SolveOptions options, object gate, SafeHandle handle, string owner, Body<T> body)
        {
            var o = new Native.Options();
            Native.tavrend_options_init_sized(ref o, (UIntPtr)Marshal.SizeOf(typeof(Native.Options)));
            bool game = handle is GameHandle;
            if (game && options != null && options.Rule != Rule.Standard)
                throw new ArgumentException("a game plays by the rule it was started with: give Rule to the Game, not to its calls", "options");
            o.flags = options == null ? Flags(Search.Auto, Rule.Standard) : Flags(options.Search, options.Rule);
            if (options == null || !options.Seed.HasValue) o.flags |= Native.SeedClock;
            else o.seed = options.Seed.Value;
            if (options != null)
            {
                o.work_limit = options.WorkLimit;
                o.time_limit_ms = Checked(options.TimeLimitMs);
            }
            var progress = new ProgressCall(options == null ? null : options.Progress);
            o.progress = progress.Pointer;
            using (var cancel = new CancelFlag(options == null ? default(CancellationToken) : options.CancellationToken))
            {
                o.cancel = cancel.Pointer;
                T result;
                lock (gate)
                {
                    if (handle.IsClosed) throw new ObjectDisposedException(owner);
                    result = body(ref o);
                }
                progress.ThrowCaught();
                return result;
            }
        }
    }
}
