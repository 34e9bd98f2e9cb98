"""The expected distances of the spacing tests, from the text of 47 CFR
73.208(c) alone: the middle latitude, km per degree of latitude and of
longitude there, the north-south and east-west components, their root sum
square. Each pair starts at a site and moves along a direction until the
formula gives the target distance (bisection); the far point is rounded to
six decimals, as a station list holds it, and its distance computed again
from the rounded coordinates. Prints one C++ table row per pair.

Usage: python3 spacing_reference.py
"""

import math


def distance(lat1, lon1, lat2, lon2):
    ml = (lat1 + lat2) / 2.0
    c = lambda k: math.cos(math.radians(k * ml))
    kpd_lat = 111.13209 - 0.56605 * c(2) + 0.00120 * c(4)
    kpd_lon = 111.41513 * c(1) - 0.09455 * c(3) + 0.00012 * c(5)
    ns = kpd_lat * (lat1 - lat2)
    ew = kpd_lon * (lon1 - lon2)
    return math.sqrt(ns * ns + ew * ew)


def place(lat, lon, dlat, dlon, km):
    lo, hi = 0.0, 10.0
    for _ in range(200):
        t = (lo + hi) / 2.0
        if distance(lat, lon, lat + t * dlat, lon + t * dlon) < km:
            lo = t
        else:
            hi = t
    return round(lat + lo * dlat, 6), round(lon + lo * dlon, 6)


# (name, site lat, lon, direction dlat, dlon, target km)
PAIRS = [
    ("co C3-C1 meets at 211", 40.0, -100.0, 1.0, 0.0, 210.6),
    ("co C3-C1 short 210", 40.0, -100.0, 1.0, 0.0, 210.4),
    ("co C3-C1 at 73.215(e) 200", 40.0, -100.0, 0.0, 1.0, 199.6),
    ("co C3-C1 below 73.215(e)", 40.0, -100.0, 0.0, 1.0, 199.4),
    ("1st A-B meets at 113", 35.0, -90.0, 0.6, 0.8, 112.6),
    ("1st A-B short 112", 35.0, -90.0, 0.6, 0.8, 112.4),
    ("1st A-B below 73.215(e) 96", 35.0, -90.0, -0.6, 0.8, 95.4),
    ("2nd B1-C2 meets at 56", 42.0, -75.0, -1.0, 0.0, 55.6),
    ("2nd B1-C2 short 55", 42.0, -75.0, -1.0, 0.0, 55.4),
    ("2nd B1-C2 below 73.215(e) 50", 42.0, -75.0, -1.0, 0.0, 49.4),
    ("3rd C-C at 73.215(e) 99", 31.0, -103.0, 0.0, -1.0, 98.6),
    ("3rd C-C below 73.215(e)", 31.0, -103.0, 0.0, -1.0, 98.4),
    ("3rd C-C meets at 105", 31.0, -103.0, 0.0, -1.0, 104.6),
    ("IF 53 A-A meets at 10", 45.0, -120.0, 1.0, 1.0, 9.6),
    ("IF 53 A-A short: prohibited", 45.0, -120.0, 1.0, 1.0, 9.4),
    ("IF 54 C0-C meets at 45", 33.0, -97.0, -1.0, 1.0, 44.6),
    ("IF 54 C0-C short: prohibited", 33.0, -97.0, -1.0, 1.0, 44.4),
    ("beyond 475 km", 40.0, -100.0, 0.0, 1.0, 480.0),
]

for name, lat, lon, dlat, dlon, km in PAIRS:
    lat2, lon2 = place(lat, lon, dlat, dlon, km)
    print('{"%s", %.1f, %.1f, %.6f, %.6f, %.9f},' % (name, lat, lon, lat2, lon2,
                                                   distance(lat, lon, lat2, lon2)))
