#!/usr/bin/env python3
"""A KML file drawn as a person sees it in a viewer, as an SVG picture: each
Placemark's polygon with its own LineStyle and PolyStyle colours (KML's
aabbggrr), each point as a pin with its name, and a panel listing every
placemark's name and description, as a viewer's places panel does. Plain
Python, no GIS library: for looking at what zamborix writes, offline
(render the SVG with headless Chromium to see it as a PNG).

Usage: kml_preview.py IN.kml OUT.svg
"""

import html
import math
import sys
import xml.etree.ElementTree as ET

NS = {"k": "http://www.opengis.net/kml/2.2"}
WIDTH, HEIGHT, PANEL = 1100, 700, 400


def colour(kml_colour, default):
    """#rrggbb and opacity from KML's aabbggrr."""
    if kml_colour is None or len(kml_colour.strip()) != 8:
        return default
    c = kml_colour.strip()
    return "#" + c[6:8] + c[4:6] + c[2:4], int(c[0:2], 16) / 255.0


def coordinates(element):
    points = []
    for token in element.text.split():
        lon, lat = token.split(",")[:2]
        points.append((float(lon), float(lat)))
    return points


def main():
    source, target = sys.argv[1:3]
    root = ET.parse(source).getroot()
    placemarks = []
    for p in root.iter("{%s}Placemark" % NS["k"]):
        name = p.findtext("k:name", "", NS)
        description = p.findtext("k:description", "", NS)
        line = colour(p.findtext(".//k:LineStyle/k:color", None, NS), ("#ff0000", 1.0))
        fill = colour(p.findtext(".//k:PolyStyle/k:color", None, NS), ("#ffffff", 0.0))
        ring = p.find(".//k:Polygon//k:coordinates", NS)
        point = p.find(".//k:Point/k:coordinates", NS)
        placemarks.append({"name": name, "description": description, "line": line,
                           "fill": fill,
                           "ring": coordinates(ring) if ring is not None else None,
                           "point": coordinates(point)[0] if point is not None else None})
    every = [xy for p in placemarks for xy in (p["ring"] or [p["point"]])]
    west, east = min(x for x, _ in every), max(x for x, _ in every)
    south, north = min(y for _, y in every), max(y for _, y in every)
    squeeze = math.cos(math.radians((south + north) / 2))
    span = max((east - west) * squeeze, north - south) * 1.1
    side = HEIGHT - 40
    cx, cy = (west + east) / 2, (south + north) / 2

    def px(lon, lat):
        return (20 + side / 2 + (lon - cx) * squeeze / span * side,
                20 + side / 2 - (lat - cy) / span * side)

    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
           'font-family="DejaVu Sans, Arial, sans-serif">' % (WIDTH, HEIGHT),
           '<rect width="100%" height="100%" fill="#e9eef2"/>',
           '<rect x="20" y="20" width="%d" height="%d" fill="#f7f4ea" stroke="#999"/>'
           % (side, side)]
    # The widest polygon first, as a viewer draws them in file order
    # under one another.
    for p in sorted((p for p in placemarks if p["ring"]),
                    key=lambda p: -max(abs(x - cx) for x, _ in p["ring"])):
        points = " ".join("%.1f,%.1f" % px(x, y) for x, y in p["ring"])
        out.append('<polygon points="%s" fill="%s" fill-opacity="%.2f" stroke="%s" '
                   'stroke-opacity="%.2f" stroke-width="2"/>'
                   % (points, p["fill"][0], p["fill"][1], p["line"][0], p["line"][1]))
    for p in placemarks:
        if p["point"]:
            x, y = px(*p["point"])
            out.append('<path d="M%.1f,%.1f l-7,-16 a8,8 0 1,1 14,0 z" fill="#c0392b" '
                       'stroke="#fff"/>' % (x, y))
            out.append('<text x="%.1f" y="%.1f" font-size="13" stroke="#fff" stroke-width="3" '
                       'paint-order="stroke">%s</text>' % (x + 10, y - 10, html.escape(p["name"])))
    # The places panel.
    x0 = side + 40
    out.append('<text x="%d" y="40" font-size="15" font-weight="bold">Places (%s)</text>'
               % (x0, html.escape(source.rsplit("/", 1)[-1])))
    y = 70
    for p in placemarks:
        swatch = p["line"][0] if p["ring"] else "#c0392b"
        out.append('<rect x="%d" y="%d" width="14" height="14" fill="%s" fill-opacity="%.2f" '
                   'stroke="%s" stroke-width="2"/>'
                   % (x0, y - 12, p["fill"][0] if p["ring"] else swatch,
                      p["fill"][1] if p["ring"] else 1.0, swatch))
        out.append('<text x="%d" y="%d" font-size="13" font-weight="bold">%s</text>'
                   % (x0 + 22, y, html.escape(p["name"])))
        y += 18
        words, line = p["description"].split(), ""
        for word in words:
            if len(line) + len(word) > 52:
                out.append('<text x="%d" y="%d" font-size="12" fill="#333">%s</text>'
                           % (x0 + 22, y, html.escape(line)))
                y += 16
                line = ""
            line += ("" if not line else " ") + word
        if line:
            out.append('<text x="%d" y="%d" font-size="12" fill="#333">%s</text>'
                       % (x0 + 22, y, html.escape(line)))
            y += 16
        y += 14
    out.append("</svg>")
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
