"""The faces a package carries hold every character the game can show.

font_cover.py INSTALLED_FONTS FULL_FONTS SOURCE_DIR
Every character of the game's data (scenes, templates, banks, the keyboard's keys) and of its sources must be
in the cut primary face wherever the whole face has it, so that nothing is drawn in another face than before;
and every character of the data must be in the primary or the fallback face, so that none shows as a box.
"""
import os
import sys

from fontTools.ttLib import TTFont

installed, full, source = sys.argv[1:4]
FACES = ["Regular", "Bold"]
GAME_FOLDERS = ["app", "match", "players", "menu", "freecoins", "stage", "platform"]


def characters(folder, suffixes):
    found = {}
    for root, _, files in os.walk(os.path.join(source, folder)):
        for name in files:
            if not name.endswith(suffixes):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8") as f:
                for c in f.read():
                    if ord(c) >= 0x20:
                        found.setdefault(c, os.path.relpath(path, source))
    return found


def cmap(path):
    return set(TTFont(path).getBestCmap())


def first(folder, stem):
    for name in (f"Vazirmatn-FD-{stem}.ttf", f"Vazirmatn-{stem}.ttf"):
        if os.path.exists(os.path.join(folder, name)):
            return os.path.join(folder, name)
    return None


shown = characters("data", (".json", ".txt"))
written = dict(shown)
for folder in GAME_FOLDERS:
    for c, where in characters(folder, (".cpp", ".h")).items():
        written.setdefault(c, where)

faults = []
for face in FACES:
    cut_primary, whole_primary = first(installed, face), first(full, face)
    fallback = os.path.join(installed, f"NotoSansArabic-{face}.ttf")
    if not cut_primary or not whole_primary or not os.path.exists(fallback):
        sys.exit(f"missing faces: {cut_primary} {whole_primary} {fallback}")
    cut, whole, spare = cmap(cut_primary), cmap(whole_primary), cmap(fallback)
    for c, where in sorted(written.items()):
        if ord(c) in whole and ord(c) not in cut:
            faults.append(f"{os.path.basename(cut_primary)} lost U+{ord(c):04X} {c!r} (used in {where})")
    for c, where in sorted(shown.items()):
        if ord(c) not in cut and ord(c) not in spare:
            faults.append(f"no {face} face has U+{ord(c):04X} {c!r} (used in {where})")
    # The Persian alphabet and digits whole, whatever the data uses today, and the presentation forms the
    # shaper turns letters into.
    persian = [*range(0xFB50, 0xFC00), *range(0xFE70, 0xFF00), *range(0x0621, 0x063B), *range(0x0641, 0x064B), 0x067E, 0x0686, 0x0698, 0x06A9, 0x06AF, 0x06CC,
               *range(0x06F0, 0x06FA), 0x200C, 0x060C, 0x061B, 0x061F, 0x00AB, 0x00BB]
    for cp in persian:
        if cp in whole and cp not in cut:
            faults.append(f"{os.path.basename(cut_primary)} lost U+{cp:04X} {chr(cp)!r}")

for fault in faults:
    print("FAIL:", fault)
if faults:
    sys.exit(1)
print(f"ok: {len(written)} characters of the game's texts covered by the cut faces")
