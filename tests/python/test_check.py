# SPDX-License-Identifier: BSD-3-Clause
"""vemora.check is the run of vemora_cli --input-file: the same rows, the same
files, the same winner, whichever form the lines come in."""
import csv
import datetime
import json
import os
import pathlib
import subprocess
import sys

import pytest

import vemora
from conftest import BX1, PT5, run_cli

UTC = datetime.timezone.utc
MPC_CRITERION = "MPC criterion:"


@pytest.fixture(scope="module")
def both_runs(sim, tmp_path_factory):
    """The demo's 410 lines through the command line and through Python, each
    with a cache of its own, so both ask the simulator alike."""
    work = tmp_path_factory.mktemp("cli_run")
    done = run_cli("--input-file", PT5, "--batch-size", "100", "--cache-db", work / "cli.sqlite",
                   "--rows-json", "rows.jsonl", "--json-summary", "--timeline", "timeline.svg", cwd=work)
    assert done.returncode == 0, done.stderr
    result = vemora.check(PT5, batch_size=100, cache_db=work / "python.sqlite")
    return work, done.stdout, result


def format_loser_distance(seconds):
    if seconds is None:
        return "-"
    seconds = abs(int(seconds))
    if seconds // 3600 > 99:
        return ">99 h"
    return "%d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


def plain_time(value):
    return "" if value is None else value.strftime("%Y-%m-%d %H:%M:%S")


def table_reason(reason):
    return reason[len(MPC_CRITERION):].strip() if reason.startswith(MPC_CRITERION) else reason


def csv_record(row):
    """What the command line's CSV table says about a row, made from the dict."""
    return {
        "observation_utc": plain_time(row["observation_utc"]),
        "submission_utc": plain_time(row["submission_utc"]),
        "observation_night": "" if row["observation_night"] is None else row["observation_night"].isoformat(),
        "source": row["status"],
        "wamo_code": row["wamo_code"],
        "identified_as": row["designation"],
        "published_in_mps": row["published_in_mps"],
        "station": row["station"],
        "opposition_no": "" if row["opposition_no"] is None else str(row["opposition_no"]),
        "elongation": "" if row["elongation_deg"] is None else "%.1f" % row["elongation_deg"],
        "is_discovery": "1" if row["is_discovery"] else "0",
        "loser_distance": format_loser_distance(row["loser_distance_seconds"]),
        "loser_distance_seconds": "" if row["loser_distance_seconds"] is None else str(row["loser_distance_seconds"]),
        "discovery_ready_utc": "" if row["discovery_ready_utc"] is None else row["discovery_ready_utc"].isoformat(),
        "discovery_ready_nights": row["discovery_ready_nights"],
        "discovery_ready_same_night_multi_station": "1" if row["discovery_ready_same_night_multi_station"] else "0",
        "reason": table_reason(row["reason"]),
        "obs80_raw": row["input_line"],
    }


def test_rows_say_what_the_command_lines_table_says_field_by_field(both_runs):
    work, _, result = both_runs
    with open(work / "wamo_results_table.csv", newline="", encoding="utf-8") as table:
        records = list(csv.DictReader(table))
    assert len(records) == len(result.rows) == 410
    for number, (record, row) in enumerate(zip(records, result.rows), start=1):
        assert csv_record(row) == record, "row %d" % number


def json_value(value):
    if isinstance(value, datetime.datetime):
        return value.astimezone(UTC).strftime("%Y-%m-%dT%H:%M:%S.%fZ")
    if isinstance(value, datetime.date):
        return value.isoformat()
    return value


def test_rows_have_exactly_the_keys_and_values_of_the_rows_file(both_runs):
    work, _, result = both_runs
    objects = [json.loads(line) for line in (work / "rows.jsonl").read_text(encoding="utf-8").splitlines()]
    file_rows, file_summary = objects[:-1], objects[-1]
    assert [list(row) for row in result.rows] == [list(row) for row in file_rows]
    assert [{key: json_value(value) for key, value in row.items()} for row in result.rows] == file_rows
    assert result.summary == file_summary


def test_the_files_are_the_command_lines_byte_for_byte(both_runs, tmp_path):
    work, _, result = both_runs
    assert result.write_csv(tmp_path / "table.csv") == tmp_path / "table.csv"
    result.write_detail(str(tmp_path / "detail.txt"))
    assert (tmp_path / "table.csv").read_bytes() == (work / "wamo_results_table.csv").read_bytes()
    assert (tmp_path / "detail.txt").read_bytes() == (work / "wamo_results.txt").read_bytes()
    assert vemora.timeline_svg(result) == (work / "timeline.svg").read_text(encoding="utf-8")


def test_the_winner_is_the_command_lines(both_runs):
    _, stdout, result = both_runs
    json_summary = json.loads(stdout.strip().splitlines()[-1])
    [winner] = result.winners()
    assert (winner["station"], winner["designation"], winner["observation_utc"], winner["submission_utc"]) == (
        "M22", "2024 PT5", datetime.datetime(2024, 8, 7, 21, 11, 57, 292800, tzinfo=UTC),
        datetime.datetime(2024, 8, 7, 22, 40, 4, tzinfo=UTC))
    assert [w["station"] for w in json_summary["winners"]] == ["M22"]
    assert result.summary["winners"] == json_summary["winners"]
    # The command line prints the same summary after its file lines.
    assert str(result) in stdout


def test_the_rows_name_where_their_lines_came_from(both_runs):
    _, _, result = both_runs
    first = result.rows[0]
    assert (first["input_origin"], first["input_source"], first["input_line_number"]) == ("file", str(PT5), 1)


@pytest.mark.parametrize("form, origin", [
    (lambda: PT5, ("file", str(PT5))),
    (lambda: str(PT5), ("file", str(PT5))),
    (lambda: PT5.read_text(encoding="utf-8"), ("argument", "")),
    (lambda: PT5.read_text(encoding="utf-8").replace("\n", "\r\n"), ("argument", "")),
    (lambda: PT5.read_text(encoding="utf-8").splitlines(), ("argument", "")),
    (lambda: iter(PT5.read_text(encoding="utf-8").splitlines()), ("argument", "")),
    (lambda: PT5.read_text(encoding="utf-8").splitlines(keepends=True), ("argument", "")),
    (lambda: vemora.Lines(PT5.read_text(encoding="utf-8").splitlines(), "mpc", "2024 PT5"), ("mpc", "2024 PT5")),
], ids=["Path", "str path", "text", "CRLF text", "list", "iterator", "lines with their ends", "Lines"])
def test_every_form_of_input_gives_the_same_rows(both_runs, form, origin):
    _, _, reference = both_runs
    result = vemora.check(form(), batch_size=100)
    origin_keys = ("input_origin", "input_source")
    assert [tuple(row[key] for key in origin_keys) for row in result.rows] == [origin] * 410
    strip = lambda rows: [{k: v for k, v in row.items() if k not in origin_keys} for row in rows]
    assert strip(result.rows) == strip(reference.rows)


def test_a_single_line_goes_in_a_list_and_a_text_without_lines_is_empty(sim):
    line = PT5.read_text(encoding="utf-8").splitlines()[5]
    [row] = vemora.check([line]).rows
    assert (row["input_line"], row["status"], row["input_line_number"]) == (line, "found", 1)
    empty = vemora.check("")
    assert (len(empty), empty.rows, empty.summary["input_lines"]) == (0, [], 0)


@pytest.mark.parametrize("wrong, message", [
    (b"bytes", "check takes lines, a text or a path; decode bytes first"),
    (42, "check takes lines, a text or a path, not int"),
    ([b"bytes"], "check takes lines as str, not bytes"),
])
def test_other_inputs_are_refused(wrong, message):
    with pytest.raises(TypeError) as raised:
        vemora.check(wrong)
    assert str(raised.value) == message


def test_to_pandas_types(both_runs):
    _, _, result = both_runs
    frame = result.to_pandas()
    assert list(frame.columns) == [key for key in result.rows[0] if key != "type"]
    dtypes = {name: str(dtype) for name, dtype in frame.dtypes.items()}
    for column in ("observation_utc", "submission_utc", "discovery_ready_utc"):
        assert dtypes[column] == "datetime64[ns, UTC]"
    assert dtypes["observation_night"] == "datetime64[ns]"
    for column in ("input_line_number", "opposition_no", "loser_distance_seconds"):
        assert dtypes[column] == "Int64"
    assert dtypes["elongation_deg"] == "float64"
    for column in ("is_satellite", "is_discovery", "discovery_ready_same_night_multi_station"):
        assert dtypes[column] == "bool"
    assert dtypes["station"] == dtypes["reason"] == "object"
    winner = frame[frame.is_discovery]
    assert winner.station.tolist() == ["M22"]
    assert winner.observation_utc.iloc[0] == result.winners()[0]["observation_utc"]
    delay = winner.submission_utc.iloc[0] - winner.observation_utc.iloc[0]
    assert str(delay) == "0 days 01:28:06.707200"
    # Absent values are missing, not zero: losers of another opposition have no distance.
    missing = [row["loser_distance_seconds"] is None for row in result.rows]
    assert frame.loser_distance_seconds.isna().tolist() == missing


def test_to_pandas_of_an_empty_run_has_the_columns_and_types(both_runs):
    _, _, full = both_runs
    frame = vemora.check([]).to_pandas()
    assert len(frame) == 0
    assert frame.dtypes.to_dict() == full.to_pandas().dtypes.to_dict()


def test_two_objects_in_one_run(sim):
    text = PT5.read_text(encoding="utf-8") + BX1.read_text(encoding="utf-8")
    result = vemora.check(text, batch_size=200)
    # 2024 BX1 fell two and a half hours after its discovery: one night, no winner.
    assert [row["designation"] for row in result.winners()] == ["2024 PT5"]
    assert "K24B01X / Opposition #1: only 1 station-local night observed, no winner yet" in (
        result.summary["discovery_summary"])
    assert (result.summary["input_lines"], result.summary["found"]) == (738, 738)


def test_a_run_does_not_copy_elongations_from_earlier_runs(sim):
    # Lines of one object and station within the hour take the first one's
    # elongation within a run; a later run starts afresh, as a new vemora_cli does.
    lines = [line for line in PT5.read_text(encoding="utf-8").splitlines() if line.endswith("M22")][:2]
    together = vemora.check(lines).rows
    assert together[0]["elongation_deg"] == together[1]["elongation_deg"]
    alone = vemora.check(lines[1:]).rows[0]["elongation_deg"]
    assert alone != together[0]["elongation_deg"]
    vemora.check(lines[:1])
    assert vemora.check(lines[1:]).rows[0]["elongation_deg"] == alone


def test_without_vemora_root_the_cache_goes_to_the_users_data_folder(sim, tmp_path):
    # The interpreter's folder is no place for it, even where it could be written.
    package = os.path.dirname(os.path.dirname(vemora.__file__))
    env = {name: value for name, value in os.environ.items() if name not in ("VEMORA_ROOT", "WAMO_CACHE_DB")}
    env.update(PYTHONPATH=package, PYTHONDONTWRITEBYTECODE="1", XDG_DATA_HOME=str(tmp_path / "data"))
    beside = pathlib.Path(sys.executable).resolve().parent / "cache"
    existed = beside.exists()
    line = PT5.read_text(encoding="utf-8").splitlines()[0]
    done = subprocess.run([sys.executable, "-c", "import sys, vemora; print(len(vemora.check([sys.argv[1]])))", line],
                          env=env, capture_output=True, text=True, timeout=120)
    assert (done.returncode, done.stdout) == (0, "1\n"), done.stderr
    assert (tmp_path / "data" / "vemora" / "cache" / "wamo_cache.sqlite").is_file()
    assert beside.exists() == existed
