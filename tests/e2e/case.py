"""A row of the end-to-end table: one run of the tool and everything the
user must see from it. The runner (run_e2e.py) lays out the files, runs,
and compares; the rows are in rows/, one module a topic."""
import os
import re


class Absent:
    """The output file must not exist afterwards (the default)."""


class NotLookedAt:
    """The output name stands for something the row checks otherwise (a
    device, a folder, the input itself): the runner does not look at it."""


ABSENT = Absent()
NOT_LOOKED_AT = NotLookedAt()


class Checked:
    """The output file must exist and check(its bytes) return None (else
    what is wrong); with exact, its bytes must also be exactly those."""

    def __init__(self, check, exact=None):
        self.check = check
        self.exact = exact


# The hosts a row can be tied to: the operating system whose behaviour the
# row is about (the other one skips it, saying why).
LINUX = "Linux"
WINDOWS = "Windows"


class Case:
    """One run: the arguments, the files laid out before (files: name ->
    bytes; setup: a function of the folder, for what is not a plain file),
    the way the tool is started, and what must come of it.

    What must come of it: stdout and stderr (bytes; CR LF on Windows added
    by the runner), status, output (bytes, ABSENT, NOT_LOOKED_AT or
    Checked) of the file output_name, its permission bits (mode), and the
    files that must stay as they were (unchanged).

    How the tool is started, beyond its arguments: through a bash script
    (shell: "$@" is the command line; Linux only), under strace (trace), as
    an unprivileged user (unprivileged), in a subfolder (cwd), with some
    standard streams closed ("i", "o", "e" in missing), with some on a
    pseudo-terminal (terminal, a Terminal).

    Where it runs: only=(LINUX or WINDOWS, why) ties the row to one
    operating system; locale, a prefix the table's own locale (LC_ALL or
    LANG) must start with (under wine, the locale that makes code page 932
    the ANSI code page); needs, a function of nothing, says why the row cannot
    run here (or None); teardown, a function of the folder, undoes what
    setup did beyond files (mounts), whatever happened."""

    def __init__(self, name, args, files=None, *, stdout=b"", stderr=b"", status=0,
                 output=ABSENT, output_name="out.wav", mode=None, unchanged=(),
                 setup=None, teardown=None, cwd=None, shell=None, trace=None,
                 unprivileged=False, missing="", terminal=None, locale=None, only=None,
                 needs=None):
        self.name = name
        self.args = args
        self.files = files or {}
        self.stdout = stdout
        self.stderr = stderr
        self.status = status
        assert isinstance(output, (bytes, Absent, NotLookedAt, Checked)), name
        self.output = output
        self.output_name = output_name
        self.mode = mode
        self.unchanged = list(unchanged)
        self.setup = setup
        self.teardown = teardown
        self.cwd = cwd
        self.wrap = ["bash", "-c", shell, "bash"] if shell else []
        if shell and only is None:
            only = (LINUX, "a POSIX shell around the tool")
        self.trace = trace
        self.unprivileged = unprivileged
        # A stream started closed receives nothing whatever the tool does: its
        # captured bytes are empty, a comparison that could never fail. Such
        # a row states nothing about it, and the runner compares nothing.
        assert not ("o" in missing and stdout), name
        assert not ("e" in missing and stderr), name
        self.missing = missing
        if "o" in missing:
            self.stdout = None
        if "e" in missing:
            self.stderr = None
        self.terminal = terminal
        self.locale = locale
        assert only is None or only[0] in (LINUX, WINDOWS), name
        self.only = only
        self.needs = needs


class Terminal:
    """The standard streams named in streams ("o", "e" or both) on a
    pseudo-terminal, the others on pipes; screen is what the terminal must
    receive. lc_all: the run's LC_ALL (Linux)."""

    def __init__(self, streams, screen, lc_all=None):
        self.streams = streams
        self.screen = screen
        self.lc_all = lc_all


class Trace:
    """Runs the tool under strace, which then watches the system calls
    named in call (one call, or a few spellings of it: "fstat,newfstatat")
    on one file only (-P, its name as the tool is given it, relative to the
    folder the run starts in): with error and
    when, strace makes the call fail (inject=CALL:error=ERR:when=WHEN, WHEN
    counting the calls on that file: "3", "2+") and the row checks in the
    log that it did fail; with calls, the run must make exactly that many.

    The call must be traced to be injected: with strace 6.1, an inject on a
    call left out by -e trace= (trace=none, say) injects nothing."""

    def __init__(self, call, path, error=None, when=None, calls=None):
        self.call = call
        self.path = path
        self.error = error
        self.when = when
        self.calls = calls

    def prefix(self, folder, log):
        # -P matches a name as the tool passes it (relative here), and a
        # descriptor by the absolute path of the file it is open on: a file
        # that does not exist yet has no path strace can resolve, so both
        # are given. strace says so when it resolves a name, unless told not to.
        absolute = os.path.join(os.path.realpath(folder), os.fsdecode(self.path))
        # LeakSanitizer cannot work in a traced process and fails the run:
        # a sanitizer build's traced runs go without the leak check.
        asan = os.environ.get("ASAN_OPTIONS")
        asan = (asan + ":" if asan else "") + "detect_leaks=0"
        command = ["strace", "-f", "--quiet=attach,exit,path-resolution", "-y", "-o", log,
                   "-E", "ASAN_OPTIONS=" + asan, "-P", self.path, "-P", absolute,
                   "-e", "trace=" + self.call]
        if self.error:
            command += ["-e", "inject=%s:error=%s:when=%s" % (self.call, self.error, self.when)]
        return command

    def log_problem(self, log):
        """What the strace log shows against the row, or None."""
        if not os.path.exists(log):
            return "strace wrote no log"
        lines = open(log, "rb").read().decode("utf-8", "replace").splitlines()
        names = self.call.split(",")
        made = [line for line in lines
                if any(re.match(r"\d+ +%s\(" % name, line) for name in names)]
        if self.error and not any("(INJECTED)" in line for line in made):
            return "strace injected nothing: no %s on %s failed" % (self.call, self.path)
        if self.calls is not None and len(made) != self.calls:
            return "%d %s calls on %s, want %d" % (len(made), self.call, self.path, self.calls)
        return None
