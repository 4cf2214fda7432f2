#!/usr/bin/env python3
"""The Windows programs' resources, read out of the built executables as
Explorer reads them: each holds version information with the project's
version and its own Japanese description (the Properties dialog's Details
tab), and an icon of its own.

    resources_test.py --version X.Y.Z --licence LICENSE --exe-dir DIR

A small reader of the PE format's resource tree: no tool beyond Python."""
import argparse
import os
import struct
import sys

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16

# What the Details tab shows for each program.
DESCRIPTIONS = {
    "sidehush.exe": "ステレオ WAV ファイルの片方のチャンネルを無音にする (コマンドプロンプト用)",
    "sidehush-silence-left.exe": "ドロップした WAV ファイルの左チャンネルを無音にする",
    "sidehush-silence-right.exe": "ドロップした WAV ファイルの右チャンネルを無音にする",
}


def resource_tree(image):
    """{type: {name: bytes}} of the PE image's resources (first language)."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE image")
    sections, optional_size = struct.unpack_from("<H12xH", image, pe + 6)
    optional = pe + 24
    if struct.unpack_from("<H", image, optional)[0] != 0x20B:
        raise ValueError("not a PE32+ image")
    root_rva, _ = struct.unpack_from("<II", image, optional + 112 + 2 * 8)
    table = optional + optional_size
    spans = [struct.unpack_from("<8xIIII", image, table + 40 * i) for i in range(sections)]

    def offset(rva):
        for size, address, raw_size, raw in spans:
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise ValueError("RVA %#x in no section" % rva)

    if root_rva == 0:
        return {}
    root = offset(root_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<12xHH", image, root + directory)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", image, root + directory + 16 + 8 * i)
            yield name, target

    tree = {}
    for kind, kinds in entries(0):
        for name, names in entries(kinds & 0x7FFFFFFF):
            _, leaf = next(entries(names & 0x7FFFFFFF))
            rva, size = struct.unpack_from("<II", image, root + leaf)
            tree.setdefault(kind, {})[name] = image[offset(rva):offset(rva) + size]
    return tree


def version_strings(block):
    """The VS_VERSIONINFO's fixed file version and its StringFileInfo
    values: ((major, minor, patch, build), {key: text})."""
    def node(at):
        length, value_length, kind = struct.unpack_from("<HHH", block, at)
        key_end = at + 6
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[at + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if kind == 1 else value_length
        value = block[value_at:value_at + value_size]
        children, child = [], (value_at + value_size + 3) & ~3
        while child < at + length:
            children.append(node(child))
            child = (child + children[-1][3] + 3) & ~3
        return key, value, children, length

    key, fixed, children, _ = node(0)
    if key != "VS_VERSION_INFO" or struct.unpack_from("<I", fixed)[0] != 0xFEEF04BD:
        raise ValueError("no VS_VERSION_INFO")
    ms, ls = struct.unpack_from("<8xII", fixed)
    version = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    texts = {}
    for name, _, tables, _ in children:
        if name == "StringFileInfo":
            for _, _, strings, _ in tables:
                for string_key, value, _, _ in strings:
                    texts[string_key] = value.decode("utf-16-le").rstrip("\0")
    return version, texts


def icon_images(tree):
    """The bytes of every image of the program's icons, in order."""
    return [tree[RT_ICON][name] for name in sorted(tree.get(RT_ICON, {}))]


def licence_lines(path):
    """The licence's name (its first line) and its copyright line."""
    lines = open(path, encoding="utf-8").read().splitlines()
    return lines[0], next(line for line in lines if line.startswith("Copyright "))


def problems(exe_dir, version, licence):
    found = []
    name, copyright_line = licence_lines(licence)
    icons = {}
    numbers = tuple(int(n) for n in version.split(".")) + (0,)
    for exe, description in DESCRIPTIONS.items():
        with open(os.path.join(exe_dir, exe), "rb") as f:
            tree = resource_tree(f.read())
        if RT_VERSION not in tree:
            found.append("%s: no version information" % exe)
            continue
        fixed, texts = version_strings(next(iter(tree[RT_VERSION].values())))
        wanted = {"ProductName": "sidehush", "ProductVersion": version, "FileVersion": version,
                  "FileDescription": description, "OriginalFilename": exe,
                  "LegalCopyright": copyright_line, "Comments": name}
        for key, value in wanted.items():
            if texts.get(key) != value:
                found.append("%s: %s %r, want %r" % (exe, key, texts.get(key), value))
        if fixed != numbers:
            found.append("%s: fixed file version %r, want %r" % (exe, fixed, numbers))
        icons[exe] = icon_images(tree)
        if not (RT_GROUP_ICON in tree and icons[exe]):
            found.append("%s: no icon" % exe)
    programs = list(icons)
    for i, one in enumerate(programs):
        for other in programs[i + 1:]:
            if any(a == b for a, b in zip(icons[one], icons[other])):
                found.append("%s and %s: their icons share an image" % (one, other))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--licence", required=True)
    parser.add_argument("--exe-dir", required=True)
    args = parser.parse_args()
    found = problems(args.exe_dir, args.version, args.licence)
    for problem in found:
        print("FAIL " + problem)
    print("resources: %s" % ("%d problems" % len(found) if found else "ok"))
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
