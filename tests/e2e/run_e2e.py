#!/usr/bin/env python3
"""End-to-end table: runs the built sidehush and compares every byte a user
sees: standard output, standard error (or what a terminal receives), the
exit status and the output file. The rows are in rows/, one module a topic;
what they expect is built with model.py; a row is a case.Case.

Usage: run_e2e.py --exe PATH [--launcher CMD] [--windows] [--reference PATH]
                  [--win-launcher PATH] [--faults-exe PATH] [--locale-path DIR]
                  [--topic NAME] [--runnable-here | --skipped-here]
                  [--require] [--skip-status N] [--only TEXT] [--list-topics]
                  [--list-skipping-topics]
  --launcher  command that runs the executable (e.g. "wine"), split like a shell
  --windows   the executable is a Windows build: its text streams end lines
              with CR LF, and rows about Linux are skipped (those about
              Windows run instead)
  --reference another build run natively (the Linux one): every output file
              must be identical to the one it writes in the same case
  --win-launcher
              Windows: the program that starts the executable as another
              Windows program would, without some of its standard handles,
              or holding a file open (tests/win/win_launch.cpp); on Linux
              the rows without standard streams close descriptors instead
  --faults-exe
              Windows: sidehush_faults.exe, the tool with stand-ins for the
              host's Windows calls (tests/win/fault_shim.cpp), which the rows
              with a Windows fault (case.WinFault) run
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
              the Windows launcher or stand-ins, a locale) fails instead, naming it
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
  --list-skipped-topics
              the same of the topics whose rows all skip here (another
              system's): the build registers their --skipped-here entry only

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
import contextlib
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import traceback
import unicodedata

# Tests write under the build tree and the temporary directory only: no
# __pycache__ beside the sources.
sys.dont_write_bytecode = True

from case import Absent, Checked, LINUX, NotLookedAt, WINDOWS, WinFault  # noqa: E402
from harness import (HANG, RUN_TIMEOUT, Tally, crlf, run_bounded, run_started,  # noqa: E402
                     windows_command_line, wine_screen)
from model import FMT_LINES  # noqa: E402
import rows  # noqa: E402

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
        self.win_launcher = os.path.abspath(args.win_launcher) if args.win_launcher else None
        self.faults_exe = os.path.abspath(args.faults_exe) if args.faults_exe else None
        self.drop_faults_exe = (os.path.abspath(args.drop_faults_exe) if args.drop_faults_exe
                                else None)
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
        if (case.missing or case.launch is not None) and self.windows and not self.win_launcher:
            return MISSING, "--win-launcher (tests/win/win_launch.cpp)"
        if case.win_fault and not case.win_fault.drop and not self.faults_exe:
            return MISSING, "--faults-exe (sidehush_faults.exe, tests/win/fault_shim.cpp)"
        if case.win_fault and case.win_fault.drop and not self.drop_faults_exe:
            return MISSING, "--drop-faults-exe (sidehush-silence-left_faults.exe)"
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


def run_environment(case, here):
    """The environment of the row's run: the table's own, with the
    terminal's locale and the stand-ins' orders where the row asks."""
    env = dict(os.environ)
    env.pop("SIDEHUSH_FAULT", None)
    if case.win_fault:
        env.update(case.win_fault.environment())
    lc_all = case.terminal and case.terminal.lc_all
    if lc_all and not here.windows:
        env["LC_ALL"] = lc_all
    if case.terminal and here.locale_path:
        env["LOCPATH"] = here.locale_path
    if lc_all in MADE_LOCALES:
        env["LOCPATH"] = here.made_locale_path(lc_all)
    return env


def run_case(case, exe, here, reference=None):
    """The failures of one row: a list of texts, empty when it passed."""
    failures = []
    windows = here.windows
    with tempfile.TemporaryDirectory(prefix="sidehush-e2e-") as tmp, torn_down(case, tmp):
        d = os.fsencode(tmp)
        files_lay_out(case, tmp)
        before = {n: open(os.path.join(d, os.fsencode(n)), "rb").read() for n in case.unchanged}
        user, run_exe = unprivileged_wrap(tmp, exe) if case.unprivileged else ([], exe)
        if case.win_fault:
            run_exe = here.drop_faults_exe if case.win_fault.drop else here.faults_exe
        command, closer = user + case.wrap + here.launcher + [run_exe] + case.args, None
        log = os.path.join(tmp, ".strace.log")
        if case.trace:
            command = case.trace.prefix(run_folder(case, tmp), log) + command
        if windows and (case.missing or case.launch is not None):
            switches = list(case.launch or [])
            if case.missing:
                switches = ["--without", case.missing] + switches
            launcher = here.win_launcher
            if case.parent:
                launcher = os.path.join(tmp, case.parent)
                shutil.copyfile(here.win_launcher, launcher)
            command = here.launcher + [launcher] + switches + [
                windows_command_line(run_exe, case.args)]
        elif case.missing:
            closer = descriptors_closer(case.missing)
        if case.wine_closed:
            closer = descriptors_closer(case.wine_closed)
        env = run_environment(case, here)
        on_terminal = case.terminal.streams if case.terminal else ""
        got = run_started(lambda: run_bounded(command, run_folder(case, tmp), env=env,
                                              preexec_fn=closer, terminal=on_terminal,
                                              key=case.key),
                          windows, case.status)
        if got is None:
            return [HANG]
        failures += got.notes
        screen, out, err, status = got.screen, got.out, got.err, got.status
        if case.trace:
            problem = case.trace.log_problem(log)
            if problem:
                failures.append(problem)
        # On Windows the launcher's own streams are the pipes: a stream it
        # was to leave out of the tool's start shows there if it did not.
        for letter, shown in (("o", out), ("e", err)):
            if windows and letter in case.missing and shown:
                failures.append("standard %s was left out, yet received %r"
                                % ({"o": "output", "e": "error"}[letter], shown[:80]))
        if case.win_fault:
            problem = case.win_fault.log_problem(os.path.join(run_folder(case, tmp),
                                                              WinFault.LOG))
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
        for n in case.absent:
            if os.path.lexists(os.path.join(d, os.fsencode(n))):
                failures.append("%s left behind" % n)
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
        # A fault the stand-ins make alters what the tool does: no native run
        # can show the same.
        if (reference and not case.terminal and not case.win_fault
                and data != reference_output(case, reference)):
            failures.append("output differs from the reference build's")
    return failures


# ---------------------------------------------------------------- the table

def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe")
    parser.add_argument("--launcher", default="")
    parser.add_argument("--windows", action="store_true")
    parser.add_argument("--reference", default=None)
    parser.add_argument("--win-launcher", default=None)
    parser.add_argument("--faults-exe", default=None)
    parser.add_argument("--drop-faults-exe", default=None)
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
    parser.add_argument("--list-skipped-topics", action="store_true")
    args = parser.parse_args()
    if args.list_topics:
        print(";".join(rows.TOPICS))
        return 0
    if args.list_skipping_topics or args.list_skipped_topics:
        print(";".join(topics_skipping_here(Here(args), every=args.list_skipped_topics)))
        return 0
    if not args.exe:
        parser.error("--exe is needed")
    exe = os.path.abspath(args.exe)
    reference = os.path.abspath(args.reference) if args.reference else None
    here = Here(args)
    table = []
    for topic in [args.topic] if args.topic else rows.TOPICS:
        table += rows.topic_rows(topic)
    tally = Tally("e2e")
    stopped = False
    for case in table:
        if args.only and args.only not in case.name:
            continue
        skip = here.skip(case)
        host_skip = skip is not None and skip[0] == HOST
        if (args.skipped_here and not host_skip) or (args.runnable_here and host_skip):
            continue
        if skip and args.require and skip[0] == MISSING:
            tally.failed(case.name, ["cannot run: needs %s" % skip[1]])
            continue
        if skip:
            tally.skipped(case.name, *skip)
            continue
        if stopped:
            tally.failed(case.name, ["not run: the table stopped at a row that did not end"])
            continue
        try:
            failures = run_case(case, exe, here, reference)
        except Exception:  # a row's fault, the runner's or the system's: that row fails
            failures = ["the row could not be run or checked:"] + [
                "  " + line for line in traceback.format_exc().rstrip().splitlines()]
        tally.row(case.name, failures)
        # A tool that loops once most likely loops in the rows after; waiting
        # out each of them would take hours.
        stopped = stopped or HANG in failures
    tally.summary(HOST)
    if tally.failures:
        return 1
    if args.skipped_here and not tally.skips and not args.only:
        print("e2e: no row of this topic skips here, yet it was listed as skipping: "
              "configure the build again")
        return 1
    if tally.skips or tally.passes == 0:
        return args.skip_status
    return 0


def topics_skipping_here(here, every=False):
    """The topics with a row that skips here for a reason of the host; with
    every, those whose rows all skip here (another system's topic)."""
    def skips(case):
        skip = here.skip(case)
        return skip is not None and skip[0] == HOST
    which = all if every else any
    return [topic for topic in rows.TOPICS if which(skips(c) for c in rows.topic_rows(topic))]


if __name__ == "__main__":
    sys.exit(main())
