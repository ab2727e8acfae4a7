using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

namespace Tavrend
{
    /// <summary>The status of a game's position.</summary>
    public enum GameStatus
    {
        /// <summary>Not decided within the limits.</summary>
        Unknown = 0,
        /// <summary>The table is clear.</summary>
        Won = 1,
        /// <summary>Proven: an order of play clears the table.</summary>
        Winnable = 2,
        /// <summary>Proven: none does.</summary>
        Lost = 3
    }

    /// <summary>Why the game refused a call (the library's tavrend_refusal_t).</summary>
    public enum Refusal
    {
        None = 0,
        /// <summary>No tile of the deal stands at a cell.</summary>
        NoTile = 1,
        /// <summary>A tile has been taken already.</summary>
        Gone = 2,
        /// <summary>Both cells name one tile.</summary>
        Same = 3,
        /// <summary>A tile is covered, or blocked on both sides.</summary>
        NotFree = 4,
        /// <summary>The two tiles' groups differ.</summary>
        Groups = 5,
        /// <summary>No move to undo.</summary>
        Undo = 6,
        /// <summary>No move to redo.</summary>
        Redo = 7,
        /// <summary>The deal failed a check.</summary>
        Deal = 8,
        /// <summary>The proof does not clear the deal.</summary>
        Proof = 9,
        /// <summary>A saved game that cannot be read back.</summary>
        Saved = 10,
        /// <summary>The game has no deal yet.</summary>
        NoDeal = 11
    }

    /// <summary>Where a hint comes from.</summary>
    public enum HintSource
    {
        /// <summary>No move: won, lost, or no proven move known yet.</summary>
        None = 0,
        /// <summary>The plan's next pair: a replay, no search.</summary>
        Plan = 1,
        /// <summary>The plan repaired after a deviation, checked by a replay.</summary>
        Repair = 2,
        /// <summary>A solve of the position, whose solution became the plan.</summary>
        Solve = 3,
        /// <summary>A safe-move rule, the solve having stopped.</summary>
        Rule = 4
    }

    /// <summary>A hint: Move keeps a winnable position winnable when Proven.</summary>
    public sealed class Hint
    {
        public GameStatus Status { get; internal set; }
        public bool Proven { get; internal set; }
        /// <summary>The proven move, or null when there is none.</summary>
        public Pair? Move { get; internal set; }
        public HintSource Source { get; internal set; }
        /// <summary>Why a solve of this call stopped, else None.</summary>
        public StopReason Stop { get; internal set; }
        /// <summary>After a stopped solve, the first move of its best playout: NOT proven, it may lose a winnable position.  Null when there is none.</summary>
        public Pair? Unproven { get; internal set; }
        public ulong Evaluations { get; internal set; }
        public ulong Playouts { get; internal set; }
        public double Seconds { get; internal set; }

        /// <summary>One line in the library's words: "winnable (1, 2, 0, 5) (3, 4, 0, 5) from the plan, 0.001 ms", "won, no move, 0 ms".</summary>
        public override string ToString()
        {
            string move = Move.HasValue ? " " + Move.Value + " from the " + Native.Text(Native.tavrend_hint_source_name((int)Source)) : ", no move";
            return Native.Text(Native.tavrend_game_status_name((int)Status)) + move + ", " + (Seconds * 1000).ToString("0.###") + " ms";
        }
    }

    /// <summary>The game refused a call and is unchanged; Message holds the library's words.</summary>
    public sealed class GameRefusedException : TavrendException
    {
        public Refusal Refusal { get; private set; }

        /// <summary>The refusal's name in the library's words: "not free", "no deal", ...</summary>
        public string Reason { get; private set; }

        public GameRefusedException(Refusal refusal, string message) : base(message)
        {
            Refusal = refusal;
            Reason = Native.Text(Native.tavrend_refusal_name((int)refusal));
        }
    }

    /// <summary>
    /// One game of one deal, kept by the library's game object: the tiles on
    /// the table, the moves played with undo and redo, and a proven plan that
    /// makes hints cheap.  Nothing is kept here; every call goes to the
    /// library.  One thread at a time plays a game (others wait).  About
    /// 500 KB of native memory, told to the garbage collector.
    /// </summary>
    public sealed class Game : IDisposable
    {
        private readonly GameHandle handle;
        private readonly object gate = new object();

        /// <summary>A game with no deal yet: Restore gives it one.</summary>
        public Game()
        {
            handle = NativeHandle.Created(Native.tavrend_game_create, "game");
        }

        /// <summary>
        /// A game of a deal, tile i on position i, with proof (may be null) an
        /// order that clears it, as WinnableDeal.Proof gives it: the first hint
        /// is then free.  The rule covers for every move and every solve of the
        /// game.  A deal that fails a check or a proof that does not clear it
        /// throws GameRefusedException in the library's words.
        /// </summary>
        public Game(IReadOnlyList<Tile> deal, IReadOnlyList<int> proof = null, Rule rule = Rule.Standard) : this()
        {
            if (deal == null) throw new ArgumentNullException("deal");
            uint flags = Solver.Flag(rule);
            var cells = new int[Math.Max(1, 3 * deal.Count)];
            var groups = new int[Math.Max(1, deal.Count)];
            for (int i = 0; i < deal.Count; ++i)
            {
                cells[3 * i] = deal[i].Row;
                cells[3 * i + 1] = deal[i].Col;
                cells[3 * i + 2] = deal[i].Lev;
                groups[i] = deal[i].Group;
            }
            int[] order = null;
            if (proof != null && proof.Count > 0)
            {
                order = new int[proof.Count];
                for (int i = 0; i < proof.Count; ++i) order[i] = proof[i];
            }
            Run(() => Native.tavrend_game_start(handle, cells, groups, deal.Count, order, order == null ? 0 : order.Length, flags));
        }

        /// <summary>A game of a winnable deal, its proof the first plan, under the rule it was proven under.</summary>
        public Game(WinnableDeal deal) : this(Required(deal).Tiles, deal.Proof, deal.Rule) { }

        public void Dispose()
        {
            handle.Dispose();
        }

        /// <summary>Tiles of the deal (0 without one).</summary>
        public int TileCount { get { return Run(() => Native.tavrend_game_tiles(handle)); } }

        /// <summary>Tiles on the table.</summary>
        public int Left { get { return Run(() => Native.tavrend_game_left(handle)); } }

        /// <summary>Moves played, which Undo takes back one by one.</summary>
        public int Played { get { return Run(() => Native.tavrend_game_played(handle)); } }

        /// <summary>Moves taken back that Redo can play again.</summary>
        public int Redoable { get { return Run(() => Native.tavrend_game_redoable(handle)); } }

        /// <summary>The tiles on the table, in deal order: what a restored game shows.</summary>
        public Tile[] Table()
        {
            var tiles = new List<Tile>();
            Run(() =>
            {
                int n = Native.tavrend_game_tiles(handle);
                for (int i = 0; i < n; ++i)
                {
                    Native.TileC t;
                    if (Native.tavrend_game_tile(handle, i, out t) == 1) tiles.Add(Converted.Tile(t));
                }
                return 0;
            });
            return tiles.ToArray();
        }

        /// <summary>The free tiles on the table, in deal order.</summary>
        public Tile[] FreeTiles()
        {
            return Listed<Native.TileC, Tile>((room, capacity) => Native.tavrend_game_free_tiles(handle, room, capacity), Converted.Tile);
        }

        /// <summary>The legal moves, by group then deal position; Verdict Safe when the plan or a safe-move rule proves it, else Unknown.</summary>
        public Move[] Moves()
        {
            return Listed<Native.MoveC, Move>((room, capacity) => Native.tavrend_game_moves(handle, room, capacity), Converted.Move);
        }

        // A list the library writes into the caller's room: its length asked first.
        private R[] Listed<T, R>(Func<T[], int, int> list, Func<T, R> convert)
        {
            R[] items = null;
            Run(() =>
            {
                int n = list(null, 0);
                if (n < 0) return n;
                var found = new T[Math.Max(1, n)];
                n = list(found, n);
                items = new R[n];
                for (int i = 0; i < n; ++i) items[i] = convert(found[i]);
                return 0;
            });
            return items;
        }

        /// <summary>Plays the tiles at two cells; GameRefusedException in the library's words when the move is not legal, the game unchanged.</summary>
        public void Play(Position a, Position b)
        {
            int[] cells = { a.Row, a.Col, a.Lev, b.Row, b.Col, b.Lev };
            Run(() => Native.tavrend_game_play(handle, cells));
        }

        public void Play(Tile a, Tile b)
        {
            Play(new Position(a.Row, a.Col, a.Lev), new Position(b.Row, b.Col, b.Lev));
        }

        public void Play(Pair pair)
        {
            Play(pair.A, pair.B);
        }

        /// <summary>Takes back the last move; GameRefusedException when there is none.</summary>
        public void Undo()
        {
            Run(() => Native.tavrend_game_undo(handle));
        }

        /// <summary>Plays again the last move taken back; GameRefusedException when there is none.</summary>
        public void Redo()
        {
            Run(() => Native.tavrend_game_redo(handle));
        }

        /// <summary>The position's status: what the plan proves, else a solve within the options' limits.</summary>
        public GameStatus Status(SolveOptions options = null)
        {
            return (GameStatus)Solver.Call(options, gate, handle, "Game", (ref Native.Options o) =>
                Refused(Native.tavrend_game_status(handle, ref o)));
        }

        /// <summary>A hint, searching only when the plan cannot be kept, within the options' limits.</summary>
        public Hint Hint(SolveOptions options = null)
        {
            var h = new Native.HintC();
            h.size = (UIntPtr)Marshal.SizeOf(typeof(Native.HintC));
            Solver.Call(options, gate, handle, "Game", (ref Native.Options o) => Refused(Native.tavrend_game_hint(handle, ref o, ref h)));
            return new Hint
            {
                Status = (GameStatus)h.status,
                Proven = h.proven != 0,
                Move = h.proven != 0 ? new Pair(Converted.Tile(h.move0), Converted.Tile(h.move1)) : (Pair?)null,
                Source = (HintSource)h.source,
                Stop = (StopReason)h.stop,
                Unproven = h.unproven != 0 ? new Pair(Converted.Tile(h.playout0), Converted.Tile(h.playout1)) : (Pair?)null,
                Evaluations = h.evaluations,
                Playouts = h.playouts,
                Seconds = h.seconds
            };
        }

        /// <summary>
        /// The verdict of the position and of each legal move, as Solver.Analyze
        /// gives them, the plan proving its moves safe before any solve; the
        /// limits hold for the whole call.  The position is not changed.
        /// </summary>
        public Analysis Analyze(SolveOptions options = null)
        {
            var a = new Native.Analysis();
            a.size = (UIntPtr)Marshal.SizeOf(typeof(Native.Analysis));
            Move[] moves = Solver.Call(options, gate, handle, "Game", (ref Native.Options o) =>
            {
                Refused(Native.tavrend_game_analyze(handle, ref o, ref a));
                return OwnSolver(solver => Converted.Moves(a.nmoves, (int i, out Native.MoveC m) => Native.tavrend_analysis_move(solver, i, out m)));
            });
            return Solver.NewAnalysis(a, moves);
        }

        /// <summary>
        /// Solver.Rescue of the deal and the moves played: the last position
        /// still winnable (Undo that many moves to get back to it) and a winnable
        /// Reshuffle of the tiles on the table, which a new Game(Reshuffle, Proof)
        /// can play with no search for its first hint.  The game is not changed.
        /// </summary>
        public Rescue Rescue(SolveOptions options = null)
        {
            var r = new Native.Rescue();
            r.size = (UIntPtr)Marshal.SizeOf(typeof(Native.Rescue));
            Tile[] reshuffle = Solver.Call(options, gate, handle, "Game", (ref Native.Options o) =>
            {
                Refused(Native.tavrend_game_rescue(handle, ref o, ref r));
                return r.shuffled == 0 ? null :
                    OwnSolver(solver => Converted.Tiles(r.nleft, (int i, out Native.TileC t) => Native.tavrend_rescue_tile(solver, i, out t)));
            });
            return Solver.NewRescue(r, reshuffle);
        }

        /// <summary>
        /// Solver.Grade of the game's deal (its start, whatever has been played),
        /// with the same figures for the same seed.  Where the game holds a proof
        /// of its deal (a Deal's, or the plan after the moves played), checked by
        /// a replay, the deal is not solved again: the grade costs its random
        /// games and walks alone.  SolveOptions.Progress hears of its steps.  The
        /// game is not changed.
        /// </summary>
        public Grade Grade(int games = 1000, int walks = 1, SolveOptions options = null)
        {
            Solver.CheckedCounts(games, walks);
            var g = new Native.Grade();
            g.size = (UIntPtr)Marshal.SizeOf(typeof(Native.Grade));
            Solver.Call(options, gate, handle, "Game", (ref Native.Options o) =>
                Refused(Native.tavrend_game_grade(handle, games, walks, ref o, ref g)));
            return Solver.NewGrade(g);
        }

        // Reads what the last call left in the game's own solver, the game
        // kept alive meanwhile (the solver is the game's, not a handle here).
        private T OwnSolver<T>(Func<IntPtr, T> read)
        {
            bool added = false;
            try
            {
                handle.DangerousAddRef(ref added);
                return read(Native.tavrend_game_solver(handle));
            }
            finally
            {
                if (added) handle.DangerousRelease();
            }
        }

        /// <summary>The game as the library's text: its rules, the deal, the plan, the moves played and those Redo holds.</summary>
        public string Save()
        {
            byte[] text = null;
            int length = Run(() =>
            {
                int n = Native.tavrend_game_save(handle, null, UIntPtr.Zero);
                if (n < 0) return n;
                text = new byte[n + 1];
                return Native.tavrend_game_save(handle, text, (UIntPtr)text.Length);
            });
            return Encoding.UTF8.GetString(text, 0, length);
        }

        /// <summary>Restores a game from the text of Save, checked by the library; GameRefusedException in its words when it cannot be read back, the game unchanged.</summary>
        public void Restore(string saved)
        {
            if (saved == null) throw new ArgumentNullException("saved");
            if (saved.IndexOf('\0') >= 0) throw new ArgumentException("the saved game holds a NUL character", "saved");
            byte[] text = Encoding.UTF8.GetBytes(saved + "\0");
            Run(() => Native.tavrend_game_restore(handle, text));
        }

        private static WinnableDeal Required(WinnableDeal deal)
        {
            if (deal == null) throw new ArgumentNullException("deal");
            if (deal.Tiles == null) throw new ArgumentException("the deal was not found (Status " + deal.Status + "): it has no tiles", "deal");
            return deal;
        }

        // Runs a call that does not search under the game's lock.
        private int Run(Func<int> call)
        {
            lock (gate)
            {
                if (handle.IsClosed) throw new ObjectDisposedException("Game");
                return Refused(call());
            }
        }

        // A refusal in the library's words; a negative return otherwise is misuse.
        private int Refused(int rc)
        {
            if (rc == Native.ErrorRefused)
                throw new GameRefusedException((Refusal)Native.tavrend_game_refusal(handle), Native.Text(Native.tavrend_game_error(handle)));
            if (rc < 0) throw new TavrendException("the library refused the call: " + Native.Text(Native.tavrend_status_name(rc)));
            return rc;
        }
    }
}
