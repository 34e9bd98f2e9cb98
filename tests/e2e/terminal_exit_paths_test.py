"""Every way zamborix ends in a real terminal leaves the terminal in its normal
mode with the documented exit status; a resize keeps the screen and the
characters typed so far, also those typed while the terminal was too small,
and the size is always the terminal's own.

Usage: terminal_exit_paths_test.py ZAMBORIX (CASE | resize | size_from_terminal | rows_24)
where CASE is one of the names in EXIT_PATHS.
"""

import os
import signal
import sys

from zamborix_tmux import Session, TestFailure, check, need_tmux, run_main, wait_until

PROMPT = r"^ENTER Station Class <#>, <H>AAT or <Q>UIT:$"
HAAT_LINE = r"^Enter HAAT <M> < ?100\.? to 1600>:"


def at_command_prompt(session):
    session.wait_for_row(20, r"PRESS <ENTER>")
    session.line("")
    session.wait_for_row(23, PROMPT)
    session.wait_for_cursor((43, 23))


def type_and_send(*steps):
    """Keys typed at the command prompt, each a line, then nothing more."""
    def act(session):
        for step in steps:
            session.line(step)
    return act


def ctrl_z_in_a_line(session):
    session.type("7")
    session.key("C-z")
    session.key("Enter")


def send_signal(number):
    def act(session):
        os.kill(session.program_pid(), number)
    return act


def report(message):
    return ["**** RUNTIME ERROR DETECTED, INFORMATION FOLLOWS.    ****", ">>>" + message,
            "**** END RUNTIME ERROR INFORMATION.                  ****"]


# name: (what is done at the command prompt, exit status, lines that must be
# readable on the screen after the end, whether the screen must be clear)
EXIT_PATHS = {
    "quit": (type_and_send("q"), 0, [], True),
    "fatal_report": (type_and_send("h", "1-50"), 1, report("INVALID CHAR IN NUMBER"), False),
    "end_of_input": (ctrl_z_in_a_line, 1, report("ENDFILE ON UNIT"), False),
    "ctrl_c": (lambda session: session.key("C-c"), 130, [], False),
    "sigint": (send_signal(signal.SIGINT), 130, [], False),
    "sigterm": (send_signal(signal.SIGTERM), 143, [], False),
    "sighup": (send_signal(signal.SIGHUP), 129, [], False),
    "sigquit": (send_signal(signal.SIGQUIT), 131, [], False),
}


def exit_path(zamborix, name):
    act, expected_status, readable, cleared = EXIT_PATHS[name]
    with Session(zamborix) as session:
        at_command_prompt(session)
        act(session)
        status = session.exit_status()
        check(status == expected_status, "%s: exit status %d, expected %d"
              % (name, status, expected_status))
        rows = session.text()
        for line in readable:
            check(any(row.startswith(line) for row in rows),
                  "%s: %r not readable after the end:\n%s" % (name, line, "\n".join(rows)))
        if cleared:
            check(all(row == "" for row in rows), "%s: screen not cleared:\n%s"
                  % (name, "\n".join(rows)))
            check(session.cursor() == (0, 0), "%s: cursor at %s" % (name, session.cursor()))
        session.check_terminal_restored()


TOO_SMALL = r"^ZAMBORIX needs a terminal of at least 80 columns by 24 rows\.$"


def resize(zamborix):
    """Shrinking below 80x25 in the middle of an entry, then growing back; a
    key typed while the size message shows is kept, not lost."""
    with Session(zamborix) as session:
        at_command_prompt(session)
        session.line("h")
        session.wait_for_row(23, HAAT_LINE + "$")
        session.type("12")
        session.wait_for_row(23, HAAT_LINE + " 12$")
        before = session.text()

        session.resize(60, 20)
        session.wait_for_row(0, TOO_SMALL)
        session.wait_for_row(1, r"^This one has 60 by 20: please make it larger\.$")
        session.type("9")
        session.resize(80, 25)
        session.wait_for_row(23, HAAT_LINE + " 129$")
        session.wait_for_cursor((34, 23))
        check(session.text()[:23] == before[:23], "the screen after growing back differs:\n%s"
              % "\n".join(session.text()))

        session.line("0")
        session.wait_for_row(5, r"^HAAT<m> = +1290\.00 ")
        session.wait_for_row(23, PROMPT)
        session.line("q")
        check(session.exit_status() == 0, "exit status after q")
        session.check_terminal_restored()


def size_from_terminal(zamborix):
    """COLUMNS and LINES do not stand in for the terminal's real size, at the
    start or after a resize, either way round."""
    # They say 20x10 in an 80x25 terminal: the screen shows, a real shrink
    # brings the size message with the real size, and Q typed then quits.
    with Session(zamborix, variables={"COLUMNS": "20", "LINES": "10"}) as session:
        session.wait_for_row(0, r"^ZAMBORIX    \+\+\+ FIND")
        at_command_prompt(session)
        session.resize(70, 20)
        session.wait_for_row(0, TOO_SMALL)
        session.wait_for_row(1, r"^This one has 70 by 20: please make it larger\.$")
        session.line("q")
        check(session.exit_status() == 0, "q on the size message: exit status %d"
              % session.exit_status())
        session.check_terminal_restored()
    # They say 80x25 in a 60x20 terminal: the size message, with the keys
    # typed meanwhile kept; a real resize to 80x25 shows their screen.
    with Session(zamborix, columns=60, rows=20,
                 variables={"COLUMNS": "80", "LINES": "25"}) as session:
        session.wait_for_row(0, TOO_SMALL)
        session.wait_for_row(1, r"^This one has 60 by 20: please make it larger\.$")
        session.line("")
        session.line("7")
        session.resize(80, 25)
        session.wait_for_row(3, r"^FM Class = C ")
        session.wait_for_row(5, r"^HAAT<m> = +600\.00 +Power<kw> = +99\.824 ")
        session.wait_for_row(23, PROMPT)
        session.wait_for_cursor((43, 23))
        session.line("q")
        check(session.exit_status() == 0, "exit status after q")
        session.check_terminal_restored()


def rows_24(zamborix):
    """An 80x24 terminal shows rows 0-23 (row 24 is blank), the cursor on its
    cell; one row fewer gets the size message; a fatal report stays readable."""
    with Session(zamborix, rows=24) as session:
        session.wait_for_row(0, r"^ZAMBORIX    \+\+\+ FIND")
        session.wait_for_row(20, r"PRESS <ENTER>")
        at_command_prompt(session)
        session.line("h")
        session.wait_for_row(23, HAAT_LINE + "$")
        session.type("12")
        session.wait_for_row(23, HAAT_LINE + " 12$")
        session.wait_for_cursor((33, 23))
        before = session.text()

        session.resize(80, 23)
        session.wait_for_row(0, r"needs a terminal of at least 80 columns by 24 rows")
        session.resize(80, 24)
        session.wait_for_row(23, HAAT_LINE + " 12$")
        session.wait_for_cursor((33, 23))
        check(session.text() == before, "the screen after growing back differs:\n%s"
              % "\n".join(session.text()))

        session.line("00")
        session.wait_for_row(5, r"^HAAT<m> = +1200\.00 ")
        session.wait_for_row(23, PROMPT)
        session.wait_for_cursor((43, 23))
        session.line("h")
        session.line("1-50")
        check(session.exit_status() == 1, "exit status after the fatal report")
        rows = session.text()
        for line in report("INVALID CHAR IN NUMBER"):
            check(any(row.startswith(line) for row in rows),
                  "%r not readable after the end:\n%s" % (line, "\n".join(rows)))
        session.check_terminal_restored()


if __name__ == "__main__":
    need_tmux()
    program, case = sys.argv[1], sys.argv[2]
    special = {"resize": resize, "size_from_terminal": size_from_terminal, "rows_24": rows_24}
    run_main(lambda: special[case](program) if case in special else exit_path(program, case))
