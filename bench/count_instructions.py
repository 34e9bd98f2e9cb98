#!/usr/bin/env python3
"""Instructions per iteration of each model benchmark, counted by callgrind.

    bench/count_instructions.py build/bench/model_bench [REGEX] [--iterations N]

Each benchmark runs N times exactly (ZAMBORIX_BENCH_ITERATIONS) under
valgrind's callgrind, which counts only inside the benchmark's own
function; the count divided by N is one iteration: the call it times plus
the few instructions of the benchmark loop. Unlike a time on a shared
machine, the count is the same on every run.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile


def benchmarks(binary, regex):
    listed = subprocess.run([binary, "--benchmark_list_tests", "--benchmark_filter=" + regex],
                            capture_output=True, text=True, check=True).stdout.split()
    return [name.split("/")[0] for name in listed]


def instructions(binary, name, iterations):
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
                        "--toggle-collect=*" + name + "(*", binary,
                        "--benchmark_filter=^" + name + "(/|$)"],
                       env={**os.environ, "ZAMBORIX_BENCH_ITERATIONS": str(iterations)},
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(out) as f:
            totals = re.search(r"^totals: (\d+)", f.read(), re.MULTILINE)
    return int(totals.group(1)) / iterations


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("regex", nargs="?", default=".")
    parser.add_argument("--iterations", type=int, default=2000)
    args = parser.parse_args()
    for name in benchmarks(args.binary, args.regex):
        print(f"{name:40} {instructions(args.binary, name, args.iterations):10,.0f}")


if __name__ == "__main__":
    sys.exit(main())
