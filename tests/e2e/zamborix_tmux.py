"""Runs the built zamborix in a private tmux server (80x25 unless asked) and reads the pane.

Every session gets its own socket name and temporary directory, and the server
is killed on the way out, whether the test passed or not. Waiting is always a
poll with a deadline, never a fixed sleep.
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

TIMEOUT = 5.0  # seconds any one expected change may take
POLL = 0.02

# Colour numbers of the checks, as a 16-colour terminal shows them.
BLACK, RED, BLUE, LIGHT_GRAY, YELLOW = 0, 1, 4, 7, 11


class TestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def need_tmux():
    """Exits with ctest's skip code when tmux is not installed."""
    if shutil.which("tmux") is None:
        print("SKIP: tmux is not installed")
        sys.exit(77)


def run_main(test_function):
    """Runs a test function, reporting a failure as exit status 1."""
    try:
        test_function()
    except TestFailure as failure:
        print("FAIL:", failure)
        sys.exit(1)
    print("PASS")


def wait_until(predicate, what, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise TestFailure("timed out waiting for " + what)
        time.sleep(POLL)


class Cell:
    __slots__ = ("char", "fg", "bg", "bold")

    def __init__(self, char, fg, bg, bold):
        self.char, self.fg, self.bg, self.bold = char, fg, bg, bold

    def shown_fg(self):
        """The foreground as 16 colours; bold lifts a base colour to bright."""
        if self.fg is not None and self.fg < 8 and self.bold:
            return self.fg + 8
        return self.fg


_SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def parse_sgr_lines(text):
    """Turns `capture-pane -e` output into rows of Cells (None: default colour)."""
    fg = bg = None
    bold = False
    rows = []
    for line in text.split("\n"):
        row = []
        position = 0
        while position < len(line):
            match = _SGR.match(line, position)
            if match:
                codes = [int(c) if c else 0 for c in re.split("[;:]", match.group(1))]
                i = 0
                while i < len(codes):
                    code = codes[i]
                    if code == 0:
                        fg = bg = None
                        bold = False
                    elif code == 1:
                        bold = True
                    elif code == 22:
                        bold = False
                    elif 30 <= code <= 37:
                        fg = code - 30
                    elif 90 <= code <= 97:
                        fg = code - 90 + 8
                    elif code == 39:
                        fg = None
                    elif 40 <= code <= 47:
                        bg = code - 40
                    elif 100 <= code <= 107:
                        bg = code - 100 + 8
                    elif code == 49:
                        bg = None
                    elif code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                        if code == 38:
                            fg = codes[i + 2]
                        else:
                            bg = codes[i + 2]
                        i += 2
                    elif code in (38, 48) and i + 4 < len(codes) and codes[i + 1] == 2:
                        i += 4
                    i += 1
                position = match.end()
                continue
            if line[position] == "\x1b":  # another escape (e.g. OSC): skip it
                position += 1
                continue
            row.append(Cell(line[position], fg, bg, bold))
            position += 1
        rows.append(row)
    return rows


class Session:
    """One zamborix run in its own tmux server.

    The pane runs `sh -c`: zamborix, then its exit status and `stty -a` into
    files, then waits for a line (so the test can look at the pane after the
    program ended), prints AFTER-EXIT and sleeps until the server is killed.
    """

    def __init__(self, zamborix, term="tmux-256color", lang="C.UTF-8", rows=25, columns=80,
                 variables=None, redirect=""):
        """`variables`: more environment for zamborix only (name: value);
        `redirect`: shell redirections on its command, such as "2>&-"."""
        self.zamborix = os.path.abspath(zamborix)
        self.rows = rows
        self.columns = columns
        self.term = term
        self.lang = lang
        self.variables = variables or {}
        self.redirect = redirect

    def __enter__(self):
        self.directory = tempfile.mkdtemp(prefix="zamborix-e2e-")
        self.socket = "zamborix-e2e-%d-%s" % (os.getpid(), os.path.basename(self.directory))
        self.status_file = os.path.join(self.directory, "status")
        self.stty_file = os.path.join(self.directory, "stty")
        self.pid_file = os.path.join(self.directory, "pid")
        script = (
            "cd {dir}; echo $$ > {pid}; "
            "TERM={term} LANG={lang} LC_ALL={lang} {variables} {prog} {redirect}; "
            "echo $? > {status}.tmp; mv {status}.tmp {status}; "
            "stty -a > {stty} 2>&1; read line; printf AFTER-EXIT; exec sleep 600"
        )
        script = script.format(
            dir=shlex.quote(self.directory), term=self.term, lang=self.lang,
            prog=shlex.quote(self.zamborix), pid=shlex.quote(self.pid_file),
            variables=" ".join("%s=%s" % (name, shlex.quote(value))
                               for name, value in self.variables.items()),
            redirect=self.redirect,
            status=shlex.quote(self.status_file), stty=shlex.quote(self.stty_file))
        environment = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        environment.pop("TMUX", None)
        self.environment = environment
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", str(self.columns), "-y", str(self.rows),
                  "-s", "e2e", "sh -c " + shlex.quote(script))
        self.tmux("set-option", "-g", "status", "off")
        self.tmux("set-window-option", "-g", "window-size", "manual")
        self.resize(self.columns, self.rows)
        return self

    def __exit__(self, *exception):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], env=self.environment,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(self.directory, ignore_errors=True)
        return False

    def tmux(self, *arguments):
        done = subprocess.run(["tmux", "-L", self.socket] + list(arguments),
                              env=self.environment, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=TIMEOUT)
        check(done.returncode == 0,
              "tmux %s failed: %s" % (" ".join(arguments), done.stderr.decode(errors="replace")))
        return done.stdout.decode("utf-8", errors="replace")

    def resize(self, columns, rows):
        """A real resize of the window, as a user dragging its corner makes."""
        self.tmux("resize-window", "-t", "e2e", "-x", str(columns), "-y", str(rows))
        self.columns, self.rows = columns, rows

    # ---- reading the pane ----

    def text(self):
        """The rows of the pane, trailing blanks removed."""
        rows = self.tmux("capture-pane", "-p", "-t", "e2e").split("\n")
        rows = [row.rstrip() for row in rows[:self.rows]]
        return rows + [""] * (self.rows - len(rows))

    def cells(self):
        return parse_sgr_lines(self.tmux("capture-pane", "-p", "-e", "-N", "-t", "e2e"))

    def cell(self, column, row):
        cells = self.cells()
        check(row < len(cells) and column < len(cells[row]),
              "no cell at (%d,%d) in the capture" % (column, row))
        return cells[row][column]

    def cursor(self):
        x, y = self.tmux("display-message", "-p", "-t", "e2e", "#{cursor_x},#{cursor_y}").split(",")
        return int(x), int(y)

    def cursor_visible(self):
        return self.tmux("display-message", "-p", "-t", "e2e", "#{cursor_flag}").strip() == "1"

    def wait_for_row(self, row, pattern, timeout=TIMEOUT):
        """Waits until row `row` matches the regular expression `pattern`."""
        regex = re.compile(pattern)
        last = []

        def matches():
            last[:] = self.text()
            return regex.search(last[row])

        try:
            return wait_until(matches, "row %d to match %r" % (row, pattern), timeout)
        except TestFailure:
            raise TestFailure("row %d never matched %r; the screen was:\n%s"
                              % (row, pattern, "\n".join(last)))

    def wait_for_cursor(self, position):
        wait_until(lambda: self.cursor() == position, "the cursor at %s" % (position,))

    # ---- typing ----

    def type(self, text):
        self.tmux("send-keys", "-t", "e2e", "-l", text)

    def key(self, *names):
        self.tmux("send-keys", "-t", "e2e", *names)

    def line(self, text):
        """Types `text` and Enter."""
        if text:
            self.type(text)
        self.key("Enter")

    # ---- the program's end ----

    def program_pid(self):
        shell = int(wait_until(lambda: _read(self.pid_file), "the shell's pid"))

        def child():
            found = subprocess.run(["ps", "-o", "pid=", "--ppid", str(shell)],
                                   stdout=subprocess.PIPE).stdout.split()
            return int(found[0]) if found else None

        return wait_until(child, "the zamborix process")

    def exit_status(self):
        return int(wait_until(lambda: _read(self.status_file), "zamborix to end"))

    def stty_after_exit(self):
        return wait_until(lambda: _read(self.stty_file), "stty to run after zamborix")

    def check_terminal_restored(self):
        """Canonical input, echo, visible cursor, default colours after the end."""
        stty = " " + self.stty_after_exit().replace("\n", " ") + " "
        for flag in ("icanon", "echo", "isig", "icrnl", "opost"):
            check(" %s " % flag in stty, "terminal not restored: no %s in stty -a:\n%s" % (flag, stty))
        check(self.cursor_visible(), "the cursor is hidden after the end")
        self.key("Enter")  # lets the shell print AFTER-EXIT
        found = wait_until(lambda: _find_text(self.cells(), "AFTER-EXIT"), "AFTER-EXIT")
        for cell in found:
            check(cell.fg is None and cell.bg is None and not cell.bold,
                  "text after the end is not in default colours (%s/%s)" % (cell.fg, cell.bg))


def _read(path):
    try:
        with open(path) as opened:
            content = opened.read()
        return content.strip() and content
    except FileNotFoundError:
        return None


def _find_text(rows, text):
    for row in rows:
        joined = "".join(cell.char for cell in row)
        at = joined.find(text)
        if at >= 0:
            return row[at:at + len(text)]
    return None
