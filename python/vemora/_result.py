# SPDX-License-Identifier: BSD-3-Clause
"""The result of one run, as Python reads it."""

import os

from . import _vemora


class Result:
    """The rows, summary and warnings of one run of ``vemora.check``.

    ``rows`` holds one dict per result row with exactly the keys of the row
    objects of ``vemora_cli --rows-json`` (the README's key table), instants
    as timezone-aware ``datetime`` objects in UTC and the station-local night
    as a ``date``. ``write_csv`` and ``write_detail`` write the command line's
    two files, byte for byte. ``str(result)`` is the summary vemora_cli
    prints.
    """

    __slots__ = ("_run", "_rows")

    def __init__(self, run):
        self._run = run
        self._rows = None

    @property
    def rows(self):
        """One dict per row, in the run's order (made on first use, then kept)."""
        if self._rows is None:
            self._rows = self._run.rows()
        return self._rows

    @property
    def summary(self):
        """The summary object of the rows file as a dict: ``input_lines``, ``found``,
        ``not_found``, ``malformed``, ``errors``, ``winner_count``, ``winners``,
        ``warnings``, ``rows``, ``ignored_input_lines``, ``duplicate_input_lines``,
        ``discovery_summary`` and the station keys (empty without a station)."""
        return self._run.summary()

    @property
    def warnings(self):
        """The run's warnings (list of str), as vemora_cli prints them after "Warning: "."""
        return list(self._run.warnings())

    def winners(self):
        """The rows that won discovery credit (one per object at most), in row order."""
        return [row for row in self.rows if row["is_discovery"]]

    def to_pandas(self):
        """The rows as a pandas DataFrame, one column per row key except ``type``.

        Instants are ``datetime64[ns, UTC]``, the night ``datetime64[ns]`` (a
        date, so without a zone), integers that may be missing ``Int64``,
        numbers ``float64``, flags ``bool`` and texts ``object``. Needs pandas
        (Debian: python3-pandas); raises ImportError without it.
        """
        try:
            import pandas
        except ImportError as error:
            raise ImportError("Result.to_pandas needs pandas (Debian package python3-pandas)") from error
        columns = self._run.columns()
        types = _vemora.RunResult.column_types()
        series = {}
        for name, values in columns.items():
            series[name] = _column(pandas, values, types[name])
        return pandas.DataFrame(series, index=pandas.RangeIndex(len(self)))

    def write_csv(self, path):
        """Writes the CSV table vemora_cli writes with --table-output; returns ``path``."""
        self._run.write_csv(os.fspath(path))
        return path

    def write_detail(self, path):
        """Writes the detail file vemora_cli writes with --output (one status line
        per row); returns ``path``."""
        self._run.write_detail(os.fspath(path))
        return path

    def __len__(self):
        return self._run.row_count()

    def __str__(self):
        return self._run.summary_text()

    def __repr__(self):
        summary = self.summary
        return "<vemora.Result: %d rows, %d found, %d errors, %d winners>" % (
            summary["rows"], summary["found"], summary["errors"], summary["winner_count"])


def _column(pandas, values, kind):
    if kind == "instant or null":
        return pandas.to_datetime(pandas.Series(values, dtype=object), utc=True)
    if kind == "date or null":
        return pandas.to_datetime(pandas.Series(values, dtype=object), format="%Y-%m-%d")
    if kind == "integer or null":
        return pandas.Series(pandas.array(values, dtype="Int64"))
    if kind == "number or null":
        return pandas.Series(values, dtype="float64")
    if kind == "boolean":
        return pandas.Series(values, dtype=bool)
    return pandas.Series(values, dtype=object)
