# SPDX-License-Identifier: BSD-3-Clause
"""The exceptions of vemora, each defined here once; the compiled part raises
these same classes."""


class LoadError(Exception):
    """The input could not be loaded.

    The message is the line vemora_cli prints for the same failure (for
    example "Unknown object." or "Input error: input file not found: x.txt"),
    and ``exit_code`` the status it ends with: 2 invalid identifier, 3 unknown
    object, 4 no observations found, 5 loading failed otherwise.
    """

    def __init__(self, message, exit_code):
        super().__init__(message)
        self.exit_code = exit_code


class _NothingAnswered(Exception):
    def __init__(self, message, result):
        super().__init__(message)
        #: The whole run, error rows included, as ``vemora.check`` would
        #: have returned it.
        self.result = result


class CacheOnlyMiss(_NothingAnswered):
    """A run with ``cache_only=True`` found none of its lines in the cache.

    The message is the reason of the first row, as the rows and the CSV
    table of vemora_cli --cache-only carry it ("WAMO cache miss (single, 1
    line): ..."); ``result`` holds the run. A run that found some lines is
    returned normally, its misses as error rows.
    """


class ServiceError(_NothingAnswered):
    """WAMO answered none of the lines: every row of the run is an error.

    The message is the reason of the first row (the text vemora_cli writes
    into its rows for it, such as "Network error: ..."); ``result`` holds the
    run. A run where WAMO answered some lines is returned normally, with the
    failed ones as error rows.
    """
