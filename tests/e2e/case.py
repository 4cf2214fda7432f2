"""A row of the end-to-end table: one run of the tool and everything the
user must see from it. The runner (run_e2e.py) lays out the files, runs,
and compares; the rows are in rows/, one module a topic."""
import dataclasses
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


# Where the row's files lie, for the rows that name them by their full path
# (the drop targets, which Explorer hands full paths): the runner puts the
# folder, as the tool names it (on Windows on drive Z:, with backslashes),
# in its place in the arguments and in the texts the row expects.
FOLDER = "@FOLDER@"

# The command line most rows give: the input and the output, the left
# channel silenced.
ARGS = ["in.wav", "out.wav"]

# The folder in a row's folder that holds a copy of the program it runs
# (Drop's alone, an unprivileged row's tool).
UNDER_TEST = ".under-test"

# nobody/nogroup on Debian: a user who owns none of the files at hand (the
# runner runs unprivileged rows as this user when it runs as root).
UNPRIVILEGED_ID = 65534

# The hosts a row can be tied to: the operating system whose behaviour the
# row is about (the other one skips it, saying why).
LINUX = "Linux"
WINDOWS = "Windows"


@dataclasses.dataclass(frozen=True)
class Start:
    """How the tool is started, beyond its arguments: through a bash script
    (shell: "$@" is the command line), under strace (trace, a Trace), as an
    unprivileged user (unprivileged), in a subfolder (cwd), with some
    standard streams closed ("i", "o", "e" in missing; on Windows the
    handles left out by the launcher, tests/win/win_launch.cpp), with some
    on a pseudo-terminal (terminal, a Terminal); on Windows, with the
    stand-ins of sidehush_faults.exe making one Windows call fail or
    logging the calls (win_fault, a WinFault: the Windows side of trace),
    through the launcher with its switches (launch, a list, [] for none:
    "--hold-for-writing NAME"; the command line's {U+XXXX} stand for that
    UTF-16 unit), by a file manager whose image has the file name parent
    (tests/win/file_manager.cpp, a window program, copied into the row's
    folder under that name: it starts the tool in a console of its own,
    presses a key once the tool waits, and passes on the console's screen
    as its standard output; launch then holds its switches, "--capture"
    for a program that reads the tool's output through pipes), through
    cmd.exe /s /c (cmd: as a command prompt or a script runs it; with a
    parent, in the file manager's console), with the standard descriptors
    named in wine_closed closed as wine itself is started (wine then makes
    handles of its own), or a drop target of the zip instead of the tool
    (drop, a Drop). key, a harness.Key: pressed on standard input once its
    prompt shows; with its wait, the run must still be waiting then."""

    shell: str = None
    trace: "Trace" = None
    unprivileged: bool = False
    cwd: str = None
    missing: str = ""
    terminal: "Terminal" = None
    win_fault: "WinFault" = None
    launch: list = None
    parent: str = None
    cmd: bool = False
    wine_closed: str = ""
    drop: "Drop" = None
    key: "Key" = None

    def system(self):
        """The operating system such a start needs, as (LINUX or WINDOWS,
        why), or None: the one place a row's host follows from its start."""
        if self.shell:
            return LINUX, "a POSIX shell around the tool"
        if self.win_fault:
            return WINDOWS, "the Windows calls' stand-ins"
        if self.drop:
            return WINDOWS, "the Windows zip's drop targets"
        if self.launch is not None or self.parent or self.cmd or self.wine_closed:
            return WINDOWS, "a Windows program's start"
        return None


class Case:
    """One run: the arguments, the files laid out before (files: name ->
    bytes; setup: a function of the folder, for what is not a plain file;
    teardown, a function of the folder, undoes what setup did beyond files,
    mounts say, whatever happened), how the tool is started (start, a
    Start), and what must come of it.

    What must come of it: stdout and stderr (bytes; CR LF on Windows added
    by the runner; None: not compared), status, output (bytes, ABSENT,
    NOT_LOOKED_AT or Checked) of the file output_name, its permission bits
    (mode), the files that must stay as they were (unchanged), the names
    that must stand for nothing afterwards (absent: a temporary, say), and
    folder: every file the row's folder must hold afterwards (name ->
    bytes, or NOT_LOOKED_AT for one that must only be there), and no other.
    reference: the runs of the reference build ((arguments, output name),
    in the laid-out files) whose output files this row's files of the same
    name must equal; by default the row's own arguments and output_name.

    Where it runs: on the operating system its start needs (Start.system),
    or the one only=(LINUX or WINDOWS, why) names; locale, a prefix the
    table's own locale (LC_ALL or LANG) must start with (under wine, the
    locale that makes code page 932 the ANSI code page); needs, a function
    of nothing, says why the row cannot run here (or None)."""

    def __init__(self, name, args, files=None, *, start=Start(), stdout=b"", stderr=b"",
                 status=0, output=ABSENT, output_name="out.wav", mode=None, unchanged=(),
                 absent=(), folder=None, reference=None, setup=None, teardown=None,
                 only=None, locale=None, needs=None):
        self.name = name
        self.args = args
        self.files = files or {}
        self.start = start
        # A stream started closed receives nothing whatever the tool does: its
        # captured bytes are empty, a comparison that could never fail. Such
        # a row states nothing about it, and the runner compares nothing
        # (on Windows, where the launcher leaves the handle out, it checks
        # that nothing came through: the handle was left out indeed).
        closed_out = "o" in start.missing + start.wine_closed
        assert not (closed_out and stdout), name
        assert not ("e" in start.missing and stderr), name
        self.stdout = None if closed_out else stdout
        self.stderr = None if "e" in start.missing else stderr
        self.status = status
        assert isinstance(output, (bytes, Absent, NotLookedAt, Checked)), name
        self.output = output
        self.output_name = output_name
        self.mode = mode
        self.unchanged = list(unchanged)
        self.absent = list(absent)
        self.folder = folder
        self.reference = reference
        self.setup = setup
        self.teardown = teardown
        needed = start.system()
        assert only is None or needed is None or only[0] == needed[0], name
        self.only = only or needed
        assert self.only is None or self.only[0] in (LINUX, WINDOWS), name
        self.locale = locale
        self.needs = needs


SHOWN = "something shown"


@dataclasses.dataclass
class Terminal:
    """The standard streams named in streams ("o", "e" or both) on a
    pseudo-terminal, the others on pipes; screen is what the terminal must
    receive (SHOWN: anything but nothing, where it shows how wine's console
    renders bytes written to it, not the tool's text). lc_all: the run's
    LC_ALL (Linux); columns: the terminal's
    width, when it must be wide enough for wine's console to wrap no line.
    With screen SHOWN, where the tool rewrites a line in place and the
    terminal receives wine's rendering of the console, escapes and all:
    shows, texts it must receive in that order, and lacks, texts it must
    not receive at all."""

    streams: str
    screen: bytes
    lc_all: str = None
    columns: int = None
    shows: tuple = ()
    lacks: tuple = ()


@dataclasses.dataclass
class Drop:
    """Started as Explorer starts a drop target of the Windows zip: program
    (a target's file name, or KEY_WAIT_HELPER) run from the folder the
    zip's files are installed in, or with alone, from a folder it was
    copied into alone (the desktop, SendTo); the row's arguments are the
    dropped names. key (a harness.Key) answers its final wait; kill
    (NAME, SIZE): it is killed, with all it started, once the file NAME
    holds SIZE bytes, as closing its console window kills it, and the row
    fails unless that happened."""

    # tests/win/key_wait_test.cpp: puts a key in the console's input buffer,
    # then waits for a key as the targets do.
    KEY_WAIT_HELPER = "key_wait_test.exe"

    program: str
    key: "harness.Key" = None
    alone: bool = False
    kill: tuple = None


@dataclasses.dataclass
class Trace:
    """Runs the tool under strace, which then watches the system calls
    named in call (one call, or a few spellings of it: "fstat,newfstatat")
    on one file only (-P, its name as the tool is given it, relative to the
    folder the run starts in): with error and
    when, strace makes the call fail (inject=CALL:error=ERR:when=WHEN, WHEN
    counting the calls on that file: "3", "2+") and the row checks in the
    log that it did fail; with delay (seconds) and when instead, strace
    holds that call that long before it starts (a gap in which the row's
    setup changes a file) and the row checks that it did; with calls, the
    run must make exactly that many.

    The call must be traced to be injected: with strace 6.1, an inject on a
    call left out by -e trace= (trace=none, say) injects nothing."""

    call: str
    path: str
    error: str = None
    when: str = None
    calls: int = None
    delay: float = None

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
        if self.delay:
            command += ["-e", "inject=%s:delay_enter=%d:when=%s"
                        % (self.call, self.delay * 1000000, self.when)]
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
        if self.delay and not any("(DELAYED)" in line for line in made):
            return "strace delayed nothing: no %s on %s was held" % (self.call, self.path)
        if self.calls is not None and len(made) != self.calls:
            return "%d %s calls on %s, want %d" % (len(made), self.call, self.path, self.calls)
        return None


class WinFault:
    """Runs sidehush_faults.exe, the tool whose Windows calls on files go
    through stand-ins (tests/win/fault_shim.cpp), instead of the tool: with
    fault ("FUNCTION:WHEN:ACTION:NAME", SIDEHUSH_FAULT), the stand-in of
    FUNCTION fails or alters its WHEN-th call on NAME as ACTION says (an
    ERROR_ code, link=NAME, make=NAME (a file made under NAME just before
    the call), replace=NAME (NAME renamed over the file just before the
    call), same, volume, index-high; for GetTickCount64, step=MS: the
    clock goes MS milliseconds further at each reading; for wmain, a count
    of units or arguments; "setvbuf:1:_IOFBF:stdout", standard output
    buffered as the Microsoft C runtime buffers it on a pipe), and the row
    checks in the stand-ins' log that it did; logged: lines the log must
    hold besides (each call is logged with its name, disposition, access,
    share mode and outcome). Without a
    fault the run only logs: a row about how a call is asked for. With
    drop, the left drop target built with the same stand-ins
    (sidehush-silence-left_faults.exe) runs instead: its arguments are the
    dropped names. unlogged: texts the log must not hold (a call the run
    must not make); met False: the fault is armed but need not be met (the
    run must not come to the call); env: variables the run is given
    besides."""

    LOG = "fault.log"  # in the folder the run starts in

    def __init__(self, fault=None, logged=(), drop=False, unlogged=(), met=True, env=None):
        self.fault = fault
        self.logged = list(logged)
        self.drop = drop
        self.unlogged = list(unlogged)
        self.met = met
        self.env = dict(env or {})

    def environment(self):
        env = dict(self.env, SIDEHUSH_FAULT_LOG=self.LOG)
        if self.fault:
            env["SIDEHUSH_FAULT"] = self.fault
        return env

    def wanted(self):
        """The lines the log must hold: the row's, and the fault's own."""
        wanted = list(self.logged)
        if self.fault and self.met:
            function, _, action, name = self.fault.split(":", 3)
            if action.startswith("ERROR_"):
                wanted.append("injected " + action)
            elif action.startswith(("link=", "make=", "replace=")):
                wanted.append("%s %s %s ok" % (function, name, action))
            elif function != "wmain":
                wanted.append("forged " + action)
        return wanted

    def log_problem(self, path):
        """What the stand-ins' log shows against the row, or None."""
        log = open(path, "rb").read().decode() if os.path.exists(path) else ""
        lacking = [line for line in self.wanted() if line not in log]
        if lacking:
            return "the stand-ins' log lacks %s:\n%s" % (", ".join(map(repr, lacking)), log)
        made = [line for line in self.unlogged if line in log]
        if made:
            return "the stand-ins' log holds %s:\n%s" % (", ".join(map(repr, made)), log)
        return None
