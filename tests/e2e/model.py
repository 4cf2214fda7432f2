"""What the end-to-end rows expect, built independently of the tool: WAV
files byte by byte, the converted file a conversion must write, and every
text the tool prints, held once here (TEXTS) in UTF-8.

A text takes two forms: SJ, the code page 932 bytes that pipes and files
get, encoded with Python's cp932 codec (an encoder independent of the
tool's own Shift_JIS literals), and U8, the UTF-8 text a person's terminal
or a Windows console gets. Names are inserted as bytes: a str name as its
bytes on this host (os.fsencode), a bytes name as it is.
"""
import os
import string
import struct
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "fixtures")

# The bytes the copy moves a batch (convert/frame_copy.h).
BATCH = 256 * 1024

# ---------------------------------------------------------------- texts

SJ = "cp932"
U8 = "utf-8"

# Every message of the tool, as str.format templates: {name}, {inp}, {out}
# are names; the other fields numbers.
TEXTS = {
    "usage": ("ステレオ wav ファイルから左チャンネルを削除します.\n"
              "引数に <入力ファイル名> <出力ファイル名> を指定してください.\n\n"
              "例 : sidehush foo.wav bar.wav L .... 左を消す(L省略可)\n"
              "例 : sidehush foo.wav bar.wav R .... 右を消す\n"),
    "announce L": "左チャンネルを消します.\n",
    "announce R": "右チャンネルを消します.\n",
    "title": "\n{name} :\n",
    "converted": "\n{inp} を {out}へ変換しました.\n",
    "reader open failed": " {name}をオープンできません.\n",
    "short riff": " {count} で読み込み失敗.\n",
    "not riff": "'RIFF' フォーマットでない.\n",
    "not wave": "'WAVE' が無い.\n",
    "fmt chunk": '"fmt "の長さ: {size} [bytes]\n\n',
    "data chunk": '\n"data" の長さ: {size} [bytes]\n',
    "other chunk": '"{id}"の長さ: {size} [bytes]\n\n',
    "not stereo": "\nこのプログラムはステレオのファイルを対象とします.\n",
    "channel count": "このwavファイルのチャンネル数は {value} です．\n",
    "not pcm": "\nこのプログラムは無圧縮PCMのみを対象とします.\n",
    "format tag": "このwavファイルの形式は {value:04X} です．\n",
    "not 8 or 16 bits": "\nこのプログラムは8/16ビットサンプリングされたものを対象とします\n",
    "bits": "このwavファイルの bits/secは {value} です．\n",
    "no fmt": "'fmt ' が無い.\n",
    "no data": "'data' が無い.\n",
    "open failed": "{name} をオープンできません.\n",
    "header write failed": "ヘッダを書き込めません: {name}\n",
    "data write failed": "wavDataWriteでエラー発生.\n",
    "same file": "入力と出力が同じファイルです: {name}\n",
    "same file unknown": "入力と出力が同じファイルか確かめられません: {name}\n",
    "input changed": "{name} は変換の途中で変更されました.\n",
    "write failed": "{name} に書き込めません.\n",
    "read failed": "{name} を読み込めません.\n",
    "stdout write failed": "標準出力に書き込めません.\n",
    # sidehush.exe started by Explorer: it converts nothing.
    "file manager start": ("sidehush.exe はコマンドプロンプトから使うプログラムです. "
                       "ファイルは何も変えていません.\n"
                       "ステレオ wav ファイルは次のアイコンへドラッグ&ドロップしてください.\n"
                       "  左チャンネルを消すなら sidehush-silence-left.exe\n"
                       "  右チャンネルを消すなら sidehush-silence-right.exe\n"),
    # The drop targets of the Windows zip (sidehush-silence-left.exe and
    # sidehush-silence-right.exe): started with no name, an output already
    # there, a name too long, a name that is one of their outputs, the
    # summary line, the lists of failed and skipped files after it, and the
    # key the window waits for.
    "drop usage L": ("ステレオ wav ファイルをこのアイコンへドラッグ&ドロップしてください.\n"
                     "左チャンネルを消したファイルを同じフォルダーに作ります "
                     "(foo.wav なら foo-right-only.wav).\n"),
    "drop usage R": ("ステレオ wav ファイルをこのアイコンへドラッグ&ドロップしてください.\n"
                     "右チャンネルを消したファイルを同じフォルダーに作ります "
                     "(foo.wav なら foo-left-only.wav).\n"),
    "drop converted": "{inp} : {out} へ変換しました.\n",
    "drop exists": "{inp} : {out} は既にあるので, 上書きせずにスキップします.\n",
    "drop failed": "{name} : 失敗しました. ",
    "drop listed failed": "  {name} : ",
    "drop list left out": "  ほか {count} 件.\n",
    "drop folder no wav": "{name} : WAV ファイルがありません.\n",
    "drop folder others": "{name} : WAV ではないファイル {count} 件は変換せずに飛ばしました.\n",
    "drop folder links": "{name} : リンク {count} 件の先はたどりませんでした.\n",
    "drop folder unread": "{name} : 読み込めなかったフォルダーやファイル {count} 件は変換していません.\n",
    "reason folderUnreadable": "フォルダーの中を読み込めません.\n",
    "reason notWav": "WAV ファイルではありません.\n",
    "reason notStereo": "ステレオの録音ではありません (モノラルなど).\n",
    "reason sampleSize": "8 ビットか 16 ビットの録音ではありません (24 ビットなど).\n",
    "reason compressed": "圧縮された録音です (非圧縮 PCM ではありません).\n",
    "reason inUse": "ほかのプログラムが使っています.\n",
    "reason notWritable": "フォルダーに書き込めません.\n",
    "reason nameTooLong": "名前が長すぎます.\n",
    "reason cutShort": "録音が途中で切れています.\n",
    "reason diskFull": "ディスクがいっぱいです.\n",
    "reason unreadable": "録音を読み込めません.\n",
    "reason other": "変換できませんでした.\n",
    "drop busy": "{inp} : {out} は別の変換が作っている最中なので, スキップします.\n",
    "drop unfinished": "{inp} : ヘッダが書きかけの録音でした. ヘッダの後の音声を {out} へ変換しました.\n",
    "drop already converted": "{name} は変換してできたファイルなので, スキップします.\n",
    "drop summary": "\n変換 {converted} 件, スキップ {skipped} 件, 失敗 {failed} 件.\n",
    "drop failed heading": "失敗したファイル:\n",
    "drop skipped heading": "スキップしたファイル:\n",
    "drop listed file": "  {name}\n",
    "key wait": "何かキーを押すと終了します.\n",
    "send to offer put": "Y キーを押すと, 右クリックの「送る」メニューにこのプログラムを入れます. ほかのキーを押すと終了します.\n",
    "send to offer remove": "このプログラムは「送る」メニューに入っています. Y キーを押すと外します. ほかのキーを押すと終了します.\n",
    "send to offer repoint": "「送る」メニューには別の場所にある同じ名前のプログラムが入っています. Y キーを押すと, ここにあるこのプログラムに替えます. ほかのキーを押すと終了します.\n",
    "send to put": "「送る」メニューに入れました.\n",
    "send to removed": "「送る」メニューから外しました.\n",
    "send to failed": "「送る」メニューを変えられませんでした.\n",
    # Their progress while a file converts, on a console only: the line
    # rewritten in place, and the window's title.
    "drop progress": "{file}/{count}  {percent}%",
    "drop progress time left": "{file}/{count}  {percent}%  残り {minutes}:{seconds:02}",
}

# The six lines of the format record, in the order the report prints them.
# On a terminal the block-align line takes one blank more than in Shift_JIS:
# there "×" is two bytes wide, on a UTF-8 terminal one column.
FMT_LINES = [
    "             データ形式: {} (1 = PCM)\n",
    "           チャンネル数: {}\n",
    "     サンプリング周波数: {} [Hz]\n",
    "          バイト数 / 秒: {} [bytes/sec]\n",
    " バイト数×チャンネル数: {} [bytes]\n",
    "    ビット数 / サンプル: {} [bits/sample]\n",
]
U8_FMT_LINES = FMT_LINES[:4] + [" " + FMT_LINES[4]] + FMT_LINES[5:]

REFUSALS = {"channels": ("not stereo", "channel count"),
            "format": ("not pcm", "format tag"),
            "bits": ("not 8 or 16 bits", "bits")}


def text(key, form=SJ, **values):
    """The message in the form given, its names and numbers put in."""
    out = b""
    for literal, field, format_spec, _ in string.Formatter().parse(TEXTS[key]):
        out += literal.encode(form)
        if field is None:
            continue
        value = values[field]
        if isinstance(value, bytes):
            out += value
        elif isinstance(value, str):
            out += os.fsencode(value)
        else:
            out += format(value, format_spec).encode(form)
    return out


def sj(words):
    """Words the way a pipe gets them: a name typed on a Japanese Windows,
    say, as the code page 932 bytes."""
    return words.encode(SJ)


def signed32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


def announce(letter, form=SJ):
    return text("announce " + letter, form)


def title(name, form=SJ):
    return text("title", form, name=name)


def chunk_entry(cid, size, form=SJ):
    """Report line of a chunk other than "fmt " and "data": raw id bytes."""
    return text("other chunk", form, id=cid, size=signed32(size))


def data_entry(size, form=SJ):
    return text("data chunk", form, size=signed32(size))


def fmt_entry(size, fields, form=SJ):
    """The "fmt " line and the six record lines; fields as in fmt_record."""
    lines = FMT_LINES if form == SJ else U8_FMT_LINES
    out = text("fmt chunk", form, size=signed32(size))
    for line, value in zip(lines, fields):
        out += line.format(value).encode(form)
    return out


def refusal(kind, value, form=SJ):
    first, second = REFUSALS[kind]
    return text(first, form) + text(second, form, value=value)


def report(name, *entries, form=SJ):
    return title(name, form) + b"".join(entries)


def success_stdout(inp, out, letter, *entries, form=SJ):
    return (announce(letter, form) + report(inp, *entries, form=form)
            + text("converted", form, inp=inp, out=out))


# ---------------------------------------------------------------- files

def chunk(cid, payload, size=None):
    return cid + struct.pack("<I", len(payload) if size is None else size & 0xFFFFFFFF) + payload


def fmt_fields(tag=1, channels=2, rate=200, bits=16, byte_rate=None, align=None):
    width = bits // 8
    if align is None:
        align = width * channels
    if byte_rate is None:
        byte_rate = rate * align
    return (tag, channels, rate, byte_rate, align, bits)


def fmt_record(fields):
    return struct.pack("<HHIIHH", *fields)


# Sub-format GUIDs of the extensible record, as their 16 bytes are stored.
SUBFORMAT_PCM = bytes.fromhex("0100000000001000800000aa00389b71")
SUBFORMAT_FLOAT = bytes.fromhex("0300000000001000800000aa00389b71")


def extensible_record(fields, sub_format=SUBFORMAT_PCM, valid_bits=None):
    """A 40-byte format record in the extensible form: fields as in
    fmt_record (the tag 0xFFFE), then its 22 bytes of extension."""
    valid = fields[5] if valid_bits is None else valid_bits
    return fmt_record(fields) + struct.pack("<HHI", 22, valid, 3) + sub_format


def riff(body, form=b"WAVE"):
    return b"RIFF" + struct.pack("<I", (len(body) + 4) & 0xFFFFFFFF) + form + body


def wav(samples, bits=16, rate=200, before_fmt=b"", before_data=b"", after_data=b"",
        data_size=None, fields=None):
    fields = fields or fmt_fields(rate=rate, bits=bits)
    return riff(before_fmt + chunk(b"fmt ", fmt_record(fields)) + before_data
                + chunk(b"data", samples, data_size) + after_data)


def unfinished_wav(samples, bits=16, rate=200, data_size=0, riff_size=36, fields=None):
    """A recording whose header was never finished, as a recorder that
    crashed (or still records) leaves it: the samples after a data size of
    0 (or 0xFFFFFFFF, a streaming recorder's) and a RIFF size that stops at
    the header."""
    fields = fields or fmt_fields(rate=rate, bits=bits)
    return (b"RIFF" + struct.pack("<I", riff_size) + b"WAVE" + chunk(b"fmt ", fmt_record(fields))
            + b"data" + struct.pack("<I", data_size) + samples)


def drop_failed(name, reason, form=None):
    """A drop target's line for a file that failed: its name, then the
    reason in plain words (a key of TEXTS after "reason ")."""
    forms = [form] if form else []
    return text("drop failed", *forms, name=name) + text("reason " + reason, *forms)


def drop_listed_failed(name, reason):
    """A failed file in the list after the summary, with its reason."""
    return text("drop listed failed", name=name) + text("reason " + reason)


def ramp(count, start=0):
    """count bytes that differ from their neighbours, so a shifted or reordered
    byte shows."""
    return bytes((start + i * 7 + (i >> 8)) & 0xFF for i in range(count))


def silenced(samples, bits, channel):
    """One frame at a time, the way the format defines it: the other channel's
    bytes as read, the chosen one replaced with silence."""
    width = bits // 8
    frame = 2 * width
    silence = b"\x80" if width == 1 else b"\x00\x00"
    out = bytearray()
    for i in range(0, len(samples) - frame + 1, frame):
        f = bytearray(samples[i:i + frame])
        f[channel * width:(channel + 1) * width] = silence
        out += f
    return bytes(out)


def canonical_header(data_size, bits, rate):
    width = bits // 8
    return (b"RIFF" + struct.pack("<I", (data_size + 36) & 0xFFFFFFFF) + b"WAVE"
            + b"fmt " + struct.pack("<IHHIIHH", 16, 1, 2, rate, (rate * width * 2) & 0xFFFFFFFF,
                                    width * 2, bits)
            + b"data" + struct.pack("<I", data_size & 0xFFFFFFFF))


def converted_file(samples, bits, rate, channel, data_size=None):
    """The output for samples of a declared size: the header declares the
    whole frames of that size; the whole frames present are copied."""
    declared = len(samples) if data_size is None else data_size & 0xFFFFFFFF
    frame = bits // 4
    whole = declared - declared % frame
    return canonical_header(whole, bits, rate) + silenced(samples[:whole], bits, channel)


def sparse_input(name, pieces, tail_position, tail):
    """A setup that writes the file name as the RIFF header, the (position,
    bytes) pieces and the tail at tail_position, with holes in between:
    gigabytes of apparent size that take no disk and no time to make."""
    def setup(directory):
        with open(os.path.join(directory, name), "wb") as f:
            f.write(b"RIFF" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE")
            for position, data in pieces:
                f.seek(position)
                f.write(data)
            f.seek(tail_position)
            f.write(tail)
    return setup


def huge_chunks_before(position, chunks):
    """(position, header) pieces for chunks of the given (id, size) laid one
    after the other from position, each header followed by a hole as long as
    its size; and the position after the last."""
    pieces = []
    for cid, size in chunks:
        pieces.append((position, chunk(cid, b"", size)))
        position += 8 + size
    return pieces, position


def wave_frames(path):
    """(sample width, rate, frames) of a file, read by Python's wave module."""
    with wave.open(path, "rb") as w:
        return w.getsampwidth(), w.getframerate(), w.readframes(w.getnframes())


# ---------------------------------------------------------------- outcomes

def failure(*entries, stderr=b"", output=None, channel="L", inp="in.wav"):
    """What a run of in.wav that ends with -1 after the report entries must
    show, as Case arguments; no output file unless the bytes it must hold are
    given."""
    kwargs = {} if output is None else {"output": output}
    return dict(stdout=announce(channel) + report(inp, *entries), stderr=stderr,
                status=255, **kwargs)


def success(samples, bits, rate, *entries, channel="L", output=None):
    """What a run converting in.wav to out.wav must show, as Case arguments:
    the output is the samples silenced unless other bytes are given."""
    return dict(stdout=success_stdout("in.wav", "out.wav", channel, *entries),
                output=output if output is not None
                else converted_file(samples, bits, rate, 0 if channel == "L" else 1))
