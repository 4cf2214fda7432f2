#!/usr/bin/env python3
"""End-to-end table: runs the built sidehush and compares every byte a user
sees: standard output, standard error (or what a terminal receives), the
exit status and the output file. The rows are in rows/, one module a topic;
what they expect is built with model.py; a row is a case.Case.

Usage: run_e2e.py --exe PATH [--launcher CMD] [--windows] [--reference PATH]
                  [--win-launcher PATH] [--file-manager PATH] [--faults-exe PATH] [--drop-faults-exe PATH]
                  [--zip-build DIR [--cmake PATH]] [--key-wait-exe PATH]
                  [--locale-path DIR] [--topic NAME] [--runnable-here | --skipped-here]
                  [--require] [--skip-status N] [--only TEXT] [--list-topics]
                  [--list-skipping-topics] [--list-skipped-topics]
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
              the rows without standard streams close descriptors instead;
              on Windows the rows on a terminal start the executable through
              it too, sharing its console as a command prompt shares its own
  --file-manager
              Windows: a file manager's stand-in (tests/win/file_manager.cpp),
              which starts the executable in a console of its own
  --faults-exe
              Windows: sidehush_faults.exe, the tool with stand-ins for the
              host's Windows calls (tests/win/fault_shim.cpp), which the rows
              with a Windows fault (case.WinFault) run
  --drop-faults-exe
              Windows: sidehush-silence-left_faults.exe, the left drop target
              with the same stand-ins, which the drop rows with a Windows
              fault (case.WinFault(..., drop=True)) run
  --zip-build Windows: the build folder whose zip's files (cmake --install
              --strip, as cpack packs them) the drop rows (case.Drop) run;
              --cmake names the cmake that installs them
  --key-wait-exe
              Windows: tests/win/key_wait_test.cpp built, which puts a key in
              the console's input buffer before it waits as the targets do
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
              the Windows launcher, stand-ins or zip, a locale) fails instead,
              naming it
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
import dataclasses
import gzip
import os
import shlex
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import traceback
import unicodedata

# Tests write under the build tree and the temporary directory only: no
# __pycache__ beside the sources.
sys.dont_write_bytecode = True

from case import (FOLDER, LINUX, SHOWN, UNDER_TEST, UNPRIVILEGED_ID, WINDOWS, Absent,  # noqa: E402
                  Checked, Drop, NotLookedAt, WinFault)
from harness import (HANG, LONG_RUN_TIMEOUT, RUN_TIMEOUT, Kill, Tally, crlf,  # noqa: E402
                     run_bounded, run_started, windows_command_line, wine_errors, wine_screen)
from model import FMT_LINES  # noqa: E402
import rows  # noqa: E402

HOST = "host"        # a reason of the host or the launcher: allowed
MISSING = "missing"  # a tool or a setting the table lacks: fails under --require


# ---------------------------------------------------------------- where a row runs

class Here:
    """What the table knows of where it runs, and the skip decision."""

    def __init__(self, args):
        self.windows = args.windows
        self.launcher = shlex.split(args.launcher)
        self.win_launcher = os.path.abspath(args.win_launcher) if args.win_launcher else None
        self.file_manager = os.path.abspath(args.file_manager) if args.file_manager else None
        self.faults_exe = os.path.abspath(args.faults_exe) if args.faults_exe else None
        self.drop_faults_exe = (os.path.abspath(args.drop_faults_exe) if args.drop_faults_exe
                                else None)
        self.key_wait_exe = os.path.abspath(args.key_wait_exe) if args.key_wait_exe else None
        self.zip_build = args.zip_build
        self.cmake = args.cmake
        self._installed = None
        self.locale_path = args.locale_path
        self.locale_name = os.environ.get("LC_ALL") or os.environ.get("LANG", "")
        self._strace = None
        self._made_locales = None

    def skip(self, case):
        """(HOST or MISSING, why) when the row cannot run here, else None."""
        start = case.start
        system = WINDOWS if self.windows else LINUX
        if case.only and case.only[0] != system:
            return HOST, "%s only: %s" % case.only
        if start.trace and (self.launcher or self.windows):
            return HOST, "strace runs the tool natively, not under %s" % " ".join(self.launcher)
        if case.needs:
            unmet = case.needs()
            if unmet:
                return HOST, unmet
        if case.locale and not self.locale_name.startswith(case.locale):
            return MISSING, "the table's locale: needs LC_ALL=%s..." % case.locale
        if start.trace:
            unusable = self.strace_unusable()
            if unusable:
                return MISSING, unusable
        if (start.missing or start.launch is not None or start.terminal) and self.windows \
                and not start.parent and not self.win_launcher:
            return MISSING, "--win-launcher (tests/win/win_launch.cpp)"
        if start.parent and self.windows and not self.file_manager:
            return MISSING, "--file-manager (tests/win/file_manager.cpp)"
        if start.win_fault and not start.win_fault.drop and not self.faults_exe:
            return MISSING, "--faults-exe (sidehush_faults.exe, tests/win/fault_shim.cpp)"
        if start.win_fault and start.win_fault.drop and not self.drop_faults_exe:
            return MISSING, "--drop-faults-exe (sidehush-silence-left_faults.exe)"
        if start.drop and not self.zip_build:
            return MISSING, "--zip-build (the Windows build whose zip's files the row runs)"
        if start.drop and start.drop.program == Drop.KEY_WAIT_HELPER and not self.key_wait_exe:
            return MISSING, "--key-wait-exe (tests/win/key_wait_test.cpp)"
        if start.terminal and self.windows and "UTF-8" not in self.locale_name.upper():
            return MISSING, "a UTF-8 locale for wine's terminal (LC_ALL)"
        lc_all = start.terminal and start.terminal.lc_all
        if lc_all in MADE_LOCALES and not self.windows:
            if self.locale_path:
                return HOST, "%s is made for the host's byte order" % lc_all
            if self.made_locale_path(lc_all) is None:
                return MISSING, ("localedef, which cannot make %s (codeset %s) here"
                                 % (lc_all, MADE_LOCALES[lc_all][2]))
        return None

    def installed(self):
        """The folder the zip's files are installed in as cpack packs them,
        installed on first use (it goes when the table ends)."""
        if self._installed is None:
            folder = tempfile.TemporaryDirectory(prefix="sidehush-e2e-zip-")
            subprocess.run([self.cmake, "--install", self.zip_build, "--prefix", folder.name,
                            "--strip"], stdout=subprocess.DEVNULL, check=True,
                           timeout=LONG_RUN_TIMEOUT)
            missing = [n for n in ZIP_TOP if not os.path.isfile(os.path.join(folder.name, n))]
            if missing:
                folder.cleanup()
                raise RuntimeError("the zip's top folder lacks %s" % ", ".join(missing))
            self._installed = folder
        return self._installed.name

    def strace_unusable(self):
        """Why the rows run under strace cannot run here, or None; asked once."""
        if self._strace is None:
            self._strace = strace_unusable() or ""
        return self._strace or None

    def made_locale_path(self, locale):
        """The folder holding the locale, made on first use (it goes when the
        table ends); None when localedef cannot make it, or when the locale
        made does not report its codeset (locale charmap)."""
        if self._made_locales is None:
            self._made_locales = tempfile.TemporaryDirectory(prefix="sidehush-e2e-locales-")
        folder = self._made_locales.name
        path = os.path.join(folder, locale)
        source, charmap, codeset = MADE_LOCALES[locale]
        if not os.path.isdir(path):
            try:
                made = subprocess.run(["localedef", "-i", source, "-f",
                                       charmap(folder) if callable(charmap) else charmap, path],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                      timeout=RUN_TIMEOUT)
            except OSError:
                return None
            if made.returncode not in (0, 1) or not os.path.isdir(path):
                return None
        reported = subprocess.run(["locale", "charmap"], capture_output=True, timeout=RUN_TIMEOUT,
                                  env=dict(os.environ, LOCPATH=folder, LC_ALL=locale))
        return folder if reported.stdout.decode().strip() == codeset else None


# The programs the zip's top folder holds.
ZIP_TOP = ("sidehush.exe", "sidehush-silence-left.exe", "sidehush-silence-right.exe")

def utf8_spelled_utf8(folder):
    """A charmap, made in folder: UTF-8's, its codeset named "utf8" (as
    <code_set_name>), a spelling some systems' locales report."""
    path = os.path.join(folder, "utf8.charmap")
    with gzip.open(CHARMAPS + "UTF-8.gz", "rb") as f:
        lines = f.read().split(b"\n")
    with open(path, "wb") as f:
        f.write(b"\n".join(b"<code_set_name> utf8" if line.startswith(b"<code_set_name>")
                           else line for line in lines))
    return path


CHARMAPS = "/usr/share/i18n/charmaps/"
# Locales the table makes: name -> (source, charmap (or a function of the
# folder that makes one there), the codeset the locale must report).
MADE_LOCALES = {"ja_JP.EUC-JP": ("ja_JP", "EUC-JP", "EUC-JP"),
                "codeset-utf8": ("C", utf8_spelled_utf8, "utf8")}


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


# ---------------------------------------------------------------- laying out

# What the runner itself puts in a row's folder (the strace log, the
# stand-ins' log, a copy of the program under test), which the row's
# folder check passes over.
STRACE_LOG = ".strace.log"


def files_lay_out(case, tmp):
    d = os.fsencode(tmp)
    if case.start.cwd:
        os.makedirs(os.path.join(d, os.fsencode(case.start.cwd)), exist_ok=True)
    for name, data in case.files.items():
        path = os.path.join(d, os.fsencode(name))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if case.setup:
        case.setup(tmp)


def files_lay_out_again(case, tmp):
    """The row's files as they were laid out, for a run made again: all
    but the program under test removed, then laid out."""
    for name in os.listdir(tmp):
        if name == UNDER_TEST:
            continue
        path = os.path.join(tmp, name)
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        else:
            os.remove(path)
    files_lay_out(case, tmp)


def run_folder(case, tmp):
    return os.path.join(tmp, case.start.cwd) if case.start.cwd else tmp


@contextlib.contextmanager
def torn_down(case, tmp):
    """Undoes, whatever happened, what the case's setup did beyond files."""
    try:
        yield
    finally:
        if case.teardown:
            case.teardown(tmp)


def under_test(tmp, exe):
    """A copy of the executable in the row's folder."""
    copy = os.path.join(tmp, UNDER_TEST, os.path.basename(exe))
    os.makedirs(os.path.dirname(copy), exist_ok=True)
    shutil.copy(exe, copy)
    return copy


# ---------------------------------------------------------------- the command

@dataclasses.dataclass
class Run:
    """How the row's program is started here: the command, what the child
    does before it starts (preexec), the environment, the folder it starts
    in, and what run_bounded is given besides; unprivileged: it runs as
    UNPRIVILEGED_ID; slow: a drop target, given a minute, whose run ends
    with it (a process wine starts besides, a service of a new prefix, may
    keep the pipes open after it has ended)."""

    command: list
    preexec: object
    env: dict
    folder: str
    unprivileged: bool = False
    key: object = None
    kill: object = None
    slow: bool = False


def named_folder(tmp, here):
    """The row's folder as the tool names it (FOLDER)."""
    return "Z:" + tmp.replace("/", "\\") if here.windows else tmp


def run_for(case, here, tmp, exe):
    """The row's Run on this host."""
    start = case.start
    args = [a.replace(FOLDER, named_folder(tmp, here)) if isinstance(a, str) else a
            for a in case.args]
    folder = run_folder(case, tmp)
    env = run_environment(case, here)
    if start.drop:
        return drop_run(start.drop, here, tmp, args, folder, env)
    if start.win_fault:
        exe = here.drop_faults_exe if start.win_fault.drop else here.faults_exe
    if here.windows:
        command, preexec = windows_command(case, here, tmp, exe, args)
        return Run(command, preexec, env, folder, key=start.key)
    user, exe = unprivileged_wrap(tmp, exe) if start.unprivileged else ([], exe)
    command = user + shell_wrap(case) + here.launcher + [exe] + args
    if start.trace:
        command = start.trace.prefix(folder, os.path.join(tmp, STRACE_LOG)) + command
    return Run(command, descriptors_closer(start.missing), env, folder, bool(user))


def shell_wrap(case):
    """The bash script the row's command line goes through, as a prefix."""
    return ["bash", "-c", case.start.shell, "bash"] if case.start.shell else []


def windows_command(case, here, tmp, exe, args):
    """The command under wine, and what the child does before it starts:
    started by a file manager (its stand-in copied under the parent's
    name), as another Windows program starts it (the launcher, without the
    handles missing names), through cmd.exe, or by wine itself (with the
    descriptors wine_closed names closed). Under wine a program run on a
    terminal owns its console alone, as one a file manager starts does: a
    row on a terminal starts the tool through the launcher, whose console
    it then shares, as it shares a command prompt's."""
    start = case.start
    line = windows_command_line(exe, args)
    if start.cmd:
        line = 'cmd.exe /s /c "%s"' % line
    closer = descriptors_closer(start.wine_closed)
    if start.parent:
        manager = os.path.join(tmp, start.parent)
        shutil.copyfile(here.file_manager, manager)
        return here.launcher + [manager] + list(start.launch or []) + [line], closer
    if start.missing or start.launch is not None or start.terminal:
        switches = ((["--without", start.missing] if start.missing else [])
                    + list(start.launch or []))
        return here.launcher + [here.win_launcher] + switches + [line], closer
    if start.cmd:
        return here.launcher + ["cmd.exe", "/s", "/c", '"%s"' % windows_command_line(exe, args)], closer
    return here.launcher + [exe] + args, closer


def drop_run(drop, here, tmp, args, folder, env):
    """A drop target of the installed zip (or the key-wait helper) started
    as Explorer starts it."""
    if drop.program == Drop.KEY_WAIT_HELPER:
        exe = here.key_wait_exe
    else:
        exe = os.path.join(here.installed(), drop.program)
        if drop.alone:
            exe = under_test(tmp, exe)
    kill = drop.kill and Kill(os.path.join(tmp, drop.kill[0]), drop.kill[1])
    return Run(here.launcher + [exe] + args, None, env, folder, key=drop.key, kill=kill,
               slow=True)


def descriptors_closer(letters):
    """For the child: closes the standard descriptors named; None for none."""
    if not letters:
        return None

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
    return ["setpriv", "--reuid=%d" % UNPRIVILEGED_ID, "--regid=%d" % UNPRIVILEGED_ID,
            "--clear-groups"], under_test(tmp, exe)


def run_environment(case, here):
    """The environment of the row's run: the table's own, with the
    terminal's locale and the stand-ins' orders where the row asks."""
    start = case.start
    env = dict(os.environ)
    env.pop("SIDEHUSH_FAULT", None)
    # A table run in Windows Terminal (WSL's, say) inherits its variable:
    # only the rows about Windows Terminal set it.
    env.pop("WT_SESSION", None)
    if start.win_fault:
        env.update(start.win_fault.environment())
    lc_all = start.terminal and start.terminal.lc_all
    if lc_all and not here.windows:
        env["LC_ALL"] = lc_all
    if start.terminal and here.locale_path:
        env["LOCPATH"] = here.locale_path
    if lc_all in MADE_LOCALES:
        env["LOCPATH"] = here.made_locale_path(lc_all)
    return env


# ---------------------------------------------------------------- one row

def run_case(case, exe, here, reference=None):
    """The failures of one row: a list of texts, empty when it passed."""
    with tempfile.TemporaryDirectory(prefix="sidehush-e2e-") as tmp, torn_down(case, tmp):
        files_lay_out(case, tmp)
        before = {n: open(os.path.join(os.fsencode(tmp), os.fsencode(n)), "rb").read()
                  for n in case.unchanged}
        run = run_for(case, here, tmp, exe)
        on_terminal = case.start.terminal.streams if case.start.terminal else ""
        got = run_started(
            lambda: run_bounded(run.command, run.folder, env=run.env, preexec_fn=run.preexec,
                                terminal=on_terminal,
                                columns=case.start.terminal and case.start.terminal.columns,
                                key=run.key, kill=run.kill, await_eof=not run.slow,
                                timeout=LONG_RUN_TIMEOUT if run.slow else RUN_TIMEOUT),
            here.windows, case.status, console=on_terminal == "oe",
            again=lambda: files_lay_out_again(case, tmp))
        if got is None:
            return [HANG]
        seen = Seen(case, here, tmp, run, got, before, reference)
        failures = list(got.notes)
        for check in CHECKS:
            failures += check(seen)
        return failures


class Seen:
    """What a check of a row is given: the row, where it ran, its Run, what
    the run showed (ran, its screen as the text the program wrote), the
    bytes of its unchanged files before, the reference build; fix: text
    as the host's text streams end lines."""

    def __init__(self, case, here, tmp, run, ran, before, reference):
        self.case = case
        self.here = here
        self.tmp = tmp
        self.run = run
        self.ran = ran
        self.screen = wine_screen(ran.screen) if here.windows else ran.screen
        self.before = before
        self.reference = reference
        self.fix = crlf if here.windows else (lambda x: x)

    def path(self, name):
        return os.path.join(os.fsencode(self.tmp), os.fsencode(name))

    def expected(self, data):
        """The row's text with the row's folder in place of FOLDER."""
        return data.replace(FOLDER.encode(), named_folder(self.tmp, self.here).encode())


def trace_logged(seen):
    """strace did what the row asks of it."""
    trace = seen.case.start.trace
    problem = trace and trace.log_problem(os.path.join(seen.tmp, STRACE_LOG))
    return [problem] if problem else []


def left_out_streams(seen):
    """On Windows the launcher's own streams are the pipes: a stream it was
    to leave out of the tool's start shows there if it did not."""
    if not seen.here.windows:
        return []
    return ["standard %s was left out, yet received %r" % (stream, shown[:80])
            for letter, stream, shown in (("o", "output", seen.ran.out),
                                          ("e", "error", seen.ran.err))
            if letter in seen.case.start.missing and shown]


def stand_ins_logged(seen):
    """The stand-ins did what the row asks of them."""
    fault = seen.case.start.win_fault
    problem = fault and fault.log_problem(os.path.join(seen.run.folder, WinFault.LOG))
    return [problem] if problem else []


def terminal_shown(seen):
    """What the terminal received, its escapes, its format lines."""
    terminal = seen.case.start.terminal
    if not terminal:
        return []
    if terminal.screen is SHOWN:
        failures = [] if seen.screen else ["nothing reached the terminal"]
        return failures + texts_in_order(seen, terminal.shows) + [
            "the terminal received %r:\n  %r" % (t, seen.screen)
            for t in map(seen.expected, terminal.lacks) if t in seen.screen]
    failures = []
    if seen.here.windows and b"\x1b" in seen.screen:
        failures.append("an escape sequence besides the cursor's: %r" % seen.screen)
    want = seen.expected(terminal.screen)
    if seen.screen != want:
        failures.append("terminal\n  got  %r\n  want %r" % (seen.screen, want))
    problem = format_lines_misaligned(seen.screen)
    return failures + ([problem] if problem else [])


def texts_in_order(seen, texts):
    """Where the terminal did not receive each of texts, after the one
    before it."""
    at = 0
    for text in map(seen.expected, texts):
        found = seen.screen.find(text, at)
        if found < 0:
            return ["the terminal lacks %r after byte %d:\n  %r" % (text, at, seen.screen)]
        at = found + len(text)
    return []


def streams_shown(seen):
    """Standard output and standard error, where they are pipes."""
    failures = []
    on_terminal = seen.case.start.terminal.streams if seen.case.start.terminal else ""
    for letter, stream, want, got in (("o", "stdout", seen.case.stdout, seen.ran.out),
                                      ("e", "stderr", seen.case.stderr, seen.ran.err)):
        if want is None or letter in on_terminal:
            continue
        if letter == "e" and seen.here.windows:
            got = wine_errors(got)
        want = seen.fix(seen.expected(want))
        if got != want:
            failures.append("%s\n  got  %r\n  want %r" % (stream, got, want))
    return failures


def status_shown(seen):
    if seen.ran.status != seen.case.status:
        return ["status %d, want %d" % (seen.ran.status, seen.case.status)]
    return []


def files_kept(seen):
    """The files that must stay as they were, and the names that must stand
    for nothing."""
    return ["%s was changed" % n for n, data in seen.before.items()
            if open(seen.path(n), "rb").read() != data] + [
        "%s left behind" % n for n in seen.case.absent if os.path.lexists(seen.path(n))]


def folder_held(seen):
    """The folder holds what the row names and nothing else; after a kill,
    once wine's server has closed the killed process's handles (which
    deletes a file marked for deletion), which it does when it notices the
    end."""
    if seen.case.folder is None:
        return []
    deadline = time.monotonic() + (RUN_TIMEOUT if seen.run.kill else 0)
    while True:
        failures = folder_differences(seen)
        if not failures or time.monotonic() >= deadline:
            return failures
        time.sleep(0.1)


def folder_differences(seen):
    want = seen.case.folder
    ours = {STRACE_LOG, os.path.relpath(os.path.join(seen.run.folder, WinFault.LOG), seen.tmp)}
    failures = []
    for root, dirs, names in os.walk(seen.tmp):
        dirs[:] = [d for d in dirs if d != UNDER_TEST]
        for name in names:
            rel = os.path.relpath(os.path.join(root, name), seen.tmp)
            if rel not in want and rel not in ours:
                failures.append("a file left behind: %r" % rel)
    for name, data in want.items():
        path = seen.path(name)
        if not os.path.lexists(path):
            failures.append("missing: %r" % name)
        elif not isinstance(data, NotLookedAt) and file_bytes(path) != data:
            failures.append("%r holds other bytes than it should" % name)
    return failures


def output_written(seen):
    """The output file: there or not, its bytes, its mode, its owner."""
    case = seen.case
    if isinstance(case.output, NotLookedAt):
        return []
    path = seen.path(case.output_name)
    exists = os.path.exists(path)
    if isinstance(case.output, Absent):
        return ["output file exists, want none"] if exists else []
    if not exists:
        return ["no output file"]
    failures = []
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
    if seen.run.unprivileged and os.stat(path).st_uid != UNPRIVILEGED_ID:
        failures.append("output owned by uid %d: the tool did not run as %d"
                        % (os.stat(path).st_uid, UNPRIVILEGED_ID))
    return failures


def reference_matched(seen):
    """Each output file is the one the reference build writes. A fault that
    strace or the stand-ins make alters what the tool does, and a terminal
    row's locale is its own: no native run can show the same."""
    case = seen.case
    if not seen.reference or case.start.win_fault or case.start.trace:
        return []
    # The row's own arguments name the files from the folder it starts in;
    # the runs it names, from the folder its files are laid out in.
    runs, cwd = case.reference, (lambda tmp: tmp)
    if runs is None:
        if case.start.terminal or isinstance(case.output, (Absent, NotLookedAt)):
            return []
        runs, cwd = [(case.args, case.output_name)], (lambda tmp: run_folder(case, tmp))
    failures = []
    for args, name in runs:
        path = seen.path(name)
        if not output_readable(path):
            continue  # what the row's own checks say
        if file_bytes(path) != reference_output(case, seen.reference, args, name, cwd):
            failures.append("%s differs from the reference build's" % name)
    return failures


# The checks of every row, each a function of what was seen, returning its
# failures.
CHECKS = [trace_logged, left_out_streams, stand_ins_logged, terminal_shown, streams_shown,
          status_shown, files_kept, folder_held, output_written, reference_matched]


def display_width(text):
    """Columns on a Western UTF-8 terminal: wide and full-width characters
    take two, everything else (the ambiguous "×" included) one."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def format_lines_misaligned(screen):
    """Each report's six format lines must keep their colons in one column,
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
    return None if found % 6 == 0 else "%d format lines, not six a report" % found


def reference_output(case, reference, args, name, cwd):
    """The output file that the reference build writes, given args in the
    row's laid-out files, started in cwd(the folder), or None."""
    with tempfile.TemporaryDirectory(prefix="sidehush-e2e-ref-") as tmp, torn_down(case, tmp):
        files_lay_out(case, tmp)
        if run_bounded(shell_wrap(case) + [reference] + args, cwd(tmp)) is None:
            return None
        path = os.path.join(os.fsencode(tmp), os.fsencode(name))
        return open(path, "rb").read() if output_readable(path) else None


def output_readable(path):
    """A file, or a block device: read through the device, what the tool
    wrote is there, whether or not it has reached the device's own storage
    (a loop device's image file) yet."""
    return os.path.isfile(path) or (os.path.exists(path) and stat.S_ISBLK(os.stat(path).st_mode))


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


# ---------------------------------------------------------------- the table

def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe")
    parser.add_argument("--launcher", default="")
    parser.add_argument("--windows", action="store_true")
    parser.add_argument("--reference", default=None)
    parser.add_argument("--win-launcher", default=None)
    parser.add_argument("--file-manager", default=None)
    parser.add_argument("--faults-exe", default=None)
    parser.add_argument("--drop-faults-exe", default=None)
    parser.add_argument("--zip-build", default=None)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--key-wait-exe", default=None)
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
