"""What every runner of the tests shares (the end-to-end table run_e2e.py,
and under wine "harness.py wine-started"): one bounded run of a program,
on pipes or on a pseudo-terminal, answering a prompt with a key if asked,
or killed midway; wine's start-up allowance; the forms wine gives text and
command lines; and the tally that prints each row's line and the summary
line.

    ran = run_bounded(command, cwd, env=..., terminal="oe", key=Key(...))
    ran = run_started(lambda: run_bounded(...), windows=True)
    tally = Tally("e2e"); tally.passed(name) / failed(name, why) / skipped(...)
    tally.summary()  ->  "e2e: N passed, M failed, K skipped"

On its own, "harness.py wine-started COMMAND..." runs one program under
wine with the same allowance (see main).
"""
import collections
import dataclasses
import errno
import fcntl
import os
import re
import select
import signal
import struct
import subprocess
import sys
import termios
import time
import tty

# The longest a run may take. A healthy one takes well under a second, a
# few seconds under valgrind or wine on a busy machine; a program that loops
# would otherwise hold the runner until CI's own limit.
RUN_TIMEOUT = 20
# A drop of several files under wine, or a program under wine on its own
# (its start-up included), is given three times as long.
LONG_RUN_TIMEOUT = RUN_TIMEOUT * 3
HANG = "no exit within the time limit (%d s, %d s for a drop): hangs or loops" % (
    RUN_TIMEOUT, LONG_RUN_TIMEOUT)


# ---------------------------------------------------------------- one run

@dataclasses.dataclass
class Ran:
    """What one run showed: screen (the pseudo-terminal's bytes, b"" when
    no stream was on one), out and err (the bytes of the streams that were
    pipes), status, and notes (what went wrong around a key or a kill: a
    program that ended before the key could be pressed, or before it was
    due to be killed)."""

    screen: bytes
    out: bytes
    err: bytes
    status: int
    notes: list


@dataclasses.dataclass
class Key:
    """A key pressed once the program shows prompt (on its standard output
    when that is a pipe, else on the terminal): press is written to its
    standard input (a pipe, closed after, or the terminal). With wait, the
    program must still be there that many seconds after the prompt: one
    that does not wait for the key has ended by then."""

    prompt: bytes
    press: bytes = b"\n"
    wait: float = None


@dataclasses.dataclass
class Kill:
    """The program killed, with all it started, once the file path holds at
    least size bytes (as closing a console window kills what runs in it);
    a program that ends before is noted."""

    path: str
    size: int

    def due(self):
        try:
            return os.path.getsize(self.path) >= self.size
        except OSError:
            return False


def run_bounded(command, cwd, *, env=None, preexec_fn=None, terminal="", key=None,
                kill=None, columns=None, await_eof=True, timeout=RUN_TIMEOUT):
    """Runs command in a session of its own (so that everything it started
    can be ended with it) and returns a Ran, or None when it has not ended
    within timeout seconds (it is then killed, with all it started).

    terminal: the streams ("o", "e") put on a new pseudo-terminal in raw
    mode, standard input then on it too, as the controlling terminal,
    columns wide when given; kill, a Kill; the other streams are pipes, standard input
    the null device unless a key is to be pressed. await_eof: the run ends
    when every stream has reached its end (a process left behind, a shell's
    child say, keeps it going); without it, once the program has ended and
    nothing more is waiting to be read (wine's services, which a new prefix
    starts, may hold the pipes open long after)."""
    master = slave = None
    if terminal:
        master, slave = os.openpty()
        tty.setraw(slave)
        if columns:
            fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 50, columns, 0, 0))
        user_preexec = preexec_fn

        def preexec_fn():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            if user_preexec:
                user_preexec()
    stdin = slave if terminal else subprocess.PIPE if key else subprocess.DEVNULL
    try:
        proc = subprocess.Popen(command, cwd=cwd, env=env, preexec_fn=preexec_fn,
                                start_new_session=not terminal, stdin=stdin,
                                stdout=slave if "o" in terminal else subprocess.PIPE,
                                stderr=slave if "e" in terminal else subprocess.PIPE)
    except BaseException:
        if terminal:
            os.close(master)
            os.close(slave)
        raise
    if terminal:
        os.close(slave)
    try:
        return _read_until_done(proc, master, key, kill, await_eof,
                                time.monotonic() + timeout)
    finally:
        if master is not None:
            os.close(master)
        for pipe in (proc.stdin, proc.stdout, proc.stderr):
            if pipe:
                pipe.close()


def _read_until_done(proc, master, key, kill, await_eof, deadline):
    """The loop of run_bounded: every stream read as it comes, the key
    pressed once its prompt shows, the program killed once it is due; the
    Ran, or None past the deadline."""
    got = {fd: b"" for fd in (master, _fd(proc.stdout), _fd(proc.stderr)) if fd is not None}
    open_fds = set(got)
    notes = []
    pressed = key is None
    while open_fds:
        ended = proc.poll() is not None
        left = deadline - time.monotonic()
        if left <= 0:
            return _killed(proc)
        if kill and ended:
            break
        if kill and kill.due():
            os.killpg(proc.pid, signal.SIGKILL)
            kill = None
            continue
        if not pressed:
            if ended:  # what it wrote before it ended decides
                _drain(open_fds, got)
            shown = got[_fd(proc.stdout)] if proc.stdout else got[master]
            # Wine's console may wrap each character in the cursor's escapes.
            asks = key.prompt in shown or key.prompt in wine_screen(shown)
            if asks or ended:
                if asks and key.wait and (ended or _ends_within(proc, key.wait)):
                    notes.append("ended without waiting for a key")
                _press(proc, master, key.press)
                pressed = True
                continue
        wait = left if await_eof and pressed else min(left, 0.1)
        if kill:  # watched closely: the file grows fast
            wait = min(wait, 0.002)
        ready, _, _ = select.select(list(open_fds), [], [], 0 if ended and not await_eof else wait)
        if not ready and ended and not await_eof:
            break
        _take(ready, open_fds, got)
    if kill:
        notes.append("ended before %s held %d bytes: not killed" % (kill.path, kill.size))
    try:
        status = proc.wait(timeout=max(deadline - time.monotonic(), 1))
    except subprocess.TimeoutExpired:
        return _killed(proc)
    return Ran(got.get(master, b""), got.get(_fd(proc.stdout), b""),
               got.get(_fd(proc.stderr), b""), status, notes)


def _take(ready, open_fds, got):
    """Reads each ready stream once; one at its end is no longer watched."""
    for fd in ready:
        data = _read(fd)
        got[fd] += data
        if not data:
            open_fds.discard(fd)


def _drain(open_fds, got):
    """Reads whatever the streams hold now, without waiting."""
    while open_fds:
        ready, _, _ = select.select(list(open_fds), [], [], 0)
        if not ready:
            return
        _take(ready, open_fds, got)


def _fd(pipe):
    return pipe.fileno() if pipe else None


def _read(fd):
    """What the stream holds; b"" at its end (a terminal's reads fail with
    EIO once every process holding it has left)."""
    try:
        return os.read(fd, 65536)
    except OSError as e:
        if e.errno != errno.EIO:
            raise
        return b""


def _ends_within(proc, seconds):
    try:
        proc.wait(timeout=seconds)
        return True
    except subprocess.TimeoutExpired:
        return False


def _press(proc, master, press):
    try:
        if proc.stdin:
            proc.stdin.write(press)
            proc.stdin.close()
        elif master is not None:
            os.write(master, press)
    except (BrokenPipeError, OSError):
        pass  # the program has already gone: the row sees how it ended


def _killed(proc):
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait()
    return None


# ---------------------------------------------------------------- wine

# Under load, wine now and then fails to start a program at all: status 1
# and not a byte on any stream, seen twice in a row. Neither sidehush nor
# the drop targets ever end with 1 (they end with 0 or 255), so such a run
# says nothing about the program; it is made again, up to START_ATTEMPTS
# runs in all, each after a longer pause (wine's server gets its time back
# as the load passes). A program that really prints nothing still fails:
# one that ends with any other status is never run again, and one that
# ends silently with 1 every time is compared, as its last run, with what
# the row wants.
START_ATTEMPTS = 4
START_PAUSE = 0.5  # seconds before the second run; doubled before each next


def wine_did_not_start(ran, console=False):
    """Whether a run under wine shows no sign of the program: status 1 and
    not a byte on its streams or its terminal; with console (all its output
    goes to a console), not a byte on the terminal whatever its status:
    under load wine now and then gives a program no console at all."""
    if ran is None:
        return False
    if console and not ran.screen:
        return True
    return ran.status == 1 and not (ran.out or ran.err or ran.screen)


def run_started(run, windows, wanted_status=None, attempts=START_ATTEMPTS, console=False,
                again=None):
    """run() (a Ran, or None for a run that did not end), made again while
    wine did not start the program (never for a row that wants status 1,
    nor off wine), console as wine_did_not_start takes it. Before each new
    run again() is called, which lays the files out afresh: a program given
    no console may have run all the same. The last run's Ran."""
    ran = run()
    pause = START_PAUSE
    for _ in range(attempts - 1):
        if not windows or wanted_status == 1 or not wine_did_not_start(ran, console):
            break
        time.sleep(pause)
        pause *= 2
        if again:
            again()
        ran = run()
    return ran


def crlf(data):
    """Text as a Windows program writes it in text mode: CR LF line ends."""
    return data.replace(b"\n", b"\r\n")


def windows_command_line(exe, args):
    """The command line for CreateProcess, with the executable's path as
    wine shows the Linux file system (drive Z:)."""
    return subprocess.list2cmdline(["Z:" + exe.replace("/", "\\")]
                                   + [os.fsdecode(a) for a in args])


# What wine's console adds around the text: the cursor hidden while it
# writes, shown again after.
WINE_CURSOR = re.compile(rb"\x1b\[\?25[lh]")


# What wine itself says on a program's standard error, not the program:
# saving a shortcut to a file on drive Z: (the Linux root), wine cannot
# read that volume's label and serial, and says so.
WINE_NOTE = re.compile(rb"wine: Read access denied for device [^\n]*, FS volume label and "
                       rb"serial are not available\.\r?\n")


def wine_errors(raw):
    """A program's standard error under wine without wine's own notes."""
    return WINE_NOTE.sub(b"", raw)


def wine_screen(raw):
    """What a program under wine wrote to its console, as the text it
    wrote: the cursor's escapes taken away, lines ending in LF."""
    return WINE_CURSOR.sub(b"", raw).replace(b"\r\n", b"\n")


# ---------------------------------------------------------------- the tally

class Tally:
    """Each row's line ("ok   NAME", "FAIL NAME" and its failures indented,
    "SKIP NAME (KIND: WHY)") and the summary line that ends every runner's
    output: "LABEL: N passed, M failed, K skipped", preceded, when rows
    skipped for a reason of the host, by "LABEL skipped for the host: K
    (REASON: n; ...)"."""

    def __init__(self, label):
        self.label = label
        self.passes = 0
        self.failures = 0
        self.skips = collections.Counter()  # (kind, reason) -> rows

    def passed(self, name):
        self.passes += 1
        print("ok   %s" % name, flush=True)

    def failed(self, name, failures):
        self.failures += 1
        print("FAIL %s" % name)
        for failure in failures:
            print("  " + failure)
        print(end="", flush=True)

    def row(self, name, failures):
        """Counts a row that ran: passed when failures is empty."""
        if failures:
            self.failed(name, failures)
        else:
            self.passed(name)

    def skipped(self, name, kind, reason):
        self.skips[(kind, reason)] += 1
        print("SKIP %s (%s: %s)" % (name, kind, reason), flush=True)

    def summary(self, host_kind="host"):
        """Prints the summary line(s)."""
        host = [(reason, n) for (kind, reason), n in sorted(self.skips.items())
                if kind == host_kind]
        if host:
            print("%s skipped for the host: %d (%s)"
                  % (self.label, sum(n for _, n in host), "; ".join("%s: %d" % r for r in host)))
        print("%s: %d passed, %d failed, %d skipped"
              % (self.label, self.passes, self.failures, sum(self.skips.values())), flush=True)


# ---------------------------------------------------------------- on its own

def main(argv):
    """harness.py wine-started COMMAND...: runs COMMAND (a program under
    wine) with wine's start-up allowance, within LONG_RUN_TIMEOUT seconds,
    and passes on its output, error output and status (124 when it did not
    end): a test that is one program under wine, not a table of rows."""
    if len(argv) < 3 or argv[1] != "wine-started":
        sys.stderr.write("usage: harness.py wine-started COMMAND...\n")
        return 2
    ran = run_started(lambda: run_bounded(argv[2:], None, timeout=LONG_RUN_TIMEOUT), True)
    if ran is None:
        sys.stderr.write("harness: %s\n" % HANG)
        return 124
    sys.stdout.buffer.write(ran.out)
    sys.stderr.buffer.write(ran.err)
    return ran.status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
