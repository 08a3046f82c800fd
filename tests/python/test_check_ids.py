# SPDX-License-Identifier: BSD-3-Clause
"""vemora.check_ids asks by identifiers as vemora_cli --ids does."""
import json
import urllib.request

import pytest

import vemora
from conftest import run_cli
from test_check import json_value

SUBMISSION = "2025-11-13T20:31:07.318_0000Vm0a"
# The MPC's WAMO tutorial: a trkSub with its station, an obsID, a submission
# block ID, an obs80 line, and a line that is none.
IDS = """# the MPC's WAMO tutorial
5T0D452 703
JueAhg010000566w0100000Tf, 2005-10-10T11:25:48.001_0000566w_01
29149         C2005 10 10.39002 02 57 12.16 +09 01 47.3          16.5 Vro5016703
5T0D452 7030
"""


@pytest.fixture
def acknowledgement(sim, tmp_path):
    path = tmp_path / "ack.eml"
    with urllib.request.urlopen("%s/ack/%s.eml" % (sim.base, SUBMISSION), timeout=10) as answer:
        path.write_bytes(answer.read())
    return path


@pytest.fixture
def ids_file(tmp_path):
    path = tmp_path / "ids.txt"
    path.write_text(IDS, encoding="utf-8")
    return path


def rows_file(tmp_path, path):
    # Both runs ask afresh, so neither depends on what earlier tests cached.
    done = run_cli("--ids", path, "--no-cache", "--quiet", "--rows-json", "-", cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    objects = [json.loads(line) for line in done.stdout.splitlines()]
    return objects[:-1], objects[-1]


@pytest.mark.parametrize("which", ["acknowledgement", "ids_file"])
def test_rows_are_the_command_lines(request, tmp_path, which):
    path = request.getfixturevalue(which)
    expected_rows, expected_summary = rows_file(tmp_path, path)
    result = vemora.check_ids(path, cache=False)
    assert [{key: json_value(value) for key, value in row.items()} for row in result.rows] == expected_rows
    assert result.summary == expected_summary


def test_every_form_of_identifiers_gives_the_same_rows(sim, tmp_path, ids_file):
    reference = vemora.check_ids(str(ids_file)).rows
    identifiers = [line for line in IDS.splitlines() if not line.startswith("#")]
    for form in (IDS, IDS.encode(), identifiers):
        rows = vemora.check_ids(form).rows
        assert {(row["input_origin"], row["input_source"]) for row in rows} == {("argument", "")}
        strip = lambda rows: [{k: v for k, v in r.items() if k not in ("input_origin", "input_source")} for r in rows]
        assert strip(rows) == strip(reference)


def test_rows_name_their_identifiers_and_the_unreadable_line_is_a_warning(sim, ids_file, acknowledgement):
    result = vemora.check_ids(ids_file)
    kinds = {row["identifier"]: row["identifier_kind"] for row in result.rows}
    assert kinds["5T0D452 703"] == "trksub"
    assert kinds[IDS.splitlines()[3]] == "obs80"
    assert result.warnings[0] == (
        "Identifier line 5 not sent / Kennungszeile 5 nicht gesendet: '5T0D452', '7030' (a trkSub needs a "
        "three-character station code after one blank / ein trkSub braucht nach einem Leerzeichen einen "
        "dreistelligen Stationscode).")
    assert {row["identifier_kind"] for row in vemora.check_ids(acknowledgement).rows} == {"obsid"}


def test_a_missing_identifier_file_is_a_load_error(sim, tmp_path):
    with pytest.raises(vemora.LoadError) as raised:
        vemora.check_ids(str(tmp_path / "missing.txt"))
    assert (str(raised.value), raised.value.exit_code) == (
        "Input error: input file not found: %s" % (tmp_path / "missing.txt"), 5)


def test_the_detail_file_ends_with_the_warnings_as_the_command_lines_does(tmp_path, ids_file):
    rows_file(tmp_path, ids_file)
    result = vemora.check_ids(ids_file, cache=False)
    assert result.warnings, "the last line fits no identifier kind and is warned of"
    result.write_detail(tmp_path / "detail.txt")
    detail = (tmp_path / "detail.txt").read_bytes()
    assert detail == (tmp_path / "wamo_results.txt").read_bytes()
    assert b"\nWarnings\n" in detail
