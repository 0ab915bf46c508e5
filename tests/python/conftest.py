"""What the tests of the Python module share: the built engine run on an INPUT.IN text in a
directory of its own, and the records of the example and reference inputs."""

import contextlib
import json
import locale
import os
import pathlib
import subprocess

import pytest

SOURCE = pathlib.Path(os.environ["DRAVO_SOURCE_DIR"])
ENGINE = os.environ["DRAVO_ENGINE"]
CIF_DATA = SOURCE / "tests/engine/cif/data"

# The values of a record in INPUT.IN order, as keywords of analyse().
INTEGER_POSITIONS = {1, 2, 3, 10, 11, 12, 13, 14, 15, 16}


class EngineRun:
    def __init__(self, directory, completed):
        self.status = completed.returncode
        self.stdout = completed.stdout
        self.stderr = completed.stderr
        self.directory = directory

    def text(self, name):
        return (self.directory / name).read_bytes().decode("utf-8", "replace")

    def results(self):
        return json.loads(self.text("OUTPUT.json"))


@pytest.fixture
def run_engine(tmp_path):
    """run_engine(input_text, *arguments): the engine run in a fresh directory."""
    count = [0]

    def run(input_text, *arguments, stdin=None):
        count[0] += 1
        directory = tmp_path / f"run{count[0]}"
        directory.mkdir()
        if input_text is not None:
            (directory / "INPUT.IN").write_text(input_text)
        completed = subprocess.run([ENGINE, *arguments], cwd=directory, input=stdin,
                                   capture_output=True, text=True)
        return EngineRun(directory, completed)

    return run


def keywords(tokens, title=""):
    """The keywords of analyse() for the 19 values of a record as written in INPUT.IN."""
    v = [int(t) if k + 1 in INTEGER_POSITIONS else float(t) for k, t in enumerate(tokens)]
    return {"title": title, "point_group": v[0], "lattice": v[1],
            "kind": "planes" if v[2] == 0 else "axes", "cell": tuple(v[3:9]),
            "ranges": ((v[9], v[10]), (v[11], v[12]), (v[13], v[14])), "nmax": v[15],
            "omega": (v[16], v[17]), "tolerance": v[18]}


def input_records():
    """(name, title, tokens) of every record of the examples and the reference inputs (their
    values are blank-separated), but for the table listing."""
    records = []
    for root in (SOURCE / "examples", SOURCE / "tests/data/reference"):
        for path in sorted(root.glob("*/INPUT.IN")):
            title, *lines = path.read_text().splitlines()
            tokens = " ".join(lines).split()
            for k in range(0, len(tokens) - 18, 19):
                if int(tokens[k + 2]) >= 0:
                    records.append((f"{path.parent.name}-{k // 19 + 1}", title,
                                    tokens[k:k + 19]))
    return records


@contextlib.contextmanager
def decimal_comma_locale():
    """The process in a locale whose decimal separator is a comma (as a script may set it)."""
    previous = locale.setlocale(locale.LC_ALL)
    try:
        locale.setlocale(locale.LC_ALL, "de_DE.UTF-8")
    except locale.Error:
        pytest.skip("no de_DE.UTF-8 locale (scripts/install-deps.sh makes it)")
    try:
        yield
    finally:
        locale.setlocale(locale.LC_ALL, previous)
