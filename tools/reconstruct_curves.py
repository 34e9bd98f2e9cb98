#!/usr/bin/python3
"""Prints the six curve grids of model/curve_tables.cpp, one row a line.

LOWVHF_FM_F5050 is known in full and printed as it stands. Of the other
five grids only three rows each are known exactly (the first, one in the
middle and the last); the rows in between are reconstructed here: the
difference between the grid and the complete LOWVHF_FM_F5050, taken at the
known rows, is carried linearly in distance across the rows between them
and added back to the complete grid. Past 200 miles (the end of the
complete grid) its last interval is continued linearly. Values are handled
in integer tenths of a dBu and rounded half up to one decimal, so a rerun
prints the same table; a dip along a row left by the rounding is filled
from the lower height. Every row is marked "given" or "reconstructed".

The script stops with an error if a grid loses an order property that the
curve readers rely on: strictly falling with distance down every height
column, never falling with height along a distance row.

Run: /usr/bin/python3 tools/reconstruct_curves.py > rows.txt
"""
from fractions import Fraction
import math
import sys

MILES25 = [1, 2, 3, 4, 5] + list(range(10, 201, 10))
MILES30 = list(range(10, 301, 10))
KM_PER_MILE = Fraction("1.609344")

# LOWVHF_FM_F5050 in full, tenths of a dBu; rows by distance, columns by HAAT.
LOWVHF_FM_F5050 = """
920 980 1006 1015 1019 1020 1021 1022 1023 1024 1025 1025 1025
797 859 910 934 946 950 956 959 960 961 963 965 965
727 790 848 878 894 904 912 918 920 922 925 925 925
678 738 800 833 854 868 877 883 889 892 899 901 902
640 700 760 796 820 837 850 858 863 867 876 880 881
520 580 640 676 700 720 739 754 767 779 802 813 819
394 455 515 550 576 596 617 633 649 662 700 724 742
310 370 430 467 490 510 532 551 570 585 626 650 665
253 295 355 390 415 436 459 479 500 515 554 578 596
203 235 288 320 344 367 391 415 435 450 489 512 530
162 181 220 253 277 299 320 344 367 382 425 449 464
128 145 171 198 220 239 260 283 307 324 369 391 408
98 110 134 152 170 188 210 232 252 270 310 332 350
69 82 102 118 131 147 168 188 204 220 257 281 300
40 55 74 89 101 115 131 149 160 173 210 235 255
15 29 48 60 72 84 99 111 125 137 171 198 218
-11 3 22 37 48 57 70 80 91 101 136 161 183
-36 -22 -3 10 20 30 41 52 62 71 103 130 150
-58 -48 -30 -14 -3 6 17 27 38 46 78 104 124
-81 -70 -52 -39 -27 -18 -7 2 11 20 51 80 100
-106 -94 -76 -61 -51 -42 -32 -22 -13 -4 28 55 77
-130 -117 -100 -87 -76 -66 -56 -46 -36 -27 5 31 51
-151 -140 -122 -110 -100 -90 -80 -70 -61 -51 -21 6 28
-172 -161 -146 -132 -121 -112 -102 -92 -84 -76 -45 -20 2
-192 -183 -169 -156 -146 -136 -125 -116 -106 -100 -68 -41 -20
"""

# The known rows of the other grids: {row number (from 1): tenths}.
KNOWN = {
    "LOWVHF_FM_F5010": (MILES30, {
        1: "522 584 643 680 705 723 742 759 770 782 808 818 822",
        10: "145 161 182 198 210 220 239 255 269 280 313 338 357",
        30: "-300 -290 -274 -263 -254 -246 -237 -228 -220 -213 -190 -169 -150"}),
    "HIGHVHF_F5050": (MILES25, {
        1: "946 1007 1016 1018 1019 1020 1023 1023 1023 1024 1024 1024 1025",
        15: "43 55 75 90 104 115 131 149 162 175 211 238 255",
        25: "-191 -182 -168 -155 -144 -134 -123 -113 -105 -98 -66 -40 -19"}),
    "HIGHVHF_F5010": (MILES30, {
        1: "554 616 677 710 735 753 771 786 796 804 820 824 825",
        10: "143 160 181 196 208 220 235 250 264 277 310 336 355",
        30: "-301 -290 -277 -265 -255 -249 -239 -230 -221 -215 -190 -168 -150"}),
    "UHF_F5050": (MILES25, {
        1: "920 979 1007 1015 1019 1020 1021 1022 1023 1024 1025 1025 1025",
        15: "-10 2 19 32 46 57 71 85 97 108 150 188 218",
        25: "-214 -201 -187 -177 -168 -159 -150 -141 -132 -125 -100 -80 -63"}),
    "UHF_F5010": (MILES30, {
        1: "522 583 647 680 705 723 741 754 764 774 795 807 813",
        10: "120 134 156 171 183 197 210 221 234 246 283 313 338",
        30: "-310 -301 -289 -279 -270 -263 -256 -248 -240 -232 -210 -189 -168"}),
}


def parse(text):
    return [int(v) for v in text.split()]


def complete_grid_at(miles, full):
    """The complete grid's row at a distance in miles, continued linearly
    past its last row."""
    if miles in MILES25:
        return [Fraction(v) for v in full[MILES25.index(miles)]]
    steps = Fraction(miles - MILES25[-1], MILES25[-1] - MILES25[-2])
    return [Fraction(b) + steps * (b - a) for a, b in zip(full[-2], full[-1])]


def round_half_up(x):
    return math.floor(x + Fraction(1, 2))


def reconstruct(miles_axis, known, full):
    rows = []
    marks = []
    anchors = sorted(known)
    for i, miles in enumerate(miles_axis, start=1):
        if i in known:
            rows.append(parse(known[i]))
            marks.append("given")
            continue
        lo = max(a for a in anchors if a < i)
        hi = min(a for a in anchors if a > i)
        t = Fraction(miles - miles_axis[lo - 1], miles_axis[hi - 1] - miles_axis[lo - 1])
        ref = complete_grid_at(miles, full)
        ref_lo = complete_grid_at(miles_axis[lo - 1], full)
        ref_hi = complete_grid_at(miles_axis[hi - 1], full)
        row = []
        for j in range(13):
            d_lo = parse(known[lo])[j] - ref_lo[j]
            d_hi = parse(known[hi])[j] - ref_hi[j]
            row.append(round_half_up(ref[j] + d_lo + t * (d_hi - d_lo)))
        # The carried difference can leave a dip of a tenth along a row
        # where the complete grid's steps are uneven; a field never falls
        # with height, so the dip is filled from the lower height.
        for j in range(1, 13):
            row[j] = max(row[j], row[j - 1])
        rows.append(row)
        marks.append("reconstructed")
    return rows, marks


def check(name, rows):
    for j in range(13):
        for i in range(1, len(rows)):
            if not rows[i][j] < rows[i - 1][j]:
                sys.exit(f"{name}: column {j + 1} does not fall at row {i + 1}")
    for i, row in enumerate(rows):
        for j in range(1, 13):
            if row[j] < row[j - 1]:
                sys.exit(f"{name}: row {i + 1} falls at column {j + 1}")


def tenths(v):
    sign = "-" if v < 0 else ""
    return f"{sign}{abs(v) // 10}.{abs(v) % 10}f"


def emit(name, miles_axis, rows, marks):
    print(f"// {name}")
    for i, (miles, row, mark) in enumerate(zip(miles_axis, rows, marks), start=1):
        km = Fraction(miles) * KM_PER_MILE
        values = ", ".join(f"{tenths(v):>6}" for v in row)
        print(f"    {values},  // {i:2} {float(km):9.5f} km {mark}")
    print()


def main():
    full = [parse(line) for line in LOWVHF_FM_F5050.strip().splitlines()]
    check("LOWVHF_FM_F5050", full)
    emit("LOWVHF_FM_F5050", MILES25, full, ["given"] * len(full))
    for name, (miles_axis, known) in KNOWN.items():
        rows, marks = reconstruct(miles_axis, known, full)
        check(name, rows)
        emit(name, miles_axis, rows, marks)


if __name__ == "__main__":
    main()
