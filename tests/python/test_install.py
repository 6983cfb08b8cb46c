"""The package installs with pip from the build tree, offline, and the installed copy works on
its own: it loads the library that it carries."""
import os
import shutil
import subprocess
import sys
from pathlib import Path

import jwwgaibu
from conftest import EVERY_KIND


def test_pip_installs_the_package_from_the_build_tree(tmp_path):
    source = tmp_path / "source"
    shutil.copytree(os.environ["JWW_PYTHON_PACKAGE"], source)  # pip builds inside the folder
    site = tmp_path / "site"
    subprocess.run([sys.executable, "-m", "pip", "install", "--quiet", "--no-build-isolation",
                    "--no-deps", "--no-index", "--target", str(site), str(source)],
                   check=True, cwd=tmp_path)
    program = ("import jwwgaibu, sys; jg = jwwgaibu.TJGdata.open(sys.argv[1]); "
               "print(jwwgaibu.__version__, jg.EntN, jwwgaibu.library_path())")
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "JWWGAIBU_LIBRARY")}
    env["PYTHONPATH"] = str(site)
    run = subprocess.run([sys.executable, "-c", program, str(EVERY_KIND)], check=True, env=env,
                         capture_output=True, text=True, cwd=tmp_path)
    version, count, library = run.stdout.split()
    assert version == jwwgaibu.__version__ and count == "18"
    assert Path(library).parent == site / "jwwgaibu"
