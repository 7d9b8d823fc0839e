#!/usr/bin/env python3
"""Writes each fuzz target's seed inputs, made from the files the repository ships, into
OUT/<target>/ (a build folder: the seeds are generated, never kept as copies)."""
import glob
import json
import os
import re
import sqlite3
import struct
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "resources")


def readme_block(title):
    """The first fenced block after the README heading `title`."""
    text = open(os.path.join(RES, "README.md"), encoding="utf-8").read()
    section = text[text.index(title):]
    return re.search(r"```[a-z]*\n(.*?)```", section, re.S).group(1).encode()


def shipped(*patterns):
    for pattern in patterns:
        for path in sorted(glob.glob(os.path.join(RES, pattern))):
            yield open(path, "rb").read()


def daily():
    # The record's layout, version 0 to 3 and a newer one.
    yield struct.pack("<iii", 0, 2, 1) + struct.pack("<i", 7)
    yield struct.pack("<iiii", 1, 3, 0, 1767225600)
    yield struct.pack("<iiiib", 2, 4, 2, 1767225600, 1) + struct.pack("<ii", 5, 9)
    yield struct.pack("<iiiibB", 3, 5, 3, 1767225600, 0, 12) + struct.pack("<iii", 1, 2, 3)
    yield struct.pack("<iiiibB", 9, 5, 0, -1, 1, 255)


def designer_data():
    kinds = [
        ("LevelPacks/*.json",), ("Levels/*.json",), ("Tables/*.json",), None,
        ("IngredientResources.json",), ("ranks.json",), ("scenes/*.json",), ("Layouts/*.json",),
        ("Patterns/Tipping/TippingLayout*.json",), ("Pizzas/Extras/*.json",),
        ("Patterns/Pattern_*.json", "Animators/Clips/*.json"), ("Animators/*.json",),
    ]
    for kind, patterns in enumerate(kinds):
        if patterns:
            for data in shipped(*patterns):
                yield bytes([kind]) + data
    # Pizza details: the level sources' pizzas.
    for path in sorted(glob.glob(os.path.join(ROOT, "tools/levels/LevelPack_*.json"))):
        for level in json.load(open(path))["levels"]:
            for pizza in level["pizzas"]:
                yield bytes([3]) + json.dumps(pizza).encode()


def remote_config():
    doc = open(os.path.join(RES, "remote_config.json"), "rb").read()
    yield b"\x00" + doc
    values = {k: v if isinstance(v, str) else json.dumps(v) for k, v in json.loads(doc).items()}
    cache = {"source": os.path.join(RES, "remote_config.json"), "fetched_at": 1767225600, "values": values}
    yield b"\x01" + json.dumps(cache).encode()


def ads_standin():
    yield readme_block("## Ad network stand-ins")


def input_script():
    yield readme_block("## Input scripts")


def wav():
    # The headers and the first samples of each shipped sound.
    for data in shipped("audio/*.wav"):
        yield data[:4096]


def store():
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "prefs.sqlite")
        db = sqlite3.connect(path)
        db.execute("PRAGMA journal_mode=WAL")
        db.execute("CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
        db.executemany("INSERT INTO kv VALUES (?, ?)", [("sauces", 12), ("level", 7), ("daily.streak", 3)])
        db.commit()
        db.close()
        yield b"\x00" + open(path, "rb").read()


TARGETS = {f.__name__: f for f in (daily, designer_data, remote_config, ads_standin, input_script, wav, store)}

if __name__ == "__main__":
    out = sys.argv[1]
    for name, make in TARGETS.items():
        folder = os.path.join(out, name)
        os.makedirs(folder, exist_ok=True)
        for i, data in enumerate(make()):
            with open(os.path.join(folder, "seed_%03d" % i), "wb") as f:
                f.write(data)
