# SPDX-License-Identifier: BSD-3-Clause
"""vemora.check serves answers that may still change only while they are
young, and says what moved, as vemora_cli --max-cache-age and --changes do."""
import datetime

import pytest

import vemora
from conftest import DEMO

# The demo submission: six lines of (65558) pending without astrometry, then
# published once the simulator's status clock has moved on a day.
D29 = DEMO / "D29_2025-11-13_submission.txt"


def pending_and_moved(result):
    pending = [row for row in result.rows if row["status_category"] == "pending"]
    moved = [row for row in result.rows if row["previous_category"]]
    return len(pending), moved


@pytest.fixture
def clock(clean_sim, monkeypatch):
    def at(instant):
        monkeypatch.setenv("VEMORA_NOW", instant)
    yield at
    clean_sim.admin("/admin/clock", {"hours": 0})


def test_a_pending_line_is_asked_again_past_the_limit_and_its_move_is_named(clean_sim, clock, tmp_path):
    cache_db = tmp_path / "cache.sqlite"
    clock("2025-11-14T08:00:00Z")
    assert pending_and_moved(vemora.check(D29, cache_db=cache_db)) == (6, [])
    clean_sim.admin("/admin/clock", {"advance_hours": 24})

    # Six hours on, the pending answers are young enough: the cache answers.
    clock("2025-11-14T14:00:00Z")
    requests = clean_sim.wamo_requests()
    assert pending_and_moved(vemora.check(D29, cache_db=cache_db)) == (6, [])
    assert clean_sim.wamo_requests() == requests

    # A limit of five hours makes them old: WAMO is asked and they moved.
    pending, moved = pending_and_moved(vemora.check(D29, cache_db=cache_db, max_cache_age_hours=5))
    assert clean_sim.wamo_requests() == requests + 1
    assert pending == 0
    assert [(row["previous_category"], row["status_category"], row["previous_since"]) for row in moved] == [
        ("pending", "published", datetime.datetime(2025, 11, 14, 8, 0, tzinfo=datetime.timezone.utc))] * 6


@pytest.mark.parametrize("hours", [-1, 87661, float("nan")])
def test_a_limit_outside_the_command_lines_range_is_refused(sim, hours):
    with pytest.raises(ValueError, match="max_cache_age_hours must be a number of hours from 0 to 87660"):
        vemora.check([], max_cache_age_hours=hours)


def test_a_clock_pin_that_is_no_instant_is_refused_with_the_command_lines_words(sim, clock):
    clock("tomorrow")
    with pytest.raises(ValueError, match="VEMORA_NOW must be an instant such as 2027-01-03T10:15:00Z, not 'tomorrow'"):
        vemora.check([])
