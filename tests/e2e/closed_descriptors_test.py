"""zamborix started with standard input, output or error closed (`<&-`, `>&-`,
`2>&-`): it runs and ends as it would with the descriptor open, except that
what it cannot read or write counts as a failed read or write. Nothing it
opens itself (the signal pipe, an output file) takes the closed number, so
it never waits on its own pipe or writes its messages into its own file.

Usage: closed_descriptors_test.py ZAMBORIX (pipes | terminal)
"""

import os
import re
import subprocess
import sys
import tempfile

from zamborix_tmux import Session, check, need_tmux, run_main

TIMEOUT = 10.0  # seconds; before the descriptors were held, some of these hung for ever
failures = []

KEYS = b"\nh\n12\n1000\nq\n"  # "12" is rejected: a line on stderr
READ_ERROR = b"zamborix: cannot read standard input: Bad file descriptor\n"
WRITE_ERROR = b"zamborix: cannot write to standard output: Bad file descriptor\n"
# The command line words its own write errors; one line naming standard output.
COMMAND_WRITE_ERROR = re.compile(rb"\Azamborix: cannot write [^\n]*standard output[^\n]*\n\Z")


def expect(name, condition, message):
    if not condition:
        failures.append("%s: %s" % (name, message))


def run(arguments, redirect="", keys=b"", cwd=None):
    """Runs zamborix through sh with `redirect` on its command line; stdin
    gets `keys` unless the redirect closes it. (status, stdout, stderr)."""
    command = 'exec "$0" "$@" ' + redirect
    try:
        done = subprocess.run(["sh", "-c", command, os.path.abspath(sys.argv[1])] + arguments, input=keys,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT,
                              cwd=cwd)
    except subprocess.TimeoutExpired:
        return None, b"", b""
    return done.returncode, done.stdout, done.stderr


def check_interactive():
    """No arguments: plain mode, since a closed descriptor is no terminal."""
    _, screens, notices = run([], keys=KEYS)
    _, empty_input_screens, empty_input_notices = run([], redirect="</dev/null")
    expect("reference", b"HAAT<m> = 1000.00" in screens and notices.startswith(b"zamborix: line 3"),
           "the run with every descriptor open went wrong: %r" % notices)

    # name, redirect, status, stdout (None: not captured), stderr
    cases = [
        ("closed input ends as an unreadable input", "<&-", 1, empty_input_screens,
         READ_ERROR + empty_input_notices),
        ("closed output fails as a write does", ">&-", 1, None, WRITE_ERROR),
        ("closed error output loses only the notices", "2>&-", 0, screens, None),
        ("all three closed", "<&- >&- 2>&-", 1, None, None),
    ]
    for name, redirect, status, stdout, stderr in cases:
        got_status, got_stdout, got_stderr = run([], redirect, KEYS)
        if got_status is None:
            failures.append("%s: still running after %.0f s" % (name, TIMEOUT))
            continue
        expect(name, got_status == status, "exit status %d, expected %d (stderr %r)"
               % (got_status, status, got_stderr))
        if stdout is not None:
            expect(name, got_stdout == stdout, "the screens differ from the reference run")
        if stderr is not None:
            expect(name, got_stderr == stderr, "stderr %r, expected %r" % (got_stderr, stderr))


def check_subcommand():
    arguments = ["erp", "A", "--format", "json"]
    _, answer, _ = run(arguments)
    expect("reference", b'"erp_kw"' in answer, "no answer from erp A: %r" % answer)
    # name, redirect, status, stdout, whether stderr must be the one write error line
    cases = [
        ("erp with input closed", "<&-", 0, answer, False),
        ("erp with output closed", ">&-", 1, b"", True),
        ("erp with error output closed", "2>&-", 0, answer, False),
    ]
    for name, redirect, status, stdout, write_error in cases:
        got_status, got_stdout, got_stderr = run(arguments, redirect)
        if got_status is None:
            failures.append("%s: still running after %.0f s" % (name, TIMEOUT))
            continue
        expect(name, got_status == status, "exit status %d, expected %d" % (got_status, status))
        expect(name, got_stdout == stdout, "stdout %r, expected %r" % (got_stdout, stdout))
        if write_error:
            expect(name, COMMAND_WRITE_ERROR.match(got_stderr), "stderr %r" % got_stderr)
        else:
            expect(name, got_stderr == b"", "stderr %r" % got_stderr)


def check_output_file():
    """A file the command opens must not become its standard output: the
    picture stays whole, and the line that says it was written fails."""
    with tempfile.TemporaryDirectory(prefix="zamborix-closed-") as folder:
        arguments = ["plot", "--class", "A", "--output", "plot.svg"]
        run(arguments, cwd=folder)
        with open(os.path.join(folder, "plot.svg"), "rb") as opened:
            picture = opened.read()
        os.remove(os.path.join(folder, "plot.svg"))
        status, _, errors = run(arguments, ">&-", cwd=folder)
        name = "plot with output closed"
        expect(name, status == 1, "exit status %s, expected 1" % status)
        expect(name, COMMAND_WRITE_ERROR.match(errors), "stderr %r" % errors)
        with open(os.path.join(folder, "plot.svg"), "rb") as opened:
            expect(name, opened.read() == picture, "the picture differs from the reference run")


def pipes():
    check_interactive()
    check_subcommand()
    check_output_file()
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("PASS")


def terminal():
    """In a terminal: with standard error closed the full screen still runs;
    with input or output closed the run falls back to plain mode and ends."""
    with Session(sys.argv[1], redirect="2>&-") as session:
        session.wait_for_row(20, r"PRESS <ENTER>")
        session.line("")
        session.wait_for_row(23, r"^ENTER Station Class <#>, <H>AAT or <Q>UIT:$")
        session.line("q")
        check(session.exit_status() == 0, "2>&-: exit status %d" % session.exit_status())
        session.check_terminal_restored()
    # redirect, exit status, a line the pane must show at the end (the final
    # screen's report, or the one stderr line of the failed write)
    for redirect, status, shown in (("<&-", 1, r"^>>>ENDFILE ON UNIT"),
                                    (">&-", 1, r"cannot write to standard output: Bad file")):
        with Session(sys.argv[1], redirect=redirect) as session:
            got = session.exit_status()
            check(got == status, "%s: exit status %d, expected %d" % (redirect, got, status))
            check(any(re.search(shown, row) for row in session.text()),
                  "%s: %r not on the pane:\n%s" % (redirect, shown, "\n".join(session.text())))


if __name__ == "__main__":
    if sys.argv[2] == "pipes":
        pipes()
    else:
        need_tmux()
        run_main(terminal)
