using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;
using System.Threading;

namespace Tavrend
{
    /// <summary>
    /// A solver with its own tables (about 200 KB).  One thread at a time
    /// solves on a solver (others wait for it); different solvers solve in
    /// parallel.  A rejected tile list is a Result with Status Rejected;
    /// exceptions are for misuse (a disposed solver, a null list).
    /// </summary>
    public sealed class Solver : IDisposable
    {
        private readonly SolverHandle handle;
        private readonly object gate = new object();

        public Solver()
        {
            Library.Check();
            handle = Native.tavrend_solver_create();
            if (handle.IsInvalid) throw new OutOfMemoryException("no memory for a tavrend solver");
        }

        public void Dispose()
        {
            handle.Dispose();
        }

        /// <summary>Solves a tile list: four numbers a tile (row, col, lev, group), every other character a separator.</summary>
        public Result Solve(string tileList, int first = 0, int second = 0, SolveOptions options = null)
        {
            if (tileList == null) throw new ArgumentNullException("tileList");
            if (tileList.IndexOf('\0') >= 0) throw new ArgumentException("the tile list holds a NUL character", "tileList");
            return Run(Encoding.UTF8.GetBytes(tileList + "\0"), first, second, options);
        }

        /// <summary>Solves a list of tiles.</summary>
        public Result Solve(IReadOnlyList<Tile> tiles, int first = 0, int second = 0, SolveOptions options = null)
        {
            return Run(Encoding.ASCII.GetBytes(Text(tiles) + "\0"), first, second, options);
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

        private Result Run(byte[] text, int first, int second, SolveOptions options)
        {
            var o = new Native.Options();
            Native.tavrend_options_init(ref o);
            o.flags = (options == null || options.Search == Search.Strong) ? Native.SearchStrong : 0;
            if (options == null || !options.Seed.HasValue) o.flags |= Native.SeedClock;
            else o.seed = options.Seed.Value;
            if (options != null)
            {
                o.work_limit = options.WorkLimit;
                o.time_limit_ms = options.TimeLimitMs;
            }

            // The cancel flag lives in pinned memory that the solve reads; the
            // token's callback sets it from whichever thread cancels.
            var flag = new int[1];
            GCHandle pin = GCHandle.Alloc(flag, GCHandleType.Pinned);
            CancellationTokenRegistration registration = default(CancellationTokenRegistration);
            try
            {
                if (options != null && options.CancellationToken.CanBeCanceled)
                {
                    o.cancel = pin.AddrOfPinnedObject();
                    registration = options.CancellationToken.Register(() => Interlocked.Exchange(ref flag[0], 1));
                }
                lock (gate)
                {
                    if (handle.IsClosed) throw new ObjectDisposedException("Solver");
                    var r = new Native.Result();
                    r.size = (UIntPtr)Marshal.SizeOf(typeof(Native.Result));
                    int rc = Native.tavrend_solve(handle, text, first, second, ref o, ref r);
                    if (rc != 0)
                        throw new TavrendException("the library refused the call: " + Native.Text(Native.tavrend_status_name(rc)));
                    return Collect(ref r);
                }
            }
            finally
            {
                registration.Dispose();
                pin.Free();
            }
        }

        private Result Collect(ref Native.Result r)
        {
            var pairs = new Pair[r.npairs];
            var pair = new Native.TileC[2];
            for (int i = 0; i < r.npairs; ++i)
            {
                if (Native.tavrend_solution_pair(handle, i, pair) != 0)
                    throw new TavrendException("the library has no pair " + i + " of " + r.npairs);
                pairs[i] = new Pair(new Tile(pair[0].row, pair[0].col, pair[0].lev, pair[0].group),
                                    new Tile(pair[1].row, pair[1].col, pair[1].lev, pair[1].group));
            }
            bool rejected = r.status == (int)Status.Rejected;
            return new Result
            {
                Status = (Status)r.status,
                Stop = (StopReason)r.stop,
                Left = r.left,
                Pairs = pairs,
                Diagnostic = rejected ? Diagnostics.Words(r.diagnostic) : "",
                Check = rejected ? Diagnostics.Check(r.diagnostic) : "",
                Seed = r.seed,
                TileCount = r.ntiles,
                Evaluations = r.evaluations,
                Playouts = r.playouts,
                Nodes = r.nodes,
                Seconds = r.seconds
            };
        }
    }
}
