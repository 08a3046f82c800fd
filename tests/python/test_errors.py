# SPDX-License-Identifier: BSD-3-Clause
"""Each exception of vemora, with the text and status vemora_cli gives for the
same failure."""
import csv
import errno
import socket

import pytest

import vemora
import vemora._errors
from conftest import PT5, run_cli


def first_lines(count):
    return PT5.read_text(encoding="utf-8").splitlines()[:count]


def cli_failure(tmp_path, *args):
    done = run_cli(*args, "--quiet", cwd=tmp_path)
    return done.stderr.strip().splitlines()[-1], done.returncode


@pytest.fixture
def not_utf8(tmp_path):
    path = tmp_path / "latin1.txt"
    path.write_bytes(first_lines(1)[0].encode() + b"\n\xe9t\xe9\n")
    return path


@pytest.mark.parametrize("call, cli_args", [
    (lambda tmp: vemora.check(str(tmp / "missing.txt")), lambda tmp: ["--input-file", tmp / "missing.txt"]),
    (lambda tmp: vemora.check(tmp / "latin1.txt"), lambda tmp: ["--input-file", tmp / "latin1.txt"]),
    (lambda tmp: vemora.load_object("2099 ZZ99"), lambda tmp: ["--number", "2099 ZZ99"]),
    (lambda tmp: vemora.load_object("   "), lambda tmp: ["--number", "   "]),
    (lambda tmp: vemora.load_object("XYZ123A"), lambda tmp: ["--number", "XYZ123A"]),
    (lambda tmp: vemora.load_mpec("MPEC 2099-Z99"), lambda tmp: ["--mpec", "MPEC 2099-Z99"]),
], ids=["missing file", "not UTF-8", "unknown object", "blank identifier", "no candidate", "no circular"])
def test_load_errors_carry_the_command_lines_text_and_status(sim, tmp_path, not_utf8, call, cli_args):
    expected_text, expected_status = cli_failure(tmp_path, *cli_args(tmp_path))
    with pytest.raises(vemora.LoadError) as raised:
        call(tmp_path)
    assert (str(raised.value), raised.value.exit_code) == (expected_text, expected_status)


def test_the_load_error_texts_are_the_known_ones(sim, tmp_path):
    with pytest.raises(vemora.LoadError) as raised:
        vemora.check(str(tmp_path / "missing.txt"))
    assert str(raised.value) == "Input error: input file not found: %s" % (tmp_path / "missing.txt")
    for call, text, status in [(lambda: vemora.load_object("2099 ZZ99"), "Unknown object.", 3),
                               (lambda: vemora.load_object(""), "Invalid object identifier.", 2),
                               (lambda: vemora.load_mpec("MPEC 2099-Z99"), "No MPC obs80 text found for object.", 4)]:
        with pytest.raises(vemora.LoadError) as raised:
            call()
        assert (str(raised.value), raised.value.exit_code) == (text, status)


def test_the_exceptions_are_defined_once():
    assert vemora.LoadError is vemora._errors.LoadError
    assert vemora.CacheOnlyMiss is vemora._errors.CacheOnlyMiss
    assert vemora.ServiceError is vemora._errors.ServiceError
    assert not issubclass(vemora.CacheOnlyMiss, vemora.ServiceError)


def first_reason(table_path):
    with open(table_path, newline="", encoding="utf-8") as table:
        return next(csv.DictReader(table))["reason"]


def test_cache_only_with_nothing_cached_raises_cache_only_miss(sim, tmp_path):
    lines = first_lines(3)
    (tmp_path / "three.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")
    done = run_cli("--input-file", tmp_path / "three.txt", "--cache-only", "--cache-db", tmp_path / "empty.sqlite",
                   "--quiet", cwd=tmp_path)
    # Every line a miss: the program says WAMO answered no line.
    assert done.returncode == 1, done.stderr
    requests = sim.wamo_requests()
    with pytest.raises(vemora.CacheOnlyMiss) as raised:
        vemora.check(lines, cache_only=True, cache_db=tmp_path / "empty.sqlite")
    # The text is the program's last line, which names the first row's reason.
    assert str(raised.value) == done.stderr.strip().splitlines()[-1]
    assert str(raised.value) == "WAMO answered no line: " + first_reason(tmp_path / "wamo_results_table.csv")
    assert str(raised.value).startswith("WAMO answered no line: WAMO cache miss (single, 1 line): ")
    assert [row["status_code"] for row in raised.value.result.rows] == ["cache_miss"] * 3
    assert sim.wamo_requests() == requests


def test_cache_only_with_some_lines_cached_returns_the_run(sim, tmp_path):
    lines = first_lines(3)
    vemora.check(lines[:2], cache_db=tmp_path / "cache.sqlite")
    result = vemora.check(lines, cache_only=True, cache_db=tmp_path / "cache.sqlite")
    assert [row["status"] for row in result.rows] == ["found", "found", "error"]
    # Without the cache there is no cache-only mode, as with --no-cache --cache-only.
    assert vemora.check(lines, cache=False, cache_only=True).summary["found"] == 3


def closed_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def test_a_run_that_wamo_never_answered_raises_service_error(sim, tmp_path):
    line = first_lines(1)
    (tmp_path / "one.txt").write_text(line[0] + "\n", encoding="utf-8")
    dead = "http://127.0.0.1:%d/api/wamo" % closed_port()
    done = run_cli("--input-file", tmp_path / "one.txt", "--api-url", dead, "--no-cache", "--quiet", cwd=tmp_path)
    with pytest.raises(vemora.ServiceError) as raised:
        vemora.check(line, api_url=dead, cache=False)
    assert str(raised.value) == done.stderr.strip().splitlines()[-1]
    assert str(raised.value) == "WAMO answered no line: " + first_reason(tmp_path / "wamo_results_table.csv")
    assert str(raised.value).startswith("WAMO answered no line: Network error: ")
    assert raised.value.result.summary["errors"] == 1


def test_a_run_with_some_answers_is_returned_with_its_error_rows(clean_sim):
    lines = first_lines(2)
    clean_sim.fault(kind="http_error", status=503, body="Service Unavailable", count=1)
    # One line per request: a failed single-line query has no retries to wait for.
    result = vemora.check(lines, cache=False, batch_size=1)
    assert [row["status"] for row in result.rows].count("error") == 1
    assert result.summary["found"] == 1


def test_a_file_that_cannot_be_written_is_an_os_error_naming_it(sim, tmp_path):
    result = vemora.check(first_lines(1))
    target = tmp_path / "no such folder" / "table.csv"
    with pytest.raises(OSError) as raised:
        result.write_csv(target)
    assert (raised.value.errno, raised.value.filename) == (errno.ENOENT, str(target))
