#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""The peer a cold vemora_cli run is measured against: the least a client can
do to ask WAMO about a file of obs80 lines. It sends the lines of INPUT in
batches of SIZE, one request after the other, each as vemora_cli sends it (a
GET whose body is a JSON array of the lines, gzip accepted), and reads and
inflates every answer.

It leaves out all that vemora_cli does besides: checking and parsing the
lines, the cache, parsing the answers, retries and splits, rows, the ID check,
geometry, discovery and both output files.

usage: python3 bench/wamo_peer.py URL INPUT SIZE
"""
import gzip
import http.client
import json
import sys
import urllib.parse


def main():
    url, path, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
    target = urllib.parse.urlsplit(url)
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip("\r\n") for line in f if line.strip()]
    answered = 0
    for start in range(0, len(lines), size):
        body = json.dumps(lines[start:start + size]).encode("utf-8")
        # The simulator, like many servers, answers one request per connection.
        connection = http.client.HTTPConnection(target.hostname, target.port, timeout=60)
        connection.request("GET", target.path, body=body,
                           headers={"Content-Type": "application/json", "Accept": "application/json",
                                    "Accept-Encoding": "gzip"})
        response = connection.getresponse()
        data = response.read()
        if response.getheader("Content-Encoding") == "gzip":
            data = gzip.decompress(data)
        connection.close()
        if response.status != 200:
            sys.exit("wamo_peer: HTTP %d" % response.status)
        answered += len(data)
    print("wamo_peer: %d lines, %d answer bytes" % (len(lines), answered))


if __name__ == "__main__":
    main()
