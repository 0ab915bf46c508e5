"""The README's Python example runs as written on a calcite CIF and prints the pairs the program
finds for the same record (its run of the text --cif writes), among them the line the README
shows."""

import os
import re
import shutil
import subprocess
import sys

from conftest import CIF_DATA, SOURCE


def readme_example():
    text = (SOURCE / "README.md").read_text()
    section = text[text.index("## From Python"):]
    return re.search(r"```python\n(.*?)```", section, re.S).group(1), section


def test_readme_example(run_engine, tmp_path):
    code, section = readme_example()
    shutil.copy(CIF_DATA / "calcite_r-3c_hexagonal.cif", tmp_path / "calcite.cif")
    (tmp_path / "example.py").write_text(code)
    printed = subprocess.run([sys.executable, "example.py"], cwd=tmp_path, capture_output=True,
                             text=True, env=os.environ)
    assert printed.returncode == 0, printed.stderr
    lines = printed.stdout.splitlines()

    assert "ranges=((0, 1), (0, 1), (0, 2)), nmax=12" in code
    cif = subprocess.run([os.environ["DRAVO_ENGINE"], "--cif", "calcite.cif", "--range",
                          "0:1,0:1,0:2", "--nmax", "12"], cwd=tmp_path, capture_output=True,
                         text=True, check=True)
    assert cif.stderr.splitlines()[-1] == "space group: " + lines[1]
    pairs = [p for e in run_engine(cif.stdout).results()["records"][0]["elements"]
             for p in e["pairs"]]
    assert pairs
    for p in pairs:
        start = (f"{tuple(p['plane'])} {tuple(p['direction'])} {p['twin_index']} "
                 f"{p['obliquity']} {p['twinning']} ")
        assert any(line.startswith(start) for line in lines), start
    shown = re.search(r"among them\n\n    (.*)\n", section).group(1)
    assert shown in lines
