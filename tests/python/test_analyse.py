"""analyse() against the program: for every record of the examples and the reference inputs,
the result's dict is the record of the OUTPUT.json the engine writes for an INPUT.IN of that
record alone, and its report that OUTPUT.OUT; its attributes are that record's keys."""

import dataclasses
import json
import subprocess

import pytest

import dravolimetry
from conftest import ENGINE, decimal_comma_locale, input_records, keywords

RECORDS = input_records()


@pytest.fixture(scope="module")
def program(tmp_path_factory):
    """The engine's OUTPUT.json record and OUTPUT.OUT of each record, run alone."""
    runs = {}
    for name, title, tokens in RECORDS:
        directory = tmp_path_factory.mktemp(name)
        (directory / "INPUT.IN").write_text(title + "\n" + " ".join(tokens) + "\n")
        subprocess.run([ENGINE], cwd=directory, capture_output=True)
        results = (directory / "OUTPUT.json").read_text()
        runs[name] = (json.loads(results)["records"][0],
                      (directory / "OUTPUT.OUT").read_bytes().decode())
    return runs


@pytest.mark.parametrize("name,title,tokens", RECORDS, ids=[r[0] for r in RECORDS])
def test_result_is_what_the_program_writes(program, name, title, tokens):
    record, report = program[name]
    if record["error"] is not None:  # refused by a check: the program's error, raised
        with pytest.raises(dravolimetry.InputError) as refused:
            dravolimetry.analyse(**keywords(tokens, title))
        assert refused.value.number == record["error"]["number"]
        assert "record 1: " + str(refused.value) == record["error"]["message"]
        return
    result = dravolimetry.analyse(**keywords(tokens, title))
    assert result.to_dict() == record
    assert result.report() == report


@pytest.mark.parametrize("name,title,tokens", RECORDS, ids=[r[0] for r in RECORDS])
def test_symbols_and_names_stand_for_their_codes(program, name, title, tokens):
    record, _ = program[name]
    if record["error"] is not None:
        pytest.skip("refused by a check")
    values = keywords(tokens, title)
    values["point_group"] = record["input"]["point_group_symbol"]
    values["lattice"] = dravolimetry.LATTICES[values["lattice"] - 1]
    assert dravolimetry.analyse(**values).to_dict() == record


def test_attributes_are_the_keys_of_the_results():
    names = lambda cls: {f.name for f in dataclasses.fields(cls)}
    seen = set()
    for _, title, tokens in RECORDS:
        try:
            result = dravolimetry.analyse(**keywords(tokens, title))
        except dravolimetry.InputError:
            continue
        for element, entry in zip(result.elements, result.to_dict()["elements"]):
            assert names(dravolimetry.Element) >= set(entry)
            assert {"same_as"} >= names(dravolimetry.Element) - set(entry)
            for pair, p in zip(element.pairs, entry["pairs"]):
                assert names(dravolimetry.Pair) == set(p)
                assert (pair.plane, pair.twin_index) == (tuple(p["plane"]), p["twin_index"])
                if p["twin_operation"] is not None:
                    assert names(dravolimetry.TwinOperation) == set(p["twin_operation"])
                    seen.add("operation")
            for lattice, t in zip(element.twin_lattices, entry["twin_lattices"]):
                assert names(dravolimetry.TwinLattice) == set(t)
                seen.add("lattice")
            for step in entry["region_steps"]:
                assert names(dravolimetry.RegionStep) == set(step)
        assert len(result.pairs) == sum(len(e["pairs"]) for e in result.to_dict()["elements"])
    assert seen == {"operation", "lattice"}


def test_twin_operation_is_exact():
    # Chrysoberyl (0 3 1) with [0 2 1]: X = 0*0 + 3*2 + 1*1 = 7, M = I - 2 [uvw](hkl) / 7.
    result = dravolimetry.analyse(cell=(5.476, 5.476, 4.427, 90, 90, 90), lattice="P",
                                  point_group="mmm", ranges=((0, 0), (3, 3), (1, 1)))
    op = result.pairs[0].twin_operation
    assert result.pairs[0].direction == (0, 2, 1)
    assert op.type == "reflection"
    assert op.denominator == 7
    assert op.direct_numerators == ((7, 0, 0), (0, -5, -4), (0, -6, 5))
    assert op.reciprocal_numerators == ((7, 0, 0), (0, -5, -6), (0, -4, 5))
    m = op.matrix()
    assert all(sum(m[i][k] * m[k][j] for k in range(3)) == (i == j)
               for i in range(3) for j in range(3))  # its own inverse
    assert result.twin_operations == (op,)


def test_record_and_keywords_combine():
    record = dravolimetry.Record(cell=(5.476, 5.476, 4.427, 90, 90, 90), point_group="mmm",
                                 lattice="P", ranges=((0, 1), (0, 1), (0, 1)))
    whole = dravolimetry.analyse(record, ranges=((0, 0), (3, 3), (1, 1)))
    keywords_alone = dict(record, ranges=((0, 0), (3, 3), (1, 1)))
    assert whole.to_dict() == dravolimetry.analyse(**keywords_alone).to_dict()
    assert [e.element for e in whole.elements] == [(0, 3, 1)]


def test_a_decimal_comma_locale_changes_nothing():
    _, title, tokens = RECORDS[0]
    expected = dravolimetry.analyse(**keywords(tokens, title))
    with decimal_comma_locale():
        result = dravolimetry.analyse(**keywords(tokens, title))
    assert result.to_dict() == expected.to_dict()
    assert result.report() == expected.report()
