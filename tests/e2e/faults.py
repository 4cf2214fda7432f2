"""Failures of the system, as rows of the end-to-end table.

Most of what can go wrong outside the tool only shows when the system fails
on purpose: a read error in the middle of the header, a full disk at one
particular write, a close that fails. These rows run the built tool under
strace, which makes one system call on one file fail (a Trace with an
error), and check in strace's log that it did; others make the system
itself refuse (a file-size limit, standard output on /dev/full, a umask),
or count the system calls a run makes on its output. Each row states the
whole outcome: the exact standard output and standard error, the exit
status, the input unchanged, the output file's bytes (or its absence).
The rows are built with the helpers of run_e2e.py.
"""

import os
import subprocess
import tempfile

from run_e2e import (ANNOUNCE, DATA_WRITE_FAILED, NO_DATA, Case, Trace, canonical_header,
                     chunk, chunk_entry, converted_file, data_entry, fmt_entry, fmt_fields,
                     fmt_record, ramp, report, riff, silenced, sj, success_stdout, title, wav)

ARGS = ["in.wav", "out.wav"]
FMT_LINE = sj('"fmt "の長さ: 16 [bytes]\n\n')
BATCH = 256 * 1024  # the bytes the copy moves a batch (convert/frame_copy.h)


def read_failed(name):
    return name.encode() + sj(" を読み込めません.\n")


def open_failed(name):
    return name.encode() + sj(" をオープンできません.\n")


def write_failed(name):
    return name.encode() + sj(" に書き込めません.\n")


def same_file_unknown(name):
    return sj("入力と出力が同じファイルか確かめられません: ") + name.encode() + b"\n"


STDOUT_WRITE_FAILED = sj("標準出力に書き込めません.\n")


def wrapped(case, script):
    """The run goes through a bash script: "$@" is the tool's command line."""
    case.wrap = ["bash", "-c", script, "bash"]
    return case


# ---------------------------------------------------------------- reading

def read_error_cases():
    """A read error is not the end of the file: the header reader names it
    ("in.wav を読み込めません.", with the input's name) instead of a fact
    about the file that is untrue, such as a short file or a missing chunk.
    The end of the file keeps its own rows in the main table.

    Which read fails is counted on the input alone (-P): the stream reads
    4 KiB blocks, and a seek discards the block, which the next read
    fetches again."""
    samples = ramp(16)
    fields = fmt_fields()
    good = wav(samples)
    entries = (fmt_entry(16, fields), data_entry(16))
    # A JUNK chunk puts the format record at 4090: its first 6 bytes are in
    # the first block, the rest come with the third read (the seek to the
    # "fmt " header at 4082 read the first block again).
    junk = 4090 - 12 - 8 - 8
    across = wav(samples, before_fmt=chunk(b"JUNK", ramp(junk)))
    list_first = wav(samples, before_fmt=chunk(b"LIST", ramp(6)))
    rows = [
        # (name, file, trace, what the report holds)
        ("read error in a format record across byte 4096", across,
         Trace("read", "in.wav", "EIO", "3"), (chunk_entry(b"JUNK", junk), FMT_LINE)),
        # Was " 0 で読み込み失敗.": the file held 0 bytes.
        ("read error at the RIFF header", good, Trace("read", "in.wav", "EIO", "1"), ()),
        # Was "'data' が無い.": every read after the first fails; the one
        # the seek makes is given up by the stream, the next one reports.
        ("read error at the chunk header after fmt", good,
         Trace("read", "in.wav", "EIO", "2+"), (fmt_entry(16, fields),)),
        # Was "'fmt ' が無い.".
        ("read error at the chunk header after LIST", list_first,
         Trace("read", "in.wav", "EIO", "2+"), (chunk_entry(b"LIST", 6),)),
        # Was "'data' が無い.": a seek that fails is no end of the file.
        ("seek error after the fmt chunk", good,
         Trace("lseek", "in.wav", "EIO", "1"), (fmt_entry(16, fields),)),
    ]
    cases = [Case(name, ARGS, files={"in.wav": data}, trace=trace, unchanged=["in.wav"],
                  stdout=ANNOUNCE["L"] + report("in.wav", *shown),
                  stderr=read_failed("in.wav"), status=255)
             for name, data, trace, shown in rows]
    # A position beyond the largest the file system allows (EINVAL) holds
    # no chunk: the walk ends there as at the end of the file.
    cases.append(Case("seek past any end ends the walk", ARGS, files={"in.wav": good},
                      trace=Trace("lseek", "in.wav", "EINVAL", "1"), unchanged=["in.wav"],
                      stdout=ANNOUNCE["L"] + report("in.wav", fmt_entry(16, fields)),
                      stderr=NO_DATA, status=255))
    # The copy's own reads: the seek to the samples reads the block they
    # start in; a failure there is given up by the stream, which seeks
    # instead, and the copy is right all the same.
    cases.append(Case("read error in the copy's seek, worked around", ARGS,
                      files={"in.wav": good}, trace=Trace("read", "in.wav", "EIO", "3"),
                      unchanged=["in.wav"],
                      stdout=success_stdout("in.wav", "out.wav", "L", *entries),
                      output=converted_file(samples, 16, 200, 0)))
    return cases


# ---------------------------------------------------------------- writing

def write_failure_cases():
    """Writes that fail, most where a buffer hides the failure until the
    final flush or the close: each ends in its message on standard error and
    -1, the output left as far as it was written."""
    small = ramp(100)
    large = ramp(4 * BATCH + 100)  # five batches
    fields = fmt_fields()
    return [
        # The output of a multi-batch copy is unbuffered: the header goes
        # out in the first write, alone, and its failure only shows in the
        # stream's error flag at the final check; the samples that follow
        # land at offset 0.
        Case("no space for the header of a multi-batch output", ARGS,
             files={"in.wav": wav(large)}, unchanged=["in.wav"],
             trace=Trace("write", "out.wav", "ENOSPC", "1"),
             stdout=ANNOUNCE["L"] + report("in.wav", fmt_entry(16, fields),
                                           data_entry(len(large))),
             stderr=write_failed("out.wav"), status=255, output=silenced(large, 16, 0)),
        Case("no space at the final flush of a small output", ARGS,
             files={"in.wav": wav(small)}, unchanged=["in.wav"],
             trace=Trace("write", "out.wav", "ENOSPC", "1"),
             stdout=ANNOUNCE["L"] + report("in.wav", fmt_entry(16, fields), data_entry(100)),
             stderr=write_failed("out.wav"), status=255, output=b""),
        # The close is where a network file system reports a lost write.
        Case("closing the output fails", ARGS, files={"in.wav": wav(small)},
             unchanged=["in.wav"], trace=Trace("close", "out.wav", "EIO", "1"),
             stdout=ANNOUNCE["L"] + report("in.wav", fmt_entry(16, fields), data_entry(100)),
             stderr=write_failed("out.wav"), status=255,
             output=converted_file(small, 16, 200, 0)),
        # Ignored, SIGXFSZ would end the tool mid-write with no word. bash
        # counts the limit in KiB.
        wrapped(Case("file-size limit (ulimit -f 100)", ARGS,
                     files={"in.wav": wav(large)}, unchanged=["in.wav"], linux_only="ulimit",
                     stdout=ANNOUNCE["L"] + report("in.wav", fmt_entry(16, fields),
                                                   data_entry(len(large))),
                     stderr=DATA_WRITE_FAILED, status=255,
                     output=converted_file(large, 16, 200, 0)[:100 * 1024]),
                'ulimit -f 100 && exec "$@"'),
        # The report is the tool's answer too: lost, the run failed. The
        # output file is complete and stays.
        wrapped(Case("standard output on a full device", ARGS,
                     files={"in.wav": wav(small)}, unchanged=["in.wav"], linux_only="/dev/full",
                     stdout=b"", stderr=STDOUT_WRITE_FAILED, status=255,
                     output=converted_file(small, 16, 200, 0)),
                'exec "$@" >/dev/full'),
    ]


# ---------------------------------------------------------------- the output's identity

def output_open_cases():
    """An existing output is opened without creating anything and emptied
    only once known not to be the input; a new one is created only as new.
    When the input's identity cannot be read, the refusal says so, and the
    existing output stays as it was."""
    samples = ramp(16)
    fields = fmt_fields()
    good = wav(samples)
    old = b"\xAA" * 100
    report_entries = (fmt_entry(16, fields), data_entry(16))
    refused = dict(files={"in.wav": good, "out.wav": old}, unchanged=["in.wav"], output=old,
                   stdout=ANNOUNCE["L"] + report("in.wav", *report_entries), status=255)
    cases = [
        # The input is opened three times: by the reader, for its identity
        # (O_PATH), and by the copy; its descriptors are looked at with
        # fstat twice on the first open (the check, the stream's buffer).
        Case("identity of the input cannot be opened (EIO)", ARGS,
             trace=Trace("openat", "in.wav", "EIO", "2"),
             stderr=same_file_unknown("out.wav"), **refused),
        Case("identity of the input cannot be read (fstat EIO)", ARGS,
             trace=Trace("fstat,newfstatat", "in.wav", "EIO", "3"),
             stderr=same_file_unknown("out.wav"), **refused),
        Case("identity of the output cannot be read (fstat EIO)", ARGS,
             trace=Trace("fstat,newfstatat", "out.wav", "EIO", "1"),
             stderr=same_file_unknown("out.wav"), **refused),
        # A new output is no one's file: no identity is looked up, so the
        # second open of the input is the copy's, which fails as such and
        # leaves the header it follows.
        Case("new output: no identity open, the copy's open fails", ARGS,
             files={"in.wav": good}, unchanged=["in.wav"],
             trace=Trace("openat", "in.wav", "EIO", "2"),
             stdout=ANNOUNCE["L"] + report("in.wav", *report_entries),
             stderr=open_failed("in.wav"), status=255,
             output=canonical_header(16, 16, 200)),
        # Emptying an existing output is part of opening it.
        Case("emptying the existing output fails", ARGS,
             trace=Trace("ftruncate", "out.wav", "EIO", "1"),
             stderr=open_failed("out.wav"), **refused),
    ]
    # The name appearing between the open of an existing file (none yet)
    # and the creation of a new one (O_EXCL: EEXIST): the pair is tried
    # again, up to eight times, then the open fails, creating nothing.
    cases += [
        Case("output appears before its creation: tried again", ARGS,
             files={"in.wav": good}, unchanged=["in.wav"],
             trace=Trace("openat", "out.wav", "EEXIST", "2", calls=4),
             stdout=success_stdout("in.wav", "out.wav", "L", *report_entries),
             output=converted_file(samples, 16, 200, 0)),
        Case("output appears before every creation: given up after eight tries", ARGS,
             files={"in.wav": good}, unchanged=["in.wav"],
             trace=Trace("openat", "out.wav", "EEXIST", "2+2", calls=16),
             stdout=ANNOUNCE["L"] + report("in.wav", *report_entries),
             stderr=open_failed("out.wav"), status=255),
    ]
    # Created as fopen creates files: mode 0666 less the umask.
    for umask, mode in ((0o022, 0o644), (0o077, 0o600)):
        cases.append(wrapped(Case("new output's mode under umask %03o" % umask, ARGS,
                                  files={"in.wav": good}, linux_only="umask", mode=mode,
                                  stdout=success_stdout("in.wav", "out.wav", "L",
                                                        *report_entries),
                                  output=converted_file(samples, 16, 200, 0)),
                             'umask %03o && exec "$@"' % umask))
    cases.append(other_device_case(good, samples, report_entries))
    return cases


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


def other_device_case(good, samples, report_entries):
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
                needs=mounting_unavailable, linux_only="mounted file systems",
                output_name="b/out.wav", unchanged=["a/in.wav"],
                stdout=success_stdout("a/in.wav", "b/out.wav", "L", *report_entries),
                output=converted_file(samples, 16, 200, 0))


# ---------------------------------------------------------------- large outputs

def write_count_cases():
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
                          trace=Trace("write", "out.wav", calls=writes),
                          stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(16, fields),
                                                data_entry(size)),
                          output=converted_file(samples, 16, 200, 0)))
    present = ramp(5 * BATCH + 4)
    for declared in (0x80000000, 0xFFFFFFFC):
        cases.append(Case("output declared as 0x%08X bytes: unbuffered" % declared, ARGS,
                          files={"in.wav": wav(present, data_size=declared)},
                          unchanged=["in.wav"], trace=Trace("write", "out.wav", calls=7),
                          stdout=ANNOUNCE["L"] + report("in.wav", fmt_entry(16, fields),
                                                        data_entry(declared)),
                          stderr=DATA_WRITE_FAILED, status=255,
                          output=canonical_header(declared, 16, 200)
                          + silenced(present, 16, 0)))
    return cases


def fault_cases():
    return read_error_cases() + write_failure_cases() + output_open_cases() + write_count_cases()
