"""The library objects the package owns, and calls on them that Ctrl-C
can stop."""

from __future__ import annotations

import concurrent.futures
import threading
from typing import Any, Callable, Optional, Tuple, TypeVar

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


_pool: Optional[concurrent.futures.ThreadPoolExecutor] = None


def _interruptible(call: Callable[[int], Tuple[int, Any]], handle: int, flag: Cancel) -> Tuple[int, Any]:
    """call(handle); on the main thread on the helper thread, so that Ctrl-C
    sets the call's cancel flag, waits for the library to stop and goes on
    as KeyboardInterrupt."""
    if threading.current_thread() is not threading.main_thread():
        return call(handle)
    future = _helper().submit(call, handle)
    try:
        return future.result()
    except KeyboardInterrupt:
        flag.set()
        concurrent.futures.wait([future])
        raise


def _helper() -> concurrent.futures.ThreadPoolExecutor:
    """The one thread that runs the main thread's calls (see Solver._run)."""
    global _pool
    if _pool is None:
        _pool = concurrent.futures.ThreadPoolExecutor(1, thread_name_prefix="tavrend")
    return _pool
