"""Counts the bytes zamborix sends to a real terminal for one search update.

The program runs on a pseudo-terminal of 80x25. The count runs from the key
press at the command prompt (a class key, then Enter) to the next prompt. A
device that sends only the cells that changed needs a small fraction of what
the first drawing of the whole screen took; one that redraws the
whole screen needs about as much. The figures are printed for the record.

Usage: update_bytes_test.py ZAMBORIX [TERM]
"""

import fcntl
import os
import select
import signal
import struct
import subprocess
import sys
import termios
import time

QUIET = 0.3     # seconds without output that mark the end of an update
TIMEOUT = 5.0   # seconds any one update may take


def main():
    program = sys.argv[1]
    term = sys.argv[2] if len(sys.argv) > 2 else "xterm-256color"
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    environment = dict(os.environ, TERM=term, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    process = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=slave,
                               env=environment, start_new_session=True,
                               preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    try:
        def update(keys, may_be_silent=False):
            """Sends `keys` and returns every byte the program writes after them."""
            if keys:
                os.write(master, keys)
            received = b""
            deadline = time.monotonic() + TIMEOUT
            while time.monotonic() < deadline:
                ready, _, _ = select.select([master], [], [], QUIET)
                if not ready:
                    if received or may_be_silent:
                        return received
                    continue
                try:
                    chunk = os.read(master, 65536)
                except OSError:
                    return received
                if not chunk:
                    return received
                received += chunk
            raise SystemExit("FAIL: no quiet terminal after %r" % keys)

        start = update(b"")
        working = update(b"\r")
        search = update(b"7") + update(b"\r")
        again = update(b"\r", may_be_silent=True)       # Enter alone: the same search, the same panel
        entry_line = update(b"h") + update(b"\r")
        haat = update(b"1000") + update(b"\r")
        update(b"q\r", may_be_silent=True)
        status = process.wait(timeout=TIMEOUT)
        print("start screen: %d bytes; working screen: %d bytes" % (len(start), len(working)))
        print("search update (class 7): %d bytes; repeated search: %d bytes"
              % (len(search), len(again)))
        print("HAAT entry line: %d bytes; search after the entry 1000: %d bytes"
              % (len(entry_line), len(haat)))
        if status != 0:
            raise SystemExit("FAIL: exit status %d after q" % status)
        # The start screen is drawn from nothing: every cell of the screen.
        if len(search) * 4 > len(start):
            raise SystemExit("FAIL: a search update sends %d bytes, more than a quarter of the "
                             "%d bytes of a whole screen" % (len(search), len(start)))
        print("PASS")
    finally:
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        os.close(master)


if __name__ == "__main__":
    main()
