"""dravolimetry: the twin laws of a crystal, from Python.

    import dravolimetry
    result = dravolimetry.analyse(cell=(5.476, 5.476, 4.427, 90, 90, 90), lattice="P",
                                  point_group="mmm", ranges=((0, 0), (3, 3), (1, 1)))
    for pair in result.pairs:
        print(pair.plane, pair.direction, pair.twin_index, pair.obliquity, pair.twinning)

analyse() analyses one record in memory, as the program analyses a record of INPUT.IN;
from_cif() reads the record of a CIF as `dravolimetry --cif` does; survey() yields the lines of
`dravolimetry survey`. The GIL is released while the engine works; Ctrl+C stops it
(KeyboardInterrupt).
"""

import json
import operator
import os

from . import _core
from ._errors import CifError, ExplorationError, InputError
from ._record import KEYS, LATTICES, Record, index_ranges, record_values
from ._results import Element, Pair, RegionStep, Result, TwinLattice, TwinOperation

Progress = _core.Progress

__all__ = ["analyse", "from_cif", "survey", "Record", "Result", "Element", "Pair",
           "TwinLattice", "TwinOperation", "RegionStep", "Progress", "InputError",
           "ExplorationError", "CifError", "LATTICES"]


def _threads(threads):
    """None (DRAVOLIMETRY_THREADS, else every processor this process may use) or 1..4096."""
    if threads is None:
        return None
    n = operator.index(threads)
    if not 1 <= n <= 4096:
        raise ValueError(f"threads = {n} must be 1 to 4096")
    return n


def analyse(record=None, /, *, cell=None, lattice=None, point_group=None, kind=None,
            ranges=None, nmax=None, omega=None, tolerance=None, title=None, threads=None,
            capacity=1, progress=None):
    """Analyses one record and returns its Result.

    The values (see Record) come from `record` (a Record, such as from_cif() returns, or a
    mapping with the same keys), each replaced by a keyword given here. cell, lattice,
    point_group and ranges are needed; kind="planes", nmax=20, omega=(0, 6), tolerance=0.5 and
    title="" otherwise. threads: the threads exploring the elements (None:
    DRAVOLIMETRY_THREADS, else every processor this process may use). capacity: the search
    capacity, 1 to 100, as the program's --capacity (the limits of a search, error 2, times
    it). progress: a Progress to read from another thread while the analysis runs.

    Raises InputError (a ValueError) for a record that fails a check, ExplorationError for an
    error that ended the exploration (with what was found up to there), KeyboardInterrupt when
    interrupted.
    """
    values = dict(record) if record is not None else {}
    given = {"cell": cell, "lattice": lattice, "point_group": point_group, "kind": kind,
             "ranges": ranges, "nmax": nmax, "omega": omega, "tolerance": tolerance,
             "title": title}
    values.update({k: v for k, v in given.items() if v is not None})
    unknown = sorted(set(values) - set(KEYS))
    if unknown:
        raise TypeError("analyse() has no value " + ", ".join(map(repr, unknown)))
    arguments = record_values(values)
    results, report, error, check_failed = _core.analyse(*arguments, _threads(threads),
                                                         operator.index(capacity), progress)
    if error is not None and check_failed:
        raise InputError(*error)
    result = Result(arguments[0], results, report.decode("utf-8", "replace"))
    if error is not None:
        raise ExplorationError.of_error(error, result)
    return result


def from_cif(path, block=None, symmetry_from=None):
    """The record `dravolimetry --cif` reads from the CIF at `path` (its data block `block`;
    None for a file of one block): the title, cell, point group and lattice of the structure,
    planes with the ranges 0..1, nmax 20, omega (0, 6) and tolerance 0.5 (replace them in
    analyse()), and in space_group and notes what was read and adjusted.

    symmetry_from: "operations", "hall", "hm" or "number", the source of the symmetry to trust
    when the file's sources disagree on the point group or the lattice (None: such a file gives
    no record), as --symmetry-from.

    Raises OSError for a file that cannot be read, CifError (a ValueError) for one that gives
    no record, ValueError for another symmetry_from.
    """
    path = os.fsdecode(path)
    with open(path, "rb"):
        pass  # a file that cannot be read fails as Python says it
    values, failure = _core.import_cif(path, "" if block is None else str(block),
                                       "" if symmetry_from is None else str(symmetry_from))
    if values is None:
        raise CifError(path, failure)
    values["lattice"] = LATTICES[values["lattice"] - 1]
    values["kind"] = "planes" if values["kind"] == 0 else "axes"
    values["notes"] = tuple(n[len("note: "):] if n.startswith("note: ") else n
                            for n in values["notes"])
    return Record(**values)


def survey(paths, *, ranges=((-2, 2), (-2, 2), (-2, 2)), nmax=12, omega=(0, 6),
           tolerance=0.5, threads=None, records=False, symmetry_from=None, capacity=None):
    """Yields the lines of `dravolimetry survey` as dicts: one per data block of the files given
    and the .cif files under the directories given, in file order, each explored with planes
    and with axes ({"file", "block", "title", "input", "records", "best", "survey"}), or an
    error line ({"file", "block", "error", "survey"}). "records" holds of each record its kind,
    error and counts ("elements_explored", "pairs_located"); records=True puts the full records
    of OUTPUT.json there instead (`--records`). threads: files explored at once (None:
    DRAVOLIMETRY_THREADS, else every processor this process may use). symmetry_from: as in
    from_cif(), for every file (`--symmetry-from`). capacity: the search capacity (None: the
    survey's default, 2).

    Raises ValueError for a bad value (before anything runs). Closing the generator, or Ctrl+C,
    stops the survey.
    """
    if isinstance(paths, (str, bytes, os.PathLike)):
        paths = [paths]
    indices = index_ranges(ranges)
    w1, w2 = omega
    arguments = ["--range", ",".join(f"{indices[k]}:{indices[k + 1]}" for k in (0, 2, 4)),
                 "--nmax", str(operator.index(nmax)),
                 "--omega", f"{float(w1)!r}:{float(w2)!r}",
                 "--tolerance", repr(float(tolerance))]
    if threads is not None:
        arguments += ["-j", str(_threads(threads))]
    if records:
        arguments.append("--records")
    if symmetry_from is not None:
        arguments += ["--symmetry-from", str(symmetry_from)]
    if capacity is not None:
        arguments += ["--capacity", str(operator.index(capacity))]
    arguments += ["--"] + [os.fsdecode(p) for p in paths]
    return _lines(_core.SurveyStream(arguments))


def _lines(stream):
    try:
        for line in stream:
            yield json.loads(line)
    finally:
        stream.close()
