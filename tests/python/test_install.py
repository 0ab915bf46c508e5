"""The installed module: cmake --install into a fresh prefix puts the package in
<prefix>/lib/python3/dist-packages, where the interpreter imports it (and not the build
tree's) and analyses a record as the build tree's does."""

import json
import os
import subprocess
import sys

import dravolimetry

CHRYSOBERYL = dict(cell=(5.476, 5.476, 4.427, 90, 90, 90), lattice="P", point_group="mmm",
                   ranges=((0, 0), (3, 3), (1, 1)))
CHECK = f"""
import json, dravolimetry
result = dravolimetry.analyse(**{CHRYSOBERYL!r})
print(json.dumps({{"file": dravolimetry.__file__, "record": result.to_dict()}}))
"""


def test_installed_package_imports_from_the_prefix(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run([os.environ["DRAVO_CMAKE"], "--install", os.environ["DRAVO_BUILD_DIR"],
                    "--prefix", str(prefix)], check=True, capture_output=True)
    packages = prefix / "lib/python3/dist-packages"
    env = dict(os.environ, PYTHONPATH=str(packages))
    imported = subprocess.run([sys.executable, "-c", CHECK], cwd=tmp_path, env=env,
                              capture_output=True, text=True)
    assert imported.returncode == 0, imported.stderr
    got = json.loads(imported.stdout)
    assert got["file"] == str(packages / "dravolimetry/__init__.py")
    assert got["record"] == dravolimetry.analyse(**CHRYSOBERYL).to_dict()
