# SPDX-License-Identifier: BSD-3-Clause
"""Observation lines that remember where they were loaded from."""


class Lines(list):
    """A list of observation lines (str, without line ends) as a loader gave them.

    ``origin_kind`` is how they were loaded ("mpc", "mpec" or "neocp", as the
    rows' ``input_origin``) and ``origin`` what was asked for (the number,
    designation or circular). ``vemora.check`` passes both on to every row.
    """

    def __init__(self, lines=(), origin_kind="", origin=""):
        super().__init__(lines)
        self.origin_kind = origin_kind
        self.origin = origin

    def __repr__(self):
        return "Lines(%d lines, origin_kind=%r, origin=%r)" % (len(self), self.origin_kind, self.origin)
