"""Every example of the README, run: each indented `$ zamborix ...` line (a
trailing backslash continues it) is run by bash in a scratch folder, and
what it prints must be the indented lines under it, to the byte. An example
that prints on stdout is compared with stdout (the README shows a batch's
stderr summary apart); one that prints only on stderr, a usage error say,
with stderr. The folder holds Luxembourg's elev.tif, the README's own
pattern file and the station lists that ship with the tests, so the
terrain, coverage and allocation examples run as written.

Usage: readme_examples_test.py README ZAMBORIX ELEV_TIF STATION_LISTS_FOLDER
"""

import difflib
import os
import shutil
import subprocess
import sys
import tempfile

PATTERN_HEADER = "    azimuth_deg,relative_field"


def examples(lines):
    """(line number, command, expected lines) for each example."""
    found = []
    i = 0
    while i < len(lines):
        if not lines[i].startswith("    $ "):
            i += 1
            continue
        number = i + 1
        command = lines[i][6:]
        i += 1
        while command.endswith("\\") and i < len(lines):
            command = command[:-1] + " " + lines[i].strip()
            i += 1
        expected = []
        while i < len(lines) and lines[i].startswith("    ") and not lines[i].startswith("    $ "):
            expected.append(lines[i][4:])
            i += 1
        found.append((number, command, expected))
    return found


def pattern_file(lines):
    """The README's pattern file: the indented block that starts with its header."""
    start = lines.index(PATTERN_HEADER)
    block = []
    for line in lines[start:]:
        if not line.startswith("    "):
            break
        block.append(line[4:])
    return "\n".join(block) + "\n"


def main():
    readme, program, elev_tif, station_lists = sys.argv[1:5]
    with open(readme, encoding="utf-8") as f:
        lines = f.read().split("\n")
    work = tempfile.mkdtemp(prefix="zamborix-readme-")
    failures = []
    try:
        shutil.copy(elev_tif, os.path.join(work, "elev.tif"))
        for name in os.listdir(station_lists):
            shutil.copy(os.path.join(station_lists, name), os.path.join(work, name))
        with open(os.path.join(work, "pattern.csv"), "w", encoding="utf-8") as f:
            f.write(pattern_file(lines))
        bin_dir = os.path.join(work, "bin")
        os.mkdir(bin_dir)
        os.symlink(os.path.abspath(program), os.path.join(bin_dir, "zamborix"))
        env = {k: v for k, v in os.environ.items() if not k.startswith("ZAMBORIX_")}
        env["PATH"] = bin_dir + os.pathsep + env.get("PATH", "/usr/bin:/bin")
        runs = examples(lines)
        for number, command, expected in runs:
            run = subprocess.run(["bash", "-c", command], cwd=work, env=env, capture_output=True,
                                 timeout=120)
            shown = run.stdout if run.stdout else run.stderr
            text = shown.decode("utf-8", errors="backslashreplace")
            got = text[:-1].split("\n") if text.endswith("\n") else ([text] if text else [])
            if got != expected:
                diff = "\n".join(difflib.unified_diff(expected, got, "README", "program",
                                                      lineterm="", n=1))
                failures.append("line %d: %s\n%s" % (number, command, diff))
            elif run.returncode < 0 or run.returncode > 2:
                failures.append("line %d: %s: exit status %d" % (number, command, run.returncode))
        if len(runs) < 40:
            failures.append("only %d examples found: is the README's form of them changed?"
                            % len(runs))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print(failure)
    print("%d examples, %d failed" % (len(examples(lines)), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
