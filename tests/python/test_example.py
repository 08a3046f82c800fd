# SPDX-License-Identifier: BSD-3-Clause
"""The notebook-style example runs from start to end against the simulator."""
import os
import subprocess
import sys

import vemora
from conftest import REPO


def test_the_example_runs(sim, tmp_path):
    package = os.path.dirname(os.path.dirname(vemora.__file__))
    env = dict(os.environ, PYTHONPATH=package, PYTHONDONTWRITEBYTECODE="1", TMPDIR=str(tmp_path))
    done = subprocess.run([sys.executable, str(REPO / "examples" / "python_check.py")], env=env,
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert "Lines(410 lines, origin_kind='mpc', origin='2024 PT5')" in lines
    assert "2024 PT5 M22 2024-08-07 21:11:57.292800+00:00 submitted 2024-08-07 22:40:04+00:00" in lines
    assert lines[-1] == "LoadError: Unknown object. (vemora_cli would end with status 3)"
