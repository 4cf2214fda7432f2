"""The output: what kind of file it is, an existing one replaced, the input
refused as its own output, how a new one is created (only as new, mode 0666
less the umask), how it is written (buffered or a batch at a time), and
writing it when the system fails: each failure ends in its message on
standard error and -1, the output left as far as it was written."""
import functools
import os
import shutil
import subprocess
import tempfile
import threading
import time

from case import (ABSENT, ARGS, LINUX, NOT_LOOKED_AT, UNPRIVILEGED_ID, WINDOWS, Case, Start,
                  Trace, WinFault)
from model import (BATCH, announce, canonical_header, converted_file, data_entry, fmt_entry,
                   fmt_fields, ramp, report, silenced, success_stdout, text, wav)


def fifo_read(path):
    """Starts a reader that reads the FIFO at path to its end."""
    def read():
        with open(path, "rb") as f:
            f.read()
    threading.Thread(target=read, daemon=True).start()


def fifo_drained(directory):
    """A FIFO with a reader, so the tool can open it for writing."""
    path = os.path.join(directory, "out.fifo")
    os.mkfifo(path)
    fifo_read(path)


def kind_rows():
    fields = fmt_fields()
    small = ramp(100)
    large = ramp(1 << 20)
    entries = (fmt_entry(16, fields),)
    return [
        Case("output directory missing", ["in.wav", "nodir/out.wav"],
             files={"in.wav": wav(small)}, output_name="nodir/out.wav",
             stdout=announce("L") + report("in.wav", *entries, data_entry(100)),
             stderr=text("open failed", name="nodir/out.wav"), status=255),
        Case("output is a directory", ["in.wav", "adir"],
             files={"in.wav": wav(small)}, setup=lambda d: os.mkdir(os.path.join(d, "adir")),
             output=NOT_LOOKED_AT,
             stdout=announce("L") + report("in.wav", *entries, data_entry(100)),
             stderr=text("open failed", name="adir"), status=255),
        Case("full disk during the copy", ["in.wav", "/dev/full"],
             files={"in.wav": wav(large)}, output=NOT_LOOKED_AT, only=(LINUX, "/dev/full"),
             stdout=announce("L") + report("in.wav", *entries, data_entry(len(large))),
             stderr=text("data write failed"), status=255),
        Case("full disk at the final flush", ["in.wav", "/dev/full"],
             files={"in.wav": wav(small)}, output=NOT_LOOKED_AT, only=(LINUX, "/dev/full"),
             stdout=announce("L") + report("in.wav", *entries, data_entry(100)),
             stderr=text("write failed", name="/dev/full"), status=255),
    ]


# The sizes at which every kind of output is written: below a batch (the
# output buffered), exactly one batch, and several batches and a tail (the
# output unbuffered, one write a batch).
SIZES = (("100 bytes", 100), ("one batch", BATCH), ("three batches and a tail", 3 * BATCH + 1000))
# A loop device's backing file, 4 MiB: room for the largest output.
DISK_BYTES = 16 * BATCH


@functools.lru_cache(maxsize=None)
def sized(size):
    """The input of that many bytes of samples, its report entries and the
    file the tool writes from it."""
    samples = ramp(size)
    entries = (fmt_entry(16, fmt_fields()), data_entry(size))
    return wav(samples), entries, converted_file(samples, 16, 200, 0)


@functools.lru_cache(maxsize=None)
def loop_device_unavailable():
    """None where a loop device can be attached to a file here, else why;
    asked once a run."""
    if os.geteuid() != 0:
        return "needs root, to attach a loop device"
    if shutil.which("losetup") is None:
        return "losetup, not found (Debian: mount)"
    with tempfile.TemporaryDirectory(prefix="sidehush-e2e-loop-") as tmp:
        try:
            device = loop_attached(tmp)
        except (OSError, subprocess.SubprocessError):
            return "cannot attach a loop device here"
        subprocess.run(["losetup", "-d", device], stderr=subprocess.DEVNULL)
    return None


def loop_attached(directory):
    """A loop device on a new sparse file disk.img in the folder, the link
    out.blk to it; the device's name."""
    image = os.path.join(directory, "disk.img")
    with open(image, "wb") as f:
        f.truncate(DISK_BYTES)
    device = subprocess.run(["losetup", "--find", "--show", image], check=True,
                            capture_output=True, timeout=60).stdout.decode().strip()
    os.symlink(device, os.path.join(directory, "out.blk"))
    return device


def loop_detached(directory):
    link = os.path.join(directory, "out.blk")
    if os.path.islink(link):
        subprocess.run(["losetup", "-d", os.readlink(link)], stderr=subprocess.DEVNULL)


def output_kind_rows():
    """Every kind of output a user can name is written alike at every size:
    the header check asks for the samples' place after the header, which a
    file, a block device and a device that keeps no position all give; a
    FIFO or a pipe has none, and fails at every size."""
    cases = []
    for label, size in SIZES:
        good, entries, want = sized(size)
        refused = dict(files={"in.wav": good}, unchanged=["in.wav"], status=255)
        cases += [
            Case("output is a new file, %s" % label, ARGS, files={"in.wav": good},
                 stdout=success_stdout("in.wav", "out.wav", "L", *entries), output=want),
            # A device is written as it is: nothing to empty, and no identity
            # to compare with the input's.
            Case("output is /dev/null, %s" % label, ["in.wav", "/dev/null"],
                 files={"in.wav": good}, output=NOT_LOOKED_AT, only=(LINUX, "/dev/null"),
                 stdout=success_stdout("in.wav", "/dev/null", "L", *entries)),
            Case("output is NUL, %s" % label, ["in.wav", "NUL"],
                 files={"in.wav": good}, output=NOT_LOOKED_AT, only=(WINDOWS, "NUL"),
                 stdout=success_stdout("in.wav", "NUL", "L", *entries)),
            # Written from its first byte, never emptied; the rest of the
            # device keeps its zeros. Read through the device: its image
            # file may lag behind it.
            Case("output is a block device, %s" % label, ["in.wav", "out.blk"],
                 files={"in.wav": good}, setup=loop_attached, teardown=loop_detached,
                 needs=loop_device_unavailable, only=(LINUX, "loop devices"),
                 output_name="out.blk", output=want + bytes(DISK_BYTES - len(want)),
                 stdout=success_stdout("in.wav", "out.blk", "L", *entries)),
            # /dev/stdout opens the shell's file anew, at byte 0. The report,
            # sent through standard output's own descriptor when the tool
            # ends, also starts at byte 0 and covers the first bytes.
            Case("output is /dev/stdout redirected to a file, %s" % label,
                 ["in.wav", "/dev/stdout"], files={"in.wav": good},
                 start=Start(shell='exec "$@" >out.wav'), unchanged=["in.wav"],
                 output=overlaid(success_stdout("in.wav", "/dev/stdout", "L", *entries), want)),
            # What reaches the pipe: the header, written before its check,
            # then the report when the tool ends.
            Case("output is /dev/stdout on a pipe, %s" % label, ["in.wav", "/dev/stdout"],
                 output=NOT_LOOKED_AT, only=(LINUX, "/dev/stdout"),
                 stdout=want[:44] + announce("L") + report("in.wav", *entries),
                 stderr=text("header write failed", name="/dev/stdout"), **refused),
            Case("output is a FIFO, %s" % label, ["in.wav", "out.fifo"],
                 setup=fifo_drained, output=NOT_LOOKED_AT, only=(LINUX, "FIFO"),
                 stdout=announce("L") + report("in.wav", *entries),
                 stderr=text("header write failed", name="out.fifo"), **refused),
        ]
    return cases


# What the reader thread of a FIFO row saw, in the row's folder.
READER_LOG = "reader.log"
READER_CAME = b"the reader came while the tool waited in the open of the FIFO\n"
READER_WENT = b"the reader went while the tool was held in its first write to the FIFO\n"


def when_held(d, name, act, said, otherwise=None, **how):
    """Waits (in a thread of its own) for the tool to be held in a system
    call on the file name (held_in_call(d, name, **how)), then writes said
    to READER_LOG and calls act(): the log is there before act() lets the
    tool go on. Gives up after ten seconds or once the row's folder is
    gone, and then calls otherwise()."""
    def wait():
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and os.path.isdir(d):
            if held_in_call(d, name, **how):
                try:
                    with open(os.path.join(d, READER_LOG), "wb") as f:
                        f.write(said)
                except OSError:
                    pass  # the row has ended: its folder is gone
                act()
                return
            time.sleep(0.002)
        if otherwise:
            otherwise()
    threading.Thread(target=wait, daemon=True).start()


def fifo_read_late(d):
    """A FIFO whose reader comes only once the tool waits in its open."""
    path = os.path.join(d, "out.fifo")
    os.mkfifo(path)
    when_held(d, "out.fifo", lambda: fifo_read(path), READER_CAME)


def fifo_reader_gone(d):
    """A FIFO with a reader that leaves, unread, while the tool is held in
    its first write there (held by strace)."""
    path = os.path.join(d, "out.fifo")
    os.mkfifo(path)
    reader = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    when_held(d, "out.fifo", lambda: os.close(reader), READER_WENT,
              otherwise=lambda: os.close(reader), by_descriptor=True)


def fifo_rows():
    """A FIFO as the output, its reader not there yet: the open waits for
    it, as any writer's does, then fails as a FIFO does. A pipe whose
    reader has gone, with SIGPIPE ignored (strace holds the first write
    there while the reader leaves): the header's message at every size,
    whether the header waits in the stream's buffer or is written
    straight."""
    cases = []
    good, entries, _ = sized(100)
    cases.append(Case("output is a FIFO whose reader comes once the tool waits for it",
                      ["in.wav", "out.fifo"], files={"in.wav": good}, setup=fifo_read_late,
                      output=NOT_LOOKED_AT, only=(LINUX, "FIFO"), unchanged=["in.wav"],
                      folder={"in.wav": good, "out.fifo": NOT_LOOKED_AT, READER_LOG: READER_CAME},
                      stdout=announce("L") + report("in.wav", *entries),
                      stderr=text("header write failed", name="out.fifo"), status=255))
    for label, size in SIZES[:2]:
        good, entries, _ = sized(size)
        cases.append(Case("output is a FIFO whose reader has gone, SIGPIPE ignored, %s" % label,
                          ["in.wav", "out.fifo"], files={"in.wav": good},
                          setup=fifo_reader_gone, output=NOT_LOOKED_AT, unchanged=["in.wav"],
                          start=Start(shell='trap "" PIPE && exec "$@"',
                                      trace=Trace("write", "out.fifo", when="1", delay=2)),
                          folder={"in.wav": good, "out.fifo": NOT_LOOKED_AT,
                                  READER_LOG: READER_WENT},
                          stdout=announce("L") + report("in.wav", *entries),
                          stderr=text("header write failed", name="out.fifo"), status=255))
    return cases


def overlaid(front, data):
    """data with its first bytes replaced by front."""
    return front + data[len(front):]


def existing_output_rows():
    """An output file that already exists is replaced, whatever it held: the
    new file is exactly the conversion, neither appended to the old bytes nor
    followed by the old file's tail."""
    samples = ramp(4 * 10)
    fields = fmt_fields()
    good = wav(samples)
    want = converted_file(samples, 16, 200, 0)
    rows = (("longer", b"\xAA" * (len(want) + 100)), ("shorter", b"\x55" * 10))
    return [Case("existing output %s than the new one is replaced" % name, ARGS,
                 files={"in.wav": good, "out.wav": old},
                 stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(16, fields),
                                       data_entry(len(samples))),
                 output=want)
            for name, old in rows]


def same_file_rows():
    """The output named as the input, in any spelling or through a link:
    refused, the input left as it was."""
    good = wav(ramp(8))
    entries = (fmt_entry(16, fmt_fields()), data_entry(8))
    refused = dict(files={"in.wav": good}, output=NOT_LOOKED_AT, unchanged=["in.wav"],
                   stdout=announce("L") + report("in.wav", *entries), status=255)
    return [
        Case("output is the input", ["in.wav", "in.wav"],
             stderr=text("same file", name="in.wav"), **refused),
        Case("output is the input through ./", ["in.wav", "./in.wav"],
             stderr=text("same file", name="./in.wav"), **refused),
        Case("output is a hard link to the input", ["in.wav", "link.wav"],
             setup=lambda d: os.link(os.path.join(d, "in.wav"), os.path.join(d, "link.wav")),
             stderr=text("same file", name="link.wav"), **refused),
        Case("output is a symbolic link to the input", ["in.wav", "sym.wav"],
             only=(LINUX, "symbolic links"),
             setup=lambda d: os.symlink("in.wav", os.path.join(d, "sym.wav")),
             stderr=text("same file", name="sym.wav"), **refused),
    ]


def open_rows():
    """An existing output is opened without creating anything and emptied
    only once known not to be the input; a new one is created only as new.
    When the input's identity cannot be read, the refusal says so, and the
    existing output stays as it was."""
    samples = ramp(16)
    fields = fmt_fields()
    good = wav(samples)
    old = b"\xAA" * 100
    report_entries = (fmt_entry(16, fields), data_entry(16))
    converted = dict(stdout=success_stdout("in.wav", "out.wav", "L", *report_entries),
                     output=converted_file(samples, 16, 200, 0))
    refused = dict(files={"in.wav": good, "out.wav": old}, unchanged=["in.wav"], output=old,
                   stdout=announce("L") + report("in.wav", *report_entries), status=255)
    unknown = text("same file unknown", name="out.wav")
    cases = [
        # The input is opened twice, by the reader and by the copy, and its
        # descriptors looked at with fstat twice on each open (the check,
        # the stream's buffer): the third is the copy's check that it found
        # the file the reader read, which must not be taken for a yes.
        Case("the copy cannot read the input's identity (fstat EIO): cannot open", ARGS,
             start=Start(trace=Trace("fstat,newfstatat", "in.wav", "EIO", "3")),
             **dict(refused, stderr=text("open failed", name="in.wav"),
                    output=canonical_header(16, 16, 200))),
        # The output's identity is read from its own descriptor, once: the
        # question left open is a refusal.
        Case("identity of the output cannot be read (fstat EIO)", ARGS,
             start=Start(trace=Trace("fstat,newfstatat", "out.wav", "EIO", "1")), stderr=unknown,
             **refused),
        # A new output is no one's file: the second open of the input is the
        # copy's, which fails as such and leaves the header it follows.
        Case("new output: the copy's open fails", ARGS, files={"in.wav": good},
             unchanged=["in.wav"], start=Start(trace=Trace("openat", "in.wav", "EIO", "2")),
             stdout=announce("L") + report("in.wav", *report_entries),
             stderr=text("open failed", name="in.wav"), status=255,
             output=canonical_header(16, 16, 200)),
        # Only a name that stands for nothing is created anew: any other
        # failure to open an existing output fails, not tried again.
        Case("existing output cannot be opened (EIO)", ARGS,
             start=Start(trace=Trace("openat", "out.wav", "EIO", "1", calls=1)),
             stderr=text("open failed", name="out.wav"), **refused),
        # Emptying an existing output is part of opening it.
        Case("emptying the existing output fails", ARGS,
             start=Start(trace=Trace("ftruncate", "out.wav", "EIO", "1")),
             stderr=text("open failed", name="out.wav"), **refused),
    ]
    # The name appearing between the open of an existing file (none yet)
    # and the creation of a new one (O_EXCL: EEXIST): the pair is tried
    # again, up to eight times, then the open fails, creating nothing.
    cases += [
        Case("output appears before its creation: tried again", ARGS, files={"in.wav": good},
             unchanged=["in.wav"],
             start=Start(trace=Trace("openat", "out.wav", "EEXIST", "2", calls=4)), **converted),
        Case("output appears before every creation: given up after eight tries", ARGS,
             files={"in.wav": good}, unchanged=["in.wav"],
             start=Start(trace=Trace("openat", "out.wav", "EEXIST", "2+2", calls=16)),
             stdout=announce("L") + report("in.wav", *report_entries),
             stderr=text("open failed", name="out.wav"), status=255),
        # The name missing at the first open and a link to the input at the
        # creation: only a creation as new (O_EXCL) meets the link and tries
        # again, finding the input; any other would write through the link.
        Case("output becomes a link to the input before its creation", ARGS, files={"in.wav": good},
             unchanged=["in.wav"], output=NOT_LOOKED_AT,
             setup=lambda d: os.link(os.path.join(d, "in.wav"), os.path.join(d, "out.wav")),
             start=Start(trace=Trace("openat", "out.wav", "ENOENT", "1")),
             stdout=announce("L") + report("in.wav", *report_entries),
             stderr=text("same file", name="out.wav"), status=255),
        # A symbolic link that leads nowhere: the open of an existing output
        # finds nothing, and the creation as new does not follow the link.
        # Refused at once, in those two opens, nothing made where it leads.
        Case("output is a symbolic link that leads nowhere: refused at once", ARGS,
             files={"in.wav": good}, unchanged=["in.wav"], absent=["missing.wav"],
             only=(LINUX, "symbolic links"),
             setup=lambda d: os.symlink("missing.wav", os.path.join(d, "out.wav")),
             start=Start(trace=Trace("openat", "out.wav", calls=2)),
             stdout=announce("L") + report("in.wav", *report_entries),
             stderr=text("open failed", name="out.wav"), status=255),
    ]
    # Created as fopen creates files: mode 0666 less the umask.
    for umask, mode in ((0o022, 0o644), (0o077, 0o600), (0o002, 0o664)):
        cases.append(Case("new output's mode under umask %03o" % umask, ARGS,
                          files={"in.wav": good}, only=(LINUX, "umask"), mode=mode,
                          start=Start(shell='umask %03o && exec "$@"' % umask), **converted))

    # An existing output its owner may write but not read: opened for
    # writing only, it is replaced and keeps its mode.
    def write_only_output(directory):
        path = os.path.join(directory, "out.wav")
        os.chmod(path, 0o200)
        if os.geteuid() == 0:
            os.chown(path, UNPRIVILEGED_ID, UNPRIVILEGED_ID)
    cases.append(Case("existing output its owner may write but not read", ARGS,
                      files={"in.wav": good, "out.wav": old}, unchanged=["in.wav"],
                      start=Start(unprivileged=True),
                      only=(LINUX, "Unix permission bits and user ids"), setup=write_only_output,
                      mode=0o200, **converted))
    cases.append(other_device_row(good, samples, report_entries))
    return cases


# What the swapping thread of input_swapped saw, in the row's folder.
SWAP_LOG = "swap.log"
SWAPPED = b"the input changed while the tool was held in the copy's open of it\n"


def held_in_call(d, name, holding=None, by_descriptor=False):
    """The pid of the tool running in the folder d while it is in a system
    call on the file name (in d): the call's path argument, or with
    by_descriptor its descriptor argument, open on it; with holding, only
    while it holds that file (in d) open. That pid and the call as /proc
    shows it; None when there is none."""
    d = os.path.realpath(d)
    for pid in filter(str.isdigit, os.listdir("/proc")):
        proc = "/proc/" + pid
        try:
            if os.readlink(proc + "/cwd") != d:
                continue
            if holding:
                fds = [os.readlink("%s/fd/%s" % (proc, fd)) for fd in os.listdir(proc + "/fd")]
                if os.path.join(d, holding) not in fds:
                    continue
            call = open(proc + "/syscall").read().split()
            if by_descriptor:
                if len(call) >= 2 and call[1].startswith("0x") and os.readlink(
                        "%s/fd/%d" % (proc, int(call[1], 16))) == os.path.join(d, name):
                    return pid, call
                continue
            if len(call) < 3 or not call[2].startswith("0x"):
                continue
            with open(proc + "/mem", "rb") as mem:
                mem.seek(int(call[2], 16))
                if mem.read(len(name) + 1) == name.encode() + b"\0":
                    return pid, call
        except (OSError, ValueError, OverflowError):
            continue
    return None


def held_in_input_reopen(d):
    """The tool held in a system call on "in.wav" with its output out.wav
    open (held there by strace): the copy's open of its input."""
    return held_in_call(d, "in.wav", holding="out.wav")


def input_swapped(change, prepare=None):
    """A setup: a thread waits for the tool to be held in the copy's open of
    its input (after the header read, with the output open), then changes
    the input (change, a function of the folder) and
    writes SWAP_LOG: SWAPPED when the tool was still held in that very
    call afterwards, so that the change fell between the two opens."""
    def setup(d):
        if prepare:
            prepare(d)
        threading.Thread(target=swap_when_held, args=(d, change), daemon=True).start()
    return setup


def swap_when_held(d, change):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        held = held_in_input_reopen(d)
        if held:
            change(d)
            still = held_in_input_reopen(d)
            said = SWAPPED if still == held else b"the open had ended when the input changed\n"
            try:
                with open(os.path.join(d, SWAP_LOG), "wb") as f:
                    f.write(said)
            except OSError:
                pass  # the row has ended: its folder is gone
            return
        time.sleep(0.002)


def made_fifo(d):
    os.remove(os.path.join(d, "in.wav"))
    os.mkfifo(os.path.join(d, "in.wav"))


def made_unreadable(d):
    os.chmod(os.path.join(d, "in.wav"), 0)


def owned_by_unprivileged(d):
    if os.geteuid() == 0:
        for name in ("in.wav", "out.wav"):
            os.chown(os.path.join(d, name), UNPRIVILEGED_ID, UNPRIVILEGED_ID)


def replaced_by_another_recording(d):
    """As an editor saves: a new file written beside the input and renamed
    over it, an 8-bit 44.1 kHz recording of the same size."""
    new = os.path.join(d, "new.wav")
    with open(new, "wb") as f:
        f.write(OTHER_RECORDING)
    os.replace(new, os.path.join(d, "in.wav"))


OTHER_RECORDING = wav(ramp(16, start=3), bits=8, rate=44100)


def swapped_input_rows():
    """The input changed between the header read and the copy's open
    (strace holds that open two seconds, and the row's setup changes the
    input meanwhile), with an existing output. The copy finds that the file
    it opened is not the one whose header was read and fails, leaving the
    header; a FIFO put there cannot hold the run."""
    samples = ramp(16)
    entries = (fmt_entry(16, fmt_fields()), data_entry(16))
    header_only = converted_file(samples, 16, 200, 0)[:44]
    # The second open of the input is the copy's.
    held = Trace("openat", "in.wav", when="2", delay=2)
    common = dict(files={"in.wav": wav(samples), "out.wav": b"\xAA" * 100},
                  stdout=announce("L") + report("in.wav", *entries),
                  stderr=text("open failed", name="in.wav"), status=255, output=header_only)
    return [
        Case("input replaced by another recording before the copy's open: changed", ARGS,
             setup=input_swapped(replaced_by_another_recording), start=Start(trace=held),
             folder={"in.wav": OTHER_RECORDING, "out.wav": header_only, SWAP_LOG: SWAPPED},
             **dict(common, stderr=text("input changed", name="in.wav"))),
        Case("input swapped for a FIFO before the copy's open: cannot open, no hang", ARGS,
             setup=input_swapped(made_fifo), start=Start(trace=held),
             folder={"in.wav": NOT_LOOKED_AT, "out.wav": header_only, SWAP_LOG: SWAPPED},
             **common),
        Case("input made unreadable before the copy's open: cannot open", ARGS,
             setup=input_swapped(made_unreadable, owned_by_unprivileged),
             start=Start(trace=held, unprivileged=True),
             folder={"in.wav": NOT_LOOKED_AT, "out.wav": header_only, SWAP_LOG: SWAPPED}, **common),
    ]


def mounting_unavailable():
    """None where two fresh tmpfs file systems can be mounted and give their
    first files the same inode number (kernels since 5.9 number each tmpfs
    on its own), else why the row cannot run."""
    if os.geteuid() != 0:
        return "needs root, to mount two tmpfs file systems"
    with tempfile.TemporaryDirectory(prefix="sidehush-e2e-mount-") as tmp:
        try:
            two_mounts(tmp)
        except subprocess.CalledProcessError:
            two_mounts_undone(tmp)
            return "cannot mount a tmpfs file system here"
        try:
            inodes = set()
            for name in ("a/x", "b/x"):
                open(os.path.join(tmp, name), "wb").close()
                inodes.add(os.stat(os.path.join(tmp, name)).st_ino)
            if len(inodes) != 1:
                return "this kernel numbers the inodes of all tmpfs mounts in one series"
        finally:
            two_mounts_undone(tmp)
    return None


def two_mounts(directory):
    """Two fresh tmpfs file systems, a and b, each numbering its inodes from
    the start: the input in a and an existing output in b take the same
    inode number on different devices."""
    for name in ("a", "b"):
        os.mkdir(os.path.join(directory, name))
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs",
                        os.path.join(directory, name)], check=True, stderr=subprocess.DEVNULL)


def two_mounts_undone(directory):
    for name in ("a", "b"):
        subprocess.run(["umount", "-l", os.path.join(directory, name)],
                       stderr=subprocess.DEVNULL)


def other_device_row(good, samples, report_entries):
    def setup(directory):
        two_mounts(directory)
        paths = [os.path.join(directory, name) for name in ("a/in.wav", "b/out.wav")]
        for path, data in zip(paths, (good, b"\x55" * 10)):
            with open(path, "wb") as f:
                f.write(data)
        inodes = [os.stat(path) for path in paths]
        # What the row is about: the same number, another device.
        assert inodes[0].st_ino == inodes[1].st_ino, "inode numbers differ"
        assert inodes[0].st_dev != inodes[1].st_dev, "devices are the same"
    return Case("existing output with the input's inode number on another device",
                ["a/in.wav", "b/out.wav"], setup=setup, teardown=two_mounts_undone,
                needs=mounting_unavailable, only=(LINUX, "mounted file systems"),
                output_name="b/out.wav", unchanged=["a/in.wav"],
                stdout=success_stdout("a/in.wav", "b/out.wav", "L", *report_entries),
                output=converted_file(samples, 16, 200, 0))


def write_failure_rows():
    """Writes that fail, most where a buffer hides the failure until the
    final flush or the close."""
    small = ramp(100)
    large = ramp(4 * BATCH + 100)  # five batches
    fields = fmt_fields()
    return [
        # The output of a multi-batch copy is unbuffered: the header goes
        # out in the first write, alone, and its failure only shows in the
        # stream's error flag at the final check; the samples that follow
        # land at offset 0.
        Case("no space for the header of a multi-batch output", ARGS, files={"in.wav": wav(large)},
             unchanged=["in.wav"], start=Start(trace=Trace("write", "out.wav", "ENOSPC", "1")),
             stdout=announce("L") + report("in.wav", fmt_entry(16, fields),
                                           data_entry(len(large))),
             stderr=text("write failed", name="out.wav"), status=255,
             output=silenced(large, 16, 0)),
        Case("no space at the final flush of a small output", ARGS, files={"in.wav": wav(small)},
             unchanged=["in.wav"], start=Start(trace=Trace("write", "out.wav", "ENOSPC", "1")),
             stdout=announce("L") + report("in.wav", fmt_entry(16, fields), data_entry(100)),
             stderr=text("write failed", name="out.wav"), status=255, output=b""),
        # The close is where a network file system reports a lost write.
        Case("closing the output fails", ARGS, files={"in.wav": wav(small)}, unchanged=["in.wav"],
             start=Start(trace=Trace("close", "out.wav", "EIO", "1")),
             stdout=announce("L") + report("in.wav", fmt_entry(16, fields), data_entry(100)),
             stderr=text("write failed", name="out.wav"), status=255,
             output=converted_file(small, 16, 200, 0)),
        # Ignored, SIGXFSZ would end the tool mid-write with no word. bash
        # counts the limit in KiB.
        Case("file-size limit (ulimit -f 100)", ARGS, files={"in.wav": wav(large)},
             unchanged=["in.wav"], only=(LINUX, "ulimit"),
             start=Start(shell='ulimit -f 100 && exec "$@"'),
             stdout=announce("L") + report("in.wav", fmt_entry(16, fields),
                                           data_entry(len(large))),
             stderr=text("data write failed"), status=255,
             output=converted_file(large, 16, 200, 0)[:100 * 1024]),
    ]


def write_count_rows():
    """How the output is written: an output of a batch or more goes
    unbuffered, one write for the header and one for each batch; a smaller
    one through the stream's buffer (here: the header and the first block
    of samples, the rest of the whole blocks straight, the tail at the
    close). Counted at the edges of the choice, and for a declared size of
    2 GiB or more, which a signed 32-bit comparison would take as negative:
    its file holds only five batches and a frame, so the copy ends at the
    end of the file, after the header and six writes of samples."""
    fields = fmt_fields()
    cases = []
    for name, size, writes in (("just below a batch", BATCH - 4, 3),
                               ("exactly a batch", BATCH, 2)):
        samples = ramp(size)
        cases.append(Case("output of %s: %d writes" % (name, writes), ARGS,
                          files={"in.wav": wav(samples)}, unchanged=["in.wav"],
                          start=Start(trace=Trace("write", "out.wav", calls=writes)),
                          stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(16, fields),
                                                data_entry(size)),
                          output=converted_file(samples, 16, 200, 0)))
    present = ramp(5 * BATCH + 4)
    for declared in (0x80000000, 0xFFFFFFFC):
        cases.append(Case("output declared as 0x%08X bytes: unbuffered" % declared, ARGS,
                          files={"in.wav": wav(present, data_size=declared)}, unchanged=["in.wav"],
                          start=Start(trace=Trace("write", "out.wav", calls=7)),
                          stdout=announce("L") + report("in.wav", fmt_entry(16, fields),
                                                        data_entry(declared)),
                          stderr=text("data write failed"), status=255,
                          output=canonical_header(declared, 16, 200)
                          + silenced(present, 16, 0)))
    return cases


def windows_open_rows():
    """Opening the output and checking that it is not the input, on Windows,
    through the stand-ins of sidehush_faults.exe. The input is opened twice
    (CreateFileW on in.wav), by the reader and by the copy, and its identity
    read on each handle (GetFileInformationByHandle): the reader's is what
    the output's, read through its own handle, is compared with, and what
    the copy's must still be."""
    samples = ramp(64)
    good = wav(samples)
    converted = converted_file(samples, 16, 200, 0)
    entries = (fmt_entry(16, fmt_fields()), data_entry(len(samples)))
    old = b"an older output, longer than the new one: " + bytes(range(256)) * 2
    with_old = {"in.wav": good, "out.wav": old}
    open_output = "OPEN_EXISTING access=40000000"  # GENERIC_WRITE
    create_output = "CREATE_NEW access=40010000"  # GENERIC_WRITE | DELETE
    report_only = announce("L") + report("in.wav", *entries)
    converts = dict(files={"in.wav": good}, stdout=success_stdout("in.wav", "out.wav", "L",
                                                                   *entries),
                    output=converted, unchanged=["in.wav"])
    kept = dict(files=with_old, stdout=report_only, status=255, output=old,
                unchanged=["in.wav"])
    removed = dict(files={"in.wav": good}, stdout=report_only, status=255, output=ABSENT,
                   unchanged=["in.wav"])
    header_only = dict(files=with_old, stdout=report_only, status=255,
                       output=canonical_header(len(samples), 16, 200), unchanged=["in.wav"])

    def row(name, fault, logged=(), **expected):
        return Case(name, ARGS, start=Start(win_fault=WinFault(fault, logged)), **expected)
    unknown = text("same file unknown", name="out.wav")
    cannot_open = text("open failed", name="out.wav")
    input_cannot_open = text("open failed", name="in.wav")
    # A failure to learn the output's identity leaves the question open:
    # refused, nothing changed; any other failure to open the output: cannot
    # open. The copy's open of the input must learn its identity, or fails.
    # (name, fault, logged, message, what becomes of the files)
    refusals = [
        ("input's identity unreadable at the copy's open: cannot open, the header kept",
         "GetFileInformationByHandle:2:ERROR_IO_DEVICE:in.wav", (), input_cannot_open,
         header_only),
        ("output's identity unreadable: refused, the existing output kept",
         "GetFileInformationByHandle:1:ERROR_IO_DEVICE:out.wav", (), unknown, kept),
        ("existing output cannot be opened: cannot open, kept",
         "CreateFileW:1:ERROR_ACCESS_DENIED:out.wav", (), cannot_open, kept),
        ("existing output's kind unreadable (GetFileType): cannot open, kept",
         "GetFileType:1:ERROR_IO_DEVICE:out.wav", (), cannot_open, kept),
        ("existing output cannot be emptied (SetEndOfFile): cannot open, kept",
         "SetEndOfFile:1:ERROR_DISK_FULL:out.wav", (), cannot_open, kept),
        ("new output cannot be created: cannot open, nothing made",
         "CreateFileW:2:ERROR_ACCESS_DENIED:out.wav", (), cannot_open, removed),
    ]
    return [row(name, fault, logged, stderr=stderr, **outcome)
            for name, fault, logged, stderr, outcome in refusals] + [
        # Another recording renamed over the input between the header read
        # and the copy's open, as an editor saves: the copy finds another
        # file, and the header it wrote stays, over no samples.
        Case("input replaced by another recording before the copy's open: changed", ARGS,
             setup=lambda d: open(os.path.join(d, "new.wav"), "wb").write(OTHER_RECORDING),
             start=Start(win_fault=WinFault("CreateFileW:2:replace=new.wav:in.wav")),
             **dict(header_only, unchanged=[], stderr=text("input changed", name="in.wav"))),
        # The name appears and vanishes between the open of an existing
        # output and the creation of a new one: tried again, both ways.
        row("new output's name taken just before its creation, then free again: created",
            "CreateFileW:2:ERROR_FILE_EXISTS:out.wav",
            ["CreateFileW out.wav %s failed ERROR_FILE_NOT_FOUND" % open_output,
             "CreateFileW out.wav %s ok" % create_output], **converts),
        row("existing output gone just before its open, then back: opened and emptied",
            "CreateFileW:1:ERROR_FILE_NOT_FOUND:out.wav",
            ["CreateFileW out.wav %s failed ERROR_FILE_EXISTS" % create_output,
             "CreateFileW out.wav %s ok" % open_output, "SetEndOfFile out.wav ok"],
            **dict(converts, files=with_old)),
        # Made a link to the input between the two opens: a creation that
        # opened what is there (CREATE_ALWAYS, OPEN_ALWAYS) would empty the
        # input before any check; only CREATE_NEW fails, and the open that
        # follows finds the input.
        row("new output's name made a link to the input before its creation: refused, "
            "the input kept", "CreateFileW:2:link=in.wav:out.wav",
            stderr=text("same file", name="out.wav"), **dict(removed, output=good)),
        # Windows identifies a file by the volume's serial number and the
        # 64-bit file index: the stand-in reports for the output the
        # identity the reader read of the input, with one part changed.
        row("output and input with one identity: refused, the new output removed again",
            "GetFileInformationByHandle:1:same:out.wav",
            stderr=text("same file", name="out.wav"), **removed),
        row("one file index on two volumes: two files, converted",
            "GetFileInformationByHandle:1:volume:out.wav", **dict(converts, files=with_old)),
        row("file indexes that differ in the high half only: two files, converted",
            "GetFileInformationByHandle:1:index-high:out.wav",
            **dict(converts, files=with_old)),
        # A program that records into a file keeps it open for writing and
        # lets others write: the existing output is opened sharing writing
        # (and reading), or Windows refuses the open as a sharing violation.
        row("existing output opened sharing reading and writing", None,
            ["CreateFileW out.wav %s ok share=read|write" % open_output],
            **dict(converts, files=with_old)),
        Case("existing output held open for writing by another program: replaced", ARGS,
             start=Start(launch=["--hold-for-writing", "out.wav"]),
             **dict(converts, files=with_old)),
    ]


def rows():
    return (kind_rows() + output_kind_rows() + fifo_rows() + existing_output_rows()
            + same_file_rows() + open_rows() + swapped_input_rows() + write_failure_rows()
            + write_count_rows() + windows_open_rows())
