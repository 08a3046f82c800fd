# SPDX-License-Identifier: BSD-3-Clause
"""Fixtures of the Python module's tests: the simulator on a free loopback
port with the demo data, every service address pointed at it, a program root
of its own, and the command line beside it for comparisons.

The test command (ctest) sets PYTHONPATH to the build's package and
VEMORA_BIN_DIR to its programs; run by hand, the default build folder is used.
"""
import json
import os
import pathlib
import shutil
import subprocess
import sys
import time
import urllib.request

import pytest

REPO = pathlib.Path(__file__).resolve().parents[2]
BIN_DIR = pathlib.Path(os.environ.get("VEMORA_BIN_DIR", REPO / "build" / "bin"))
if "VEMORA_BIN_DIR" not in os.environ:
    sys.path.insert(0, str(REPO / "build" / "python"))
DEMO = REPO / "examples" / "demo"
PT5 = DEMO / "NEOs.jl_2024PT5.txt"
BX1 = DEMO / "NEOs.jl_2024BX1.txt"

SERVICE_VARIABLES = ["VEMORA_WAMO_URL", "VEMORA_MPC_URL", "VEMORA_MPC_ALT_URL", "VEMORA_SBX_URL",
                     "VEMORA_NEOCP_MIRROR_URL", "VEMORA_PROJECT_PLUTO_URL", "VEMORA_UPDATE_INFO_URL",
                     "VEMORA_UPDATE_PAGE_URL"]


class Sim:
    """The running simulator: its address and its admin endpoints."""

    def __init__(self, base):
        self.base = base
        self.wamo_url = base + "/api/wamo"

    def admin(self, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method="GET" if body is None else "POST")
        with urllib.request.urlopen(request, timeout=10) as answer:
            text = answer.read().decode()
        return json.loads(text) if text.startswith(("{", "[")) else text

    def fault(self, **fault):
        return self.admin("/admin/fault", fault)

    def reset(self):
        return self.admin("/admin/reset", {})

    def wamo_requests(self):
        # The service shows up in the counters with its first request.
        return self.admin("/admin/stats")["services"].get("wamo", {}).get("requests", 0)


@pytest.fixture(scope="session", autouse=True)
def _no_temporary_folders_left(tmp_path_factory):
    """Every folder of the run lies below pytest's base folder for it, which
    goes when the session ends, passed or failed: runs of the whole suite
    would otherwise pile up folders in the temporary directory."""
    yield
    shutil.rmtree(tmp_path_factory.getbasetemp(), ignore_errors=True)


@pytest.fixture(scope="session")
def sim(tmp_path_factory):
    work = tmp_path_factory.mktemp("vemora_python_test_")
    port_file = work / "port"
    saved = {name: os.environ.get(name) for name in SERVICE_VARIABLES + ["VEMORA_ROOT", "WAMO_CACHE_DB",
                                                                       "WAMO_ENABLE_CACHE", "WAMO_DISABLE_CACHE"]}
    log = open(work / "sim.log", "w")
    process = subprocess.Popen([str(BIN_DIR / "vemora_sim"), "--port", "0", "--port-file", str(port_file),
                                "--data", str(DEMO)], stdout=log, stderr=subprocess.STDOUT)
    try:
        # The port file appears once the simulator listens.
        deadline = time.monotonic() + 60
        while not (port_file.exists() and port_file.read_text().strip()):
            if process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("vemora_sim did not start: " + (work / "sim.log").read_text())
            time.sleep(0.02)
        base = "http://127.0.0.1:" + port_file.read_text().strip()
        for name in SERVICE_VARIABLES:
            os.environ[name] = base
        os.environ["VEMORA_WAMO_URL"] = base + "/api/wamo"
        root = work / "root"
        root.mkdir()
        os.environ["VEMORA_ROOT"] = str(root)
        for name in ("WAMO_CACHE_DB", "WAMO_ENABLE_CACHE", "WAMO_DISABLE_CACHE"):
            os.environ.pop(name, None)
        yield Sim(base)
    finally:
        process.terminate()
        process.wait(timeout=30)
        log.close()
        for name, value in saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value


@pytest.fixture
def clean_sim(sim):
    """The simulator with no fault switched on and its counters at zero."""
    sim.reset()
    yield sim
    sim.reset()


def run_cli(*args, cwd):
    """vemora_cli with the test's environment; returns the finished process."""
    return subprocess.run([str(BIN_DIR / "vemora_cli"), *map(str, args)], cwd=cwd, capture_output=True,
                          text=True, timeout=300)
