#!/usr/bin/env python3
"""Peak memory of decoding crafted price documents and addon files, one process each.

Usage: bench/decode_peaks.py <build folder> [size in MiB, default 250] [case name ...]

Writes each crafted document (open arrays, runs of empty objects, long number arrays,
well-formed rows; JSON near the price documents' 256 MiB cap, a CSV price file, an
AppData.lua, a Syndicator.lua) to a temporary folder and has bench/tools/DecodePeakOnce
decode it in a process of its own. The "gzip" cases go through the price client: a local server answers
with the document gzip-compressed, so the body is inflated, cached and decoded as a real
answer is. Prints, per case, the document's size, the process's peak resident size after
reading and after decoding, and the decode's own cost per byte of the document:
(peak after decoding - peak after reading) / size. The target is the program under 1 GiB.
Each process may map at most LIMIT_GIB of memory, so a decode that would take more ends
with std::bad_alloc instead of pressing the machine.
"""
import gzip
import http.server
import os
import resource
import subprocess
import sys
import tempfile
import threading

MIB = 1 << 20
LIMIT_GIB = 4


def repeated(head, piece, tail, size):
    """A document as (head, piece, count, tail), written out only when it is used."""
    return (head, piece, max(0, (size - len(head) - len(tail)) // len(piece)), tail)


APPDATA_BLOCK = (b'select(2, ...).LoadData("AUCTIONDB_NON_COMMODITY_DATA","Realm-Horde",[[return '
                 b'{downloadTime=1,fields={"itemString","minBuyout"},data={{"i:1",a}}}]])\n')


def cases(size):
    return {
        "items: open arrays": ("items", (b"", b"[", size, b"")),
        "items: rows of empty objects": ("items", repeated(b'{"fields":["id"],"rows":[', b"{},", b"{}]}", size)),
        "items: one-cell rows": ("items", repeated(b'{"fields":["id"],"rows":[', b"[7],", b"[7]]}", size)),
        "items: realistic rows": ("items", repeated(
            b'{"fields":["id","sfx","name","q","cls","sub","minp","mkt","med","qty","chg24","sold_per_day"],"rows":[',
            b'[190396,"","Serevite Ore",1,7,7,1250,1300,1280,5120,-2.5,310.25],', b"[1]]}", size)),
        "houses: empty objects as sets": ("houses", repeated(b'{"sets":[', b"{},", b"{}]}", size)),
        "history: long number array as days": ("history", repeated(b'{"fields":[],"items":{},"days":[', b"0,", b"0]}", size)),
        "history: empty slots": ("history", repeated(b'{"fields":[],"days":[],"items":{"1":[', b"0,", b"0]}}", size)),
        "houses: named sets": ("houses", repeated(b'{"sets":[', b'{"set":"a"},', b'{"set":"b"}]}', size)),
        "houses: houses of one set": ("houses", repeated(b'{"sets":[{"set":"a","houses":{', b'"h":1,', b'"h":2}}]}', size)),
        "history: many items": ("history", repeated(b'{"fields":["minp"],"days":[1],"items":{', b'"1":[[5]],', b'"2":[]}}', size)),
        "history: realistic slots": ("history", repeated(
            b'{"fields":["minp","mkt","med","qty"],"days":[1,2,3,4,5,6,7],"items":{"1":[',
            b"[1250,1300,1280,5120],", b"[1]]}}", size)),
        "csv: one-field rows": ("csv", repeated(b"itemId\n", b"1\n", b"", size)),
        "csv: short rows": ("csv", repeated(b"itemId,marketValue,minBuyout,historical\n", b"1,2,3,4\n", b"", size)),
        "csv: one long row": ("csv", repeated(b"itemId\n", b"1,", b"1", size)),
        "csv: one long header": ("csv", repeated(b"", b"a,", b"a\n1", size)),
        "appdata: short lines": ("appdata", repeated(b"", b"a\n", b"", size)),
        "appdata: field names": ("appdata", repeated(
            b'select(2, ...).LoadData("AUCTIONDB_NON_COMMODITY_DATA","Realm-Horde",[[return {downloadTime=1,fields={',
            b'a,', b'a},data={}}]])', size)),
        "appdata: many blocks": ("appdata", repeated(b"", APPDATA_BLOCK, b"", size)),
        "lua: numbers": ("lua", repeated(b"SYNDICATOR_DATA = {", b"0,", b"}", size)),
        "lua: empty tables": ("lua", repeated(b"SYNDICATOR_DATA = {", b"{},", b"}", size)),
        "gzip items: open arrays": ("fetch", (b"", b"[", size, b"")),
        "gzip items: rows of empty objects": ("fetch", repeated(b'{"fields":["id"],"rows":[', b"{},", b"{}]}", size)),
    }


def write(document, out):
    head, piece, count, tail = document
    out.write(head)
    block = piece * max(1, (1 << 20) // len(piece))
    perBlock = len(block) // len(piece)
    for _ in range(count // perBlock):
        out.write(block)
    out.write(piece * (count % perBlock))
    out.write(tail)
    return len(head) + len(piece) * count + len(tail)


class GzipAnswer(http.server.BaseHTTPRequestHandler):
    body = b""

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(self.body)))
        self.end_headers()
        self.wfile.write(self.body)

    def log_message(self, *args):
        pass


def limitMemory():
    resource.setrlimit(resource.RLIMIT_AS, (LIMIT_GIB << 30, LIMIT_GIB << 30))


def run(tool, kind, document, folder):
    if kind != "fetch":
        path = os.path.join(folder, "document")
        with open(path, "wb") as out:
            size = write(document, out)
        arguments = [tool, kind, path]
    else:
        compressed = gzip.GzipFile(os.path.join(folder, "document.gz"), "wb", compresslevel=9)
        size = write(document, compressed)
        compressed.close()
        with open(os.path.join(folder, "document.gz"), "rb") as answer:
            GzipAnswer.body = answer.read()
        server = http.server.HTTPServer(("127.0.0.1", 0), GzipAnswer)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        cache = tempfile.mkdtemp(dir=folder)
        arguments = [tool, "fetch", "http://127.0.0.1:%d/v1" % server.server_port, cache]
    try:
        output = subprocess.run(arguments, capture_output=True, text=True, check=True,
                                preexec_fn=limitMemory).stdout.split(" ", 2)
    finally:
        if kind == "fetch":
            server.shutdown()
            GzipAnswer.body = b""
    return size, int(output[0]), int(output[1]), output[2].strip()


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    tool = os.path.join(sys.argv[1], "bench", "DecodePeakOnce")
    size = int(float(sys.argv[2]) * MIB) if len(sys.argv) > 2 else 250 * MIB
    chosen = sys.argv[3:]
    print("%-38s %9s %12s %13s %9s  %s" % ("case", "size MiB", "read MiB", "decoded MiB", "per byte", "outcome"))
    with tempfile.TemporaryDirectory() as folder:
        for name, (kind, document) in cases(size).items():
            if chosen and name not in chosen:
                continue
            size, afterRead, afterDecode, outcome = run(tool, kind, document, folder)
            perByte = (afterDecode - afterRead) * 1024 / size
            print("%-38s %9.0f %12.0f %13.0f %9.1f  %s" % (name, size / MIB, afterRead / 1024,
                                                          afterDecode / 1024, perByte, outcome[:70]))
            sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
