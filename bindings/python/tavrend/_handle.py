"""The library objects the package owns, and calls on them that Ctrl-C
can stop."""

from __future__ import annotations

import _thread
import threading
from typing import Any, Callable, List, Optional, Tuple, TypeVar

from ._types import Cancel


class _Owned:
    """A library object this Python object owns: freed by close(), at the
    end of a with block, or when collected.  Subclasses set _handle, _lock
    and _free, the library function that frees the object."""

    _handle: Optional[int]
    _lock: threading.Lock
    _free: Callable[[int], None]

    def close(self) -> None:
        """Frees the library object; later calls raise TavrendError.  Twice is harmless."""
        with self._lock:
            if self._handle:
                self._free(self._handle)
                self._handle = None

    def __enter__(self: _O) -> _O:
        return self

    def __exit__(self, *exc: Any) -> None:
        self.close()

    def __del__(self) -> None:
        handle = getattr(self, "_handle", None)
        if handle:
            self._free(handle)
            self._handle = None


_O = TypeVar("_O", bound=_Owned)


class _Task:
    """A call run on a thread of its own that the main thread waits for or
    withdraws with nothing but the interpreter's C-level locks.  Ctrl-C
    raises KeyboardInterrupt on the main thread between any two steps of
    Python code, and so can leave the lock of a Python-level condition
    (threading's Event and Semaphore, a concurrent.futures Future or pool,
    Thread.start) held for good, and the other thread waiting on it for
    ever; a C-level acquire either takes its lock or does not."""

    def __init__(self, call: Callable[[], Any]):
        self._call = call
        self._claim = _thread.allocate_lock()  # taken by whichever side decides whether the call runs
        self._done = _thread.allocate_lock()   # held until the call has run
        self._done.acquire()
        self._out: List[Tuple[bool, Any]] = []  # (raised, result or exception), once run

    def start(self) -> None:
        _thread.start_new_thread(self._run, ())

    def _run(self) -> None:
        if self._claim.acquire(False):
            try:
                self._out.append((False, self._call()))
            except BaseException as e:
                self._out.append((True, e))
        self._done.release()

    def join(self) -> None:
        """Waits for the call to end; Ctrl-C raises KeyboardInterrupt here."""
        while not self._out:
            self._done.acquire()

    def stop(self) -> None:
        """Withdraws the call, or else waits for it to end whatever Ctrl-C
        does meanwhile: the caller has told it to stop, and it must not
        outlive the lock of the handle it runs on."""
        if self._claim.acquire(False):
            return
        while True:
            try:
                self.join()
                return
            except KeyboardInterrupt:
                pass

    def result(self) -> Any:
        raised, out = self._out[0]
        if raised:
            raise out
        return out


def _interruptible(call: Callable[[int], Tuple[int, Any]], handle: int, flag: Cancel) -> Tuple[int, Any]:
    """call(handle); on the main thread on a thread of its own, so that
    Ctrl-C sets the call's cancel flag, waits for the library to stop and
    goes on as KeyboardInterrupt."""
    if _thread.get_ident() != threading.main_thread().ident:
        return call(handle)
    task = _Task(lambda: call(handle))
    try:
        task.start()
        task.join()
    except KeyboardInterrupt:
        flag.set()
        task.stop()
        raise
    out: Tuple[int, Any] = task.result()
    return out
