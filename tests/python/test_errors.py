"""The faults of a record: a record that fails a check raises the InputError the program's
--check names for the same record (number, message, value at fault); a value that Python
cannot make into a record's raises the InputError of its kind; an error that ends the
exploration raises ExplorationError with the record the program writes."""

import json
import pickle

import pytest

import dravolimetry
from conftest import keywords

# Chrysoberyl's record, and one value of it replaced (position 1..19, its text).
CHRYSOBERYL = "16 1 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5".split()
CHECK_FAULTS = [
    ("a cell length below 0", {4: "-5"}),
    ("the element (0 0 0)", {12: "0", 13: "0", 14: "0", 15: "0"}),
    ("a point group beyond 53", {1: "54"}),
    ("a lattice code beyond 8", {2: "9"}),
    ("a cubic group on a C lattice", {1: "53", 2: "7", 5: "5.476"}),
    ("mmm with gamma 120", {9: "120"}),
    ("OMEGA1 above OMEGA2", {17: "7"}),
    ("NMAX below 1", {16: "0"}),
    ("NMAX above 9999", {16: "10000"}),
    ("an index beyond 999", {11: "1000"}),
    ("a negative tolerance", {19: "-0.5"}),
]


def replaced(changes):
    return [changes.get(k + 1, t) for k, t in enumerate(CHRYSOBERYL)]


@pytest.mark.parametrize("changes", [c for _, c in CHECK_FAULTS], ids=[n for n, _ in CHECK_FAULTS])
def test_check_fault_is_the_programs(run_engine, changes):
    tokens = replaced(changes)
    checked = json.loads(run_engine(None, "--check", stdin="t\n" + " ".join(tokens) + "\n").stdout)
    with pytest.raises(dravolimetry.InputError) as refused:
        dravolimetry.analyse(**keywords(tokens))
    e = refused.value
    assert isinstance(e, ValueError)
    assert (e.number, "record 1: " + e.message, e.position or None, e.field or None,
            e.value or None) == (checked["error"], checked["message"], checked["position"],
                                 checked["field"], checked["value"])


BASE = keywords(CHRYSOBERYL)
# A value Python gives that is not one of a record: (keyword, value, number, position, field,
# value text, argument).
VALUE_FAULTS = [
    ("point_group", "xyz", 6, 1, "IGROUP", "xyz", "point_group"),
    ("point_group", 16.0, 9, 1, "IGROUP", "16.0", "point_group"),
    ("lattice", "R", 3, 2, "LATT", "R", "lattice"),
    ("kind", "plane", 9, 3, "IKIND", "'plane'", "kind"),
    ("cell", (5.476, 5.476, 4.427, 90, 90), 9, 0, "", "(5.476, 5.476, 4.427, 90, 90)", "cell"),
    ("cell", ("5.476", 5.476, 4.427, 90, 90, 90), 9, 4, "A", "'5.476'", "cell"),
    ("ranges", ((0, 0), (3, 3)), 9, 0, "", "((0, 0), (3, 3))", "ranges"),
    ("ranges", ((0, 0), (3, 3.5), (1, 1)), 9, 13, "IDXMAX(2)", "3.5", "ranges"),
    ("nmax", 2**40, 9, 16, "NMAX", "1099511627776", "nmax"),
    ("nmax", True, 9, 16, "NMAX", "True", "nmax"),
    ("omega", 6, 9, 0, "", "6", "omega"),
]


@pytest.mark.parametrize("key,value,number,position,field,text,argument", VALUE_FAULTS)
def test_value_fault(key, value, number, position, field, text, argument):
    values = dict(BASE, **{key: value})
    with pytest.raises(dravolimetry.InputError) as refused:
        dravolimetry.analyse(**values)
    e = refused.value
    assert (e.number, e.position, e.field, e.value, e.argument) == (number, position, field,
                                                                     text, argument)
    assert text in e.message
    copy = pickle.loads(pickle.dumps(e))  # as a pool of processes hands it back
    assert (type(copy), copy.args, copy.number, copy.position, copy.field, copy.value,
            copy.argument) == (type(e), e.args, e.number, e.position, e.field, e.value,
                               e.argument)


@pytest.mark.parametrize("a", [1e300, 1e-300])
def test_real_beyond_a_float_is_named_as_given(run_engine, a):
    with pytest.raises(dravolimetry.InputError) as refused:
        dravolimetry.analyse(**dict(BASE, cell=(a, 5.476, 4.427, 90, 90, 90)))
    checked = json.loads(run_engine(None, "--check", stdin="t\n" + " ".join(
        replaced({4: repr(a)})) + "\n").stdout)
    assert (refused.value.number, "record 1: " + refused.value.message) == (
        checked["error"], checked["message"])


@pytest.mark.parametrize("call,exception", [
    (lambda: dravolimetry.analyse(lattice="P", point_group="mmm", ranges=((0, 1),) * 3),
     TypeError),
    (lambda: dravolimetry.analyse({"cells": (1, 2, 3, 90, 90, 90)}), TypeError),
    (lambda: dravolimetry.analyse(**BASE, threads=0), ValueError),
    (lambda: dravolimetry.analyse(**BASE, capacity=0), ValueError),
    (lambda: dravolimetry.analyse(**BASE, capacity=101), ValueError),
    (lambda: dravolimetry.analyse(**dict(BASE, title="two\nlines")), ValueError),
])
def test_call_fault(call, exception):
    with pytest.raises(exception):
        call()


# Records whose exploration ends in an error: (name, record, error number).
EXPLORATION_ERRORS = [
    ("capacity", "1 1 0 5 6 7 90 90 90 1 1 1 1 1 1 99 0 6 0.5", 2),
    ("too_wide", "25 3 0 5 5 12 90 90 120 999 999 999 999 998 998 100 0 90 0.5", 8),
]


@pytest.mark.parametrize("name,record,number", EXPLORATION_ERRORS,
                         ids=[e[0] for e in EXPLORATION_ERRORS])
def test_exploration_error_carries_the_programs_record(run_engine, name, record, number):
    program = run_engine("t\n" + record + "\n").results()["records"][0]
    with pytest.raises(dravolimetry.ExplorationError) as ended:
        dravolimetry.analyse(**keywords(record.split(), "t"))
    assert ended.value.number == number == program["error"]["number"]
    assert ended.value.result.to_dict() == program
    assert ended.value.result.error == program["error"]
    copy = pickle.loads(pickle.dumps(ended.value))
    assert (copy.number, copy.result.to_dict()) == (number, program)


ILLITE = "9 7 0 5.2226 9.0183 20.143 90. 95.665 90. -2 2 -2 2 -2 2 12 0. 6. 0.5"


def test_capacity_names_the_keyword_and_holds_what_one_stops(run_engine):
    """Error 2 says which capacity passes its limit; with it, the program's run with
    --capacity."""
    with pytest.raises(dravolimetry.ExplorationError) as ended:
        dravolimetry.analyse(**keywords(ILLITE.split(), "t"))
    assert ended.value.capacity == 2
    assert "rerun with capacity=2 or more" in ended.value.message
    assert pickle.loads(pickle.dumps(ended.value)).capacity == 2
    program = run_engine("t\n" + ILLITE + "\n", "--capacity", "2")
    result = dravolimetry.analyse(**keywords(ILLITE.split(), "t"), capacity=2)
    assert result.to_dict() == program.results()["records"][0]
