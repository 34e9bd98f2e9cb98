"""zamborix in plain mode when its output fails or stops being read: a write
error ends the run at once with its status, and a stop signal ends it even
while a write waits for a reader that has stopped reading.

Usage: plain_output_test.py ZAMBORIX
"""

import fcntl
import os
import signal
import subprocess
import sys
import termios
import time

TIMEOUT = 5.0  # seconds: every run here must end well within this
failures = []


def expect(name, condition, message):
    if not condition:
        failures.append("%s: %s" % (name, message))


def endless_keys():
    """An input that never ends: the program computes and writes for ever."""
    return subprocess.Popen(["yes", "7"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)


def finish(name, program, keys):
    try:
        return program.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        failures.append("%s: still running after %.0f s" % (name, TIMEOUT))
        program.kill()
        return program.wait()
    finally:
        keys.kill()
        keys.wait()


def check_closed_pipe():
    """`yes 7 | zamborix | head -3`: once the reader has gone, the run ends
    quietly with 141, what a shell shows for a program ended by SIGPIPE."""
    keys = endless_keys()
    program = subprocess.Popen([sys.argv[1]], stdin=keys.stdout, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    keys.stdout.close()
    for _ in range(3):
        program.stdout.readline()
    program.stdout.close()
    status = finish("closed pipe", program, keys)
    expect("closed pipe", status == 141, "exit status %d, expected 141" % status)
    errors = program.stderr.read()
    expect("closed pipe", errors == b"", "stderr %r, expected nothing" % errors)


def check_full_disk():
    """Standard output on a device that is always full: status 1 and one line
    naming the error, however much input is still to come."""
    with open("/dev/full", "wb") as full:
        for name, keys in (("full disk, q", b"\n7\nq\n"), ("full disk, no q", b"\n7\n" * 50)):
            done = subprocess.run([sys.argv[1]], input=keys, stdout=full, stderr=subprocess.PIPE,
                                  timeout=TIMEOUT)
            expect(name, done.returncode == 1, "exit status %d, expected 1" % done.returncode)
            expect(name, done.stderr == b"zamborix: cannot write to standard output: "
                   b"No space left on device\n", "stderr %r" % done.stderr)


def wait_for_full_pipe(name, read_end):
    """Waits until the program's output pipe holds a good part of its size
    and has stopped growing: the program's write is waiting for room."""
    size = fcntl.fcntl(read_end, 1032)  # F_GETPIPE_SZ
    deadline = time.monotonic() + TIMEOUT
    last, steady = -1, 0
    while time.monotonic() < deadline:
        waiting = bytearray(4)
        fcntl.ioctl(read_end, termios.FIONREAD, waiting)
        now = int.from_bytes(waiting, sys.byteorder)
        steady = steady + 1 if now == last and now > size // 4 else 0
        if steady >= 5:
            return True
        last = now
        time.sleep(0.02)
    failures.append("%s: the output pipe never filled" % name)
    return False


# signal, the exit status it must end the run with
STOP_SIGNALS = [(signal.SIGINT, 130), (signal.SIGTERM, 143), (signal.SIGHUP, 129),
                (signal.SIGQUIT, 131)]


def check_stop_signal_while_blocked():
    """A reader that never reads: the program's write waits for ever, and a
    stop signal must still end the run at once with its status."""
    for number, expected in STOP_SIGNALS:
        name = "%s while the output is blocked" % signal.Signals(number).name
        keys = endless_keys()
        program = subprocess.Popen([sys.argv[1]], stdin=keys.stdout, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
        keys.stdout.close()
        if wait_for_full_pipe(name, program.stdout.fileno()):
            program.send_signal(number)
            status = finish(name, program, keys)
            expect(name, status == expected, "exit status %d, expected %d" % (status, expected))
        else:
            program.kill()
            finish(name, program, keys)
        program.stdout.close()


def main():
    check_closed_pipe()
    check_full_disk()
    check_stop_signal_while_blocked()
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("PASS")


if __name__ == "__main__":
    main()
