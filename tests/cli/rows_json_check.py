#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Reads the rows of `vemora_cli --rows-json -` from standard input as a script
or a notebook would: every line with the json module, then the rows in pandas
with their instants as UTC timestamps. Checks every key and its type against
the key table (a JSON list of [name, type] pairs, the file named by the first
argument) and prints what a user would look at first: the row count and the
winner with its submission delay.
"""
import json
import re
import sys

import pandas as pd

INSTANT = re.compile(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z")
DATE = re.compile(r"\d{4}-\d\d-\d\d")


def has_type(value, kind):
    nullable = kind.endswith(" or null")
    base = kind[: -len(" or null")] if nullable else kind
    if value is None:
        return nullable
    if base == "string":
        return isinstance(value, str)
    if base == "boolean":
        return isinstance(value, bool)
    if base == "integer":
        return isinstance(value, int) and not isinstance(value, bool)
    if base == "number":
        return isinstance(value, (int, float)) and not isinstance(value, bool)
    if base == "instant":
        return isinstance(value, str) and INSTANT.fullmatch(value) is not None
    if base == "date":
        return isinstance(value, str) and DATE.fullmatch(value) is not None
    raise SystemExit(f"unknown type {kind}")


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        keys = json.load(f)
    objects = [json.loads(line) for line in sys.stdin]
    *row_objects, summary = objects
    names = [name for name, _ in keys]
    for number, row in enumerate(row_objects, 1):
        if row.get("type") != "row" or list(row) != names:
            raise SystemExit(f"row {number}: keys {list(row)}")
        for name, kind in keys:
            if not has_type(row[name], kind):
                raise SystemExit(f"row {number}: {name} = {row[name]!r} is no {kind}")
    if summary.get("type") != "summary" or summary["rows"] != len(row_objects):
        raise SystemExit(f"last object: {summary}")

    rows = pd.DataFrame(row_objects)
    for column in ("observation_utc", "submission_utc", "discovery_ready_utc"):
        rows[column] = pd.to_datetime(rows[column], utc=True)
        if str(rows[column].dtype) != "datetime64[ns, UTC]":
            raise SystemExit(f"{column} reads as {rows[column].dtype}")
    delay = rows.submission_utc - rows.observation_utc
    winners = rows[rows.is_discovery]
    print(f"{len(rows)} rows, {summary['found']} found, {summary['winner_count']} winner")
    for index, winner in winners.iterrows():
        print(f"winner {winner.station} observed {winner.observation_utc.isoformat()}, "
              f"submitted {delay[index]} later")


if __name__ == "__main__":
    main()
