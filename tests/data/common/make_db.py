#!/usr/bin/python3
"""Writes the OneLab database files of the tests (tests/data/common/*.db).

A database file is one ignored text line, then records: a decimal length, a blank, that many
bytes (one parameter in its text form: version "1.05", fields each ended by a NUL byte), and
the rest of the line. The text forms are spelled out field by field here, not made by the
solver, so that the files check the solver's reader. Run it from anywhere; it rewrites the
files next to itself (standard library only).
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def fields(*items):
    """The text form of the given fields: each one followed by a NUL byte."""
    return b"".join(item.encode() + b"\0" for item in items)


def base(type_word, name, label="", help_text="", version="1.05", attributes=(),
         clients=()):
    # keepUnchanged 0, changed 1, visible 1, readOnly 0; attributes as (key, text) pairs in
    # ascending key order, then the client names in ascending order.
    pairs = [item for pair in attributes for item in pair]
    return fields(version, type_word, name, label, help_text, "0", "1", "1", "0",
                  str(len(attributes)), *pairs, str(len(clients)), *clients)


def string_text(name, value, version="1.05"):
    # value, kind "generic", no choices.
    return base("string", name, version=version) + fields(value, "generic", "0")


def number_text(name, value, label="", help_text="", choices=("0",)):
    # value, min -1e+200, max 1e+200, step 0, index 0, then the choice fields as given
    # (their count first) and no value labels.
    return (base("number", name, label, help_text)
            + fields(value, "-1e+200", "1e+200", "0", "0", *choices, "0"))


def record(text, length=None):
    """One record: its length (the true one unless given), a blank, the bytes, a line end."""
    n = len(text) if length is None else length
    return b"%d " % n + text + b"\n"


# Every type once, with choices, value labels, attributes and clients.
ALL_TYPES = [
    base("number", "Input/Radius", "Radius", attributes=(("Highlight", "Red"),),
         clients=("Gmsh",))
    + fields("2.5", "0", "10", "0.5", "0", "2", "1", "2.5", "2", "1", "small", "2.5", "large"),
    base("string", "Input/Name") + fields("coil", "generic", "2", "coil", "core"),
    # value {a, b}, dimension 2, choice sets {a, b} and {c}
    base("region", "Input/Domain") + fields("2", "a", "b", "2", "2", "2", "a", "b", "1", "c"),
    # value {x: 1}, one choice map {k: v}
    base("function", "Input/F") + fields("1", "x", "1", "1", "1", "k", "v"),
]

MESH = string_text("Gmsh/MshFileName", "m/other.msh")

# file name: (first line, records)
FILES = {
    # The mesh name a run takes from the database.
    "mesh-name.db": ("OneLab database: the mesh name", [record(MESH)]),
    # A number whose help text holds a line end, so the record spans two lines.
    "radius.db": ("OneLab database: Radius = 2",
                  [record(number_text("Radius", "2", "Radius", "in metres\nfrom the axis"))]),
    # A choice count of -1 (no choices follow), then the mesh name: loading goes on.
    "negative-choices.db": ("OneLab database: a negative choice count",
                            [record(number_text("Count", "3", choices=("-1",))), record(MESH)]),
    # A choice count of two thousand million with two choices present, then the mesh name:
    # nothing may be sized from the count.
    "huge-choices.db": ("OneLab database: a choice count of 2e9",
                        [record(number_text("Count", "3", choices=("2000000000", "1", "2"))),
                         record(MESH)]),
    # Radius, then a record of version 1.04 (refused: loading stops there), then a mesh name
    # that is never loaded.
    "bad-version.db": ("OneLab database: a bad-version record before the mesh name",
                       [record(number_text("Radius", "2")),
                        record(string_text("Gmsh/MshFileName", "m/wrong.msh", version="1.04")),
                        record(string_text("Gmsh/MshFileName", "m/other.msh"))]),
    # The mesh name under a length far beyond the file: the record holds what the file holds.
    "long-length.db": ("OneLab database: a record length beyond the file",
                       [record(MESH, length=1999999999)]),
    # A record of length 0 ends the reading: the mesh name after it is not read.
    "zero-length.db": ("OneLab database: a zero-length record first",
                       [b"0 \n", record(MESH)]),
    "all-types.db": ("OneLab database: one parameter of each type",
                     [record(t) for t in ALL_TYPES]),
    # Only the first line: no record at all.
    "first-line-only.db": ("OneLab database: no records", []),
}


# Seeds of the database fuzz target (tests/fuzz/corpus/onelab_db/), besides the files above.
CORPUS = {
    # Lengths with blanks, tabs and line ends around them, a tail after each record, and a
    # negative length (an empty record) before the last one.
    "spacing.db": ("header\0with a NUL",
                   [b" \t\n" + record(MESH)[:-1] + b" tail of the line\n",
                    b"-5 dropped\n", record(number_text("N", "1"))]),
    # Counts of region sets and function maps far beyond the fields present.
    "huge-sets.db": ("OneLab database: huge set sizes",
                     [record(base("region", "R") + fields("2000000000", "a", "-1", "3", "9")),
                      record(base("function", "F") + fields("7", "k", "v", "1", "999999999")),
                      record(MESH)]),
    # Every type, each record ending its line with a long tail.
    "tails.db": ("OneLab database: long tails",
                 [record(t)[:-1] + b"x" * 1200 + b"\n" for t in ALL_TYPES]),
}


def write(folder, files):
    for name, (first_line, records) in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(first_line.encode() + b"\n")
            for r in records:
                f.write(r)


def main():
    write(HERE, FILES)
    corpus = os.path.join(HERE, "..", "..", "fuzz", "corpus", "onelab_db")
    os.makedirs(corpus, exist_ok=True)
    write(corpus, CORPUS)


if __name__ == "__main__":
    main()
