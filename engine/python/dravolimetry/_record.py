"""The record of an analysis: its values as a script gives them, made into the 19 values of a
record of the program."""

import collections.abc
import dataclasses
import math
import operator
import struct

from . import _core
from ._errors import InputError

# The lattice types by code 1..8.
LATTICES = ("P", "I", "R_obverse", "F", "A", "B", "C", "R_reverse")
KINDS = ("planes", "axes")

_INT_MIN, _INT_MAX = -2**31, 2**31 - 1

# The keywords of analyse() that a record holds.
KEYS = ("title", "point_group", "lattice", "kind", "cell", "ranges", "nmax", "omega",
        "tolerance")


@dataclasses.dataclass(frozen=True)
class Record(collections.abc.Mapping):
    """The values of one analysis. analyse(record) and analyse(**record) analyse it.

    cell:        (a, b, c, alpha, beta, gamma), Angstrom and degrees
    point_group: the code 1..53 of the table, or its symbol ("mmm", "12/m1", "-3m1", "3 (R)")
    lattice:     "P", "I", "R_obverse", "F", "A", "B", "C", "R_reverse", or the code 1..8
    kind:        "planes" (hkl) or "axes" [uvw]
    ranges:      ((h1, h2), (k1, k2), (l1, l2)), the indices of the elements explored
    nmax:        the twin-index limit
    omega:       (lowest, highest) obliquity, degrees
    tolerance:   on the cell lengths, Angstrom
    title:       the first line of the report
    space_group, notes: what a CIF import read and adjusted (from_cif); not analysed
    """

    cell: tuple
    point_group: object
    lattice: object
    kind: str = "planes"
    ranges: tuple = ((0, 1), (0, 1), (0, 1))
    nmax: int = 20
    omega: tuple = (0.0, 6.0)
    tolerance: float = 0.5
    title: str = ""
    space_group: str = ""
    notes: tuple = ()

    def __getitem__(self, key):
        if key not in KEYS:
            raise KeyError(key)
        return getattr(self, key)

    def __iter__(self):
        return iter(KEYS)

    def __len__(self):
        return len(KEYS)


def _integer(value, position):
    """An integer value of a record (a Python integer within those of a record)."""
    try:
        if isinstance(value, bool):
            raise TypeError
        n = operator.index(value)
    except TypeError:
        raise InputError.of_value(9, position, repr(value), f"{_name(position)} = {value!r} "
                                  "is not an integer") from None
    if not _INT_MIN <= n <= _INT_MAX:
        raise InputError.of_value(9, position, str(n), f"{_name(position)} = {n} is beyond the "
                                  f"integers of a record ({_INT_MIN}..{_INT_MAX})")
    return n


def _real(value, position):
    """A real value of a record, and its text when a float cannot hold it (the messages name
    it as given)."""
    if isinstance(value, (str, bytes, bool)):
        raise InputError.of_value(9, position, repr(value), f"{_name(position)} = {value!r} "
                                  "is not a number")
    try:
        x = float(value)
    except (TypeError, ValueError):
        raise InputError.of_value(9, position, repr(value), f"{_name(position)} = {value!r} "
                                  "is not a number") from None
    return x, repr(x) if _beyond_floats(x) else ""


def _beyond_floats(x):
    """Whether a float of a record holds x only as an infinity or a zero."""
    try:
        f = struct.unpack("f", struct.pack("f", x))[0]
    except OverflowError:
        return True
    return (f == 0 and x != 0) or (math.isinf(f) and not math.isinf(x))


def _name(position):
    return _core.record_value_name(position)


def _sequence(value, length, argument, what):
    """`value` as a tuple of `length` items, or the error of keyword `argument`."""
    if isinstance(value, (str, bytes)) or not isinstance(value, collections.abc.Iterable):
        items = None
    else:
        items = tuple(value)
    if items is None or len(items) != length:
        raise InputError(9, f"{argument} = {value!r} must be {what}", 0, "", repr(value),
                         argument)
    return items


def _point_group(value):
    if isinstance(value, str):
        code = _core.point_group_code(value.strip())
        if code is None:
            raise InputError.of_value(6, 1, value, f"point group {value!r} is no symbol of the "
                                      "table (e.g. 'mmm', '12/m1', '-3m1', '3 (R)')")
        return code
    return _integer(value, 1)


def _lattice(value):
    if isinstance(value, str):
        if value not in LATTICES:
            raise InputError.of_value(3, 2, value, f"lattice {value!r} is none of "
                                      + ", ".join(LATTICES))
        return LATTICES.index(value) + 1
    return _integer(value, 2)


def _kind(value):
    if value not in KINDS:
        raise InputError.of_value(9, 3, repr(value), f"kind = {value!r} must be 'planes' or "
                                  "'axes'")
    return KINDS.index(value)


def index_ranges(ranges):
    """The six integers H1 H2 K1 K2 L1 L2 of ((h1, h2), (k1, k2), (l1, l2))."""
    what = "((h1, h2), (k1, k2), (l1, l2)), integers"
    return [_integer(value, 10 + 2 * k + end)
            for k, pair in enumerate(_sequence(ranges, 3, "ranges", what))
            for end, value in enumerate(_sequence(pair, 2, "ranges", what))]


def record_values(values):
    """The arguments of _core.analyse for the keywords of analyse() in `values`."""
    missing = [k for k in ("cell", "point_group", "lattice", "ranges") if k not in values]
    if missing:
        raise TypeError("analyse() needs " + ", ".join(missing))
    title = values.get("title", "")
    if not isinstance(title, str) or "\n" in title or "\r" in title:
        raise ValueError(f"title = {title!r} must be one line of text")
    written = [""] * 19
    point_group = _point_group(values["point_group"])
    lattice = _lattice(values["lattice"])
    kind = _kind(values.get("kind", "planes"))
    cell = []
    for k, v in enumerate(_sequence(values["cell"], 6, "cell",
                                    "(a, b, c, alpha, beta, gamma), numbers")):
        x, written[3 + k] = _real(v, 4 + k)
        cell.append(x)
    indices = index_ranges(values["ranges"])
    nmax = _integer(values.get("nmax", 20), 16)
    omega = []
    for k, v in enumerate(_sequence(values.get("omega", (0.0, 6.0)), 2, "omega",
                                    "(lowest, highest), degrees")):
        x, written[16 + k] = _real(v, 17 + k)
        omega.append(x)
    tolerance, written[18] = _real(values.get("tolerance", 0.5), 19)
    return (title, point_group, lattice, kind, cell, indices, nmax, omega, tolerance, written)
