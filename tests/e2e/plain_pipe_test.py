"""zamborix in plain mode: keys from a pipe, every screen as 25 text lines.

Usage: plain_pipe_test.py ZAMBORIX
"""

import re
import subprocess
import sys

PROMPT = "ENTER Station Class <#>, <H>AAT or <Q>UIT:"
ERP_ROW = re.compile(r"^HAAT<m> = +([0-9.]+) +Power<kw> = +([0-9]*\.[0-9]{3}) ")
REPORT_START = "**** RUNTIME ERROR DETECTED, INFORMATION FOLLOWS.    ****"

failures = []


def run(keys):
    done = subprocess.run([sys.argv[1]], input=keys, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=10)
    return done.returncode, done.stdout, done.stderr


def screens_of(name, output):
    """Splits the output into screens, checking that it is plain text."""
    if b"\x1b" in output:
        failures.append("%s: escape byte in the output" % name)
    text = output.decode("utf-8", errors="strict")
    if not text.endswith("\n"):
        failures.append("%s: output does not end with a newline" % name)
    lines = text.split("\n")[:-1]
    if len(lines) % 25 != 0:
        failures.append("%s: %d lines, not whole screens of 25" % (name, len(lines)))
    for line in lines:
        if line != line.rstrip(" "):
            failures.append("%s: trailing blanks in %r" % (name, line))
            break
    return [lines[i:i + 25] for i in range(0, len(lines), 25)]


def expect(name, condition, message):
    if not condition:
        failures.append("%s: %s" % (name, message))


def check_class_c_session():
    keys = b"\n7\nh\n1000\nx\n80\nx\n50\n\nq\n"
    status, output, errors = run(keys)
    expect("session", status == 0, "exit status %d (stderr %r)" % (status, errors))
    screens = screens_of("session", output)
    # One screen per line read (10 lines) and the final one.
    expect("session", len(screens) == 11, "%d screens, expected 11" % len(screens))
    if len(screens) < 11:
        return
    expect("session", "PRESS <ENTER>" in screens[0][20], "start screen row 20: %r" % screens[0][20])
    class_c = screens[2]
    expect("session", class_c[3].startswith("FM Class = C"), "row 3: %r" % class_c[3])
    erp = ERP_ROW.match(class_c[5])
    expect("session", erp is not None and erp.group(1) == "600.00",
           "class C's ERP on row 5: %r" % class_c[5])
    expect("session", class_c[23] == PROMPT, "prompt on row 23: %r" % class_c[23])
    expect("session", ERP_ROW.match(screens[4][5]).group(1) == "1000.00",
           "HAAT entry on row 5: %r" % screens[4][5])
    expect("session", screens[6][3].endswith("Dist<km> =  80.00"), "row 3: %r" % screens[6][3])
    expect("session", screens[8][23].startswith("Enter DIST <M> < 72.3 to  91.8>:"),
           "rejected entry line comes back: %r" % screens[8][23])
    expect("session", all(row == "" for row in screens[10]), "final screen not cleared")


COMMAND_KEY = "in the program driver, reading the command key"
CONVERTING = "in ENTER_NUMBER, converting the typed entry to a number"

# name, keys, exit status, text one of the rows of the final screen starts
# with, what stderr must say
ENDINGS = [
    ("end of input at the prompt", b"\n", 1, ">>>ENDFILE ON UNIT",
     "zamborix: end of input after line 1: runtime error: ENDFILE ON UNIT " + COMMAND_KEY + "\n"),
    ("no input at all", b"", 1, ">>>ENDFILE ON UNIT",
     "zamborix: end of input after line 0: runtime error: ENDFILE ON UNIT in the program driver, "
     "waiting for Enter at the start screen\n"),
    ("end of input inside an entry", b"\nh\n12", 1, REPORT_START,
     "zamborix: line 3: \"12\" rejected: the HAAT must be 100 to 1600 m\n"
     "zamborix: end of input after line 3: runtime error: ENDFILE ON UNIT in ENTER_NUMBER, "
     "reading the typed entry\n"),
    ("Ctrl-Z in a line", b"\n7\x1a\n", 1, ">>>ENDFILE ON UNIT",
     "zamborix: line 2: runtime error: ENDFILE ON UNIT " + COMMAND_KEY + "\n"),
    ("sign after a digit", b"\nh\n1-50\n", 1, ">>>INVALID CHAR IN NUMBER",
     "zamborix: line 3: runtime error: INVALID CHAR IN NUMBER " + CONVERTING + "\n"),
    ("a rejected HAAT shifts the later lines", b"\n7\nh\n500\n6\nh\n800\nq\n", 0, "",
     "zamborix: line 4: \"500\" rejected: the HAAT must be 600 to 1600 m\n"
     "zamborix: line 5: \"6\" rejected: the HAAT must be 600 to 1600 m\n"
     "zamborix: line 6: \"h\" rejected: it has no digit\n"),
    ("CR LF lines", b"\r\n7\r\nq\r\n", 0, "", ""),
    ("a line of 300 characters", b"\n" + b"7" * 300 + b"\nq\n", 0, "", ""),
    ("control bytes and bytes above 127",
     b"\n\x01\x02\x1b[A\x7f\xff\xfe\x00\n\x9b\xb0\nh\n\x07\x08\xc4\n\nq\n", 0, "",
     "zamborix: line 5: \"\\xc4\" rejected: it has no digit\n"),
]


def check_endings():
    for name, keys, expected_status, readable, told in ENDINGS:
        status, output, errors = run(keys)
        expect(name, status == expected_status, "exit status %d, expected %d"
               % (status, expected_status))
        expect(name, errors == told.encode(), "stderr %r, expected %r" % (errors, told.encode()))
        screens = screens_of(name, output)
        expect(name, len(screens) >= 1, "no screen printed")
        if screens and readable:
            expect(name, any(row.startswith(readable) for row in screens[-1]),
                   "%r not on the final screen:\n%s" % (readable, "\n".join(screens[-1])))


def check_reader_that_stops_early():
    """A reader that closes the pipe early, as `zamborix | head -1` does,
    ends the run at the next screen, quietly and with status 141, even when
    the script would have gone on to its Q."""
    program = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    program.stdout.readline()
    program.stdout.close()
    program.stdin.write(b"\n7\nh\n1000\nq\n")
    program.stdin.close()
    status = program.wait(timeout=10)
    expect("closed output", status == 141, "exit status %d, expected 141" % status)
    expect("closed output", program.stderr.read() == b"", "something on stderr")


def main():
    check_class_c_session()
    check_endings()
    check_reader_that_stops_early()
    # A Windows-made script reads the same as a Unix one.
    _, lf_output, _ = run(b"\n7\nq\n")
    _, crlf_output, _ = run(b"\r\n7\r\nq\r\n")
    expect("CR LF", lf_output == crlf_output, "CR LF lines give other screens than LF lines")
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("PASS")


if __name__ == "__main__":
    main()
