# SPDX-License-Identifier: BSD-3-Clause
"""A run works beside Python: progress events on the calling thread, Ctrl+C
and exceptions of the callback stop it, and runs in two threads go at once."""
import os
import signal
import threading
import time

import pytest

import vemora
from conftest import BX1, PT5

COUNTS = ("matched_count", "malformed_count", "not_found_count", "error_count", "ignored_input_count",
          "duplicate_input_count")


def test_progress_events_arrive_on_the_calling_thread(clean_sim):
    events = []
    threads = set()

    def progress(event):
        events.append(event)
        threads.add(threading.get_ident())

    result = vemora.check(PT5, batch_size=100, cache=False, progress=progress)
    assert threads == {threading.get_ident()}
    names = [event["event"] for event in events]
    assert events[0] == dict({"event": "start", "total_lines": 410, "batch_size": 100, "batch_count": 5},
                             **{count: 0 for count in COUNTS})
    assert names.count("batch_start") == names.count("batch_end") == 5
    assert [e["processed_lines"] for e in events if e["event"] == "batch_end"] == [100, 200, 300, 400, 410]
    assert {"postprocess_progress", "analysis_start", "analysis_done"} <= set(names)
    assert events[-1] == dict({"event": "done", "total_lines": 410, "rows": 410},
                              **{count: 410 if count == "matched_count" else 0 for count in COUNTS})
    assert all("partial_rows" not in event for event in events)
    assert len(result) == 410


def test_ctrl_c_stops_the_run(clean_sim):
    # Every WAMO request takes a second, so the run is still going when the
    # signal comes: it is sent as soon as the first batch has started.
    clean_sim.fault(kind="delay", delay_ms=1000, service="wamo")
    started = threading.Event()
    names = []

    def progress(event):
        names.append(event["event"])
        if event["event"] == "batch_start":
            started.set()

    def press_ctrl_c():
        if started.wait(60):
            os.kill(os.getpid(), signal.SIGINT)

    presser = threading.Thread(target=press_ctrl_c)
    presser.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            vemora.check(PT5, batch_size=10, cache=False, progress=progress)
    finally:
        presser.join()
    assert started.is_set() and "done" not in names
    assert clean_sim.wamo_requests() < 41
    clean_sim.reset()
    assert len(vemora.check(PT5, batch_size=100)) == 410


def test_ctrl_c_ends_the_request_in_flight(clean_sim):
    # The simulator holds its first answer for a minute; Ctrl+C comes as
    # soon as it has taken the request. The run must not wait for the answer
    # nor for the request's time-out.
    clean_sim.fault(kind="delay", delay_ms=60000, count=1, service="wamo")
    pressed = []

    def press_ctrl_c():
        deadline = time.monotonic() + 60
        while clean_sim.wamo_requests() == 0 and time.monotonic() < deadline:
            time.sleep(0.01)
        pressed.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    presser = threading.Thread(target=press_ctrl_c)
    presser.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            vemora.check(PT5, cache=False)
        ended = time.monotonic()
    finally:
        presser.join()
    assert ended - pressed[0] < 1.5
    assert clean_sim.wamo_requests() == 1


@pytest.mark.parametrize("error", [KeyboardInterrupt(), ValueError("stop here")], ids=["KeyboardInterrupt", "ValueError"])
def test_an_exception_in_progress_stops_the_run_and_is_raised(clean_sim, error):
    clean_sim.fault(kind="delay", delay_ms=200, service="wamo")
    names = []

    def progress(event):
        names.append(event["event"])
        if event["event"] == "batch_end":
            raise error

    with pytest.raises(type(error)) as raised:
        vemora.check(PT5, batch_size=10, cache=False, progress=progress)
    assert raised.value is error
    assert names.count("batch_end") == 1 and "done" not in names
    assert clean_sim.wamo_requests() < 41


def test_a_stop_during_the_wait_between_attempts_does_not_wait_it_out(clean_sim):
    # Every batch request fails, so the run waits 10 seconds before its second
    # attempt; the stop comes at the start of that wait.
    clean_sim.fault(kind="http_error", status=503, body="Service Unavailable", service="wamo")
    names = []

    def progress(event):
        names.append(event["event"])
        if event["event"] == "batch_retry_wait":
            raise KeyboardInterrupt

    began = time.monotonic()
    with pytest.raises(KeyboardInterrupt):
        vemora.check(PT5, cache=False, progress=progress)
    assert time.monotonic() - began < 9
    assert names[-1] == "batch_retry_wait" and names.count("batch_retry_wait") == 1


def run_in_threads(jobs):
    """Runs each job on a thread of its own, all started together; returns
    their results or raises the first failure."""
    barrier = threading.Barrier(len(jobs))
    results = [None] * len(jobs)
    failures = []

    def work(i, job):
        try:
            barrier.wait()
            results[i] = job()
        except BaseException as failure:  # noqa: B902 - handed to the test's thread
            failures.append(failure)

    threads = [threading.Thread(target=work, args=(i, job)) for i, job in enumerate(jobs)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if failures:
        raise failures[0]
    return results


def test_two_threads_check_at_once(sim):
    expected = [vemora.check(path, batch_size=50).rows for path in (PT5, BX1)]
    # Each run's first event waits for an event of the other run: both can
    # only come when the two runs are under way at the same time.
    first_event = [threading.Event(), threading.Event()]
    met = [False, False]
    callers = [set(), set()]

    def job(i, path):
        def progress(event):
            callers[i].add(threading.get_ident())
            if not first_event[i].is_set():
                first_event[i].set()
                met[i] = first_event[1 - i].wait(60)

        result = vemora.check(path, batch_size=50, progress=progress)
        return result, threading.get_ident()

    outcomes = run_in_threads([lambda: job(0, PT5), lambda: job(1, BX1)])
    assert met == [True, True]
    for i, (result, caller) in enumerate(outcomes):
        assert result.rows == expected[i]
        assert callers[i] == {caller}


def test_two_threads_with_different_cache_settings_each_get_their_own(sim, tmp_path):
    lines = PT5.read_text(encoding="utf-8").splitlines()[:20]
    vemora.check(lines, cache_db=tmp_path / "warm.sqlite")
    requests = sim.wamo_requests()
    cached, missed = run_in_threads([
        lambda: vemora.check(lines, cache_only=True, cache_db=tmp_path / "warm.sqlite"),
        lambda: vemora.check(lines, batch_size=5, cache_db=tmp_path / "cold.sqlite"),
    ])
    assert cached.summary["found"] == missed.summary["found"] == 20
    # Only the cold run asked WAMO: four batches of five.
    assert sim.wamo_requests() - requests == 4
