// The C API as P/Invoke declarations: cdecl, the library named "tavrend"
// on every platform (tavrend.dll, libtavrend.so, libtavrend.dylib).  The
// structs mirror include/tavrend.h field for field; their size fields let a
// newer library accept them, and the sized inits write no more of them.
using System;
using System.Runtime.InteropServices;

namespace Tavrend
{
    internal static class Native
    {
        internal const string Library = "tavrend";

        internal const uint SeedClock = 1;
        internal const uint SearchStrong = 2;
        internal const uint SearchAuto = 4;
        internal const uint RuleOverlap = 8;
        internal const int ErrorLayout = -6;

        [StructLayout(LayoutKind.Sequential)]
        internal struct Diagnostic
        {
            public IntPtr condition;
            public IntPtr source;
            public int line, tile, other, row, col, lev, group;
            public int check;
        }

        [StructLayout(LayoutKind.Sequential)]
        internal struct Options
        {
            public UIntPtr size;
            public uint flags;
            public ulong seed;
            public ulong work_limit;
            public double time_limit_ms;
            public IntPtr cancel;
            public IntPtr progress, progress_user;
        }

        [StructLayout(LayoutKind.Sequential)]
        internal struct Result
        {
            public UIntPtr size;
            public int status, stop, left, ntiles, npairs;
            public double value;
            public ulong seed, evaluations, playouts, nodes;
            public double seconds, seconds_playouts, seconds_search;
            public Diagnostic diagnostic;
            public int unproven_left, unproven_npairs;
        }

        [StructLayout(LayoutKind.Sequential)]
        internal struct TileC
        {
            public int row, col, lev, group, index;
        }

        [StructLayout(LayoutKind.Sequential)]
        internal struct Analysis
        {
            public UIntPtr size;
            public int status, stop, verdict, ntiles, nmoves, nsafe, nlosing, nunknown, solves;
            public ulong seed, evaluations, playouts;
            public double seconds;
            public Diagnostic diagnostic;
        }

        [StructLayout(LayoutKind.Sequential)]
        internal struct MoveC
        {
            public TileC a, b;
            public int group, verdict;
        }

        [StructLayout(LayoutKind.Sequential)]
        internal struct Grade
        {
            public UIntPtr size;
            public int status, stop, verdict, difficulty, ntiles, games, wins;
            public double random_win_rate, random_win_rate_low, random_win_rate_high;
            public int walks, positions, crossroads, moves, losing;
            public double crossroads_per_walk, losing_share;
            public ulong seed, evaluations, playouts;
            public double seconds;
            public Diagnostic diagnostic;
            public double random_mean_left;
            public ulong layout_hash;
            public IntPtr cuts;
            public int own_cuts;
        }

        // tavrend_progress_t: non-zero back stops the call.
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        internal delegate int ProgressFn(IntPtr user, long done, long total);

        [StructLayout(LayoutKind.Sequential)]
        internal struct Rescue
        {
            public UIntPtr size;
            public int status, stop, illegal, verdict, winnable, undo, nleft, shuffled, uniform, draws;
            public ulong seed, evaluations, playouts;
            public double seconds;
            public Diagnostic diagnostic;
            public int npairs;
            [MarshalAs(UnmanagedType.ByValArray, SizeConst = 400)]
            public int[] proof;
        }

        [StructLayout(LayoutKind.Sequential)]
        internal struct DealOptions
        {
            public UIntPtr size;
            public uint flags;
            public int max_draws, swaps;
            public ulong work_limit;
            public double time_limit_ms;
            public IntPtr cancel;
            public ulong swap_work_limit;
            public ulong decide_work_limit;
        }

        [StructLayout(LayoutKind.Sequential)]
        internal struct DealResult
        {
            public UIntPtr size;
            public int status, stop, method, npositions;
            public ulong seed;
            public int draws, draws_impossible, draws_stopped, orders, swaps_tried, swaps_kept, swaps_solved, swaps_stopped;
            public ulong solves, evaluations, playouts;
            public double seconds;
            public int npairs;
            [MarshalAs(UnmanagedType.ByValArray, SizeConst = 400)]
            public int[] proof;
        }

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern uint tavrend_version_number();

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern IntPtr tavrend_version_string();

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void tavrend_options_init_sized(ref Options options, UIntPtr size);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern SolverHandle tavrend_solver_create();

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern SolverHandle tavrend_solver_create_race();

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void tavrend_solver_free(IntPtr solver);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern UIntPtr tavrend_solver_size();

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_solve(SolverHandle solver, byte[] tiles, int first, int second,
                                                 ref Options options, ref Result result);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_solution_pair(SolverHandle solver, int index, [Out] TileC[] pair);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern IntPtr tavrend_status_name(int code);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_deal([In] int[] positions, int n, ulong seed, [Out] int[] groups);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_analyze(SolverHandle solver, byte[] tiles, ref Options options, ref Analysis result);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_analysis_move(SolverHandle solver, int index, out MoveC move);

        // The game's own solver (tavrend_game_solver), which the game owns.
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_analysis_move(IntPtr solver, int index, out MoveC move);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_grade(SolverHandle solver, byte[] tiles, int games, int walks, ref Options options,
                                                 ref Grade result);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_rescue(SolverHandle solver, byte[] tiles, [In] int[] moves, int nmoves,
                                                  ref Options options, ref Rescue result);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_rescue_tile(SolverHandle solver, int index, out TileC tile);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_rescue_tile(IntPtr solver, int index, out TileC tile);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void tavrend_deal_options_init_sized(ref DealOptions options, UIntPtr size);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_deal_winnable(SolverHandle solver, [In] int[] positions, int n, ulong seed,
                                                         ref DealOptions options, [Out] int[] groups, ref DealResult result);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_diagnostic_text(ref Diagnostic diagnostic, byte[] text, UIntPtr size);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern ulong tavrend_deal_seed(ulong seed, ulong index);

        internal const int ErrorRefused = -7;

        [StructLayout(LayoutKind.Sequential)]
        internal struct HintC
        {
            public UIntPtr size;
            public int status, proven, source, stop;
            public TileC move0, move1;
            public int unproven;
            public TileC playout0, playout1;
            public ulong evaluations, playouts;
            public double seconds;
        }

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern GameHandle tavrend_game_create();

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void tavrend_game_free(IntPtr game);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_start(GameHandle game, [In] int[] positions, [In] int[] groups, int n,
                                                      [In] int[] proof, int nproof, uint flags);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_tiles(GameHandle game);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_left(GameHandle game);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_played(GameHandle game);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_redoable(GameHandle game);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_tile(GameHandle game, int index, out TileC tile);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_free_tiles(GameHandle game, [Out] TileC[] tiles, int capacity);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_moves(GameHandle game, [Out] MoveC[] moves, int capacity);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_play(GameHandle game, [In] int[] cells);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_undo(GameHandle game);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_redo(GameHandle game);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_status(GameHandle game, ref Options options);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_hint(GameHandle game, ref Options options, ref HintC hint);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_analyze(GameHandle game, ref Options options, ref Analysis analysis);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_rescue(GameHandle game, ref Options options, ref Rescue rescue);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_grade(GameHandle game, int games, int walks, ref Options options, ref Grade result);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern IntPtr tavrend_game_solver(GameHandle game);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_save(GameHandle game, byte[] text, UIntPtr size);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_restore(GameHandle game, byte[] text);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int tavrend_game_refusal(GameHandle game);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern IntPtr tavrend_game_error(GameHandle game);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern IntPtr tavrend_game_status_name(int status);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern IntPtr tavrend_refusal_name(int refusal);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern IntPtr tavrend_hint_source_name(int source);

        internal static string Text(IntPtr p)
        {
            return p == IntPtr.Zero ? "" : Marshal.PtrToStringAnsi(p);
        }
    }

    /// <summary>
    /// A library object that holds about a solver's tables: freed once, by the
    /// runtime if not by Dispose, and told to the garbage collector so that
    /// objects nobody disposes are collected before memory runs short.
    /// </summary>
    internal abstract class NativeHandle : SafeHandle
    {
        private long pressure;

        protected NativeHandle() : base(IntPtr.Zero, true) { }

        public override bool IsInvalid { get { return handle == IntPtr.Zero; } }

        /// <summary>A new object of the library's, the library's version checked first.</summary>
        internal static T Created<T>(Func<T> create, string what, bool race = false) where T : NativeHandle
        {
            Library.Check();
            T created = create();
            if (created.IsInvalid && race)
                throw new TavrendException("no racing tavrend " + what + ": its thread or its memory could not be had");
            if (created.IsInvalid) throw new OutOfMemoryException("no memory for a tavrend " + what);
            created.pressure = (long)Native.tavrend_solver_size();
            GC.AddMemoryPressure(created.pressure);
            return created;
        }

        protected abstract void Free(IntPtr native);

        protected override bool ReleaseHandle()
        {
            Free(handle);
            if (pressure > 0) GC.RemoveMemoryPressure(pressure);
            return true;
        }
    }

    internal sealed class SolverHandle : NativeHandle
    {
        protected override void Free(IntPtr native) { Native.tavrend_solver_free(native); }
    }

    // A game's memory is nearly all its own solver handle.
    internal sealed class GameHandle : NativeHandle
    {
        protected override void Free(IntPtr native) { Native.tavrend_game_free(native); }
    }
}
