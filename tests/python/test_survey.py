"""survey(): the lines of `dravolimetry survey` on the same files, as dicts, with the records
analysed in this process; bad values refused before anything runs; a survey stopped early."""

import json
import subprocess

import pytest

import dravolimetry
from conftest import CIF_DATA, ENGINE, SOURCE, decimal_comma_locale

SMALL = dict(ranges=((0, 1), (0, 1), (0, 1)), nmax=8)
A_FEW = [CIF_DATA / n for n in ("calcite_r-3c_hexagonal.cif", "gypsum_c2c_old_operations.cif",
                                "two_structures.cif", "broken/no_cell.cif")]


def program_survey(*arguments):
    completed = subprocess.run([ENGINE, "survey", *map(str, arguments)], capture_output=True,
                               text=True)
    assert completed.returncode in (0, 4), completed.stderr
    return [json.loads(line) for line in completed.stdout.splitlines()]


@pytest.fixture(scope="module")
def directory_lines():
    """The program's survey of every test CIF and the broken ones below (error lines)."""
    return program_survey("--range", "0:1,0:1,0:1", "--nmax", "8", CIF_DATA)


def test_lines_of_a_directory_are_the_programs(directory_lines):
    assert list(dravolimetry.survey(CIF_DATA, **SMALL, threads=2)) == directory_lines
    assert any("error" in line for line in directory_lines)


def test_lines_with_the_default_values_are_the_programs():
    expected = program_survey("-j", "1", *A_FEW)
    assert list(dravolimetry.survey(A_FEW, threads=1)) == expected


def test_lines_are_compact_unless_the_full_records_are_asked_for():
    compact = list(dravolimetry.survey(A_FEW[:2], **SMALL, threads=1))
    full = list(dravolimetry.survey(A_FEW[:2], **SMALL, threads=1, records=True))
    assert full == program_survey("--records", "--range", "0:1,0:1,0:1", "--nmax", "8", *A_FEW[:2])
    for short, whole in zip(compact, full):
        assert short["survey"]["format"] == "compact" and whole["survey"]["format"] == "records"
        assert short["best"] == whole["best"]
        for summary, record in zip(short["records"], whole["records"]):
            assert summary == {
                "kind": record["input"]["kind"], "error": record["error"],
                "elements_explored": sum(e["skipped"] is None for e in record["elements"]),
                "pairs_located": sum(len(e["pairs"]) for e in record["elements"])}


def test_symmetry_from_is_the_programs_option():
    disagreeing = CIF_DATA / "broken" / "gypsum_disagreeing_symbols.cif"
    for source in ("operations", "hm"):
        lines = list(dravolimetry.survey(disagreeing, **SMALL, threads=1, symmetry_from=source))
        assert lines == program_survey("--symmetry-from", source, "--range", "0:1,0:1,0:1",
                                       "--nmax", "8", disagreeing)
        assert lines[0]["input"]["lattice"] == (7 if source == "operations" else 1)
    assert "error" in next(dravolimetry.survey(disagreeing, **SMALL, threads=1))


@pytest.mark.parametrize("values", [
    dict(nmax=0), dict(omega=(5, 1)), dict(tolerance=-1), dict(ranges=((0, 1000), (0, 1), (0, 1))),
    dict(threads=0), dict(symmetry_from="symbol"), dict(capacity=0)])
def test_bad_value_is_refused_at_once(values):
    with pytest.raises(ValueError):
        dravolimetry.survey(A_FEW, **values)


def test_no_path_is_refused():
    with pytest.raises(ValueError, match="no file or directory"):
        dravolimetry.survey([])


def test_a_survey_stopped_after_its_first_line(directory_lines):
    lines = dravolimetry.survey(CIF_DATA, **SMALL, threads=2)
    first = next(lines)
    lines.close()  # the files under way are given up
    assert first == directory_lines[0]
    assert list(lines) == []


def test_a_decimal_comma_locale_changes_nothing():
    expected = list(dravolimetry.survey(A_FEW[:1], **SMALL, threads=1))
    with decimal_comma_locale():
        lines = list(dravolimetry.survey(A_FEW[:1], **SMALL, threads=1))
    assert lines == expected


def test_the_capacity_is_the_programs():
    """The survey's default capacity, 2, holds the planes of illite, which 1 stops."""
    illite = SOURCE / "tests/engine/app/survey/data/illite_c2m.cif"
    (default,) = dravolimetry.survey(illite, threads=1)
    assert [r["error"] for r in default["records"]] == [None, None]
    (stopped,) = dravolimetry.survey(illite, threads=1, capacity=1)
    assert stopped == program_survey("-j", "1", "--capacity", "1", illite)[0]
    assert stopped["records"][0]["error"]["number"] == 2
