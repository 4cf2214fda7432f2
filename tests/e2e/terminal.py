"""What a person's terminal receives, byte for byte.

Where standard output or standard error is a terminal, a person reads it:
a POSIX terminal whose locale reads UTF-8 gets the messages as UTF-8 text,
names as given; a Windows console gets them as UTF-16 through WriteConsoleW,
names exactly as typed. Everything else (pipes, files, a terminal in the C
locale or in a locale that is missing) gets the Shift_JIS bytes, as every
row of the main table checks. Each stream is decided on its own.

Each row runs the tool with the streams it names on a pseudo-terminal and
the others on pipes, and compares every byte: what the terminal received
(in raw mode, so that the line discipline adds nothing), what each pipe
received, the exit status.

Under wine, a program started on a pseudo-terminal gets a console, and
wine's console passes WriteConsoleW text on to the terminal as UTF-8, each
line ending in CR LF and wrapped in the escapes that hide and show the
cursor; those are taken away before the comparison, and nothing else.
"""
import errno
import fcntl
import os
import re
import select
import signal
import subprocess
import tempfile
import termios
import threading
import time
import tty
import unicodedata

from run_e2e import (ANNOUNCE, FMT_LINES, RUN_TIMEOUT, converted, converted_file, data_entry,
                     fmt_entry, fmt_fields, ramp, reader_open_failed, report, sj, wav)

# ---------------------------------------------------------------- texts

U8_ANNOUNCE = {"L": "左チャンネルを消します.\n", "R": "右チャンネルを消します.\n"}
# The block-align line takes one blank more than in Shift_JIS: there "×" is
# two bytes wide, on a UTF-8 terminal one column.
U8_FMT_LINES = FMT_LINES[:4] + [" " + FMT_LINES[4]] + FMT_LINES[5:]
U8_USAGE = ("ステレオ wav ファイルから左チャンネルを削除します.\n"
            "引数に <入力ファイル名> <出力ファイル名> を指定してください.\n\n"
            "例 : sidehush foo.wav bar.wav L .... 左を消す(L省略可)\n"
            "例 : sidehush foo.wav bar.wav R .... 右を消す\n").encode()


def u8(text):
    return text.encode("utf-8")


def name(n):
    return n if isinstance(n, bytes) else os.fsencode(n)


def u8_report(inp, fields, data_size):
    out = b"\n" + name(inp) + b" :\n" + u8('"fmt "の長さ: 16 [bytes]\n\n')
    for line, value in zip(U8_FMT_LINES, fields):
        out += u8(line.format(value))
    return out + u8('\n"data" の長さ: %d [bytes]\n' % data_size)


def u8_success(inp, out, letter, fields, data_size):
    return (u8(U8_ANNOUNCE[letter]) + u8_report(inp, fields, data_size)
            + b"\n" + name(inp) + u8(" を ") + name(out) + u8("へ変換しました.\n"))


def u8_reader_open_failed(n):
    return b" " + name(n) + u8("をオープンできません.\n")


def u8_open_failed(n):
    return name(n) + u8(" をオープンできません.\n")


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


# ---------------------------------------------------------------- rows

class TerminalCase:
    """One run with the streams in `terminal` ("o", "e" or both) on a
    pseudo-terminal. `screen` is what the terminal must receive, `stdout` and
    `stderr` what the streams left on pipes must."""

    def __init__(self, name, args, files, terminal, screen, stdout=b"", stderr=b"",
                 status=0, output=None, output_name="out.wav", locale=None, linux_only=None,
                 windows_only=None):
        self.name = name
        self.args = args
        self.files = files
        self.terminal = terminal
        self.screen = screen
        self.stdout = stdout
        self.stderr = stderr
        self.status = status
        self.output = output
        self.output_name = output_name
        self.cwd = None  # for the main table's lay-out
        self.setup = None
        self.locale = locale  # LC_ALL for the run on Linux; under wine the table's own
        self.linux_only = linux_only
        self.windows_only = windows_only


SAMPLES = ramp(8)
GOOD = wav(SAMPLES)
FIELDS = fmt_fields()
MUSIC = "曲 café.wav"
SJ_ENTRIES = (fmt_entry(16, FIELDS), data_entry(8))


def sj_success(inp, out, letter="L"):
    return ANNOUNCE[letter] + report(inp, *SJ_ENTRIES) + converted(inp, out)


def linux_rows():
    rows = []
    utf8 = dict(locale="C.UTF-8", linux_only="POSIX terminal")
    rows.append(TerminalCase(
        "UTF-8 terminal: the text, names as given, colons in one column", [MUSIC, "out.wav", "R"],
        {MUSIC: GOOD}, "oe", u8_success(MUSIC, "out.wav", "R", FIELDS, 8),
        output=converted_file(SAMPLES, 16, 200, 1), **utf8))
    rows.append(TerminalCase(
        "UTF-8 terminal: a name that is not UTF-8 is shown as its bytes",
        [b"\xff\xfe.wav", "out.wav"], {b"\xff\xfe.wav": GOOD}, "oe",
        u8_success(b"\xff\xfe.wav", "out.wav", "L", FIELDS, 8),
        output=converted_file(SAMPLES, 16, 200, 0), **utf8))
    rows.append(TerminalCase(
        "UTF-8 terminal: a refusal", ["in.wav", "out.wav"],
        {"in.wav": wav(ramp(8), fields=fmt_fields(tag=3, bits=32))}, "oe",
        u8(U8_ANNOUNCE["L"]) + b"\nin.wav :\n" + u8('"fmt "の長さ: 16 [bytes]\n\n')
        + b"".join(u8(line.format(v)) for line, v in
                   zip(U8_FMT_LINES, fmt_fields(tag=3, bits=32)))
        + u8("\nこのプログラムは無圧縮PCMのみを対象とします.\n"
             "このwavファイルの形式は 0003 です．\n"),
        status=255, **utf8))
    rows.append(TerminalCase(
        "UTF-8 terminal: the usage", ["in.wav"], {}, "oe", U8_USAGE, status=255, **utf8))
    # Each stream on its own: the one on a pipe keeps the bytes.
    rows.append(TerminalCase(
        "UTF-8 terminal on standard output, standard error on a pipe",
        [MUSIC, "no/such/folder/out.wav"], {MUSIC: GOOD}, "o",
        u8(U8_ANNOUNCE["L"]) + u8_report(MUSIC, FIELDS, 8),
        stderr=name("no/such/folder/out.wav") + sj(" をオープンできません.\n"),
        status=255, **utf8))
    rows.append(TerminalCase(
        "UTF-8 terminal on standard error, standard output on a pipe",
        ["不在.wav", "out.wav"], {}, "e", u8_reader_open_failed("不在.wav"),
        stdout=ANNOUNCE["L"], status=255, **utf8))
    # Anything but a UTF-8 locale: today's bytes, exactly. ja_JP.EUC-JP is
    # made for the table (localedef) in a folder of its own.
    for locale, why in (("C", "the C locale"), ("POSIX", "the POSIX locale"),
                        ("ja_JP.EUC-JP", "a Japanese locale in EUC-JP"),
                        ("xx_XX.UTF-8", "a locale that is missing")):
        rows.append(TerminalCase(
            "terminal in %s: the Shift_JIS bytes" % why, [MUSIC, "out.wav"], {MUSIC: GOOD},
            "oe", sj_success(MUSIC, "out.wav"), output=converted_file(SAMPLES, 16, 200, 0),
            locale=locale, linux_only="POSIX terminal"))
    return rows


def windows_rows():
    rows = []
    console = dict(windows_only="Windows console")
    rows.append(TerminalCase(
        "console: the text, names exactly as typed", [MUSIC, "出力 ü.wav"], {MUSIC: GOOD}, "oe",
        u8_success(MUSIC, "出力 ü.wav", "L", FIELDS, 8), output_name="出力 ü.wav",
        output=converted_file(SAMPLES, 16, 200, 0), **console))
    # On a pipe the same run prints the code page 932 bytes, '?' for é.
    rows.append(TerminalCase(
        "console on standard error, standard output on a pipe", [MUSIC, "no\\such\\out.wav"],
        {MUSIC: GOOD}, "e", u8_open_failed("no\\such\\out.wav"),
        stdout=ANNOUNCE["L"] + report(sj("曲 caf?.wav"), *SJ_ENTRIES), status=255, **console))
    rows.append(TerminalCase(
        "console on standard output, standard error on a pipe", ["不在 é.wav", "out.wav"], {},
        "o", u8(U8_ANNOUNCE["L"]), stderr=reader_open_failed(sj("不在 ") + b"?.wav"),
        status=255, **console))
    # Wine's console turns a character beyond the Basic Multilingual Plane
    # (a surrogate pair in UTF-16) into two U+FFFD on the terminal; Windows
    # shows the character. The tool hands WriteConsoleW the pair.
    rows.append(TerminalCase(
        "console: a name beyond the BMP (wine shows two U+FFFD)", ["\U0001F3B5.wav", "out.wav"],
        {"\U0001F3B5.wav": GOOD}, "oe",
        u8_success("\ufffd\ufffd.wav", "out.wav", "L", FIELDS, 8),
        output=converted_file(SAMPLES, 16, 200, 0), **console))
    return rows


def terminal_cases():
    return linux_rows() + windows_rows()


# ---------------------------------------------------------------- runner

# What wine's console adds around the text: the cursor hidden while it
# writes, shown again after.
WINE_CURSOR = re.compile(rb"\x1b\[\?25[lh]")


def wine_screen(raw):
    return WINE_CURSOR.sub(b"", raw).replace(b"\r\n", b"\n")


def pipe_reader(pipe, sink):
    def read():
        sink.append(pipe.read())
        pipe.close()
    thread = threading.Thread(target=read, daemon=True)
    thread.start()
    return thread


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
    out, err, readers = [], [], []
    if proc.stdout:
        readers.append(pipe_reader(proc.stdout, out))
    if proc.stderr:
        readers.append(pipe_reader(proc.stderr, err))
    screen = b""
    deadline = time.monotonic() + RUN_TIMEOUT
    try:
        # The terminal reads end (EIO) once every process holding it has left.
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
                return None
            ready, _, _ = select.select([master], [], [], left)
            if not ready:
                continue
            try:
                data = os.read(master, 65536)
            except OSError as e:
                if e.errno != errno.EIO:
                    raise
                break
            if not data:
                break
            screen += data
        status = proc.wait(timeout=max(deadline - time.monotonic(), 1))
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        return None
    finally:
        os.close(master)
    for r in readers:
        r.join(timeout=5)
    return screen, b"".join(out), b"".join(err), status


# Locales the table makes, as (name, input, charset): the folder they are in
# once made, for LOCPATH.
MADE_LOCALES = {"ja_JP.EUC-JP": ("ja_JP", "EUC-JP")}
made_locale_folder = None


def made_locale_path(locale):
    """The folder holding the locale, made on first use (it goes when the
    table ends); None when localedef cannot make it."""
    global made_locale_folder
    if made_locale_folder is None:
        made_locale_folder = tempfile.TemporaryDirectory(prefix="sidehush-e2e-locales-")
    path = os.path.join(made_locale_folder.name, locale)
    if not os.path.isdir(path):
        source, charset = MADE_LOCALES[locale]
        made = subprocess.run(["localedef", "-i", source, "-f", charset, path],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=RUN_TIMEOUT)
        if made.returncode not in (0, 1) or not os.path.isdir(path):
            return None
    return made_locale_folder.name


def skip_reason(case, locale_path):
    """Why the row cannot run here, or None."""
    if case.locale in MADE_LOCALES:
        if locale_path:
            return "%s is made for the host's byte order" % case.locale
        if made_locale_path(case.locale) is None:
            return "localedef cannot make %s" % case.locale
    return None


def run_terminal_case(case, exe, launcher, windows, lay_out, crlf, locale_path=None):
    """The failures of one row, as the main table reports them."""
    failures = []
    env = dict(os.environ)
    if case.locale and not windows:
        env["LC_ALL"] = case.locale
    if locale_path:
        env["LOCPATH"] = locale_path
    if case.locale in MADE_LOCALES:
        env["LOCPATH"] = made_locale_path(case.locale)
    with tempfile.TemporaryDirectory(prefix="sidehush-e2e-tty-") as tmp:
        lay_out(case, tmp)
        got = run_on_terminal(launcher + [exe] + case.args, tmp, env, case.terminal)
        if got is None:
            return ["no exit within %d s: hangs or loops" % RUN_TIMEOUT]
        screen, out, err, status = got
        fix = crlf if windows else (lambda x: x)
        if windows:
            screen = wine_screen(screen)
            if b"\x1b" in screen:
                failures.append("an escape sequence besides the cursor's: %r" % screen)
        if screen != case.screen:
            failures.append("terminal\n  got  %r\n  want %r" % (screen, case.screen))
        if "o" not in case.terminal and out != fix(case.stdout):
            failures.append("stdout\n  got  %r\n  want %r" % (out, fix(case.stdout)))
        if "e" not in case.terminal and err != fix(case.stderr):
            failures.append("stderr\n  got  %r\n  want %r" % (err, fix(case.stderr)))
        if status != case.status:
            failures.append("status %d, want %d" % (status, case.status))
        problem = format_lines_misaligned(screen)
        if problem:
            failures.append(problem)
        if case.output is not None:
            path = os.path.join(os.fsencode(tmp), name(case.output_name))
            if not os.path.exists(path):
                failures.append("no output file")
            elif open(path, "rb").read() != case.output:
                failures.append("output bytes differ")
    return failures
