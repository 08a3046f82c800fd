# SPDX-License-Identifier: BSD-3-Clause
"""Vemora from Python: ask WAMO about observations and decide discovery credit.

``vemora.check`` is the same run as ``vemora_cli --input-file``, and
``vemora.check_ids`` as ``vemora_cli --ids``: the same cache, the same rules,
the same rows. Their ``Result`` gives the rows as dicts (the keys of
``vemora_cli --rows-json``), a pandas DataFrame, and the command line's CSV
table and detail file. ``load_object`` and ``load_mpec`` fetch observations
as ``--number`` and ``--mpec`` do, ``convert_ades`` turns ADES into obs80
lines, and ``timeline_svg`` draws a result's discovery timeline.

Service addresses come from the same environment variables as for the
programs (``VEMORA_WAMO_URL``, ``VEMORA_MPC_URL``, ...; see the README's
Configuration), read at each call; ``check`` also takes ``api_url``. The
cache and the report logs live in ``VEMORA_ROOT`` when it is set, else in
``$XDG_DATA_HOME/vemora`` (``~/.local/share/vemora``); ``WAMO_CACHE_DB`` or
``cache_db`` name another cache file.

    import vemora
    result = vemora.check("observations.txt")
    print(result.winners())
    frame = result.to_pandas()
"""

import os

from . import _vemora
from ._errors import CacheOnlyMiss, LoadError, ServiceError
from ._lines import Lines
from ._result import Result

# Shown as vemora.LoadError and so on, where users meet them.
for _public in (Result, Lines, LoadError, CacheOnlyMiss, ServiceError):
    _public.__module__ = __name__
del _public

__all__ = [
    "check",
    "check_ids",
    "Result",
    "Lines",
    "load_object",
    "load_mpec",
    "convert_ades",
    "timeline_svg",
    "LoadError",
    "CacheOnlyMiss",
    "ServiceError",
]


def check(lines_or_path, *, api_url=None, batch_size=0, cache=True, cache_db=None, cache_only=False,
          max_cache_age_hours=12.0, satellite_filter=True, max_submission_delay_years=0.0,
          count_two_stations_one_night=False, progress=None):
    """Asks WAMO about observations and decides discovery credit; returns a ``Result``.

    ``lines_or_path`` is one of:

    - a path (``os.PathLike``, or a ``str`` without a line break): the file is
      read as ``vemora_cli --input-file`` reads it (UTF-8, any line ends);
    - a text (a ``str`` with line breaks): split into lines the same way;
    - a list (or other iterable) of lines, such as ``load_object`` returns;
      a single line goes in a list: ``check([line])``.

    The keywords are the command line's options: ``api_url`` (--api-url;
    default ``VEMORA_WAMO_URL`` or the public endpoint), ``batch_size``
    (--batch-size; 0 sends all lines in one request), ``cache=False``
    (--no-cache), ``cache_db`` (--cache-db), ``cache_only`` (--cache-only),
    ``max_cache_age_hours`` (--max-cache-age: how long an answer that may
    still change, pending say, is served from the cache; 0 asks again),
    ``satellite_filter=False`` (--no-satellite-filter),
    ``max_submission_delay_years`` (--max-submission-delay-years; 0 switches
    the rule off) and ``count_two_stations_one_night``.

    ``progress``, when given, is called on this thread with each progress
    event of the run as a dict; its key "event" names it ("start",
    "batch_start", "cache_hit", "batch_end", "analysis_progress", "done",
    ...), the other keys are counts and line numbers. The run itself works on
    a thread of its own without holding the GIL, so other Python threads go
    on meanwhile, and several runs may go at once. Ctrl+C, or an exception
    raised by ``progress``, stops the run at its next step and is raised here
    (a request under way is finished first).

    Raises ``LoadError`` when the file cannot be read, ``CacheOnlyMiss``
    when ``cache_only`` found none of the lines in the cache, and
    ``ServiceError`` when WAMO answered none of them; a run in which some
    lines failed is returned, with those rows as errors.
    """
    source_kind, value, origin_kind, origin = _source(lines_or_path)
    run = _vemora.check(
        source_kind, value, origin_kind, origin,
        api_url=None if api_url is None else str(api_url),
        batch_size=int(batch_size),
        cache=bool(cache),
        cache_db=None if cache_db is None else os.fspath(cache_db),
        cache_only=bool(cache_only),
        max_cache_age_hours=float(max_cache_age_hours),
        satellite_filter=bool(satellite_filter),
        max_submission_delay_years=float(max_submission_delay_years),
        count_two_stations_one_night=bool(count_two_stations_one_night),
        progress=progress)
    return _checked(Result(run))


def check_ids(ids_or_path, *, api_url=None, batch_size=0, cache=True, cache_db=None, cache_only=False,
              max_cache_age_hours=12.0, satellite_filter=True, max_submission_delay_years=0.0,
              count_two_stations_one_night=False, progress=None):
    """Asks WAMO by the identifiers observers hold, as ``vemora_cli --ids`` does; returns a ``Result``.

    Identifiers are obsIDs, "trkSub station" pairs, submission IDs,
    submission block IDs and obs80 lines, one per line, or the MPC's
    acknowledgement messages (pasted text, a saved .eml, an mbox).
    ``ids_or_path`` is a path (``os.PathLike``, or a ``str`` without a line
    break; the file need not be UTF-8), a text (``str`` with line breaks, or
    ``bytes``), or a list of identifiers; one identifier goes in a list. Rows
    carry the identifier they were asked by (``identifier``,
    ``identifier_kind``). The keywords, progress, interruption and the
    exceptions are those of ``check``.
    """
    if isinstance(ids_or_path, os.PathLike):
        source_kind, value = "path", os.fsdecode(os.fspath(ids_or_path))
    elif isinstance(ids_or_path, str):
        if ids_or_path and "\n" not in ids_or_path and "\r" not in ids_or_path:
            source_kind, value = "path", ids_or_path
        else:
            source_kind, value = "bytes", ids_or_path.encode("utf-8", "surrogateescape")
    elif isinstance(ids_or_path, (bytes, bytearray)):
        source_kind, value = "bytes", bytes(ids_or_path)
    else:
        try:
            identifiers = list(ids_or_path)
        except TypeError:
            raise TypeError("check_ids takes identifiers, a text or a path, not %s"
                            % type(ids_or_path).__name__) from None
        for identifier in identifiers:
            if not isinstance(identifier, str):
                raise TypeError("check_ids takes identifiers as str, not %s" % type(identifier).__name__)
        source_kind, value = "bytes", "\n".join(identifiers).encode("utf-8", "surrogateescape")
    run = _vemora.check_ids(
        source_kind, value,
        api_url=None if api_url is None else str(api_url),
        batch_size=int(batch_size),
        cache=bool(cache),
        cache_db=None if cache_db is None else os.fspath(cache_db),
        cache_only=bool(cache_only),
        max_cache_age_hours=float(max_cache_age_hours),
        satellite_filter=bool(satellite_filter),
        max_submission_delay_years=float(max_submission_delay_years),
        count_two_stations_one_night=bool(count_two_stations_one_night),
        progress=progress)
    return _checked(Result(run))


def load_object(number_or_designation):
    """The observation lines of an object, as ``vemora_cli --number`` loads them.

    Takes a number (int or str), a provisional designation, a name, an MPEC
    code or address, or a NEOCP/PCCP candidate; returns ``Lines`` (a list of
    str). Raises ``LoadError`` with the command line's text: "Invalid object
    identifier.", "Unknown object.", "No MPC obs80 text found for object.",
    "Failed to load MPC object data: ..." or "Input error: ...".
    """
    return Lines(*_vemora.load_object(str(number_or_designation)))


def load_mpec(code):
    """The observation lines of a circular, as ``vemora_cli --mpec`` loads them.

    ``code`` is "MPEC 2024-A12", "2024-A12", "K24A12" or the circular's
    address. Returns ``Lines``; raises ``LoadError`` as ``load_object`` does.
    """
    return Lines(*_vemora.load_mpec(str(code)))


def convert_ades(text):
    """ADES (pipe-separated or XML) to obs80: returns ``(lines, notes)``.

    ``lines`` holds one obs80 line per converted record, in input order
    (empty when none converted), as ``vemora_cli --convert-ades`` writes
    them: the columns the MPC's own ADES tools write, so a line is the one
    the MPC holds (a run converts ADES itself, to the fixed columns it asks
    WAMO with). ``notes`` are the conversion's notes, as ``--convert-ades``
    prints them on standard error.
    """
    if not isinstance(text, str):
        raise TypeError("convert_ades takes the ADES text as str, not %s" % type(text).__name__)
    return _vemora.convert_ades(text)


def timeline_svg(result):
    """The discovery timeline of a ``Result`` as an SVG document (str), as
    ``vemora_cli --timeline`` draws it."""
    if not isinstance(result, Result):
        raise TypeError("timeline_svg takes a vemora.Result, not %s" % type(result).__name__)
    return result._run.timeline_svg()


def _source(lines_or_path):
    if isinstance(lines_or_path, os.PathLike):
        return "path", os.fsdecode(os.fspath(lines_or_path)), "file", ""
    if isinstance(lines_or_path, str):
        if lines_or_path and "\n" not in lines_or_path and "\r" not in lines_or_path:
            return "path", lines_or_path, "file", ""
        return "text", lines_or_path, "argument", ""
    if isinstance(lines_or_path, (bytes, bytearray)):
        raise TypeError("check takes lines, a text or a path; decode bytes first")
    try:
        lines = ["" if line is None else line for line in lines_or_path]
    except TypeError:
        raise TypeError("check takes lines, a text or a path, not %s" % type(lines_or_path).__name__) from None
    for line in lines:
        if not isinstance(line, str):
            raise TypeError("check takes lines as str, not %s" % type(line).__name__)
    if isinstance(lines_or_path, Lines):
        return "lines", lines, lines_or_path.origin_kind, lines_or_path.origin
    return "lines", lines, "argument", ""


def _checked(result):
    failure = result._run.failure()
    if failure is None:
        return result
    kind, message = failure
    raise (CacheOnlyMiss if kind == "cache_only_miss" else ServiceError)(message, result)
