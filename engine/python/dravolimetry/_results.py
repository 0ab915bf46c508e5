"""The result of an analysis: the record of OUTPUT.json as Python objects, whose attributes are
the keys of that record (docs/output-json.md), and the report text."""

import dataclasses
import fractions
import json


def _frozen(value):
    """Lists as tuples, all the way down (index triples, matrix rows); dicts stay dicts."""
    if isinstance(value, list):
        return tuple(_frozen(v) for v in value)
    if isinstance(value, dict):
        return {k: _frozen(v) for k, v in value.items()}
    return value


def _of(cls, entry, **converted):
    """An instance of the dataclass `cls` holding the keys of `entry`, some of them converted."""
    return cls(**{k: converted[k] if k in converted else _frozen(v) for k, v in entry.items()})


@dataclasses.dataclass(frozen=True)
class TwinOperation:
    """The twin operation of a pair: the matrix M of the reflection (planes examined) or the
    two-fold rotation (axes examined) that maps the twin lattice onto itself, exactly
    direct_numerators / denominator. M acts on fractional coordinates as a column (x' = M x);
    `reciprocal` (M transposed) on Miller indices. `direct` and `reciprocal` hold integers where
    integral, else the float nearest to the rational entry."""

    type: str  # "reflection" or "twofold rotation"
    direct: tuple
    reciprocal: tuple
    denominator: int
    direct_numerators: tuple

    @property
    def reciprocal_numerators(self):
        """denominator x M transposed."""
        return tuple(zip(*self.direct_numerators))

    def matrix(self):
        """M row by row, as exact fractions."""
        return tuple(tuple(fractions.Fraction(n, self.denominator) for n in row)
                     for row in self.direct_numerators)


@dataclasses.dataclass(frozen=True)
class Pair:
    """A twin pair: the plane (hkl) and the direction [uvw] (conventional cell), its twin index,
    obliquity (degrees), N = |hu + kv + lw|, the twinning type the report names (or None), its
    twin operation and its code of the IUCr twinning dictionary (or None)."""

    plane: tuple
    direction: tuple
    twin_index: int
    obliquity: float
    n: int
    twinning: object
    twin_operation: object
    cif_lattice_type: object


@dataclasses.dataclass(frozen=True)
class TwinLattice:
    """The analysis of pair `pair` (from 1): the twin lattice's cell, centring, transformation
    from the crystal basis, metric, volume, family, Niggli cell, twinning type and the cells of
    its standardisation (`stages`); None where not `analysed`."""

    pair: int
    report_line: object
    analysed: bool
    plane_is_symmetry_element: bool
    direction_is_symmetry_element: bool
    cell: object
    centring: object
    transformation: object
    metric: object
    volume: object
    family: object
    pseudo: object
    niggli_cell: object
    twinning: object
    inconsistent_centring: object
    stages: object
    other_element: object


@dataclasses.dataclass(frozen=True)
class RegionStep:
    """A region step of the progression: twin-index limit n, pairs, effective twin index."""

    n: int
    pairs: int
    eti: float


@dataclasses.dataclass(frozen=True)
class Element:
    """One element of the record's ranges, in visiting order: what its exploration found, or
    why it was set aside (`skipped`: None, "symmetry element", "repeat" or "multiple";
    `same_as` only for a repeat)."""

    element: tuple
    element_primitive: object
    kind: str
    skipped: object
    report_line: object
    itls: bool
    fixed_region: object
    pairs: tuple
    effective_twin_index: object
    twin_lattices: tuple
    region_steps: tuple
    same_as: object = None


def _element(entry):
    pairs = tuple(
        _of(Pair, p, twin_operation=None if p["twin_operation"] is None
            else _of(TwinOperation, p["twin_operation"]))
        for p in entry["pairs"])
    return _of(Element, entry, pairs=pairs,
               twin_lattices=tuple(_of(TwinLattice, t) for t in entry["twin_lattices"]),
               region_steps=tuple(_of(RegionStep, s) for s in entry["region_steps"]))


class Result:
    """The analysis of one record.

    input:           the record as set up for the run (the "input" of OUTPUT.json)
    error:           None, or the error that ended the exploration ({"number", "message"})
    elements:        the elements of its ranges in visiting order (Element)
    pairs:           the pairs of every element, in order (Pair)
    twin_lattices:   the twin-lattice analyses of every element, in order (TwinLattice)
    twin_operations: the twin operations of those pairs that have one (TwinOperation)
    report():        the report text (OUTPUT.OUT of a run of this record alone)
    to_dict():       the record of OUTPUT.json
    """

    def __init__(self, title, results, report):
        self.title = title
        self._results = results
        self._report = report
        record = json.loads(results)["records"][0]
        self.input = record["input"]
        self.error = record["error"]
        self.elements = tuple(_element(e) for e in record["elements"])
        self.pairs = tuple(p for e in self.elements for p in e.pairs)
        self.twin_lattices = tuple(t for e in self.elements for t in e.twin_lattices)
        self.twin_operations = tuple(p.twin_operation for p in self.pairs
                                     if p.twin_operation is not None)

    def report(self):
        """The report text, as OUTPUT.OUT of a run of this record alone."""
        return self._report

    def to_dict(self):
        """The record of OUTPUT.json (a new dict each call): input, error, elements."""
        return json.loads(self._results)["records"][0]

    def __repr__(self):
        return (f"<dravolimetry.Result {self.title.strip()!r}: {len(self.elements)} elements, "
                f"{len(self.pairs)} pairs>")
