#include "cli/command_table.h"

#include <vector>

#include "model/station_classes.h"

namespace zamborix {

namespace {

// Options that several commands share, in one place each.
constexpr OptionSpec CLASS_POSITIONAL{.name = "CLASS", .value_name = "CLASS",
                                      .help = "Station class: ", .required = true,
                                      .kind = ValueKind::CLASS};
constexpr OptionSpec ERP_REQUIRED{.name = "--erp", .value_name = "KW",
                                  .help = "ERP, kW (above 0 up to 10000)", .required = true};
constexpr OptionSpec HAAT_REQUIRED{.name = "--haat", .value_name = "M",
                                   .help = "HAAT, m (30 to 1600)", .required = true};
constexpr OptionSpec CHANNEL{.name = "--channel", .value_name = "N",
                             .help = "Channel: 2-6, 7-13, 14-83 or 200-300 (default 265)",
                             .fallback = "265"};
constexpr OptionSpec CURVE{.name = "--curve", .value_name = "50|10",
                           .help = "Curve: 50 for F(50,50) (default), 10 for F(50,10)",
                           .kind = ValueKind::CHOICE, .choices = "50 10", .fallback = "50"};
constexpr OptionSpec FORMAT{.name = "--format", .value_name = "FORMAT",
                            .help = "Output: text (default), csv or json",
                            .kind = ValueKind::CHOICE, .choices = "text csv json",
                            .fallback = "text"};
constexpr OptionSpec TABLE_CLASSES{.name = "--class", .value_name = "LIST",
                                   .help = "Classes, comma-separated (default: all)"};
constexpr OptionSpec TABLE_HAATS{.name = "--haat", .value_name = "FROM:TO:STEP",
                                 .help = "HAATs FROM:TO:STEP, m (default: each class's "
                                         "reference HAAT and every 100 m above it)"};

// The site options (cli/terrain_arguments reads them for site, and for erp
// and class at a site).
constexpr OptionSpec SITE_LAT{.name = "--lat", .value_name = "DEG",
                              .help = "Site latitude, WGS84 degrees (-90 to 90, north positive)",
                              .site_option = true};
constexpr OptionSpec SITE_LON{.name = "--lon", .value_name = "DEG",
                              .help = "Site longitude, WGS84 degrees (-180 to 180, east positive)",
                              .site_option = true};
constexpr OptionSpec SITE_RCAMSL{.name = "--rcamsl", .value_name = "M",
                                 .help = "Centre of radiation above mean sea level, m",
                                 .site_option = true};
constexpr OptionSpec SITE_RCAGL{.name = "--rcagl", .value_name = "M",
                                .help = "Centre of radiation above the ground at the site, m",
                                .site_option = true};
constexpr OptionSpec SITE_TERRAIN{
    .name = "--terrain", .value_name = "PATH",
    .help = "A raster file GDAL reads (GeoTIFF, SRTM .hgt or .hgt.zip, IMG, VRT...) or a "
            "folder of them; may be repeated. Default: the paths of ZAMBORIX_TERRAIN, "
            "colon-separated",
    .kind = ValueKind::FILE, .site_option = true, .repeatable = true};
constexpr OptionSpec SITE_RADIALS{.name = "--radials", .value_name = "N",
                                  .help = "Radials, evenly spaced from true north (default 8)",
                                  .site_option = true};
constexpr OptionSpec SITE_POINTS{.name = "--points", .value_name = "N",
                                 .help = "Points along each radial from 3 to 16 km, both ends "
                                         "included (default 131, one every 0.1 km; at least 50)",
                                 .site_option = true};
constexpr OptionSpec SITE_NODATA{.name = "--nodata", .value_name = "RULE",
                                 .help = "skip (default): a point without data is left out of "
                                         "its radial; zero: it counts as sea level, 0 m",
                                 .kind = ValueKind::CHOICE, .choices = "skip zero",
                                 .site_option = true};

constexpr OptionSpec ERP_OPTIONS[] = {
    CLASS_POSITIONAL,
    {.name = "--haat", .value_name = "M",
     .help = "HAAT, m (30 to 1600; default the reference HAAT; below it the class maximum "
             "applies)"},
    {.name = "--distance", .value_name = "KM",
     .help = "Contour distance, km (class lower bound to class distance; default the class "
             "distance)"},
    {.name = "--field", .value_name = "DBU", .help = "Contour field, dBu (default 60)"},
    SITE_LAT, SITE_LON, SITE_RCAMSL, SITE_RCAGL, SITE_TERRAIN, SITE_RADIALS, SITE_POINTS,
    SITE_NODATA,
    FORMAT,
};
constexpr OptionSpec CONTOUR_OPTIONS[] = {
    ERP_REQUIRED,
    HAAT_REQUIRED,
    {.name = "--field", .value_name = "DBU", .help = "Field, dBu (default 60)"},
    CHANNEL,
    CURVE,
    FORMAT,
};
constexpr OptionSpec FIELD_OPTIONS[] = {
    ERP_REQUIRED,
    HAAT_REQUIRED,
    {.name = "--distance", .value_name = "KM", .help = "Distance, km (above 0 up to 500)",
     .required = true},
    CHANNEL,
    CURVE,
    FORMAT,
};
constexpr OptionSpec HAAT_OPTIONS[] = {CLASS_POSITIONAL, ERP_REQUIRED, FORMAT};
constexpr OptionSpec CLASS_OPTIONS[] = {
    ERP_REQUIRED,
    HAAT_REQUIRED,
    {.name = "--zone", .value_name = "ZONE", .help = "Zone: I, IA, II or PRVI (any case)",
     .required = true, .kind = ValueKind::CHOICE, .choices = "I IA II PRVI"},
    SITE_LAT, SITE_LON, SITE_RCAMSL, SITE_RCAGL, SITE_TERRAIN, SITE_RADIALS, SITE_POINTS,
    SITE_NODATA,
    FORMAT,
};
constexpr OptionSpec TABLE_OPTIONS[] = {
    TABLE_CLASSES,
    TABLE_HAATS,
    {.name = "--jobs", .value_name = "N", .help = "Parallel searches (default: every core)"},
    FORMAT,
};
constexpr OptionSpec PLOT_OPTIONS[] = {
    TABLE_CLASSES,
    TABLE_HAATS,
    {.name = "--output", .value_name = "FILE.svg", .help = "The SVG file to write",
     .required = true, .kind = ValueKind::FILE},
    FORMAT,
};
constexpr OptionSpec BATCH_OPTIONS[] = {
    {.name = "--jobs", .value_name = "N", .help = "Parallel answers (default: every core)"},
    FORMAT,
};
constexpr OptionSpec SITE_OPTIONS[] = {
    SITE_LAT, SITE_LON, SITE_RCAMSL, SITE_RCAGL, SITE_TERRAIN, SITE_RADIALS, SITE_POINTS,
    SITE_NODATA, FORMAT,
};
// In the order of zamborix coverage --help, which cli/coverage_command
// makes from this list.
constexpr OptionSpec COVERAGE_OPTIONS[] = {
    {.name = "--lat", .value_name = "DEG", .help = "Site latitude, degrees (WGS84)"},
    {.name = "--lon", .value_name = "DEG", .help = "Site longitude, degrees (WGS84)"},
    {.name = "--rcamsl", .value_name = "M", .help = "Radiation centre above mean sea level, m"},
    {.name = "--rcagl", .value_name = "M",
     .help = "Radiation centre above the ground at the site, m"},
    {.name = "--terrain", .value_name = "PATH",
     .help = "Elevation files or folders (default: $ZAMBORIX_TERRAIN)", .kind = ValueKind::FILE,
     .repeatable = true},
    {.name = "--nodata", .value_name = "skip|zero",
     .help = "A terrain point without data: skip (default) or zero (sea level)",
     .kind = ValueKind::CHOICE, .choices = "skip zero", .fallback = "skip"},
    {.name = "--erp", .value_name = "KW", .help = "ERP towards the main lobe, kW"},
    {.name = "--field", .value_name = "DBU", .help = "Contour field, dBu (default 60)"},
    {.name = "--class", .value_name = "CLASS",
     .help = "The class's service contour: 54 dBu for B, 57 for B1, 60 for the others",
     .kind = ValueKind::CLASS},
    CURVE,
    CHANNEL,
    {.name = "--radials", .value_name = "N", .help = "Radials (default 360)"},
    {.name = "--pattern", .value_name = "FILE",
     .help = "Horizontal pattern: CSV of azimuth_deg,relative_field", .kind = ValueKind::FILE},
    {.name = "--rotation", .value_name = "DEG", .help = "Pattern rotation, degrees clockwise"},
    {.name = "--stations", .value_name = "FILE.csv",
     .help = "Station list CSV: id,lat,lon,rcamsl_m|rcagl_m,erp_kw"
             "[,field_dbu|class,curve,channel,pattern,rotation_deg]",
     .kind = ValueKind::FILE},
    {.name = "--output", .value_name = "FILE",
     .help = "Polygon file: .geojson, .kml, .gpkg, .shp, .csv or .svg (a map)",
     .kind = ValueKind::FILE},
    {.name = "--jobs", .value_name = "N",
     .help = "Stations computed in parallel (default: every core)"},
    FORMAT,
    {.name = "--points", .value_name = "N",
     .help = "Terrain points per radial, 3 to 16 km (default 131)"},
};

constexpr CommandSpec COMMANDS[] = {
    {.name = "erp",
     .summary = "The ERP at which the contour lies at the class distance (the screen's search)",
     .options = ERP_OPTIONS,
     .footer = "For a site: --lat DEG --lon DEG (--rcamsl M | --rcagl M) --terrain PATH "
               "instead of --haat gives the HAAT from terrain (see zamborix site --help).",
     .batch_line = true},
    {.name = "contour", .summary = "The distance at which the field falls to a value",
     .options = CONTOUR_OPTIONS, .batch_line = true},
    {.name = "field", .summary = "The field at a distance", .options = FIELD_OPTIONS,
     .batch_line = true},
    {.name = "haat",
     .summary = "The greatest HAAT (to 0.1 m) at which an ERP keeps the 60 dBu contour within "
                "the class distance",
     .options = HAAT_OPTIONS, .batch_line = true},
    {.name = "class",
     .summary = "The class of a station: the first class of its zone whose maximum ERP at its "
                "HAAT it does not exceed",
     .options = CLASS_OPTIONS},
    {.name = "table", .summary = "The ERP of each class at each HAAT", .options = TABLE_OPTIONS},
    {.name = "plot", .summary = "ERP against HAAT for each class, as an SVG picture",
     .options = PLOT_OPTIONS},
    // The batch commands named in the summary are those marked batch_line;
    // tests/cli/usage_errors_test checks that the two agree.
    {.name = "batch",
     .summary = "One erp, contour, field or haat command per line of standard input; answers "
                "in input order",
     .options = BATCH_OPTIONS},
    {.name = "site", .summary = "The HAAT of a site from terrain files (see zamborix site --help)",
     .options = SITE_OPTIONS, .parsed_here = false},
    {.name = "coverage",
     .summary = "The contour of a station on terrain as a polygon: one distance per radial "
                "(zamborix coverage --help)",
     .options = COVERAGE_OPTIONS, .parsed_here = false},
};

std::string joined(bool batch_only, const char* between, const char* last) {
  std::vector<const char*> names;
  for (const CommandSpec& c : COMMANDS) {
    if (!batch_only || c.batch_line) names.push_back(c.name);
  }
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? last : between;
    text += names[i];
  }
  return text;
}

}  // namespace

std::span<const CommandSpec> command_table() { return COMMANDS; }

const CommandSpec* find_command(std::string_view name) {
  for (const CommandSpec& c : COMMANDS) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

std::string command_names() { return joined(false, ", ", ", "); }
std::string batch_command_names() { return joined(true, ", ", ", "); }
std::string batch_command_sentence() { return joined(true, ", ", " and "); }

std::string class_name_list() {
  std::string names;
  for (const StationClass& c : STATION_CLASSES) {
    if (!names.empty()) names += ", ";
    names += c.name;
  }
  return names + " (any case)";
}

std::string option_help(const OptionSpec& option) {
  std::string help = option.help;
  if (option.positional() && option.kind == ValueKind::CLASS) help += class_name_list();
  return help;
}

}  // namespace zamborix
