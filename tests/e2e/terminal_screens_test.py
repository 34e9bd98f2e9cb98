"""zamborix in a real 80x25 terminal under tmux: the screens, their colours,
and a whole session of entries, checked against plain mode.

Usage: terminal_screens_test.py ZAMBORIX (start_and_quit [TERM] | entries)
A TERM of 8 colours (such as xterm) checks the bold stand-in for bright
foregrounds.
"""

import re
import subprocess
import sys

from zamborix_tmux import (BLACK, BLUE, LIGHT_GRAY, RED, YELLOW, Session, TestFailure, check,
                           need_tmux, run_main, wait_until)

PROMPT = r"^ENTER Station Class <#>, <H>AAT or <Q>UIT:$"
PROMPT_CURSOR = (43, 23)
ERP_ROW = r"^HAAT<m> = +([0-9.]+) +Power<kw> = +([0-9]*\.[0-9]{3}) "


def colours(session, column, row):
    cell = session.cell(column, row)
    return cell.shown_fg(), cell.bg


def expect_colours(session, column, row, foreground, background, what):
    """The colours of a cell; a blank shows no foreground, so only its ground counts."""
    got = colours(session, column, row)
    if session.cell(column, row).char == " ":
        got, foreground = (None, got[1]), None
    check(got == (foreground, background),
          "%s at (%d,%d): colours %s, expected %s" % (what, column, row, got,
                                                     (foreground, background)))


def wait_for_command_prompt(session):
    session.wait_for_row(23, PROMPT)
    session.wait_for_cursor(PROMPT_CURSOR)


def start_and_quit(zamborix, term="tmux-256color"):
    with Session(zamborix, term=term) as session:
        session.wait_for_row(20, r"^ {35}PRESS <ENTER>$")
        rows = session.text()
        check(rows[0].startswith("ZAMBORIX    +++ FIND FullPowerFM Effective Radiated Power"),
              "title row 0: %r" % rows[0])
        check("<Based on FMTVFM_M of the FCC LPFM programs." in rows[1], "title row 1: %r" % rows[1])
        check(session.cursor() == (48, 20), "cursor behind PRESS <ENTER>: %s" % (session.cursor(),))
        expect_colours(session, 0, 0, BLACK, LIGHT_GRAY, "title")
        expect_colours(session, 10, 5, BLACK, LIGHT_GRAY, "banner box")
        expect_colours(session, 5, 5, YELLOW, BLUE, "ground")

        session.line("")
        wait_for_command_prompt(session)
        rows = session.text()
        check(rows[0].startswith("ZAMBORIX    +++"), "working screen title: %r" % rows[0])
        check(rows[7].startswith("73.211(a)(b) FM Power and Antenna height requirements."),
              "class table row 7: %r" % rows[7])
        check(rows[10].startswith("<1>  A            0.1    6.0   7.8"), "table row 10: %r" % rows[10])
        check(rows[21].startswith("<X>  73.211(c) Case of less than max power"), "row 21: %r" % rows[21])
        check(rows[3].startswith("FM Class = A"), "class A computed at start: %r" % rows[3])
        check(re.match(ERP_ROW, rows[5]), "row 5 holds HAAT and ERP: %r" % rows[5])
        expect_colours(session, 20, 5, YELLOW, BLUE, "ground")
        expect_colours(session, 2, 12, YELLOW, BLUE, "class table text")
        expect_colours(session, 40, 5, BLACK, LIGHT_GRAY, "ERP value bar")
        expect_colours(session, 0, 1, BLACK, LIGHT_GRAY, "title")
        for column, key in ((21, "#"), (26, "H"), (36, "Q")):
            check(session.cell(column, 23).char == key, "key letter %s at column %d" % (key, column))
            expect_colours(session, column, 23, RED, LIGHT_GRAY, "key " + key)
        expect_colours(session, 43, 23, RED, LIGHT_GRAY, "input cell")
        expect_colours(session, 20, 23, BLACK, LIGHT_GRAY, "command line")

        session.line("q")
        status = session.exit_status()
        check(status == 0, "exit status after q: %d" % status)
        rows = session.text()
        check(all(row == "" for row in rows), "screen not cleared after q:\n" + "\n".join(rows))
        check(session.cursor() == (0, 0), "cursor after q: %s" % (session.cursor(),))
        session.check_terminal_restored()


def entries(zamborix):
    """Class 7, an H entry of 1000, an X entry, a rejected X entry, q."""
    keys = ["", "7", "h", "1000", "x", "80", "x", "50", "", "q"]
    seen = []  # rows 3 and 5 after each search, to compare with plain mode
    with Session(zamborix) as session:
        session.wait_for_row(20, r"PRESS <ENTER>")
        session.line("")
        wait_for_command_prompt(session)
        seen.append(session.text()[3:6:2])

        session.line("7")
        session.wait_for_row(3, r"^FM Class = C +Field<dBu> = +60\.0 +Dist<km> = +91\.80$")
        row5 = session.wait_for_row(5, ERP_ROW)
        check(row5.group(1) == "600.00", "class C reference HAAT on row 5: %s" % row5.group(1))
        wait_for_command_prompt(session)
        seen.append(session.text()[3:6:2])

        session.line("h")
        session.wait_for_row(23, r"^Enter HAAT <M> < ?600\.? to 1600>:$")
        session.wait_for_cursor((31, 23))
        session.line("1000")
        session.wait_for_row(5, r"^HAAT<m> = +1000\.00 ")
        wait_for_command_prompt(session)
        check(session.text()[3].startswith("FM Class = C"), "label kept after an H entry")
        seen.append(session.text()[3:6:2])

        session.line("x")
        distance_line = r"^Enter DIST <M> < 72\.3 to  91\.8>:"
        session.wait_for_row(23, distance_line + "$")
        session.wait_for_cursor((33, 23))
        session.line("80")
        session.wait_for_row(3, r"Dist<km> = +80\.00$")
        wait_for_command_prompt(session)
        seen.append(session.text()[3:6:2])

        # Below the lower bound: rejected, and the same entry line comes back.
        session.line("x")
        session.wait_for_row(23, distance_line + "$")
        session.type("50")
        session.wait_for_row(23, distance_line + " 50$")
        session.key("Enter")
        session.wait_for_row(23, distance_line + "$")
        session.wait_for_cursor((33, 23))
        check(session.text()[3].endswith("80.00"), "a rejected entry changed the distance")
        session.line("")  # empty entry: the search runs with what is in force
        wait_for_command_prompt(session)
        seen.append(session.text()[3:6:2])

        session.line("q")
        status = session.exit_status()
        check(status == 0, "exit status after q: %d" % status)
        session.check_terminal_restored()

    # The same keys through a pipe give the same rows after every search.
    plain = subprocess.run([zamborix], input=("\n".join(keys) + "\n").encode(),
                           stdout=subprocess.PIPE, timeout=10)
    check(plain.returncode == 0, "plain mode exit status %d" % plain.returncode)
    lines = plain.stdout.decode("utf-8").split("\n")[:-1]
    screens = [lines[i:i + 25] for i in range(0, len(lines), 25)]
    after_search = [screen[3:6:2] for screen in screens if re.match(PROMPT, screen[23])]
    check(after_search == seen,
          "plain mode and the terminal differ:\nterminal %s\nplain    %s" % (seen, after_search))


if __name__ == "__main__":
    need_tmux()
    program, case, more = sys.argv[1], sys.argv[2], sys.argv[3:]
    run_main(lambda: {"start_and_quit": start_and_quit, "entries": entries}[case](program, *more))
