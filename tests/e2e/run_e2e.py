#!/usr/bin/env python3
"""End-to-end table: runs the built sidehush and compares every byte a user
sees: standard output, standard error (or what a terminal receives), the
exit status and the output file. The rows are in rows/, one module a topic;
what they expect is built with model.py; a row is a case.Case.

Usage: run_e2e.py --exe PATH [--launcher CMD] [--windows] [--reference PATH]
                  [--std-handles-helper PATH] [--locale-path DIR]
                  [--topic NAME] [--runnable-here | --skipped-here]
                  [--require] [--skip-status N] [--only TEXT] [--list-topics]
                  [--list-skipping-topics]
  --launcher  command that runs the executable (e.g. "wine"), split like a shell
  --windows   the executable is a Windows build: its text streams end lines
              with CR LF, and rows about Linux are skipped (those about
              Windows run instead)
  --reference another build run natively (the Linux one): every output file
              must be identical to the one it writes in the same case
  --std-handles-helper
              Windows: the helper that starts the executable without some of
              its standard handles (tests/win/without_std_handles.cpp); on
              Linux the rows that need it close descriptors instead
  --locale-path
              where the executable finds its locales (LOCPATH), for the rows
              on a UTF-8 terminal: a build for a CPU of the other byte order
              cannot read the host's locale files
  --topic     the rows of one topic (a module of rows/) only
  --runnable-here, --skipped-here
              only the rows that run here, or only those that skip here for
              a reason of the host (each ctest entry of a topic runs the
              first, and another one lists the second)
  --require   a row that would skip for want of a tool (strace, localedef,
              the handles helper, a locale) fails instead, naming it
  --skip-status
              the exit status when no row failed but some skipped or none
              ran (ctest's SKIP_RETURN_CODE); 0 by default
  --list-topics
              the topics, joined by ";"
  --list-skipping-topics
              the topics with rows that skip here for a reason of the host,
              as the other options describe here (--exe is not needed),
              joined by ";": the build registers a --skipped-here entry for
              each of them alone

Every row is run whatever happened to the rows before it (a row that does
not end within RUN_TIMEOUT is the exception: the rows after it are counted
as failed, not run); the last line is always
    e2e: N passed, M failed, K skipped
and the line before it, when rows skipped for a reason of the host,
    e2e skipped for the host: K (REASON: n; ...)
Each skipped row's own line is "SKIP <row> (host: REASON)" or, without
--require, "SKIP <row> (missing: TOOL ...)". The exit status is 1 when a
row failed, else the --skip-status when a row skipped or none ran, else
0. --skipped-here fails when no row of the topic skips here: its entry is
registered only where rows do.
"""
import argparse
import collections
import contextlib
import errno
import fcntl
import os
import re
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import traceback
import tty
import unicodedata

# Tests write under the build tree and the temporary directory only: no
# __pycache__ beside the sources.
sys.dont_write_bytecode = True

from case import Absent, Checked, LINUX, NotLookedAt, WINDOWS  # noqa: E402
from model import FMT_LINES  # noqa: E402
import rows  # noqa: E402

# The longest a run may take. A healthy one takes well under a second, a
# few seconds under valgrind or wine on a busy machine; a tool that loops
# would otherwise hold the table until CI's own limit.
RUN_TIMEOUT = 20
HANG = "no exit within %d s: hangs or loops" % RUN_TIMEOUT

# nobody/nogroup on Debian: a user who owns none of the files at hand.
UNPRIVILEGED_ID = 65534

HOST = "host"        # a reason of the host or the launcher: allowed
MISSING = "missing"  # a tool or a setting the table lacks: fails under --require


# ---------------------------------------------------------------- where a row runs

class Here:
    """What the table knows of where it runs, and the skip decision."""

    def __init__(self, args):
        self.windows = args.windows
        self.launcher = shlex.split(args.launcher)
        self.helper = os.path.abspath(args.std_handles_helper) if args.std_handles_helper else None
        self.locale_path = args.locale_path
        self.locale_name = os.environ.get("LC_ALL") or os.environ.get("LANG", "")
        self._strace = None
        self._made_locales = None

    def skip(self, case):
        """(HOST or MISSING, why) when the row cannot run here, else None."""
        system = WINDOWS if self.windows else LINUX
        if case.only and case.only[0] != system:
            return HOST, "%s only: %s" % case.only
        if case.trace and (self.launcher or self.windows):
            return HOST, "strace runs the tool natively, not under %s" % " ".join(self.launcher)
        if case.needs:
            unmet = case.needs()
            if unmet:
                return HOST, unmet
        if case.locale and not self.locale_name.startswith(case.locale):
            return MISSING, "the table's locale: needs LC_ALL=%s..." % case.locale
        if case.trace:
            unusable = self.strace_unusable()
            if unusable:
                return MISSING, unusable
        if case.missing and self.windows and not self.helper:
            return MISSING, "--std-handles-helper (tests/win/without_std_handles.cpp)"
        if case.terminal and self.windows and "UTF-8" not in self.locale_name.upper():
            return MISSING, "a UTF-8 locale for wine's terminal (LC_ALL)"
        lc_all = case.terminal and case.terminal.lc_all
        if lc_all in MADE_LOCALES and not self.windows:
            if self.locale_path:
                return HOST, "%s is made for the host's byte order" % lc_all
            if self.made_locale_path(lc_all) is None:
                return MISSING, "localedef, which cannot make %s here" % lc_all
        return None

    def strace_unusable(self):
        """Why the rows run under strace cannot run here, or None; asked once."""
        if self._strace is None:
            self._strace = strace_unusable() or ""
        return self._strace or None

    def made_locale_path(self, locale):
        """The folder holding the locale, made on first use (it goes when the
        table ends); None when localedef cannot make it."""
        if self._made_locales is None:
            self._made_locales = tempfile.TemporaryDirectory(prefix="sidehush-e2e-locales-")
        path = os.path.join(self._made_locales.name, locale)
        if not os.path.isdir(path):
            source, charset = MADE_LOCALES[locale]
            try:
                made = subprocess.run(["localedef", "-i", source, "-f", charset, path],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                      timeout=RUN_TIMEOUT)
            except OSError:
                return None
            if made.returncode not in (0, 1) or not os.path.isdir(path):
                return None
        return self._made_locales.name


# Locales the table makes, as (name, input, charset).
MADE_LOCALES = {"ja_JP.EUC-JP": ("ja_JP", "EUC-JP")}


def strace_unusable():
    """Why strace cannot inject a fault here, or None."""
    if shutil.which("strace") is None:
        return "strace, not found (Debian: strace)"
    try:
        probe = subprocess.run(["strace", "-f", "--quiet=attach,exit,path-resolution", "-o",
                                os.devnull, "-e", "trace=getpid",
                                "-e", "inject=getpid:error=EIO", "true"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               timeout=RUN_TIMEOUT)
    except (OSError, subprocess.TimeoutExpired):
        return "strace, which does not run"
    if probe.returncode != 0:
        return ("strace, which cannot trace a process here (status %d: broken, or ptrace "
                "not permitted)" % probe.returncode)
    return None


# ---------------------------------------------------------------- running

def crlf(data):
    return data.replace(b"\n", b"\r\n")


def files_lay_out(case, tmp):
    d = os.fsencode(tmp)
    if case.cwd:
        os.makedirs(os.path.join(d, os.fsencode(case.cwd)), exist_ok=True)
    for name, data in case.files.items():
        path = os.path.join(d, os.fsencode(name))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if case.setup:
        case.setup(tmp)


def run_folder(case, tmp):
    return os.path.join(tmp, case.cwd) if case.cwd else tmp


@contextlib.contextmanager
def torn_down(case, tmp):
    """Undoes, whatever happened, what the case's setup did beyond files."""
    try:
        yield
    finally:
        if case.teardown:
            case.teardown(tmp)


def descriptors_closer(letters):
    """For the child on Linux: closes the standard descriptors named."""
    def close():
        for letter, fd in (("i", 0), ("o", 1), ("e", 2)):
            if letter in letters:
                os.close(fd)
    return close


def windows_command_line(exe, args):
    """The command line for CreateProcess, with the executable's path as
    wine shows the Linux file system (drive Z:)."""
    return subprocess.list2cmdline(["Z:" + exe.replace("/", "\\")]
                                   + [os.fsdecode(a) for a in args])


def unprivileged_wrap(tmp, exe):
    """The command prefix that runs the tool as UNPRIVILEGED_ID, and the
    executable to run: a copy in the case's directory, which that user is
    given, since the build tree may lie where that user cannot go (under
    /root, say). When the table already runs as a user other than root, no
    prefix and the executable itself."""
    if os.geteuid() != 0:
        return [], exe
    os.chown(tmp, UNPRIVILEGED_ID, UNPRIVILEGED_ID)
    copy = os.path.join(tmp, ".under-test", os.path.basename(exe))
    os.mkdir(os.path.dirname(copy))
    shutil.copy(exe, copy)
    return ["setpriv", "--reuid=%d" % UNPRIVILEGED_ID, "--regid=%d" % UNPRIVILEGED_ID,
            "--clear-groups"], copy


def run_bounded(command, cwd, preexec_fn=None):
    """Runs the command with its standard output and error captured; None
    when it has not ended within RUN_TIMEOUT seconds. It runs in a session
    of its own, so that everything it started can be ended with it: a
    process left behind (a shell's child, say) would hold the pipes open."""
    proc = subprocess.Popen(command, cwd=cwd, preexec_fn=preexec_fn, start_new_session=True,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    try:
        out, err = proc.communicate(timeout=RUN_TIMEOUT)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        return None
    return b"", out, err, proc.returncode


def run_on_terminal(command, cwd, env, terminal):
    """Runs command with the streams named in terminal on a new
    pseudo-terminal in raw mode (standard input too, and it is the
    controlling terminal), the others on pipes. (screen, stdout, stderr,
    status), or None when it does not end within RUN_TIMEOUT seconds."""
    master, slave = os.openpty()
    tty.setraw(slave)

    def on_terminal():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    proc = subprocess.Popen(
        command, cwd=cwd, env=env, preexec_fn=on_terminal, stdin=slave,
        stdout=slave if "o" in terminal else subprocess.PIPE,
        stderr=slave if "e" in terminal else subprocess.PIPE)
    os.close(slave)
    pipes = [p for p in (proc.stdout, proc.stderr) if p]
    got = {p: b"" for p in pipes}
    screen = b""
    deadline = time.monotonic() + RUN_TIMEOUT
    open_fds = [master] + pipes
    try:
        # The terminal reads end (EIO) once every process holding it has left.
        while open_fds:
            left = deadline - time.monotonic()
            if left <= 0:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
                return None
            ready, _, _ = select.select(open_fds, [], [], left)
            for r in ready:
                if r == master:
                    try:
                        data = os.read(master, 65536)
                    except OSError as e:
                        if e.errno != errno.EIO:
                            raise
                        data = b""
                    screen += data
                else:
                    data = os.read(r.fileno(), 65536)
                    got[r] += data
                if not data:
                    open_fds.remove(r)
        status = proc.wait(timeout=max(deadline - time.monotonic(), 1))
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        return None
    finally:
        os.close(master)
        for p in pipes:
            p.close()
    return screen, got.get(proc.stdout, b""), got.get(proc.stderr, b""), status


def wine_did_not_start(status, out, err):
    """Under load, wine now and then fails to start a program at all: status
    1 and not a byte on either stream. sidehush itself only ever ends with 0
    or 255, so such a run says nothing about it and is made once more (the
    program never ran, so the case's files are as they were laid out)."""
    return status == 1 and out == b"" and err == b""


# What wine's console adds around the text: the cursor hidden while it
# writes, shown again after.
WINE_CURSOR = re.compile(rb"\x1b\[\?25[lh]")


def wine_screen(raw):
    """What a program under wine wrote to its console, as the text it
    wrote: the cursor's escapes taken away, lines ending in LF."""
    return WINE_CURSOR.sub(b"", raw).replace(b"\r\n", b"\n")


def display_width(text):
    """Columns on a Western UTF-8 terminal: wide and full-width characters
    take two, everything else (the ambiguous "×" included) one."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def format_lines_misaligned(screen):
    """The report's six format lines must keep their colons in one column,
    the 24th, as the Shift_JIS bytes keep them on a Shift_JIS console. None,
    or what is wrong."""
    text = screen.decode("utf-8", "replace")
    labels = [line.split("{}")[0].split(":")[0].strip() for line in FMT_LINES]
    found = 0
    for line in text.split("\n"):
        head = line.split(":")[0]
        if head.strip() in labels:
            found += 1
            if display_width(head) != 23:
                return "colon of %r in column %d, want 24" % (line, display_width(head) + 1)
    return None if found in (0, 6) else "%d of the six format lines" % found


def reference_output(case, reference):
    """The output file that the reference build writes in this case, or None."""
    with tempfile.TemporaryDirectory(prefix="sidehush-e2e-ref-") as tmp, torn_down(case, tmp):
        files_lay_out(case, tmp)
        if run_bounded(case.wrap + [reference] + case.args, run_folder(case, tmp)) is None:
            return None
        path = os.path.join(os.fsencode(tmp), os.fsencode(case.output_name))
        return open(path, "rb").read() if os.path.isfile(path) else None


def file_bytes(path):
    """A file's bytes, read even where its mode forbids the table to."""
    try:
        return open(path, "rb").read()
    except PermissionError:
        # Given back afterwards: the row checks the mode as the tool left it.
        mode = os.stat(path).st_mode
        os.chmod(path, mode | 0o400)
        try:
            return open(path, "rb").read()
        finally:
            os.chmod(path, mode)


def run_case(case, exe, here, reference=None):
    """The failures of one row: a list of texts, empty when it passed."""
    failures = []
    windows = here.windows
    with tempfile.TemporaryDirectory(prefix="sidehush-e2e-") as tmp, torn_down(case, tmp):
        d = os.fsencode(tmp)
        files_lay_out(case, tmp)
        before = {n: open(os.path.join(d, os.fsencode(n)), "rb").read() for n in case.unchanged}
        user, run_exe = unprivileged_wrap(tmp, exe) if case.unprivileged else ([], exe)
        command, closer = user + case.wrap + here.launcher + [run_exe] + case.args, None
        log = os.path.join(tmp, ".strace.log")
        if case.trace:
            command = case.trace.prefix(run_folder(case, tmp), log) + command
        if case.missing and windows:
            command = here.launcher + [here.helper, case.missing,
                                       windows_command_line(exe, case.args)]
        elif case.missing:
            closer = descriptors_closer(case.missing)
        on_terminal = case.terminal.streams if case.terminal else ""
        if case.terminal:
            lc_all = case.terminal.lc_all
            env = dict(os.environ)
            if lc_all and not windows:
                env["LC_ALL"] = lc_all
            if here.locale_path:
                env["LOCPATH"] = here.locale_path
            if lc_all in MADE_LOCALES:
                env["LOCPATH"] = here.made_locale_path(lc_all)

            def run():
                return run_on_terminal(command, run_folder(case, tmp), env, on_terminal)
        else:
            def run():
                return run_bounded(command, run_folder(case, tmp), closer)
        got = run()
        if windows and got is not None and wine_did_not_start(*got[1:]):
            got = run()
        if got is None:
            return [HANG]
        screen, out, err, status = got
        if case.trace:
            problem = case.trace.log_problem(log)
            if problem:
                failures.append(problem)
        fix = crlf if windows else (lambda x: x)
        if case.terminal:
            if windows:
                screen = wine_screen(screen)
                if b"\x1b" in screen:
                    failures.append("an escape sequence besides the cursor's: %r" % screen)
            if screen != case.terminal.screen:
                failures.append("terminal\n  got  %r\n  want %r" % (screen, case.terminal.screen))
            problem = format_lines_misaligned(screen)
            if problem:
                failures.append(problem)
        if case.stdout is not None and "o" not in on_terminal and out != fix(case.stdout):
            failures.append("stdout\n  got  %r\n  want %r" % (out, fix(case.stdout)))
        if case.stderr is not None and "e" not in on_terminal and err != fix(case.stderr):
            failures.append("stderr\n  got  %r\n  want %r" % (err, fix(case.stderr)))
        if status != case.status:
            failures.append("status %d, want %d" % (status, case.status))
        for n, data in before.items():
            if open(os.path.join(d, os.fsencode(n)), "rb").read() != data:
                failures.append("%s was changed" % n)
        if isinstance(case.output, NotLookedAt):
            return failures
        path = os.path.join(d, os.fsencode(case.output_name))
        exists = os.path.exists(path)
        if isinstance(case.output, Absent):
            if exists:
                failures.append("output file exists, want none")
            return failures
        if not exists:
            failures.append("no output file")
            return failures
        data = file_bytes(path)
        exact = case.output.exact if isinstance(case.output, Checked) else case.output
        if exact is not None and data != exact:
            failures.append("output bytes (%d)\n  got  %r\n  want %r (%d)"
                            % (len(data), data[:120], exact[:120], len(exact)))
        if isinstance(case.output, Checked):
            try:
                problem = case.output.check(data)
            except Exception as e:  # bytes the check cannot even read
                problem = "output unreadable as the row expects: %r" % e
            if problem:
                failures.append(problem)
        mode = os.stat(path).st_mode & 0o7777
        if case.mode is not None and mode != case.mode:
            failures.append("output mode %04o, want %04o" % (mode, case.mode))
        # The file's owner shows who ran the tool: not root.
        if user and os.stat(path).st_uid != UNPRIVILEGED_ID:
            failures.append("output owned by uid %d: the tool did not run as %d"
                            % (os.stat(path).st_uid, UNPRIVILEGED_ID))
        if reference and not case.terminal and data != reference_output(case, reference):
            failures.append("output differs from the reference build's")
    return failures


# ---------------------------------------------------------------- the table

def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe")
    parser.add_argument("--launcher", default="")
    parser.add_argument("--windows", action="store_true")
    parser.add_argument("--reference", default=None)
    parser.add_argument("--std-handles-helper", default=None)
    parser.add_argument("--locale-path", default=None)
    parser.add_argument("--topic", choices=list(rows.TOPICS), default=None)
    which = parser.add_mutually_exclusive_group()
    which.add_argument("--runnable-here", action="store_true")
    which.add_argument("--skipped-here", action="store_true")
    parser.add_argument("--require", action="store_true")
    parser.add_argument("--skip-status", type=int, default=0)
    parser.add_argument("--only", default=None, help="run the rows whose name holds this")
    parser.add_argument("--list-topics", action="store_true")
    parser.add_argument("--list-skipping-topics", action="store_true")
    args = parser.parse_args()
    if args.list_topics:
        print(";".join(rows.TOPICS))
        return 0
    if args.list_skipping_topics:
        print(";".join(topics_skipping_here(Here(args))))
        return 0
    if not args.exe:
        parser.error("--exe is needed")
    exe = os.path.abspath(args.exe)
    reference = os.path.abspath(args.reference) if args.reference else None
    here = Here(args)
    table = []
    for topic in [args.topic] if args.topic else rows.TOPICS:
        table += rows.topic_rows(topic)
    passed = failed = 0
    skipped = collections.Counter()  # (kind, reason) -> rows
    stopped = False
    for case in table:
        if args.only and args.only not in case.name:
            continue
        skip = here.skip(case)
        host_skip = skip is not None and skip[0] == HOST
        if (args.skipped_here and not host_skip) or (args.runnable_here and host_skip):
            continue
        if skip and args.require and skip[0] == MISSING:
            failed += 1
            print("FAIL %s\n  cannot run: needs %s" % (case.name, skip[1]))
            continue
        if skip:
            skipped[skip] += 1
            print("SKIP %s (%s: %s)" % (case.name, skip[0], skip[1]))
            continue
        if stopped:
            failed += 1
            print("FAIL %s\n  not run: the table stopped at a row that did not end" % case.name)
            continue
        try:
            failures = run_case(case, exe, here, reference)
        except Exception:  # a row's fault, the runner's or the system's: that row fails
            failures = ["the row could not be run or checked:"] + [
                "  " + line for line in traceback.format_exc().rstrip().splitlines()]
        if failures:
            failed += 1
            print("FAIL %s" % case.name)
            for f in failures:
                print("  " + f)
            # A tool that loops once most likely loops in the rows after;
            # waiting out each of them would take hours.
            if HANG in failures:
                stopped = True
        else:
            passed += 1
            print("ok   %s" % case.name)
    host = [(reason, n) for (kind, reason), n in sorted(skipped.items()) if kind == HOST]
    if host:
        print("e2e skipped for the host: %d (%s)"
              % (sum(n for _, n in host), "; ".join("%s: %d" % r for r in host)))
    print("e2e: %d passed, %d failed, %d skipped" % (passed, failed, sum(skipped.values())))
    if failed:
        return 1
    if args.skipped_here and not skipped and not args.only:
        print("e2e: no row of this topic skips here, yet it was listed as skipping: "
              "configure the build again")
        return 1
    if skipped or passed == 0:
        return args.skip_status
    return 0


def topics_skipping_here(here):
    """The topics with a row that skips here for a reason of the host."""
    def skips(case):
        skip = here.skip(case)
        return skip is not None and skip[0] == HOST
    return [topic for topic in rows.TOPICS if any(skips(c) for c in rows.topic_rows(topic))]


if __name__ == "__main__":
    sys.exit(main())
