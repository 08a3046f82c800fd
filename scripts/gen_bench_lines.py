# SPDX-License-Identifier: BSD-3-Clause
"""Writes n obs80 lines for the timing scripts: the lines of the demo object
2024 PT5 with the day-of-month fraction nudged by a counter in its last
decimals, which keeps every line distinct and valid.

usage: python3 scripts/gen_bench_lines.py N OUTPUT (from the repository root)
"""
import sys

src = [l.rstrip("\r\n") for l in open("examples/demo/NEOs.jl_2024PT5.txt") if l.strip()]
n = int(sys.argv[1])
with open(sys.argv[2], "w") as out:
    for i in range(n):
        line = src[i % len(src)]
        k = i // len(src)
        # columns 27-32 hold the decimals of the day; vary the last three
        digits = line[26:32].rstrip()
        if len(digits) >= 3:
            digits = digits[:-3] + "%03d" % ((int(digits[-3:]) + k) % 1000)
        out.write(line[:26] + digits.ljust(6) + line[32:] + "\n")
