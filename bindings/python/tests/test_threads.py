"""Solves release the GIL: threads solve at once, and a cancel or a limit
from another thread stops a long solve."""

import concurrent.futures
import os
import signal
import subprocess
import sys
import threading

import pytest

import tavrend

# 400 tiles in rows on one level: only the ends of a row are free, and with a
# larger bound of 400 the classic search's playouts alone run for minutes.
ENDLESS = "".join("%d %d 0 %d\n" % (2 * (k // 20), 2 * (k % 20), (k * 37) % 400 // 4) for k in range(400))


@pytest.fixture
def ctrl_c():
    # A shell starts a background job with SIGINT ignored, and Python then
    # leaves it ignored: give the test the handler a terminal's Python has.
    previous = signal.signal(signal.SIGINT, signal.default_int_handler)
    yield
    signal.signal(signal.SIGINT, previous)


def untimed(r):
    return r._replace(seconds=0)


def test_threads_give_the_answers_of_one():
    deals = [tavrend.deal("turtle", seed=s) for s in range(24)]
    alone = [untimed(tavrend.solve(d, seed=d.seed)) for d in deals]
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        together = list(pool.map(lambda d: untimed(tavrend.solve(d, seed=d.seed)), deals))
    assert together == alone


def test_cancel_from_another_thread():
    cancel = tavrend.Cancel()
    out = []
    solver = threading.Thread(target=lambda: out.append(
        tavrend.solve(ENDLESS, 400, 0, seed=2, search="classic", cancel=cancel)))
    solver.start()
    # This thread runs while the other solves only if the solve let go of the GIL.
    solver.join(0.05)
    assert solver.is_alive()
    cancel.set()
    solver.join(60)
    assert not solver.is_alive()
    assert (out[0].status, out[0].stop) == ("stopped", "cancel") and cancel.is_set()


def test_limits(turtles):
    timed = tavrend.solve(ENDLESS, 400, 0, seed=2, search="classic", time_limit=0.03)
    assert (timed.status, timed.stop) == ("stopped", "time")
    hard = tavrend.deal("turtle", seed=turtles.hard)
    for limit in (1, 500, 1000):
        r = tavrend.solve(hard, seed=hard.seed, work_limit=limit)
        assert (r.status, r.stop, r.evaluations + r.playouts) == ("stopped", "work", limit)
        # The best play so far stays, unproven, for a hint (none before a playout).
        assert r.pairs == [] and r.left == -1
        assert len(r.unproven_pairs) == ((len(hard) - r.unproven_left) // 2 if limit > 1 else 0)


def test_ctrl_c_stops_a_solve_of_the_main_thread(ctrl_c):
    # SIGINT from another thread, as a terminal's Ctrl-C.  The solve would run
    # for minutes: KeyboardInterrupt comes only once the library has stopped.
    timer = threading.Timer(0.05, lambda: os.kill(os.getpid(), signal.SIGINT))
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        tavrend.solve(ENDLESS, 400, 0, seed=2, search="classic")
    timer.join()
    assert tavrend.solve("0 0 0 1 0 2 0 1", seed=1).status == "solved"


def test_argument_errors_say_what_is_wanted():
    with pytest.raises(TypeError, match="cancel must be a tavrend.Cancel"):
        tavrend.solve([], cancel=True)
    for seed in (2**64, -1):
        with pytest.raises(ValueError, match="seed must be"):
            tavrend.solve([], seed=seed)
    # Seeds drawn for seed=None differ from call to call, within one second too.
    assert len({tavrend.solve([]).seed for _ in range(20)}) == 20
    r = tavrend.solve(tavrend.deal("turtle", seed=3), seed=3)
    assert "pairs=<72 items>" in repr(r) and len(repr(r)) < 400


def test_ctrl_c_stops_a_study_on_threads(ctrl_c):
    # Without the stop, the deals left would run for a minute.
    timer = threading.Timer(0.2, lambda: os.kill(os.getpid(), signal.SIGINT))
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        tavrend.study("turtle", 50000, seed=1, jobs=2)
    timer.join()


# Ctrl-C lands between any two steps of Python code, in the package's or in
# threading's own: a timer fires KeyboardInterrupt every few milliseconds
# into studies on threads and on the main thread, and the rounds must end.
INTERRUPTED = """
import random, signal, tavrend
signal.signal(signal.SIGALRM, signal.default_int_handler)
rng = random.Random(1)
for k in range(200):
    try:
        signal.setitimer(signal.ITIMER_REAL, rng.uniform(0.0005, 0.02), 0.001)
        try:
            tavrend.study("turtle", 3000, seed=1, jobs=(1, 2, 3)[k % 3])
        finally:
            signal.setitimer(signal.ITIMER_REAL, 0)
    except KeyboardInterrupt:
        pass
print(len(tavrend.study("turtle", 6, seed=1, jobs=3)))
"""


def test_ctrl_c_at_any_moment_never_hangs_a_study():
    r = subprocess.run([sys.executable, "-c", INTERRUPTED], capture_output=True, text=True, timeout=120)
    assert (r.returncode, r.stdout) == (0, "6\n"), r.stderr


def test_a_racing_solver_answers_as_auto(turtles):
    # The two searches on two threads: auto's status and tiles left, and a
    # removal sequence (the winner's) that plays legally to a clear table.
    with tavrend.Solver(race=True) as racing, tavrend.Solver() as plain:
        assert racing.race and not plain.race
        for kind in ("search", "hard", "lost"):
            tiles = tavrend.deal("turtle", seed=getattr(turtles, kind))
            got, want = racing.solve(tiles, seed=1), plain.solve(tiles, seed=1)
            assert (got.status, got.left) == (want.status, want.left), kind
            if got.status == "solved":
                assert tavrend.rescue(tiles, got.pairs, seed=1).left == 0
