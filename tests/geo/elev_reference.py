#!/usr/bin/python3
"""Reference HAATs on real terrain, computed without the program.

Reads elev.tif (30 arc-second elevations of Luxembourg, shipped by Debian's
r-cran-terra) with GDAL's Python bindings, places each radial point with
pyproj's Geod (WGS84, the direct geodesic problem), and interpolates the
four pixel centres around it in plain Python. Prints, for each site, the
ground, each radial's points with data and average terrain, and the HAAT,
as the figures that tests/geo/real_terrain_test.cpp holds.

    /usr/bin/python3 tests/geo/elev_reference.py PATH/TO/elev.tif
"""
import math
import struct
import sys

from osgeo import gdal
from pyproj import Geod

SITES = [  # latitude, longitude, RCAMSL (m)
    (49.80, 6.10, 600.0),   # the middle of the country: every point has data
    (49.75, 6.00, 500.0),   # near the Belgian border: radials leave the data
]
RADIALS = 8
POINTS = 131


def main(path):
    ds = gdal.Open(path)
    band = ds.GetRasterBand(1)
    width, height = ds.RasterXSize, ds.RasterYSize
    x0, dx, _, y0, _, dy = ds.GetGeoTransform()
    nodata = band.GetNoDataValue()
    raw = band.ReadRaster(0, 0, width, height, buf_type=gdal.GDT_Float64)
    values = struct.unpack("%dd" % (width * height), raw)

    def pixel(col, row):
        if col < 0 or row < 0 or col >= width or row >= height:
            return None
        v = values[row * width + col]
        if math.isnan(v) or (nodata is not None and v == nodata):
            return None
        return v

    def elevation(lat, lon):
        px = (lon - x0) / dx - 0.5
        py = (lat - y0) / dy - 0.5
        c, r = math.floor(px), math.floor(py)
        fx, fy = px - c, py - r
        corners = [pixel(c, r), pixel(c + 1, r), pixel(c, r + 1), pixel(c + 1, r + 1)]
        if any(v is None for v in corners):
            return None
        a, b, p, q = corners
        return (a * (1 - fx) * (1 - fy) + b * fx * (1 - fy) + p * (1 - fx) * fy + q * fx * fy)

    geod = Geod(ellps="WGS84")
    for lat0, lon0, rcamsl in SITES:
        print("site %.2f %.2f rcamsl %.1f ground %r" % (lat0, lon0, rcamsl, elevation(lat0, lon0)))
        haats = []
        for i in range(RADIALS):
            azimuth = 360.0 * i / RADIALS
            found = []
            for k in range(POINTS):
                d = 3000.0 + 13000.0 * k / (POINTS - 1)
                lon, lat, _ = geod.fwd(lon0, lat0, azimuth, d)
                z = elevation(lat, lon)
                if z is not None:
                    found.append(z)
            average = sum(found) / len(found) if found else None
            if average is not None:
                haats.append(rcamsl - average)
            print("  radial %5.1f points_with_data %3d average %r" % (azimuth, len(found), average))
        print("  haat %r" % (sum(haats) / len(haats)))


if __name__ == "__main__":
    main(sys.argv[1])
