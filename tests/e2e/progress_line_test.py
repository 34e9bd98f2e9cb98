"""The progress line of a long station list on a terminal's stderr: shown
while the polygons go to a file, whether stdout is that terminal or a file;
erased before each line about a bad row, so that line starts on its own; and
cleared at the end. Not shown when the rows themselves go to the terminal.

Usage: progress_line_test.py ZAMBORIX
"""

import os
import pty
import select
import subprocess
import sys
import tempfile

from zamborix_tmux import TestFailure, check, run_main

BAD_EVERY = 10
STATIONS = 150


def write_fixtures(folder):
    """A flat SRTM tile, 300 m everywhere, and a station list inside it in
    which every tenth row has no antenna height."""
    tile = os.path.join(folder, "N49E006.hgt")
    with open(tile, "wb") as f:
        f.write((300).to_bytes(2, "big") * (1201 * 1201))
    stations = os.path.join(folder, "stations.csv")
    with open(stations, "w") as f:
        f.write("id,lat,lon,rcagl_m,erp_kw,class\n")
        for i in range(STATIONS):
            lat = 49.4 + 0.2 * i / STATIONS
            height = "" if i % BAD_EVERY == BAD_EVERY - 1 else "50"
            f.write(f"S{i},{lat:.5f},6.5,{height},3,A\n")
    return tile, stations


def run_on_terminal(words, stdout_to_terminal):
    """Runs the program with stderr (and stdout, if asked) on a new
    pseudo-terminal; gives its status and every byte the terminal got."""
    main, side = pty.openpty()
    stdout = side if stdout_to_terminal else subprocess.DEVNULL
    process = subprocess.Popen(words, stdin=subprocess.DEVNULL, stdout=stdout, stderr=side)
    os.close(side)
    got = b""
    while True:
        ready, _, _ = select.select([main], [], [], 120)
        if not ready:
            process.kill()
            raise TestFailure("no end after two minutes")
        try:
            chunk = os.read(main, 65536)
        except OSError:  # the terminal's other side is closed: the program ended
            break
        if not chunk:
            break
        got += chunk
    os.close(main)
    return process.wait(), got.decode("utf-8", "replace").replace("\r\n", "\n")


def check_lines_start_fresh(text):
    """Every line about a bad row starts a line of the terminal, and no
    progress text is left once the run has ended."""
    start = 0
    while True:
        at = text.find("zamborix: line ", start)
        if at < 0:
            break
        check(at == 0 or text[at - 1] in "\r\n",
              f"a bad row's line glued to what was before it: {text[max(0, at - 40):at + 40]!r}")
        start = at + 1
    last_line = text.rstrip("\n").split("\n")[-1]
    shown = last_line.split("\r")[-1]
    check("answered" not in shown, f"progress text left at the end: {last_line!r}")


def main(program):
    with tempfile.TemporaryDirectory() as folder:
        tile, stations = write_fixtures(folder)
        polygons = os.path.join(folder, "out.geojson")
        listed = [program, "coverage", "--stations", stations, "--terrain", tile, "--jobs", "1"]
        bad_rows = STATIONS // BAD_EVERY

        # Polygons to a file, stdout not a terminal: the line shows, and
        # gives way to each bad row's line.
        status, text = run_on_terminal(listed + ["--output", polygons], False)
        check(status == 1, f"status {status}, not 1: {text!r}")
        check(text.count("zamborix: line ") == bad_rows, f"not {bad_rows} bad rows: {text!r}")
        check("zamborix: coverage " in text and " answered" in text, f"no progress line: {text!r}")
        check_lines_start_fresh(text)

        # Polygons to a file, stdout the same terminal: shown too, and
        # cleared before the summary on stdout.
        status, text = run_on_terminal(listed + ["--output", polygons], True)
        check(status == 1, f"status {status}, not 1: {text!r}")
        check(" answered" in text, f"no progress line with stdout on the terminal: {text!r}")
        check_lines_start_fresh(text)
        check(f"Wrote {polygons}: " in text, f"no summary: {text!r}")

        # The radials themselves on the terminal: they are the progress.
        status, text = run_on_terminal(listed + ["--radials", "8", "--format", "csv"], True)
        check(status == 1, f"status {status}, not 1: {text!r}")
        check(" answered" not in text, f"a progress line among the rows: {text!r}")


if __name__ == "__main__":
    run_main(lambda: main(sys.argv[1]))
