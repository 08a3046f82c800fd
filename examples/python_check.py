#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Vemora from Python, cell by cell (the `# %%` marks open as cells in
Jupyter, VS Code and Spyder).

Runs against the service addresses in VEMORA_*_URL; when VEMORA_WAMO_URL is
unset it starts the local simulator from the build (build/bin/vemora_sim)
with the demo data, so nothing leaves 127.0.0.1:

    PYTHONPATH=build/python /usr/bin/python3 examples/python_check.py
"""

# %% Services: the simulator with the demo data, unless addresses are set.
import atexit
import os
import pathlib
import subprocess
import tempfile
import time

REPO = pathlib.Path(__file__).resolve().parents[1]
if not os.environ.get("VEMORA_WAMO_URL"):
    work = pathlib.Path(tempfile.mkdtemp(prefix="vemora_example_"))
    sim = subprocess.Popen([str(REPO / "build" / "bin" / "vemora_sim"), "--port", "0",
                            "--port-file", str(work / "port"), "--data", str(REPO / "examples" / "demo")],
                           stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
    atexit.register(sim.terminate)
    while not (work / "port").exists() or not (work / "port").read_text().strip():
        if sim.poll() is not None:
            raise SystemExit("vemora_sim did not start")
        time.sleep(0.05)
    base = "http://127.0.0.1:" + (work / "port").read_text().strip()
    os.environ.update(VEMORA_WAMO_URL=base + "/api/wamo", VEMORA_MPC_URL=base, VEMORA_MPC_ALT_URL=base,
                      VEMORA_NEOCP_MIRROR_URL=base, VEMORA_PROJECT_PLUTO_URL=base,
                      VEMORA_ROOT=str(work / "root"))
    print("simulator on", base)

import vemora  # noqa: E402 - after the addresses, which it reads at each call

# %% Load an object's observations from the MPC object page, as vemora_cli --number does.
lines = vemora.load_object("2024 PT5")
print(lines)

# %% Ask WAMO about them and decide discovery credit, watching the batches go by.
def progress(event):
    if event["event"] == "batch_end":
        print("  %(processed_lines)d of %(total_lines)d lines" % event)


result = vemora.check(lines, batch_size=100, progress=progress)
print(result)

# %% The winner: one dict per row, instants as UTC datetimes.
for row in result.winners():
    print(row["designation"], row["station"], row["observation_utc"], "submitted", row["submission_utc"])
    print("  ", row["reason"])

# %% All rows in pandas: who reported how fast?
frame = result.to_pandas()
frame["delay"] = frame.submission_utc - frame.observation_utc
print(frame.groupby("station").delay.median().sort_values().head(8))

# %% The command line's files and the discovery timeline.
out = pathlib.Path(tempfile.mkdtemp(prefix="vemora_example_out_"))
result.write_csv(out / "wamo_results_table.csv")
result.write_detail(out / "wamo_results.txt")
(out / "timeline.svg").write_text(vemora.timeline_svg(result), encoding="utf-8")
print("files in", out)

# %% ADES records become obs80 lines before they go to WAMO.
ades = ("permID|provID|trkSub|mode|stn|obsTime|ra|dec|mag|band\n"
        "|2019 AB12||CCD|F51|2019-12-25T02:57:46.08Z|188.7365833|12.5824167|18.5|V\n")
converted, notes = vemora.convert_ades(ades)
print(converted[0])
print(notes[0])

# %% Failures are exceptions with the command line's texts.
try:
    vemora.load_object("2099 ZZ99")
except vemora.LoadError as error:
    print("LoadError:", error, "(vemora_cli would end with status %d)" % error.exit_code)
