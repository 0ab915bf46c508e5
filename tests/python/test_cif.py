"""from_cif(): the record `dravolimetry --cif` writes for every test CIF (and each block of a
file of several), what it read, and its analysis equal to the program's run of that text; the
files that give no record fail with the program's message."""

import pickle
import struct
import subprocess

import pytest

import dravolimetry
from conftest import CIF_DATA, ENGINE

FILES = sorted(p.name for p in CIF_DATA.glob("*.cif")
               if p.name not in ("two_structures.cif",))
BLOCKS = [("two_structures.cif", "halite"), ("two_structures.cif", "sylvite")]
BROKEN = sorted(p.name for p in (CIF_DATA / "broken").glob("*.cif"))


def program_cif(name, *options):
    return subprocess.run([ENGINE, "--cif", name, *options], cwd=CIF_DATA, capture_output=True,
                          text=True)


def single(x):
    """x as the float of a record."""
    return struct.unpack("f", struct.pack("f", x))[0]


def as_tokens(record):
    lattice = dravolimetry.LATTICES.index(record.lattice) + 1
    values = [record.point_group, lattice, dravolimetry._record.KINDS.index(record.kind),
              *record.cell, *(i for r in record.ranges for i in r), record.nmax,
              *record.omega, record.tolerance]
    return [single(v) if isinstance(v, float) else v for v in values]


def read_tokens(text):
    return [single(float(t)) if "." in t else int(t) for t in text.split()]


@pytest.mark.parametrize("name,block", [(f, None) for f in FILES] + BLOCKS)
def test_record_is_what_the_program_reads(run_engine, name, block):
    program = program_cif(name, *(["--block", block] if block else []))
    assert program.returncode == 0, program.stderr
    title, values = program.stdout.splitlines()
    record = dravolimetry.from_cif(CIF_DATA / name, block=block)
    assert record.title == title
    assert as_tokens(record) == read_tokens(values)
    notes = [line[len("note: "):] for line in program.stderr.splitlines()
             if line.startswith("note: ")]
    assert list(record.notes) == notes
    assert "space group: " + record.space_group == program.stderr.splitlines()[-1]
    # The record analysed is the program's run of the text --cif wrote.
    expected = run_engine(program.stdout).results()["records"][0]
    assert dravolimetry.analyse(record).to_dict() == expected


@pytest.mark.parametrize("name", ["broken/" + f for f in BROKEN] + ["two_structures.cif"])
def test_file_without_record_fails_as_the_program_says(monkeypatch, name):
    program = program_cif(name)
    assert program.returncode == 1
    monkeypatch.chdir(CIF_DATA)
    with pytest.raises(dravolimetry.CifError) as failed:
        dravolimetry.from_cif(name)
    assert isinstance(failed.value, ValueError)
    assert failed.value.path == name
    assert program.stderr == "dravolimetry: " + str(failed.value) + "\n"
    assert str(pickle.loads(pickle.dumps(failed.value))) == str(failed.value)


def test_a_file_that_cannot_be_read(tmp_path):
    with pytest.raises(FileNotFoundError):
        dravolimetry.from_cif(tmp_path / "missing.cif")


@pytest.mark.parametrize("source,lattice", [("operations", "C"), ("hm", "P")])
def test_symmetry_from_says_which_source_to_trust(source, lattice):
    name = "broken/gypsum_disagreeing_symbols.cif"
    program = program_cif(name, "--symmetry-from", source)
    assert program.returncode == 0, program.stderr
    record = dravolimetry.from_cif(CIF_DATA / name, symmetry_from=source)
    assert record.lattice == lattice
    assert record.title == program.stdout.splitlines()[0]
    assert any("as --symmetry-from " + source + " says" in n for n in record.notes)
    with pytest.raises(ValueError):
        dravolimetry.from_cif(CIF_DATA / name, symmetry_from="symbol")
