// The C# bindings against the built library, with the tool as the C API's
// voice: the same deals and answers on Turtles, a rejection in words, cancel
// and limits, threads, Dispose twice.  Exit status 0 when every check holds.
//   mono Tests.exe TAVREND_TOOL TAVREND_HEADER
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Linq;
using System.Text.RegularExpressions;
using System.Threading;
using Tavrend;

internal static class Tests
{
    private static int failures;
    private static string tool, header;

    private static void Expect(bool ok, string what)
    {
        if (ok) return;
        ++failures;
        Console.Error.WriteLine("FAILED: " + what);
    }

    private static void Equal<T>(T want, T got, string what)
    {
        Expect(EqualityComparer<T>.Default.Equals(want, got), what + ": want " + want + ", got " + got);
    }

    // Runs the tool; its standard output and error.
    private static string Run(string args, string input, out string stderr)
    {
        var info = new ProcessStartInfo(tool, args)
        {
            UseShellExecute = false,
            RedirectStandardInput = true,
            RedirectStandardOutput = true,
            RedirectStandardError = true
        };
        using (Process p = Process.Start(info))
        {
            p.StandardInput.Write(input);
            p.StandardInput.Close();
            string err = null;
            var reader = new Thread(() => err = p.StandardError.ReadToEnd());
            reader.Start();
            string output = p.StandardOutput.ReadToEnd();
            p.WaitForExit();
            reader.Join();
            stderr = err;
            return output;
        }
    }

    private static List<Tile> Lines(string text)
    {
        var tiles = new List<Tile>();
        foreach (string line in text.Split(new[] { '\n' }, StringSplitOptions.RemoveEmptyEntries))
        {
            int[] v = line.Split(new[] { ' ' }, StringSplitOptions.RemoveEmptyEntries).Select(int.Parse).ToArray();
            tiles.Add(new Tile(v[0], v[1], v[2], v[3]));
        }
        return tiles;
    }

    private static string Text(IEnumerable<Tile> tiles)
    {
        return string.Concat(tiles.Select(t => t.Row + " " + t.Col + " " + t.Lev + " " + t.Group + "\n").ToArray());
    }

    private static Tile[] Turtle(ulong seed)
    {
        string ignored;
        return Lines(Run("deal turtle --seed " + seed, "", out ignored)).ToArray();
    }

    // Seeds of dealt Turtles found by what they exercise, so that no test
    // hangs on the dealing order: the deal of the seed solved with the seed.
    private static int byPlayouts = -1, bySearch = -1, hard = -1, lost = -1, crossroads = -1;

    private static void FindTurtles()
    {
        using (var solver = new Solver())
            for (int seed = 0; seed < 500; ++seed)
            {
                Tile[] tiles = Turtle((ulong)seed);
                Result r = solver.Solve(tiles, 0, 0, new SolveOptions { Seed = (ulong)seed, Search = Search.Classic });
                if (r.Status == Status.Solved && r.Nodes == 0 && byPlayouts < 0) byPlayouts = seed;
                if (r.Status == Status.Solved && r.Nodes > 0 && bySearch < 0) bySearch = seed;
                if (r.Evaluations + r.Playouts > 2000 && hard < 0) hard = seed;
                if (r.Status == Status.Impossible && lost < 0) lost = seed;
                if (r.Status == Status.Solved && crossroads < 0)
                {
                    Move[] moves = solver.Analyze(tiles, new SolveOptions { Seed = 1 }).Moves;
                    if (moves.Any(m => m.Verdict == Verdict.Losing) && moves.Any(m => m.Verdict == Verdict.Safe)) crossroads = seed;
                }
                if (Math.Min(Math.Min(byPlayouts, bySearch), Math.Min(Math.Min(hard, lost), crossroads)) >= 0) return;
            }
        throw new Exception("500 Turtles lack one of the kinds the tests need");
    }

    // Deals and bounds that take each path: cleared by the playouts, by the
    // search, proven impossible, bounds that leave tiles.
    private static void SameAnswersAsTheCApi()
    {
        var cases = new[] { new[] { byPlayouts, 0, 0 }, new[] { bySearch, 0, 0 }, new[] { lost, 0, 0 }, new[] { lost, 12, 2 },
                            new[] { byPlayouts, 4, 2 } };
        using (var solver = new Solver())
        {
            foreach (int[] c in cases)
            {
                ulong seed = (ulong)c[0];
                string name = "Turtle " + seed + " bounds " + c[1] + " " + c[2];
                Tile[] tiles = Turtle(seed);
                Tile[] dealt = Dealer.Deal(tiles.Select(t => new Position(t.Row, t.Col, t.Lev)).ToArray(), seed);
                Expect(dealt.SequenceEqual(tiles), name + ": Dealer.Deal deals as the tool does");

                foreach (Search search in new[] { Search.Strong, Search.Classic })
                {
                    string summary, what = name + " " + search;
                    string sequence = Run("solve - --seed " + seed + " --bounds " + c[1] + " " + c[2] + " --search " +
                                          search.ToString().ToLowerInvariant(), Text(tiles), out summary);
                    Result r = solver.Solve(tiles, c[1], c[2], new SolveOptions { Seed = seed, Search = search });
                    Match head = Regex.Match(summary, @"^(\w+)(: (\d+) of)?");
                    Equal(head.Groups[1].Value, r.Status.ToString().ToLowerInvariant(), what + " status");
                    Equal(head.Groups[3].Success ? int.Parse(head.Groups[3].Value) : -1, r.Left, what + " left");
                    Match work = Regex.Match(summary, @"evaluations (\d+), playouts (\d+), nodes (\d+)");
                    Equal(work.Groups[1].Value + " " + work.Groups[2].Value + " " + work.Groups[3].Value,
                          r.Evaluations + " " + r.Playouts + " " + r.Nodes, what + " work");
                    Expect(r.Pairs.SelectMany(p => new[] { p.A, p.B }).SequenceEqual(Lines(sequence)), what + " pairs");
                }
                Result strong = solver.Solve(tiles, c[1], c[2], new SolveOptions { Seed = seed });
                string text = string.Join(";", tiles.Select(t => t.Row + "," + t.Col + "," + t.Lev + "," + t.Group).ToArray());
                Result fromText = solver.Solve(text, c[1], c[2], new SolveOptions { Seed = seed });
                Expect(fromText.Pairs.SequenceEqual(strong.Pairs), name + " a text list solves as the tiles do");
            }
            Result clock = solver.Solve(Turtle(3));
            Result again = solver.Solve(Turtle(3), 0, 0, new SolveOptions { Seed = clock.Seed });
            Expect(clock.Pairs.SequenceEqual(again.Pairs), "Result.Seed repeats a solve seeded from the clock");
        }
    }

    private static void ARejectionInWords()
    {
        var cases = new[]
        {
            new[] { "0 0 0 1\n0 1 0 1\n", "tile 1 and tile 2 overlap on level 0", "1065" },
            new[] { "0 0 0 1\n0 2 0 1\n0 4 0 1\n", "group 1 has an odd number of tiles", "242" },
            new[] { "0 0 0 1\n0 2 0", "the list ends in the middle of tile 2: its group is missing", "1041" },
            new[] { "hello world", "the text is not a tile list: it has a letter where tile 1 should be", "0" },
            new[] { "-- ; --", "the text holds no tile", "0" }
        };
        using (var solver = new Solver())
        {
            foreach (string[] c in cases)
            {
                Result r = solver.Solve(c[0]);
                Equal(Status.Rejected, r.Status, c[1]);
                Expect(r.Diagnostic.Contains(c[1]), "words: want \"" + c[1] + "\", got \"" + r.Diagnostic + "\"");
                Expect(r.Check.EndsWith("(Tavrendr, line " + c[2] + ")"), "the check: " + r.Check);
                Equal(0, r.Pairs.Length, "no pairs when rejected");
            }
            Result fine = solver.Solve("0 0 0 1 0 2 0 1");
            Expect(fine.Status == Status.Solved && fine.Diagnostic == "" && fine.Check == "", "no words when solved");

            // The words of every check, as every host gives them: tests/diagnostics.tsv.
            string table = Path.Combine(Path.GetDirectoryName(Path.GetDirectoryName(Path.GetFullPath(header))),
                                        "tests", "diagnostics.tsv");
            int rows = 0;
            foreach (string line in File.ReadAllLines(table))
            {
                if (line.Length == 0 || line[0] == '#') continue;
                string[] f = line.Split('\t');
                Result r = solver.Solve(f[1].Replace("\\n", "\n"));
                Equal(f[2], r.Diagnostic, f[0]);
                ++rows;
            }
            Expect(rows > 0, "no case in " + table);
        }
    }

    // 400 tiles in rows on one level: only the ends of a row are free, and with
    // a larger bound of 400 the classic search's playouts run for minutes.
    private static string Endless()
    {
        var tiles = new List<Tile>();
        for (int k = 0; k < 400; ++k) tiles.Add(new Tile(2 * (k / 20), 2 * (k % 20), 0, (k * 37) % 400 / 4));
        return Text(tiles);
    }

    private static void CancelAndLimits()
    {
        using (var solver = new Solver())
        using (var source = new CancellationTokenSource())
        {
            var canceller = new Thread(() => { Thread.Sleep(50); source.Cancel(); });
            canceller.Start();
            var watch = Stopwatch.StartNew();
            Result r = solver.Solve(Endless(), 400, 0, new SolveOptions { Seed = 2, Search = Search.Classic, CancellationToken = source.Token });
            canceller.Join();
            Equal(Status.Stopped, r.Status, "cancelled: status");
            Equal(StopReason.Cancelled, r.Stop, "cancelled: stop");
            Expect(watch.Elapsed.TotalSeconds < 60, "the cancel stopped the solve");

            Result before = solver.Solve(Endless(), 400, 0, new SolveOptions { Seed = 2, Search = Search.Classic, CancellationToken = source.Token });
            Equal(StopReason.Cancelled, before.Stop, "a token cancelled before the solve");

            Result timed = solver.Solve(Endless(), 400, 0, new SolveOptions { Seed = 2, Search = Search.Classic, TimeLimitMs = 30 });
            Equal(StopReason.TimeLimit, timed.Stop, "time limit");
            foreach (ulong limit in new ulong[] { 1, 500, 1000 })
            {
                Result w = solver.Solve(Turtle((ulong)hard), 0, 0, new SolveOptions { Seed = (ulong)hard, WorkLimit = limit });
                Equal(StopReason.WorkLimit, w.Stop, "work limit " + limit);
                Equal(limit, w.Evaluations + w.Playouts, "work spent at limit " + limit);
                // The best play so far stays, unproven, for a hint (none before a playout).
                Expect(w.Pairs.Length == 0 && w.UnprovenPairs.Length == (limit > 1 ? (144 - w.UnprovenLeft) / 2 : 0),
                       "the best play so far, unproven, at limit " + limit);
            }
        }
    }

    private static void Threads()
    {
        Tile[][] deals = Enumerable.Range(0, 16).Select(s => Turtle((ulong)s)).ToArray();
        var alone = new Result[deals.Length];
        using (var solver = new Solver())
            for (int i = 0; i < deals.Length; ++i) alone[i] = solver.Solve(deals[i], 0, 0, new SolveOptions { Seed = (ulong)i });
        var together = new Result[deals.Length];
        var threads = Enumerable.Range(0, 4).Select(t => new Thread(() =>
        {
            using (var solver = new Solver())
                for (int i = t; i < deals.Length; i += 4) together[i] = solver.Solve(deals[i], 0, 0, new SolveOptions { Seed = (ulong)i });
        })).ToArray();
        foreach (Thread t in threads) t.Start();
        foreach (Thread t in threads) t.Join();
        for (int i = 0; i < deals.Length; ++i)
            Expect(alone[i].Status == together[i].Status && alone[i].Pairs.SequenceEqual(together[i].Pairs) &&
                   alone[i].Evaluations == together[i].Evaluations, "deal " + i + " on four threads");
    }

    private static Tile[] After(Tile[] tiles, Tile a, Tile b)
    {
        return tiles.Where(t => !t.Equals(a) && !t.Equals(b)).ToArray();
    }

    private static void AnalysisGradeAndRescue()
    {
        // A losing move at the start among the safe ones.
        Tile[] tiles = Turtle((ulong)crossroads);
        var seeded = new SolveOptions { Seed = 1 };
        using (var solver = new Solver())
        {
            Analysis a = solver.Analyze(tiles, seeded);
            Expect(a.Status == Status.Solved && a.Verdict == Verdict.Winnable, "analysis of a Turtle");
            Expect(a.Moves.Any(m => m.Verdict == Verdict.Losing) && a.Moves.Any(m => m.Verdict == Verdict.Safe), "both kinds of move");
            foreach (Move m in a.Moves)
                Equal(m.Verdict == Verdict.Safe ? Status.Solved : Status.Impossible, solver.Solve(After(tiles, m.A, m.B), 0, 0, seeded).Status,
                      "the position after " + m);
            Analysis stopped = solver.Analyze(Turtle((ulong)hard), new SolveOptions { Seed = 1, WorkLimit = 100 });
            Expect(stopped.Status == Status.Stopped && stopped.Stop == StopReason.WorkLimit && stopped.Verdict == Verdict.Unknown,
                   "an analysis stopped at its work limit");
            Analysis rejected = solver.Analyze("0 0 0 1 0 1 0 1");
            Expect(rejected.Status == Status.Rejected && rejected.Diagnostic.Contains("overlap"), "an analysis rejected in words");

            Grade g = solver.Grade(tiles, 200, 2, seeded);
            Expect(g.Status == Status.Solved && g.Verdict == Verdict.Winnable && g.Games == 200 && g.Walks == 2, "a grade");
            Equal((double)g.Wins / g.Games, g.RandomWinRate, "the win rate");
            Expect(g.Difficulty != Difficulty.None && g.RandomWinRateLow <= g.RandomWinRate && g.RandomWinRate <= g.RandomWinRateHigh, "the grade's figures");
            Equal(Difficulty.None, solver.Grade(Turtle((ulong)lost), 50, 1, seeded).Difficulty, "a lost deal has no difficulty");
            string ignored;
            string tool = Run("grade - --seed 1 --games 200 --walks 2 --json", string.Join("", tiles.Select(t => t.Row + " " + t.Col + " " + t.Lev + " " + t.Group + "\n").ToArray()), out ignored);
            Equal(Regex.Match(tool, "\"cuts\":\"([a-z_0-9]+)\"").Groups[1].Value, g.Cuts, "the grade's cuts are the tool's");
            Equal(Regex.Match(tool, "\"layout_hash\":\"([0-9a-f]+)\"").Groups[1].Value, g.LayoutHash.ToString("x16"), "the layout hash");
            Equal(Regex.Match(tool, "\"random_mean_left\":([0-9.]+)").Groups[1].Value, g.RandomMeanLeft.ToString("R", System.Globalization.CultureInfo.InvariantCulture), "the random games' mean left");
            Expect(g.OwnCuts && tool.Contains("\"own_cuts\":true"), "the Turtle's own cuts");

            // Progress: every step in order up to the total; an exception of Report stops the grade and comes out of it.
            var heard = new Recorder();
            Grade reported = solver.Grade(tiles, 200, 2, new SolveOptions { Seed = 1, Progress = heard });
            Equal(g.Difficulty, reported.Difficulty, "a grade that reports");
            Expect(heard.Steps.Count > 2 && heard.Steps.All(p => p.Total == 200 + 2 * 72), "the total of the steps");
            Expect(heard.Steps.Select(p => p.Done).SequenceEqual(heard.Steps.Select(p => p.Done).OrderBy(d => d)) &&
                   heard.Steps.Last().Done == 200 + 2 * 72, "the steps in order, to the end: " + heard.Steps.Last());
            Throws<InvalidOperationException>(() => solver.Grade(tiles, 200, 2, new SolveOptions { Seed = 1, Progress = new Recorder { FailAt = 10 } }),
                                              "an exception of Report");
            Grade alone = solver.Grade(tiles, 200, -1, seeded);
            Expect(alone.Status == Status.Solved && alone.Walks == 0 && alone.Difficulty == g.Difficulty, "the class alone: " + alone);
            Throws<ArgumentOutOfRangeException>(() => solver.Grade(tiles, 200, -2, seeded), "walks below -1");

            Move losing = a.Moves.First(m => m.Verdict == Verdict.Losing);
            Rescue r = solver.Rescue(tiles, new[] { new Pair(losing.A, losing.B) }, seeded);
            Expect(r.Verdict == Verdict.Lost && r.Winnable == 0 && r.Undo == 1 && r.Left == 142, "a rescue after a losing move");
            Expect(r.Reshuffle != null && solver.Solve(r.Reshuffle, 0, 0, seeded).Status == Status.Solved, "a winnable reshuffle");
            Pair[] played = solver.Solve(tiles, 0, 0, seeded).Pairs;
            Rescue illegal = solver.Rescue(tiles, new[] { played[0], played[0] }, seeded);
            Expect(illegal.Status == Status.Rejected && illegal.IllegalMove == 1 && illegal.Diagnostic.StartsWith("moves[1] (move 2 played) is not legal"),
                   "an illegal move: " + illegal.IllegalMove + " " + illegal.Diagnostic);
        }
    }

    // A progress that keeps what it hears, at once (System.Progress posts it).
    private sealed class Recorder : IProgress<GradeProgress>
    {
        public readonly List<GradeProgress> Steps = new List<GradeProgress>();
        public long FailAt = -1;

        public void Report(GradeProgress value)
        {
            if (FailAt >= 0 && value.Done >= FailAt) throw new InvalidOperationException("from Report");
            Steps.Add(value);
        }
    }

    // A racing solver: Auto's status and tiles left, and a removal sequence
    // (the winner's) that plays legally to a clear table.
    private static void ARacingSolver()
    {
        var seeded = new SolveOptions { Seed = 1 };
        using (var racing = new Solver(true))
        using (var plain = new Solver())
        {
            Expect(racing.Race && !plain.Race, "Race says which");
            foreach (int seed in new[] { bySearch, hard, lost })
            {
                Tile[] tiles = Turtle((ulong)seed);
                Result got = racing.Solve(tiles, 0, 0, seeded), want = plain.Solve(tiles, 0, 0, seeded);
                Expect(got.Status == want.Status && got.Left == want.Left, "the race on Turtle " + seed + ": " + got);
                if (got.Status == Status.Solved)
                    Equal(0, plain.Rescue(tiles, got.Pairs, seeded).Left, "the race's pairs clear Turtle " + seed);
            }
        }
    }

    private static void WinnableDeals()
    {
        using (var solver = new Solver())
        {
            foreach (int maxDraws in new[] { 3, 0 })
            {
                string info;
                Tile[] want = Lines(Run("deal turtle --seed 5 --solvable --max-draws " + maxDraws, "", out info)).ToArray();
                Position[] positions = want.Select(t => new Position(t.Row, t.Col, t.Lev)).ToArray();
                WinnableDeal d = solver.DealWinnable(positions, 5, new DealOptions { MaxDraws = maxDraws });
                string name = "a winnable deal, " + maxDraws + " draws";
                Equal(Status.Solved, d.Status, name);
                Expect(d.Tiles.SequenceEqual(want), name + ": the tool's deal");
                if (maxDraws == 0) Equal(DealMethod.Built, d.Method, name + ": built at once");
                Expect(info.Contains(d.Method.ToString().ToLowerInvariant()), name + ": the tool's method, " + info);
                Equal(want.Length, d.Proof.Length, name + ": the proof");
                Expect(Enumerable.Range(0, d.Proof.Length / 2).All(p => d.Tiles[d.Proof[2 * p]].Group == d.Tiles[d.Proof[2 * p + 1]].Group),
                       name + ": the proof pairs groups");
                Equal(Status.Solved, solver.Solve(d.Tiles, 0, 0, new SolveOptions { Seed = 1 }).Status, name + " solves");
                if (d.Method == DealMethod.Redrawn) Expect(Dealer.Deal(positions, d.Seed).SequenceEqual(d.Tiles), name + ": redrawn");
            }
            Throws<ArgumentException>(() => solver.DealWinnable(new[] { new Position(0, 0, 0) }, 1), "a winnable deal of one position");
        }
    }

    // A layout is the set of its positions: shuffled, the same cells get the
    // tool's groups from Dealer.Deal and DealWinnable.
    private static void AnyPositionOrder()
    {
        var random = new Random(4);
        using (var solver = new Solver())
            foreach (string order in new[] { "shuffled", "reversed" })
            {
                string info;
                Tile[] want = Lines(Run("deal turtle --seed 42", "", out info)).ToArray();
                Tile[] winnable = Lines(Run("deal turtle --seed 42 --solvable", "", out info)).ToArray();
                Expect(want.Length == 144 && winnable.Length == 144, "the tool's Turtles");
                IEnumerable<Position> cells = want.Select(t => new Position(t.Row, t.Col, t.Lev));
                Position[] shuffled = (order == "shuffled" ? cells.OrderBy(p => random.Next()) : cells.Reverse()).ToArray();
                Func<IEnumerable<Tile>, string> byCell = tiles =>
                    string.Join(" ", tiles.OrderBy(t => t.Row).ThenBy(t => t.Col).ThenBy(t => t.Lev).Select(t => t.ToString()).ToArray());
                Tile[] dealt = Dealer.Deal(shuffled, 42);
                Expect(dealt.Select(t => new Position(t.Row, t.Col, t.Lev)).SequenceEqual(shuffled), order + ": tile i on position i");
                Equal(byCell(want), byCell(dealt), order + ": Dealer.Deal");
                Equal(byCell(winnable), byCell(solver.DealWinnable(shuffled, 42).Tiles), order + ": DealWinnable");
            }
    }

    // Options Python refuses are refused here too; results say what they hold.
    private static void OptionsAndWords()
    {
        using (var solver = new Solver())
        {
            Tile[] tiles = Turtle(3);
            var bad = new[] { new SolveOptions { TimeLimitMs = -1 }, new SolveOptions { TimeLimitMs = double.NaN },
                              new SolveOptions { Search = (Search)7 } };
            foreach (SolveOptions o in bad)
                Throws<ArgumentOutOfRangeException>(() => solver.Solve(tiles, 0, 0, o), "refused: " + o.TimeLimitMs + " " + o.Search);
            Position[] cells = tiles.Select(t => new Position(t.Row, t.Col, t.Lev)).ToArray();
            Throws<ArgumentOutOfRangeException>(() => solver.DealWinnable(cells, 1, new DealOptions { MaxDraws = -1 }), "MaxDraws -1");
            Throws<ArgumentOutOfRangeException>(() => solver.DealWinnable(cells, 1, new DealOptions { TimeLimitMs = double.NaN }), "a NaN time");
            string line = solver.Solve(tiles, 0, 0, new SolveOptions { Seed = 3 }).ToString();
            Expect(line.StartsWith("Result Solved, 0 of 144 tiles left, 72 pairs") && line.Contains("seed 3"), "Result.ToString: " + line);
            string rejected = solver.Solve("hello").ToString();
            Expect(rejected.StartsWith("Result Rejected: the text is not a tile list"), "a rejection's ToString: " + rejected);
            Expect(solver.Analyze(tiles).ToString().StartsWith("Analysis Solved, Winnable, "), "Analysis.ToString");
        }
    }

    // Without the library, the message says where it looked and what to set.
    private static void LibraryNotFound()
    {
        string self = typeof(Tests).Assembly.Location;
        var info = new ProcessStartInfo(Process.GetCurrentProcess().MainModule.FileName, "\"" + self + "\" --no-library")
        {
            UseShellExecute = false,
            RedirectStandardOutput = true
        };
        info.EnvironmentVariables["LD_LIBRARY_PATH"] = "/nonexistent";
        using (Process p = Process.Start(info))
        {
            string said = p.StandardOutput.ReadToEnd();
            p.WaitForExit();
            Expect(said.StartsWith("DllNotFoundException: the tavrend library (libtavrend.so") &&
                   said.Contains("LD_LIBRARY_PATH (/nonexistent)") && said.Contains("set LD_LIBRARY_PATH"), "not found: " + said);
        }
    }

    private static void Refuses(Refusal want, Action call, string what, string words = null)
    {
        try
        {
            call();
            Expect(false, what + ": not refused");
        }
        catch (GameRefusedException e)
        {
            Equal(want, e.Refusal, what);
            // The library's name of it: NotFree is "not free", NoDeal "no deal".
            Equal(Regex.Replace(want.ToString(), "(?<=.)([A-Z])", " $1").ToLowerInvariant(), e.Reason, what + ": its name");
            Expect(e.Message.Length > 0 && (words == null || e.Message.Contains(words)), what + ": the library's words, " + e.Message);
        }
    }

    // The game object: hints win a game, each proven; a refused move changes
    // nothing and says why; undo, redo, and a saved game read back.
    private static void TheGame()
    {
        Position[] positions = Turtle(7).Select(t => new Position(t.Row, t.Col, t.Lev)).ToArray();
        WinnableDeal deal;
        using (var solver = new Solver()) deal = solver.DealWinnable(positions, 7);
        var options = new SolveOptions { Seed = 1, TimeLimitMs = 5000 };
        using (var game = new Game(deal))
        {
            Equal(144, game.Left, "a new game");
            string line = game.Hint(options).ToString();
            Expect(line.StartsWith("winnable (") && line.Contains(" from the plan, "), "a hint in the library's words: " + line);
            bool proven = true, plan = true;
            while (game.Left > 0 && proven)
            {
                Hint h = game.Hint(options);
                proven = h.Proven && h.Status == GameStatus.Winnable && h.Move.Value.A.Group == h.Move.Value.B.Group;
                plan &= h.Source == HintSource.Plan;
                if (proven) game.Play(h.Move.Value);
            }
            Expect(proven, "every hint proven");
            Expect(plan, "every hint from the deal's proof, no search");
            Equal(GameStatus.Won, game.Status(), "won");
            Equal(72, game.Played, "the moves played");
            Hint none = game.Hint();
            Expect(!none.Move.HasValue && none.ToString().StartsWith("won, no move, "), "no hint once won: " + none);
        }
        // The grade of the game's deal is the deal's, with the same seed.
        using (var solver = new Solver())
        using (var game = new Game(deal))
        {
            var seeded = new SolveOptions { Seed = 3 };
            Grade want = solver.Grade(deal.Tiles, 300, 1, seeded), got = game.Grade(300, 1, seeded);
            Func<Grade, string> figures = g => g.Verdict + " " + g.Difficulty + " " + g.Wins + " " + g.RandomMeanLeft + " " +
                                               g.Walks + " " + g.Crossroads + " " + g.LosingShare + " " + g.LayoutHash;
            Equal(figures(want), figures(got), "a game's grade of its deal");
        }
        using (var game = new Game(deal))
        {
            string before = game.Save();
            Tile[] free = game.FreeTiles();
            Tile covered = deal.Tiles.First(t => !free.Contains(t));
            Tile mate = free.First(t => t.Group == covered.Group);
            Tile a = free[0], b = free.First(t => t.Group != a.Group);
            var cases = new[]
            {
                Tuple.Create(covered, mate, Refusal.NotFree, "not free"),
                Tuple.Create(a, b, Refusal.Groups, "group"),
                Tuple.Create(a, a, Refusal.Same, (string)null),
                Tuple.Create(new Tile(99, 99, 9, 0), a, Refusal.NoTile, (string)null)
            };
            foreach (var c in cases)
            {
                Refuses(c.Item3, () => game.Play(c.Item1, c.Item2), "a refused move " + c.Item3, c.Item4);
                Equal(before, game.Save(), "a refused move " + c.Item3 + " leaves the game");
            }
            Refuses(Refusal.Undo, game.Undo, "nothing to undo");
            Refuses(Refusal.Redo, game.Redo, "nothing to redo");

            Pair first = game.Hint(options).Move.Value;
            game.Play(first);
            game.Play(game.Hint(options).Move.Value);
            string two = game.Save();
            game.Undo();
            Equal(142, game.Left, "one undone");
            Equal(1, game.Redoable, "one to redo");
            Refuses(Refusal.Gone, () => game.Play(first), "a tile taken already");
            game.Undo();
            Expect(game.FreeTiles().SequenceEqual(free), "both undone");
            game.Redo();
            game.Redo();
            Equal(two, game.Save(), "both redone");
            using (var other = new Game())
            {
                Refuses(Refusal.NoDeal, () => other.Hint(), "no deal yet");
                other.Restore(two);
                Equal(two, other.Save(), "a saved game read back");
                Equal(140, other.Left, "the restored table");
                Tile[] table = other.Table();
                Expect(table.SequenceEqual(game.Table()) && table.Length == 140 && !table.Contains(first.A) &&
                       table.All(t => deal.Tiles.Contains(t)), "the restored tiles on the table");
                Expect(other.Moves().SequenceEqual(game.Moves()), "the restored moves");
                Refuses(Refusal.Saved, () => other.Restore("tavrend game 1\nnonsense\n"), "a broken save");
                Equal(two, other.Save(), "a broken save leaves the game");
            }
        }
        Refuses(Refusal.Proof, () => new Game(deal.Tiles, Enumerable.Repeat(0, 144).ToArray()), "a proof that does not clear");
        Refuses(Refusal.Deal, () => new Game(new[] { new Tile(0, 0, 0, 1), new Tile(0, 1, 0, 1) }), "a deal that overlaps", "overlap");
        var gone = new Game();
        gone.Dispose();
        gone.Dispose();
        Throws<ObjectDisposedException>(() => { int n = gone.Left; }, "a disposed game");
    }

    // What the table and the history are, apart from the plan a game keeps.
    private static string Position(Game game)
    {
        return game.Left + " " + game.Played + " " + game.Redoable + " " + string.Join(" ", game.FreeTiles().Select(t => t.ToString()).ToArray());
    }

    private static string Text(Move[] moves)
    {
        return string.Join(" ", moves.Select(m => m.ToString()).ToArray());
    }

    // A game's analysis and rescue answer as a solver's do of its deal and
    // moves, and leave the game as it was.
    private static void TheGamesAnalysisAndRescue()
    {
        Tile[] tiles = Turtle((ulong)crossroads);
        var seeded = new SolveOptions { Seed = 1 };
        using (var solver = new Solver())
        using (var game = new Game(tiles))
        {
            string before = Position(game);
            Analysis a = game.Analyze(seeded);
            Expect(a.Status == Status.Solved && a.Verdict == Verdict.Winnable, "a game's analysis: " + a);
            Equal(Text(solver.Analyze(tiles, seeded).Moves), Text(a.Moves), "a game's moves and verdicts");
            Equal(before, Position(game), "an analysis leaves the game");

            Move losing = a.Moves.First(m => m.Verdict == Verdict.Losing);
            game.Play(losing.A, losing.B);
            string after = Position(game);
            Equal(Verdict.Lost, game.Analyze(seeded).Verdict, "after a losing move");
            Rescue r = game.Rescue(seeded);
            Expect(r.Verdict == Verdict.Lost && r.Winnable == 0 && r.Undo == 1 && r.Left == 142, "a game's rescue: " + r);
            Rescue want = solver.Rescue(tiles, new[] { new Pair(losing.A, losing.B) }, seeded);
            Equal(string.Join(" ", want.Reshuffle.Select(t => t.ToString()).ToArray()),
                  string.Join(" ", r.Reshuffle.Select(t => t.ToString()).ToArray()), "the solver's reshuffle");
            Equal(after, Position(game), "a rescue leaves the game");
            // The reshuffle is a game, its proof the plan: the first hint needs no search.
            using (var again = new Game(r.Reshuffle, r.Proof))
            {
                Hint h = again.Hint(new SolveOptions { Seed = 1, WorkLimit = 1 });
                Expect(h.Proven && h.Source == HintSource.Plan && h.Evaluations + h.Playouts == 0,
                       "the reshuffle's first hint: " + h.Source + ", " + h.Evaluations + " evaluations");
            }
            Throws<ArgumentException>(() => game.Hint(new SolveOptions { Rule = Rule.Overlap }), "a rule given to a game's call");
        }
        using (var empty = new Game())
        {
            Refuses(Refusal.NoDeal, () => empty.Analyze(), "analysis with no deal");
            Refuses(Refusal.NoDeal, () => empty.Rescue(), "rescue with no deal");
            Refuses(Refusal.NoDeal, () => empty.Grade(), "grade with no deal");
        }
    }

    // GNOME Mahjongg's covering rule, on a layout where it covers more: a
    // deal proven under it is won by its hints under it, and the rule
    // reaches the game's moves and the solver's calls.
    private static void TheOverlapRule()
    {
        string ignored;
        Position[] positions = Lines(Run("deal gnome_overpass --seed 0", "", out ignored)).Select(t => new Position(t.Row, t.Col, t.Lev)).ToArray();
        var seeded = new SolveOptions { Seed = 1 };
        var overlap = new SolveOptions { Seed = 1, Rule = Rule.Overlap };
        using (var solver = new Solver())
        {
            WinnableDeal deal = solver.DealWinnable(positions, 1, new DealOptions { Rule = Rule.Overlap });
            WinnableDeal standard = solver.DealWinnable(positions, 1);
            Expect(deal.Status == Status.Solved && deal.Rule == Rule.Overlap, "a deal proven under the overlap rule");
            Expect(deal.Tiles.SequenceEqual(Lines(Run("deal gnome_overpass --seed 1 --solvable --rule overlap", "", out ignored))),
                   "the tool's deal under the overlap rule");
            Equal(Status.Solved, solver.Solve(deal.Tiles, 0, 0, overlap).Status, "solved under the rule");
            using (var game = new Game(deal))
            using (var loose = new Game(deal.Tiles, deal.Proof, Rule.Standard))
            {
                Equal(Text(solver.Analyze(deal.Tiles, overlap).Moves), Text(game.Analyze(seeded).Moves), "the game's moves are the rule's");
                Tile[] free = game.FreeTiles();
                Expect(free.Length < loose.FreeTiles().Length && free.All(t => loose.FreeTiles().Contains(t)), "fewer tiles free under the rule");
                Move extra = loose.Moves().First(m => !game.Moves().Contains(m));
                Refuses(Refusal.NotFree, () => game.Play(extra.A, extra.B), "a move the rule covers", "not free");
                bool proven = true, plan = true;
                while (game.Left > 0 && proven)
                {
                    Hint h = game.Hint(new SolveOptions { Seed = 1, TimeLimitMs = 5000 });
                    proven = h.Proven && h.Status == GameStatus.Winnable;
                    plan &= h.Source == HintSource.Plan;
                    if (proven) game.Play(h.Move.Value);
                }
                Expect(proven && plan && game.Status() == GameStatus.Won, "won by the plan's hints under the rule");
            }
            Refuses(Refusal.Proof, () => new Game(standard.Tiles, standard.Proof, Rule.Overlap), "the library's proof under the overlap rule");
            Throws<ArgumentOutOfRangeException>(() => solver.Solve(deal.Tiles, 0, 0, new SolveOptions { Rule = (Rule)5 }), "a rule neither value");
        }
    }

    private static void Throws<T>(Action action, string what) where T : Exception
    {
        try
        {
            action();
            Expect(false, what + ": no exception");
        }
        catch (T)
        {
        }
        catch (Exception e)
        {
            Expect(false, what + ": " + e.GetType().Name + " " + e.Message);
        }
    }

    private static void Misuse()
    {
        var solver = new Solver();
        solver.Dispose();
        solver.Dispose();
        Throws<ObjectDisposedException>(() => solver.Solve("0 0 0 1 0 2 0 1"), "a disposed solver");
        using (var s = new Solver())
        {
            Throws<ArgumentNullException>(() => s.Solve((string)null), "a null list");
            Throws<ArgumentOutOfRangeException>(() => s.Solve(new[] { new Tile(0, 0, 0, -1), new Tile(0, 2, 0, 1) }), "a negative group");
            Throws<ArgumentException>(() => s.Solve("0 0 0 1\0 0 2 0 1"), "a NUL in the list");
        }
        Throws<ArgumentException>(() => Dealer.Deal(new[] { new Position(0, 0, 0), new Position(0, 1, 0) }, 1), "positions that overlap");
        Throws<ArgumentException>(() => Dealer.Deal(new[] { new Position(0, 0, 0) }, 1), "an odd count");
        Equal(0, Dealer.Deal(new Position[0], 1).Length, "no positions");
        string ignored;
        string study = Run("stats turtle --deals 3 --seed 9 --json", "", out ignored);
        string seeds = string.Join(" ", Regex.Matches(study, "\"type\":\"deal\",\"deal\":\\d+,\"seed\":(\\d+)").Cast<Match>()
                                               .Select(m => m.Groups[1].Value).ToArray());
        Equal(seeds, string.Join(" ", Enumerable.Range(0, 3).Select(d => Dealer.DealSeed(9, (ulong)d).ToString()).ToArray()),
              "deal seeds as stats numbers them");
    }

    private static void Versions()
    {
        string text = File.ReadAllText(header);
        string[] parts = new[] { "MAJOR", "MINOR", "PATCH" }
            .Select(p => Regex.Match(text, "#define TAVREND_VERSION_" + p + " (\\d+)").Groups[1].Value).ToArray();
        Equal(string.Join(".", parts), Library.BindingVersion, "the bindings' version is the header's");
        Equal(Library.BindingVersion, Library.Version, "the library's version");
        string project = File.ReadAllText(Path.Combine(Path.GetDirectoryName(header), "../bindings/csharp/Tavrend.csproj"));
        Equal(Library.BindingVersion, Regex.Match(project, "<Version>([^<]+)</Version>").Groups[1].Value, "Tavrend.csproj's version");
    }

    private static int Main(string[] args)
    {
        if (args.Length == 1 && args[0] == "--no-library")
        {
            try
            {
                Library.Check();
                Console.WriteLine("found");
            }
            catch (DllNotFoundException e)
            {
                Console.WriteLine("DllNotFoundException: " + e.Message);
            }
            return 0;
        }
        if (args.Length != 2)
        {
            Console.Error.WriteLine("usage: mono Tests.exe TAVREND_TOOL TAVREND_HEADER");
            return 2;
        }
        tool = args[0];
        header = args[1];
        var tests = new List<KeyValuePair<string, Action>>
        {
            new KeyValuePair<string, Action>("versions", Versions),
            new KeyValuePair<string, Action>("Turtles of each kind", FindTurtles),
            new KeyValuePair<string, Action>("same answers as the C API", SameAnswersAsTheCApi),
            new KeyValuePair<string, Action>("a rejection in words", ARejectionInWords),
            new KeyValuePair<string, Action>("cancel and limits", CancelAndLimits),
            new KeyValuePair<string, Action>("threads", Threads),
            new KeyValuePair<string, Action>("a racing solver", ARacingSolver),
            new KeyValuePair<string, Action>("analysis, grade and rescue", AnalysisGradeAndRescue),
            new KeyValuePair<string, Action>("winnable deals", WinnableDeals),
            new KeyValuePair<string, Action>("the game", TheGame),
            new KeyValuePair<string, Action>("the game's analysis and rescue", TheGamesAnalysisAndRescue),
            new KeyValuePair<string, Action>("the overlap rule", TheOverlapRule),
            new KeyValuePair<string, Action>("any order of the positions", AnyPositionOrder),
            new KeyValuePair<string, Action>("options and words", OptionsAndWords),
            new KeyValuePair<string, Action>("library not found", LibraryNotFound),
            new KeyValuePair<string, Action>("misuse", Misuse)
        };
        foreach (var t in tests)
        {
            int before = failures;
            try
            {
                t.Value();
            }
            catch (Exception e)
            {
                ++failures;
                Console.Error.WriteLine("FAILED: " + t.Key + " threw " + e);
            }
            Console.WriteLine((failures == before ? "ok      " : "FAILED  ") + t.Key);
        }
        Console.WriteLine(failures == 0 ? "csharp: all tests passed" : "csharp: " + failures + " checks failed");
        return failures == 0 ? 0 : 1;
    }
}
