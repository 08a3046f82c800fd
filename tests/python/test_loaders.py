# SPDX-License-Identifier: BSD-3-Clause
"""The loaders and the ADES conversion give what the command line's options
load and convert, and the rows remember where their lines came from."""
import json

import pytest

import vemora
from conftest import PT5, run_cli

ADES_PSV = ("permID|provID|trkSub|mode|stn|obsTime|ra|dec|mag|band\n"
            "|2019 AB12||CCD|F51|2019-12-25T02:57:46.08Z|188.7365833|12.5824167|18.5|V\n")
# The record as the MPC's ADES tools write it (--convert-ades), and in the
# fixed columns a run asks WAMO with.
ADES_LINE = "     K19A12B  C2019 12 25.12345012 34 56.780+12 34 56.70         18.5 V      F51"
RUN_LINE = "     K19A12B  C2019 12 25.12345 12 34 56.78 +12 34 56.7          18.5 V      F51"
CONVERTED_NOTE = "ADES wurde nach obs80 für WAMO umgewandelt; ADES-Zusatzfelder werden nicht an WAMO gesendet."


def rows_file(tmp_path, *source):
    done = run_cli(*source, "--batch-size", "100", "--quiet", "--rows-json", "-", cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    return [json.loads(line) for line in done.stdout.splitlines()][:-1]


@pytest.mark.parametrize("load, source, origin, count", [
    (lambda: vemora.load_object("2024 PT5"), ["--number", "2024 PT5"], ("mpc", "2024 PT5"), 410),
    (lambda: vemora.load_object("MPEC 2014-R71"), ["--number", "MPEC 2014-R71"], ("mpec", "MPEC 2014-R71"), 24),
    (lambda: vemora.load_mpec("2014-R71"), ["--mpec", "2014-R71"], ("mpec", "2014-R71"), 24),
    (lambda: vemora.load_object("WSAE9A6"), ["--number", "WSAE9A6"], ("neocp", "WSAE9A6"), 6),
], ids=["object page", "circular by --number", "circular", "NEOCP candidate"])
def test_loaded_lines_run_as_the_command_lines_source_options(sim, tmp_path, load, source, origin, count):
    lines = load()
    assert isinstance(lines, vemora.Lines) and isinstance(lines, list)
    assert ((lines.origin_kind, lines.origin), len(lines)) == (origin, count)
    rows = vemora.check(lines, batch_size=100).rows
    expected = rows_file(tmp_path, *source)
    assert [row["input_line"] for row in rows] == [row["input_line"] for row in expected]
    assert [(row["input_origin"], row["input_source"], row["input_line_number"]) for row in rows] == [
        (row["input_origin"], row["input_source"], row["input_line_number"]) for row in expected]


def test_the_object_page_gives_the_objects_lines(sim):
    assert vemora.load_object("2024 PT5") == PT5.read_text(encoding="utf-8").splitlines()


@pytest.mark.parametrize("text, lines, notes", [
    (ADES_PSV, [ADES_LINE], [CONVERTED_NOTE]),
    (ADES_PSV + "|2019 AB12||CCD|F51|2019-12-25T02:57:46.08Z||12.5824167|18.5|V\n", [ADES_LINE],
     [CONVERTED_NOTE, "ADES-Zeilen ohne vollständige oder OBS80-kompatible Zeit/RA/DEC/Station/Objektkennung "
                      "übersprungen: 1."]),
    ("permID|provID|stn|obsTime|ra|dec\n|2019 AB12|F51|yesterday|188.7|12.5\n", [],
     ["ADES erkannt, aber keine nach obs80 wandelbare Beobachtung gefunden."]),
    (RUN_LINE + "\n", [], []),
    ("", [], []),
], ids=["one record", "one record skipped", "nothing convertible", "obs80 is not ADES", "empty"])
def test_convert_ades(text, lines, notes):
    assert vemora.convert_ades(text) == (lines, notes)


def test_convert_ades_gives_the_command_lines_lines_and_notes(tmp_path):
    source = tmp_path / "records.psv"
    source.write_text(ADES_PSV + "|2019 AB12||CCD|F51|2019-12-25T02:57:46.08Z||12.5824167|18.5|V\n",
                      encoding="utf-8")
    done = run_cli("--convert-ades", source, cwd=tmp_path)
    assert done.returncode == 0
    assert vemora.convert_ades(source.read_text(encoding="utf-8")) == (done.stdout.splitlines(),
                                                                        done.stderr.splitlines())


def test_convert_ades_takes_text_only():
    with pytest.raises(TypeError) as raised:
        vemora.convert_ades(b"bytes")
    assert str(raised.value) == "convert_ades takes the ADES text as str, not bytes"


def test_check_converts_ades_as_the_run_does(sim):
    result = vemora.check(ADES_PSV)
    [row] = result.rows
    assert (row["input_line"], row["input_line_number"]) == (RUN_LINE, None)
    assert CONVERTED_NOTE in result.warnings


def test_timeline_svg_takes_a_result():
    with pytest.raises(TypeError) as raised:
        vemora.timeline_svg("not a result")
    assert str(raised.value) == "timeline_svg takes a vemora.Result, not str"
