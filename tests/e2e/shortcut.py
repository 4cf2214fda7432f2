"""Windows shortcuts (.lnk, the Shell Link Binary File Format) for the rows
about the drop targets' 「送る」 (SendTo) shortcut: the few fields a row
checks read out of one, and a minimal one written, pointing at a path, as
a shortcut another copy of a target left there.

    shortcut_read(data) -> Link(target, icon, icon_index)
    shortcut_bytes(target) -> bytes
    send_to_folder() -> the SendTo folder of wine's prefix (WINEPREFIX)"""
import collections
import glob
import os
import struct

Link = collections.namedtuple("Link", "target icon icon_index")

HEADER_SIZE = 0x4C
CLSID = bytes.fromhex("0114020000000000c000000000000046")
HAS_ID_LIST, HAS_LINK_INFO, IS_UNICODE = 0x01, 0x02, 0x80
# The optional strings in their order, each present when its flag is set.
STRINGS = ((0x04, "name"), (0x08, "relative path"), (0x10, "working dir"),
           (0x20, "arguments"), (0x40, "icon"))


def _c_string(data, at, wide):
    if wide:
        end = at
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[at:end].decode("utf-16-le")
    return data[at:data.index(b"\0", at)].decode("cp932")


def _link_info_path(info):
    """The local path a LinkInfo holds: its base path and common suffix,
    the Unicode ones where given."""
    header = struct.unpack_from("<I", info, 4)[0]
    base, suffix = struct.unpack_from("<I", info, 16)[0], struct.unpack_from("<I", info, 24)[0]
    if header >= 0x24:
        base_u, suffix_u = struct.unpack_from("<II", info, 28)
        return _c_string(info, base_u, True) + _c_string(info, suffix_u, True)
    return _c_string(info, base, False) + _c_string(info, suffix, False)


def shortcut_read(data):
    """The shortcut's target (the path its LinkInfo names), its icon's
    file and index."""
    assert struct.unpack_from("<I", data, 0)[0] == HEADER_SIZE and data[4:20] == CLSID, \
        "not a shell link"
    flags = struct.unpack_from("<I", data, 0x14)[0]
    icon_index = struct.unpack_from("<i", data, 0x38)[0]
    at = HEADER_SIZE
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & HAS_LINK_INFO:
        size = struct.unpack_from("<I", data, at)[0]
        target = _link_info_path(data[at:at + size])
        at += size
    strings = {}
    wide = bool(flags & IS_UNICODE)
    for flag, name in STRINGS:
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            width = 2 if wide else 1
            raw = data[at + 2:at + 2 + count * width]
            strings[name] = raw.decode("utf-16-le" if wide else "cp932")
            at += 2 + count * width
    return Link(target, strings.get("icon"), icon_index)


def shortcut_bytes(target):
    """A shortcut to target (a Windows path, ASCII) holding only a
    LinkInfo with its local path, as the shell reads it."""
    volume = struct.pack("<IIII", 17, 3, 0, 16) + b"\0"
    path = target.encode("ascii") + b"\0"
    header_size = 0x1C
    volume_at = header_size
    path_at = volume_at + len(volume)
    suffix_at = path_at + len(path)
    size = suffix_at + 1
    info = struct.pack("<IIIIIII", size, header_size, 1, volume_at, path_at, 0, suffix_at) \
        + volume + path + b"\0"
    header = struct.pack("<I", HEADER_SIZE) + CLSID + struct.pack(
        "<II", HAS_LINK_INFO | IS_UNICODE, 0) + bytes(24) + struct.pack("<IiIH", 0, 0, 1, 0) \
        + bytes(10)
    return header + info + bytes(4)


def send_to_folder():
    """The SendTo folder of the user wine runs as, in WINEPREFIX."""
    prefix = os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine"))
    found = [path for path in glob.glob(os.path.join(
        prefix, "drive_c", "users", "*", "AppData", "Roaming", "Microsoft", "Windows", "SendTo"))
        if os.sep + "Public" + os.sep not in path]
    assert len(found) == 1, "the prefix's SendTo folders: %r" % found
    return found[0]
