"""The drop targets as the Windows zip holds them, under wine: installed as
cpack packs them (cmake --install --strip) and started as Explorer starts
them, each dropped file named by its full path (quoted only where it holds
a blank: wine builds the Windows command line from its own arguments that
way). Every byte the user sees is checked: standard output and standard
error, the summary and the lists after it, the exit status, and every file
of the folder afterwards (the inputs as they were, each converted file's
output, nothing else: no temporary, no partial output), each output also
compared with the file the reference build writes; the window must wait
for a key.

A row drops a list of items, each made by its kind (KINDS: how to make the
file, what the target prints for it, how the summary counts it)."""
import collections
import os
import signal

from case import (ABSENT, FOLDER, NOT_LOOKED_AT, UNDER_TEST, Case, Checked, Drop, Start,
                  Terminal)
from harness import Key
from shortcut import send_to_folder, shortcut_bytes, shortcut_read
from model import (U8, canonical_header, converted_file, drop_failed, drop_listed_failed,
                   fmt_fields, ramp, refusal, text, unfinished_wav, wav)

LEFT = "sidehush-silence-left.exe"
RIGHT = "sidehush-silence-right.exe"
# The channel each target silences, as sidehush's letter, and the side its
# outputs keep.
SIDES = {LEFT: ("L", "right"), RIGHT: ("R", "left")}
# How long a target must still be there after its last line: a target that
# does not wait for a key has ended by then.
KEY_WAIT_SECONDS = 1.0


def shown(name):
    """A name as a message shows it on a pipe: code page 932, '?' for each
    character that code page lacks."""
    return name.encode("cp932", "replace")


def output_name(name, kept):
    """NAME.wav (the ending in any letter case) becomes NAME-KEPT-only.wav;
    any other name gets the suffix after the whole name."""
    stem = name[:-4] if name[-4:].lower() == ".wav" else name
    return "%s-%s-only.wav" % (stem, kept)


def key_wait(form=None, wait=True):
    """The targets' final wait answered: on a pipe a line, on a console one
    key, which is not echoed; with wait, the target must wait for it."""
    prompt = text("key wait", *([form] if form else [])).rstrip(b"\n")
    return Key(prompt, b"x" if form else b"\n", KEY_WAIT_SECONDS if wait else None)


# ---------------------------------------------------------------- files

RATE = 8000
FRAMES = 16


def fields(channels=2, width=2):
    return fmt_fields(channels=channels, rate=RATE, bits=width * 8)


def samples(seed, channels=2, width=2):
    """Sixteen frames that differ with the seed."""
    return ramp(FRAMES * channels * width, start=seed * 7919)


def input_file(seed, channels=2, width=2):
    """A canonical PCM WAV file (16-bit stereo unless told otherwise)."""
    return wav(samples(seed, channels, width), fields=fields(channels, width))


def silenced_file(seed, letter):
    """What sidehush writes for input_file(seed): the channel the letter
    names silenced."""
    return converted_file(samples(seed), 16, RATE, 0 if letter == "L" else 1)


# The data size a cut-short file's header promises: twice what it holds.
CUT_SHORT_SIZE = FRAMES * 4 * 2

# ---------------------------------------------------------------- the kinds

CONVERTED, SKIPPED, FAILED = "converted", "skipped", "failed"

# make: the dropped file's bytes from its seed (None: a folder, named with a
# trailing backslash as a drive's root is); printed: what the target prints
# for it, on standard output and standard error, given its letter, the
# dropped name and the output's name as shown; counted: where the summary
# counts it; earlier: outputs already there for either side, which stay;
# finished: whether its header is whole, so that the reference build's
# output for it must be the target's.
Kind = collections.namedtuple("Kind", "make printed counted earlier finished",
                              defaults=(True,))


def unfinished(data_size, riff_size):
    """A recording whose header was never finished, its samples after it:
    converted as the samples it holds, and said so."""
    return Kind(lambda seed: unfinished_wav(samples(seed), fields=fields(), data_size=data_size,
                                            riff_size=riff_size),
                lambda letter, path, out: (text("drop unfinished", inp=path, out=out), b""),
                CONVERTED, False, False)


def refused(why, reason):
    """A file the format checks refuse: the refusal, then its line."""
    return lambda letter, path, out: (why + drop_failed(path, reason), b"")


KINDS = {
    "converted": Kind(input_file, lambda letter, path, out: (
        text("drop converted", inp=path, out=out), b""), CONVERTED, False),
    # An output is already there, one for either side, neither a WAV: its
    # name is looked up before anything is printed for the file, which gets
    # its one line.
    "skipped": Kind(input_file, lambda letter, path, out: (
        text("drop exists", inp=path, out=out), b""), SKIPPED, True),
    # A good file whose name ends in a target's suffix: nothing made.
    "already converted": Kind(input_file, lambda letter, path, out: (
        text("drop already converted", name=path), b""), SKIPPED, False),
    "mono": Kind(lambda seed: input_file(seed, channels=1),
                 refused(refusal("channels", 1), "notStereo"), FAILED, False),
    "24-bit": Kind(lambda seed: input_file(seed, width=3),
                   refused(refusal("bits", 24), "sampleSize"), FAILED, False),
    "float": Kind(lambda seed: wav(samples(seed), fields=fmt_fields(tag=3, rate=RATE, bits=32)),
                  refused(refusal("format", 3), "compressed"), FAILED, False),
    "not a WAV": Kind(lambda seed: b"this is not a wave file at all\n",
                      lambda letter, path, out: (drop_failed(path, "notWav"), text("not riff")),
                      FAILED, False),
    # Its header promises more data than the file holds: fails, nothing left.
    "cut short": Kind(lambda seed: wav(samples(seed), fields=fields(), data_size=CUT_SHORT_SIZE),
                      lambda letter, path, out: (drop_failed(path, "cutShort"),
                                                 text("data write failed")), FAILED, False),
    # A recorder that crashed (or still records): the data size 0 and a
    # RIFF size that stops at the header; one that streams: 0xFFFFFFFF.
    "unfinished": unfinished(0, 36),
    "streamed": unfinished(0xFFFFFFFF, 0xFFFFFFFF),
    # A folder without a WAV file: said so, nothing counted.
    "folder": Kind(None, lambda letter, path, out: (
        text("drop folder no wav", name=path), b""), None, False),
}

# spelling: what comes before the full path (\\.\ for the device form), or
# BARE: the name alone, as a command typed in the file's folder gives it.
Item = collections.namedtuple("Item", "name kind seed spelling")
BARE = None


def item(name, kind="converted", seed=0, spelling=""):
    return Item(name, kind, seed, spelling)


def spelled(it, name):
    """A name in the item's folder as the target is handed it: the full
    path (Explorer's way), or the name alone."""
    return name if it.spelling is BARE else it.spelling + FOLDER + "\\" + name


def dropped(it):
    """The name the target is handed for the item."""
    return spelled(it, it.name) + ("\\" if it.kind == "folder" else "")


# The reason a failed kind's line and the list after the summary give.
REASONS = {"mono": "notStereo", "24-bit": "sampleSize", "float": "compressed",
           "not a WAV": "notWav", "cut short": "cutShort"}


def listed(heading, items):
    """The list after the summary: the heading, then each item's name as
    dropped, one a line, a failed one's with its reason; nothing when there
    are none."""
    if not items:
        return b""
    return text(heading) + b"".join(
        drop_listed_failed(shown(dropped(i)), REASONS[i.kind]) if i.kind in REASONS
        else text("drop listed file", name=shown(dropped(i))) for i in items)


def drop_row(label, target, items, must_wait=False, alone=False):
    """The items dropped on the target, and everything the user must see."""
    letter, kept = SIDES[target]
    files, folders, outputs = {}, [], {}
    out = err = b""
    for it in items:
        kind = KINDS[it.kind]
        if kind.make:
            files[it.name] = kind.make(it.seed)
        else:
            folders.append(it.name)
        if kind.earlier:
            files[output_name(it.name, "right")] = b"an earlier take, not a WAV at all"
            files[output_name(it.name, "left")] = b"another earlier take"
        if kind.counted == CONVERTED:
            outputs[output_name(it.name, kept)] = (it.name, silenced_file(it.seed, letter),
                                                   kind.finished)
        o, e = kind.printed(letter, shown(dropped(it)),
                            shown(spelled(it, output_name(it.name, kept))))
        out += o
        err += e
    counted = {c: [i for i in items if KINDS[i.kind].counted == c]
               for c in (CONVERTED, SKIPPED, FAILED)}
    out += (text("drop summary", converted=len(counted[CONVERTED]),
                 skipped=len(counted[SKIPPED]), failed=len(counted[FAILED]))
            + listed("drop skipped heading", counted[SKIPPED])
            + listed("drop failed heading", counted[FAILED]) + text("key wait"))
    after = dict(files, **{name: data for name, (_, data, _) in outputs.items()})
    return Case(label, [dropped(i) for i in items], files,
                setup=make_folders(folders) if folders else None,
                start=Start(cwd=None if items[0].spelling is BARE else "cwd",
                            drop=Drop(target, key_wait(wait=must_wait), alone=alone)),
                stdout=out, stderr=err, status=255 if counted[FAILED] else 0, output=NOT_LOOKED_AT,
                folder=after,
                reference=[([inp, name, letter], name)
                           for name, (inp, _, finished) in outputs.items() if finished])


def make_folders(names):
    def setup(d):
        for name in names:
            os.mkdir(os.path.join(d, name))
    return setup


# ---------------------------------------------------------------- the rows

# Names Explorer passes as they are: a batch file's cmd would split or
# expand them (blanks, & , ; = % ^ ! and parentheses), or lose them in the
# console's code page (é, Korean, an emoji beyond the BMP).
AWKWARD_NAMES = [
    "with blanks.wav", "a&b.wav", "a,b.wav", "a;b.wav", "a=b.wav", "100%.wav", "%PATH%.wav",
    "a^b.wav", "a!b!.wav", "(take 1).wav", "a)b(.wav", "café.wav", "한국어.wav",
    "\U0001F3B5.wav", "A & B (2), x=1; 50% ^!OS! é.wav",
    # The naming rule: ".wav" in any letter case goes, any other name keeps
    # its whole self. A file named just ".wav" gives "-right-only.wav": the
    # ending goes whatever precedes it, so no output's name holds ".wav"
    # before its suffix.
    "LOUD.WAV", "take.wave", "twice.wav.wav", ".wav", ".WAV",
    # Near a target's suffix without being one.
    "right-only.wav", "x-right-only.wave", "x-right-onlyy.wav",
]


def drop_rows():
    table = [drop_row("awkward name %r" % name, LEFT, [item(name, seed=i)])
             for i, name in enumerate(AWKWARD_NAMES)]
    table.append(drop_row(
        "several files at once, one already converted, refused ones among them", RIGHT,
        [item("first take.wav", seed=101), item("kept.wav", "skipped", seed=102),
         item("mono.wav", "mono", seed=103), item("notes.txt", "not a WAV"),
         item("studio 24.wav", "24-bit", seed=108), item("float.wav", "float", seed=109),
         item("folder", "folder"),
         item("last & (best).wav", seed=104)], must_wait=True))
    table.append(drop_row(
        "none failed, one skipped: status 0, and the window still waits", RIGHT,
        [item("x.wav", seed=105), item("y é.wav", seed=106),
         item("done.wav", "skipped", seed=107)], must_wait=True))
    # A whole folder selected after an earlier run drops the outputs too.
    table += [drop_row("names that are either target's output: skipped, nothing made (%s)"
                       % target, target,
                       [item("a-right-only.wav", "already converted", seed=110),
                        item("b-left-only.wav", "already converted", seed=111),
                        item("C-Right-Only.WAV", "already converted", seed=112),
                        item("d.wav", seed=113)])
              for target in (LEFT, RIGHT)]
    # Nothing stays under the output's name, nor a temporary: the second
    # drop of the same file fails as the first did, never "skipped".
    table.append(drop_row(
        "header promising more data than the file holds, dropped twice: fails twice, "
        "nothing left", RIGHT,
        [item("cut short.wav", "cut short", seed=114)] * 2, must_wait=True))
    # Recordings whose header was never finished convert as the samples
    # they hold, each said so; one cut short still fails and leaves nothing.
    table.append(drop_row(
        "headers never finished: the samples after them converted, said so", LEFT,
        [item("crashed.wav", "unfinished", seed=130), item("streamed.wav", "streamed", seed=131),
         item("cut.wav", "cut short", seed=132)]))
    # The name in the device form, \\.\Z:\...: converted and published, as
    # the name's other forms are (its rename form is made apart from its
    # open form).
    table.append(drop_row("a name in the device form \\\\.\\", LEFT,
                          [item("device.wav", seed=115, spelling="\\\\.\\")]))
    # Dropped by its name alone, from the folder it is in (a command typed
    # there): a name that is just the ending loses it all the same, as the
    # whole name and not only as a path's last part.
    table += [drop_row("the name alone, just %r: %s" % (name, output_name(name, "right")), LEFT,
                       [item(name, seed=seed, spelling=BARE)])
              for seed, name in ((116, ".wav"), (117, ".WAV"))]
    # A target copied alone into an empty folder (the desktop, SendTo)
    # converts as it does beside sidehush.exe.
    table += [drop_row("alone in an empty folder: %s" % target, target,
                       [item("lonely.wav", seed=120), item("kept.wav", "skipped", seed=121)],
                       alone=True)
              for target in (LEFT, RIGHT)]
    return table


def send_to_rows():
    """Started with no names (a double click): how to use it, then the offer
    to put the target into the user's 「送る」 (SendTo) menu, or, when its
    shortcut is there, to take it out (it points at this copy) or to point
    it at this copy (it points elsewhere). Y does it, and the target says
    so and waits for a key; any other key closes, changing nothing. The
    target runs alone, copied into the row's folder; the prefix's SendTo
    folder is linked into it as SendTo, its shortcut there laid out before
    and removed after."""
    rows = []
    for target in (LEFT, RIGHT):
        lnk = "SendTo/" + target[:-4] + ".lnk"
        rows.append(send_to_row("absent, a key other than Y: nothing changed", target, None,
                                b"x", text("send to offer put"), ABSENT, lnk))
    lnk = "SendTo/" + LEFT[:-4] + ".lnk"
    here = Checked(lambda data: shortcut_problem(data, LEFT))
    rows += [
        send_to_row("absent, Y: put there, with its icon", LEFT, None, b"Y",
                    text("send to offer put") + text("send to put") + text("key wait"), here, lnk),
        send_to_row("absent, y: put there, with its icon", RIGHT, None, b"y",
                    text("send to offer put") + text("send to put") + text("key wait"),
                    Checked(lambda data: shortcut_problem(data, RIGHT)),
                    "SendTo/" + RIGHT[:-4] + ".lnk"),
        send_to_row("there, Y: taken out", LEFT, "here", b"Y",
                    text("send to offer remove") + text("send to removed") + text("key wait"),
                    ABSENT, lnk),
        send_to_row("there, a key other than Y: nothing changed", LEFT, "here", b"n",
                    text("send to offer remove"), NOT_LOOKED_AT, lnk, unchanged=True),
        send_to_row("pointing elsewhere, Y: pointed at this copy", LEFT, "elsewhere", b"Y",
                    text("send to offer repoint") + text("send to put") + text("key wait"),
                    here, lnk),
        send_to_row("pointing elsewhere, a key other than Y: nothing changed", LEFT, "elsewhere",
                    b"\n", text("send to offer repoint"), NOT_LOOKED_AT, lnk, unchanged=True),
    ]
    return rows


def copy_path(tmp, target):
    """The target's copy in the row's folder, as Windows names it."""
    return "Z:" + os.path.join(tmp, UNDER_TEST, target).replace("/", "\\")


def shortcut_problem(data, target):
    """None when the shortcut points at the target's copy in the row's
    folder (which is there) and carries its icon; else what is wrong."""
    link = shortcut_read(data)
    copy = "\\%s\\%s" % (UNDER_TEST, target)
    on_disk = (link.target or "")[2:].replace("\\", "/")
    if not (link.target or "").endswith(copy) or not os.path.isfile(on_disk):
        return "the shortcut points at %r, not at this copy (...%s)" % (link.target, copy)
    if (link.icon or "").rstrip("\0") != link.target or link.icon_index != 0:
        return "the shortcut's icon is %r, %d, not the program's first" % (link.icon,
                                                                        link.icon_index)
    return None


def send_to_row(name, target, before, press, stdout, output, lnk, unchanged=False):
    """before: the shortcut the row lays out: None, "here" (pointing at the
    copy the row runs), "elsewhere" (at a copy elsewhere)."""
    def setup(tmp):
        os.symlink(send_to_folder(), os.path.join(tmp, "SendTo"))
        path = os.path.join(tmp, lnk)
        if os.path.lexists(path):
            os.remove(path)
        if before:
            copy = copy_path(tmp, target) if before == "here" else \
                "Z:\\nowhere\\" + target
            with open(path, "wb") as f:
                f.write(shortcut_bytes(copy))

    def teardown(tmp):
        path = os.path.join(tmp, lnk)
        if os.path.lexists(path):
            os.remove(path)

    prompt = stdout.split(b"\n")[0]
    return Case("no names (a double click), its 「送る」 shortcut %s: %s" % (name, target), [],
                start=Start(drop=Drop(target, Key(prompt, press, KEY_WAIT_SECONDS), alone=True)),
                stdout=stdout, stderr=text("drop usage " + SIDES[target][0]), status=0,
                output=output, output_name=lnk, unchanged=[lnk] if unchanged else [],
                reference=[], setup=setup, teardown=teardown)


def folder_rows():
    """Dropped folders: every .wav file (any letter case) in them and below,
    in the order Explorer shows names ("take 2" before "take 10"), each
    converted, skipped or failed as a dropped file is, with its own line;
    then, for the folder, one line for the files that are no WAV. The
    outputs written beside the inputs meanwhile are no dropped files. Files
    dropped beside a folder are converted as ever."""
    letter, kept = SIDES[LEFT]
    music = FOLDER + "\\Music"
    tree = {
        "Music/take 10.wav": input_file(141), "Music/notes.txt": b"lyrics",
        "Music/Sub/b.WAV": input_file(142), "Music/take 2.wav": input_file(143),
        "Music/mono.wav": input_file(144, channels=1), "Music/Sub/a.wav": input_file(145),
        "Music/a-right-only.wav": input_file(146), "Music/cover.jpg": b"a picture",
        "single.wav": input_file(147),
    }
    converted = [("Music/Sub/a.wav", 145), ("Music/Sub/b.WAV", 142), ("Music/take 2.wav", 143),
                 ("Music/take 10.wav", 141), ("single.wav", 147)]
    win = lambda rel: FOLDER + "\\" + rel.replace("/", "\\")
    out_of = lambda rel: rel[:-4] + "-%s-only.wav" % kept
    line = lambda rel: text("drop converted", inp=shown(win(rel)), out=shown(win(out_of(rel))))
    stdout = (text("drop already converted", name=shown(win("Music/a-right-only.wav")))
              + refusal("channels", 1) + drop_failed(shown(win("Music/mono.wav")), "notStereo")
              + b"".join(line(rel) for rel, _ in converted[:4])
              + text("drop folder others", name=shown(music), count=2)
              + line("single.wav")
              + text("drop summary", converted=5, skipped=1, failed=1)
              + text("drop skipped heading")
              + text("drop listed file", name=shown(win("Music/a-right-only.wav")))
              + text("drop failed heading")
              + drop_listed_failed(shown(win("Music/mono.wav")), "notStereo")
              + text("key wait"))
    outputs = {out_of(rel): silenced_file(seed, letter) for rel, seed in converted}
    empty = "Docs"
    # 150 takes, three of them mono, in a folder: past one listing's 64
    # names, so that the folder is read again while the outputs written
    # meanwhile stand beside their inputs.
    takes = ["Session/take %d.wav" % n for n in range(1, 151)]
    mono = {"Session/take 50.wav", "Session/take 100.wav", "Session/take 150.wav"}
    session = {rel: input_file(n, channels=1 if rel in mono else 2)
               for n, rel in enumerate(takes, 1)}
    session_out = {out_of(rel): silenced_file(n, letter)
                   for n, rel in enumerate(takes, 1) if rel not in mono}
    session_lines = b"".join(
        refusal("channels", 1) + drop_failed(shown(win(rel)), "notStereo") if rel in mono
        else line(rel) for rel in takes)
    session_end = (text("drop summary", converted=147, skipped=0, failed=3)
                   + text("drop failed heading")
                   + b"".join(drop_listed_failed(shown(win(rel)), "notStereo")
                              for rel in takes if rel in mono)
                   + text("key wait"))
    return [
        Case("150 takes in a folder, three mono: one line each, no report, the three named "
             "last with their reason", [win("Session")], session,
             start=Start(cwd="cwd", drop=Drop(LEFT, key_wait())),
             stdout=session_lines + session_end, stderr=b"", status=255, output=NOT_LOOKED_AT,
             folder=dict(session, **session_out)),
        Case("a folder tree and a file dropped together: the WAV files in name order, the "
             "rest passed over", [music, win("single.wav")], tree,
             setup=lambda d: os.mkdir(os.path.join(d, "Music", "Empty")),
             start=Start(cwd="cwd", drop=Drop(LEFT, key_wait())),
             stdout=stdout, stderr=b"", status=255, output=NOT_LOOKED_AT,
             folder=dict(tree, **outputs),
             reference=[([rel, out_of(rel), letter], out_of(rel)) for rel, _ in converted]),
        Case("a folder without a WAV file: said so, nothing counted", [win(empty)],
             {"Docs/readme.txt": b"words"},
             start=Start(cwd="cwd", drop=Drop(LEFT, key_wait())),
             stdout=(text("drop folder no wav", name=shown(win(empty)))
                     + text("drop folder others", name=shown(win(empty)), count=1)
                     + text("drop summary", converted=0, skipped=0, failed=0)
                     + text("key wait")),
             stderr=b"", status=0, output=NOT_LOOKED_AT, folder={"Docs/readme.txt": b"words"}),
    ]


def console_row():
    """On a console (as Explorer opens one) the messages are Unicode, names
    exactly as dropped, the conversion's among them; one key closes the
    window, and it is not echoed."""
    music, done = "曲 é&(1).wav", "done.wav"
    path, done_path = FOLDER + "\\" + music, FOLDER + "\\" + done
    u8 = lambda name: name.encode(U8)
    screen = (text("drop converted", U8, inp=u8(path), out=u8(path[:-4] + "-right-only.wav"))
              + text("drop exists", U8, inp=u8(done_path),
                     out=u8(done_path[:-4] + "-right-only.wav"))
              + text("drop summary", U8, converted=1, skipped=1, failed=0)
              + text("drop skipped heading", U8) + text("drop listed file", U8, name=u8(done_path))
              + text("key wait", U8))
    files = {music: input_file(1), done: input_file(2),
             output_name(done, "right"): b"an earlier take"}
    out = output_name(music, "right")
    return Case("console: Unicode text, one key", [path, done_path], files,
                start=Start(cwd="cwd", terminal=Terminal("oe", screen, columns=1000),
                            drop=Drop(LEFT, key_wait(U8))), output=NOT_LOOKED_AT,
                folder=dict(files, **{out: silenced_file(1, "L")}),
                reference=[([music, out, "L"], out)])


def early_key_row():
    """A key pressed while the files convert waits in the console's input
    buffer: the targets' final wait discards it and waits for the next one.
    Wine's console reads its terminal only when a program asks for input, so
    a key typed on the terminal early never reaches that buffer before the
    wait: the helper (tests/win/key_wait_test.cpp) puts one there itself
    and then waits as the targets do; the wait must give the console back
    in the input mode it found, with line input and echo, for whatever runs
    in it next."""
    return Case("console: a key pressed before the wait does not end it, and the console's "
                "mode is given back", [],
                start=Start(cwd="cwd", terminal=Terminal("oe", b"ready\ndone\n", columns=1000),
                            drop=Drop(Drop.KEY_WAIT_HELPER, Key(b"ready", b"x", KEY_WAIT_SECONDS))),
                output=NOT_LOOKED_AT, folder={})


# A file whose conversion lasts long enough to kill the target while it
# writes: a quarter of a GiB of samples, all zero (a sparse file, made in no
# time).
BIG_DATA = 256 << 20


def big_file(d):
    with open(os.path.join(d, "long.wav"), "wb") as f:
        f.write(canonical_header(BIG_DATA, 16, RATE))
        f.truncate(44 + BIG_DATA)


def killed_row():
    """The target killed while it writes (as when its console window is
    closed) leaves nothing: the temporary, marked for deletion as it is
    made, goes with the process, and the output's name was never given.
    It is killed once a mebibyte of samples is written: mid-write. What it
    printed before is not compared: the kill may come before or after any
    of it reached the pipe."""
    return Case("killed while it writes: nothing left, neither output nor temporary",
                [FOLDER + "\\long.wav"], setup=big_file,
                start=Start(cwd="cwd",
                            drop=Drop(LEFT, kill=("long-right-only.wav.sidehush-tmp", 1 << 20))),
                stdout=None, stderr=None, status=-signal.SIGKILL, output=NOT_LOOKED_AT,
                folder={"long.wav": NOT_LOOKED_AT})


def rows():
    return (drop_rows() + folder_rows() + send_to_rows()
            + [console_row(), early_key_row(), killed_row()])
