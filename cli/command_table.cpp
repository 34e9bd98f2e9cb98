/*
 * Declares every command, option and rule as constant data and offers the lookups on it. COMMANDS
 * is the root: each entry refers to its own options, to option groups shared between commands, to
 * rules on how options combine, and to the function that answers or runs it. The functions at the
 * end walk these tables to find a command or option by name, to list a command's options and to
 * word the allowed values. The tables never change at run time, so the pointers and spans handed
 * out stay valid for the whole program.
 */
#include "cli/command_table.h"

#include <cctype>

#include "cli/answer_commands.h"
#include "cli/batch.h"
#include "cli/channels_command.h"
#include "cli/coverage_command.h"
#include "cli/overlap_command.h"
#include "cli/site_command.h"
#include "cli/spacing_command.h"
#include "cli/table_command.h"
#include "model/station_classes.h"
#include "study/allocation_rules.h"
#include "study/limits.h"
#include "study/numbers.h"

namespace zamborix {

namespace {

// ---------------------------------------------------------------- options

constexpr Bounds POSITIVE_ERP{0.0, static_cast<double>(ERP_MOST_KW), true, "kW"};
// The range for commands that read the curves at the HAAT as typed. Both ends are included, as
// lower_open is false.
constexpr Bounds CURVES_HAAT{static_cast<double>(CURVES_HAAT_LOWEST_M),
                              static_cast<double>(CURVES_HAAT_HIGHEST_M), false, "m"};
// erp and class take any HAAT a site can have: below the class reference
// HAAT the class maximum applies, and below 30 m the curves read 30 m.
constexpr Bounds ERP_HAAT{static_cast<double>(ERP_HAAT_LOWEST_M),
                           static_cast<double>(CURVES_HAAT_HIGHEST_M), false, "m"};
// Equal ends mean that there is no range: allowed_values then says "a number" instead of "0 to 0".
// Limits that depend on the class cannot be stated here and are left to the command.
constexpr Bounds ANY_REAL{0.0, 0.0, false, ""};

// The help ends in a colon and a blank because option_help appends the class names to it.
constexpr OptionSpec CLASS_POSITIONAL{.name = "CLASS", .value_name = "CLASS",
                                      .help = "Station class: ", .kind = ValueKind::CLASS,
                                      .required = true};
// The range in the help is typed out, while the check uses POSITIVE_ERP. A change to ERP_MOST_KW
// has to be carried into the help by hand.
constexpr OptionSpec ERP_REQUIRED{.name = "--erp", .value_name = "KW",
                                  .help = "ERP, kW (above 0 up to 10000)", .kind = ValueKind::REAL,
                                  .bounds = POSITIVE_ERP, .required = true};
// Narrower at the bottom than ERP_HAAT: contour and field refuse a HAAT below 30 m that erp and
// class accept.
constexpr OptionSpec HAAT_REQUIRED{.name = "--haat", .value_name = "M",
                                   .help = "HAAT, m (30 to 1600)", .kind = ValueKind::REAL,
                                   .bounds = CURVES_HAAT, .required = true};
// Has its own allowed text because the one derived from ANY_REAL would be a bare "a number",
// without the unit.
constexpr OptionSpec FIELD{.name = "--field", .value_name = "DBU",
                           .help = "Contour field, dBu (default 60)", .kind = ValueKind::REAL,
                           .bounds = ANY_REAL, .allowed = "a number of dBu"};
// A kind of its own rather than WHOLE with bounds: the channels have a gap between 83 and 200,
// which one lower and one upper bound cannot express.
constexpr OptionSpec CHANNEL{.name = "--channel", .value_name = "N",
                             .help = "Channel: 2-6, 7-13, 14-83 or 200-300 (default 265)",
                             .kind = ValueKind::CHANNEL, .allowed = CHANNELS_ALLOWED};
// The choices are words separated by single blanks, not numbers, so "50.0" is not in the list
// although it equals 50.
constexpr OptionSpec CURVE{.name = "--curve", .value_name = "50|10",
                           .help = "Curve: 50 for F(50,50) (default), 10 for F(50,10)",
                           .kind = ValueKind::CHOICE, .choices = "50 10",
                           .allowed = "50 (F(50,50)) or 10 (F(50,10))"};
// Shared by table and plot. The default named in the help is not stored in the spec; the command
// has to supply it when the option is absent.
constexpr OptionSpec TABLE_CLASSES{.name = "--class", .value_name = "LIST",
                                   .help = "Classes, comma-separated (default: all)",
                                   .kind = ValueKind::CLASS_LIST};
// The same name as the single-valued --haat of other commands, but of another kind: its value is a
// list of HAATs. Names are looked up within one command, so the two do not clash.
constexpr OptionSpec TABLE_HAATS{.name = "--haat", .value_name = "FROM:TO:STEP",
                                 .help = "HAATs FROM:TO:STEP, m (default: each class's "
                                         "reference HAAT and every 100 m above it)",
                                 .kind = ValueKind::HAAT_RANGE};

// ---------------------------------------------------------------- groups

constexpr OptionSpec FORMAT_OPTIONS[] = {
    {.name = "--format", .value_name = "FORMAT", .help = "Output: text (default), csv or json",
     .kind = ValueKind::CHOICE, .choices = "text csv json"},
};
// Used by the commands with the three common formats. spacing declares a wider --format of its own
// and leaves this group out.
constexpr OptionGroup OUTPUT_GROUP{"Output", FORMAT_OPTIONS};

// The bound comes from JOBS_MOST but the allowed text spells out 4096; the two have to be kept
// equal by hand. The same holds for the other options whose allowed text states a limit.
constexpr OptionSpec JOBS_OPTIONS[] = {
    {.name = "--jobs", .value_name = "N",
     .help = "Answers computed in parallel (default: every core)", .kind = ValueKind::WHOLE,
     .bounds = {1.0, static_cast<double>(JOBS_MOST), false, ""},
     .allowed = "a whole number from 1 to 4096"},
};
constexpr OptionGroup JOBS_GROUP{"Parallel runs", JOBS_OPTIONS};

// Where the antenna is, how high, and the terrain under it. Read by
// cli/site_options into a study of the site.
constexpr OptionSpec SITE_OPTIONS[] = {
    {.name = "--lat", .value_name = "DEG",
     .help = "Site latitude, WGS84 degrees (-90 to 90, north positive)",
     .kind = ValueKind::DOUBLE, .bounds = {-LATITUDE_MOST_DEG, LATITUDE_MOST_DEG, false, "degrees"}},
    {.name = "--lon", .value_name = "DEG",
     .help = "Site longitude, WGS84 degrees (-180 to 180, east positive)",
     .kind = ValueKind::DOUBLE,
     .bounds = {-LONGITUDE_MOST_DEG, LONGITUDE_MOST_DEG, false, "degrees"}},
    {.name = "--rcamsl", .value_name = "M",
     .help = "Centre of radiation above mean sea level, m (-500 to 9000)",
     .kind = ValueKind::DOUBLE, .bounds = {RCAMSL_LOWEST_M, RCAMSL_HIGHEST_M, false, "m"}},
    {.name = "--rcagl", .value_name = "M",
     .help = "Centre of radiation above the ground at the site, m (0 to 1000)",
     .kind = ValueKind::DOUBLE, .bounds = {0.0, RCAGL_HIGHEST_M, false, "m"}},
    {.name = "--terrain", .value_name = "PATH",
     .help = "A raster file GDAL reads (GeoTIFF, SRTM .hgt or .hgt.zip, IMG, VRT...) or a "
             "folder of them. Default: the paths of ZAMBORIX_TERRAIN, colon-separated",
     .kind = ValueKind::FILE, .repeatable = true},
    {.name = "--radials", .value_name = "N",
     .help = "Radials, evenly spaced from true north (default 8; coverage and overlap 360)",
     .kind = ValueKind::WHOLE, .bounds = {1.0, static_cast<double>(RADIALS_MOST), false, ""},
     .allowed = "a whole number from 1 to 3600"},
    {.name = "--points", .value_name = "N",
     .help = "Points along each radial's window (3 to 16 km unless --window), both ends "
             "included (default one every 0.1 km, 131; at least 50)",
     .kind = ValueKind::WHOLE,
     .bounds = {static_cast<double>(POINTS_LEAST), static_cast<double>(POINTS_MOST), false, ""},
     .allowed = "a whole number from 50 to 10000"},
    {.name = "--nodata", .value_name = "RULE",
     .help = "skip (default): a point without data is left out of its radial; zero: it counts "
             "as sea level, 0 m",
     .kind = ValueKind::CHOICE, .choices = "skip zero",
     .allowed = "skip (points without data are left out) or zero (counted as sea level)"},
    {.name = "--water", .value_name = "RULE",
     .help = "Ground below sea level: terrain (default) counts it as the file gives it, a sea "
             "floor's depth too; zero counts it as sea level, 0 m; skip leaves it out of its "
             "radial",
     .kind = ValueKind::CHOICE, .choices = "terrain zero skip",
     .allowed = "terrain (as the file gives it), zero (sea level) or skip (left out)"},
    {.name = "--exclude", .value_name = "FILE",
     .help = "Polygon file (GeoJSON, KML, GeoPackage, shapefile...) of ground left out of the "
             "averages: another country, the sea",
     .kind = ValueKind::FILE},
    {.name = "--azimuths", .value_name = "LIST",
     .help = "Radials along these azimuths instead, degrees from true north, comma-separated, "
             "in any order (towards another station)",
     .kind = ValueKind::DOUBLE_LIST, .bounds = {0.0, 360.0, false, "degrees"}},
    {.name = "--window", .value_name = "FROM:TO",
     .help = "The averaging window along each radial, km (default 3:16); the default points "
             "are one every 0.1 km, at least 50",
     .kind = ValueKind::KM_WINDOW, .bounds = {0.0, static_cast<double>(DISTANCE_MOST_KM), false, "km"}},
};
// is_site_option goes by an entry's place in SITE_OPTIONS, so a new site option belongs in that
// array. An option declared elsewhere is not a site option even if it has the same name.
constexpr OptionGroup SITE_GROUP{"Site (the HAAT from terrain)", SITE_OPTIONS};

// ---------------------------------------------------------------- commands

constexpr OptionSpec ERP_OPTIONS[] = {
    CLASS_POSITIONAL,
    {.name = "--haat", .value_name = "M",
     .help = "HAAT, m (up to 1600; default the reference HAAT; below it the class maximum "
             "applies, and below 30 m the curves take 30 m)",
     .kind = ValueKind::REAL, .bounds = ERP_HAAT},
    {.name = "--distance", .value_name = "KM",
     .help = "Contour distance, km (class lower bound to class distance; default the class "
             "distance)",
     .kind = ValueKind::REAL, .bounds = ANY_REAL},
    FIELD,
};
// The groups are held by pointer, so every command that lists one shares the same entries. Their
// order here is the order in which command_options lists them.
constexpr const OptionGroup* SITE_AND_OUTPUT[] = {&SITE_GROUP, &OUTPUT_GROUP};
constexpr const OptionGroup* OUTPUT_ONLY[] = {&OUTPUT_GROUP};
constexpr const OptionGroup* JOBS_AND_OUTPUT[] = {&JOBS_GROUP, &OUTPUT_GROUP};
constexpr const OptionGroup* SITE_JOBS_AND_OUTPUT[] = {&SITE_GROUP, &JOBS_GROUP, &OUTPUT_GROUP};

// "@site" stands for the site options as a whole. The HAAT is either typed or found from terrain,
// and giving both would leave two answers to the same question.
constexpr OptionRule ERP_RULES[] = {{OptionRule::NOT_TOGETHER, "--haat", "@site"},
                                    {OptionRule::NOT_TOGETHER, "--azimuths", "--radials"}};
// --azimuths names each radial and --radials spaces them evenly from north. Both settle the set of
// radials, so only one may be given; every command with the site group repeats this rule, except
// overlap.
constexpr OptionRule SITE_RULES[] = {{OptionRule::NOT_TOGETHER, "--azimuths", "--radials"}};

// The named specs are copied into each array, so the --erp of contour and that of field are
// different objects. Compare options by name, not by address, across commands.
constexpr OptionSpec CONTOUR_OPTIONS[] = {ERP_REQUIRED, HAAT_REQUIRED, FIELD, CHANNEL, CURVE};
// For --distance the lower bound is open and the upper one closed: 0 km is refused, 500 km is
// accepted.
constexpr OptionSpec FIELD_OPTIONS[] = {
    ERP_REQUIRED,
    HAAT_REQUIRED,
    {.name = "--distance", .value_name = "KM", .help = "Distance, km (above 0 up to 500)",
     .kind = ValueKind::REAL, .bounds = {0.0, static_cast<double>(DISTANCE_MOST_KM), true, "km"}, .required = true},
    CHANNEL,
    CURVE,
};
// Takes no --field: the command works with the 60 dBu contour, as its summary says.
constexpr OptionSpec HAAT_OPTIONS[] = {CLASS_POSITIONAL, ERP_REQUIRED};
// --haat is not marked required, because the site options can take its place; CLASS_RULES asks for
// one of the two.
constexpr OptionSpec CLASS_OPTIONS[] = {
    ERP_REQUIRED,
    {.name = "--haat", .value_name = "M",
     .help = "HAAT, m (up to 1600; or the site options)", .kind = ValueKind::REAL,
     .bounds = ERP_HAAT},
    {.name = "--zone", .value_name = "ZONE", .help = "Zone: I, IA, II or PRVI (any case)",
     .kind = ValueKind::CHOICE, .choices = "I IA II PRVI",
     .allowed = "I, IA, II or PRVI (any case)", .required = true},
};
// ONE_OF where erp has NOT_TOGETHER: erp falls back on the class's reference HAAT, but here the
// class is what is sought, so there is no HAAT to fall back on.
constexpr OptionRule CLASS_RULES[] = {{OptionRule::ONE_OF, "--haat", "@site"},
                                      {OptionRule::NOT_TOGETHER, "--azimuths", "--radials"}};

// Neither option is required; without them the table covers all classes at their default HAATs.
constexpr OptionSpec TABLE_OPTIONS[] = {TABLE_CLASSES, TABLE_HAATS};
// --output is required here, unlike in coverage and overlap, where the file comes in addition to
// the answer. A picture on standard output has to be asked for with "-".
constexpr OptionSpec PLOT_OPTIONS[] = {
    TABLE_CLASSES,
    TABLE_HAATS,
    {.name = "--output", .value_name = "FILE.svg",
     .help = "The SVG file to write, or - for standard output", .kind = ValueKind::FILE,
     .required = true},
};

// Declared once for coverage and overlap, so that both describe the same file format.
constexpr OptionSpec PATTERN{.name = "--pattern", .value_name = "FILE",
                             .help = "Horizontal pattern: rows of azimuth and relative field (or "
                                     "dB), comma-, tab- or blank-separated, or the 36 values of a "
                                     "10-degree tabulation",
                             .kind = ValueKind::FILE};
// The default depends on the pattern file's header, so it cannot be a fixed value: whether the
// option was given is itself information the reader of the file needs.
constexpr OptionSpec PATTERN_UNIT{.name = "--pattern-unit", .value_name = "UNIT",
                                  .help = "The pattern's values: field (relative field, the "
                                          "default unless its header says dB) or db (relative to "
                                          "the maximum, 0 dB)",
                                  .kind = ValueKind::CHOICE, .choices = "field db",
                                  .allowed = "field (relative field, 0 to 1) or db (0 dB the "
                                             "maximum)"};
// The bounds lie symmetrically about 0; a negative value turns the pattern anticlockwise.
constexpr OptionSpec ROTATION{.name = "--rotation", .value_name = "DEG",
                              .help = "Pattern rotation, degrees clockwise",
                              .kind = ValueKind::DOUBLE,
                              .bounds = {-ROTATION_MOST_DEG, ROTATION_MOST_DEG, false, "degrees"}};

// --erp is not marked required because a station list brings its own; COVERAGE_RULES demands it
// when there is no list. --field is a REAL_LIST here, so its values are read with reals(), while
// the REAL --field of erp, contour and field is read with real().
constexpr OptionSpec COVERAGE_OPTIONS[] = {
    {.name = "--erp", .value_name = "KW", .help = "ERP towards the main lobe, kW (above 0 up to "
                                                  "10000)",
     .kind = ValueKind::REAL, .bounds = POSITIVE_ERP},
    {.name = "--field", .value_name = "DBU[,DBU...]",
     .help = "Contour fields, dBu (default 60): several give one contour each from one read of "
             "the terrain",
     .kind = ValueKind::REAL_LIST, .allowed = "numbers of dBu, comma-separated"},
    {.name = "--contour", .value_name = "DBU:50|10",
     .help = "A contour and its curve (60:50 is 60 dBu F(50,50), 40:10 is 40 dBu F(50,10))",
     .kind = ValueKind::CONTOUR_LEVEL, .repeatable = true},
    {.name = "--class", .value_name = "CLASS",
     .help = "The class's service contour: 54 dBu for B, 57 for B1, 60 for the others",
     .kind = ValueKind::CLASS},
    CURVE,
    CHANNEL,
    PATTERN,
    PATTERN_UNIT,
    ROTATION,
    {.name = "--stations", .value_name = "FILE.csv",
     .help = "Station list CSV: id,lat,lon,rcamsl_m|rcagl_m,erp_kw"
             "[,field_dbu|class,curve,channel,pattern,rotation_deg]",
     .kind = ValueKind::FILE},
    {.name = "--allow-outside-paths", .value_name = "",
     .help = "Let a station list name pattern files outside its own folder",
     .kind = ValueKind::FLAG},
    {.name = "--output", .value_name = "FILE",
     .help = "Polygon file: .geojson, .kml, .gpkg, .shp, .csv or .svg (a map)",
     .kind = ValueKind::FILE},
};
// A station list holds each station's position, height, ERP, pattern and rotation, so the options
// for a single station are refused beside it. --field, --class, --curve and --channel have no such
// rule and may be given with a list. A --contour value such as 40:10 already names its field and
// its curve, hence the last two rules.
constexpr OptionRule COVERAGE_RULES[] = {
    {OptionRule::NOT_TOGETHER, "--stations", "--lat"},
    {OptionRule::NOT_TOGETHER, "--stations", "--lon"},
    {OptionRule::NOT_TOGETHER, "--stations", "--rcamsl"},
    {OptionRule::NOT_TOGETHER, "--stations", "--rcagl"},
    {OptionRule::NOT_TOGETHER, "--stations", "--erp"},
    {OptionRule::NOT_TOGETHER, "--stations", "--pattern"},
    {OptionRule::NOT_TOGETHER, "--stations", "--rotation"},
    {OptionRule::REQUIRED_UNLESS, "--erp", "--stations"},
    {OptionRule::NOT_TOGETHER, "--field", "--class"},
    {OptionRule::NEEDS, "--rotation", "--pattern"},
    {OptionRule::NEEDS, "--allow-outside-paths", "--stations"},
    {OptionRule::NOT_TOGETHER, "--azimuths", "--radials"},
    {OptionRule::NOT_TOGETHER, "--contour", "--field"},
    {OptionRule::NOT_TOGETHER, "--contour", "--curve"},
};

// The station lists of spacing, channels and overlap (study/station_records)
// and the FCC facility ids they hold.
constexpr const char* STATION_LISTS_HELP =
    "A station list: the FCC FM Query's text export (pipe-delimited, NAD27), or a CSV with lat, "
    "lon, class, channel or frequency_mhz, call or id [, facility_id, service, status, datum, "
    "erp_kw, haat_m, rcamsl_m, rcagl_m]";
// The upper end is the largest int32_t, the type in which a WHOLE value is kept.
constexpr Bounds FACILITY_IDS{0.0, 2147483647.0, false, ""};
// Written out because the derived text would be wrong: number_text goes through float, which
// rounds 2147483647 to 2147483648.
constexpr const char* FACILITY_IDS_ALLOWED = "a whole number from 0";

// A proposed site and the station lists it is studied against, for spacing
// and channels. The coordinates are in --datum, not the site options'
// WGS84.
constexpr OptionSpec ALLOCATION_OPTIONS[] = {
    {.name = "--lat", .value_name = "DEG",
     .help = "Proposed site latitude, degrees in --datum (-90 to 90, north positive)",
     .kind = ValueKind::DOUBLE, .bounds = {-LATITUDE_MOST_DEG, LATITUDE_MOST_DEG, false, "degrees"}},
    {.name = "--lon", .value_name = "DEG",
     .help = "Proposed site longitude, degrees in --datum (-180 to 180, east positive)",
     .kind = ValueKind::DOUBLE,
     .bounds = {-LONGITUDE_MOST_DEG, LONGITUDE_MOST_DEG, false, "degrees"}},
    {.name = "--class", .value_name = "CLASS",
     .help = "Proposed station class: A, B1, B, C3, C2, C1, C0 or C (any case)",
     .kind = ValueKind::CHOICE, .choices = "A B1 B C3 C2 C1 C0 C",
     .allowed = "A, B1, B, C3, C2, C1, C0 or C (any case)"},
    {.name = "--datum", .value_name = "DATUM",
     .help = "The datum of --lat and --lon: NAD83 (default; WGS84 is taken as NAD83) or NAD27",
     .kind = ValueKind::CHOICE, .choices = "NAD83 NAD27 WGS84",
     .allowed = "NAD83, NAD27 or WGS84 (any case)"},
    {.name = "--facility", .value_name = "ID",
     .help = "The proposed station's own FCC facility id: its records are left out",
     .kind = ValueKind::WHOLE, .bounds = FACILITY_IDS, .allowed = FACILITY_IDS_ALLOWED},
    {.name = "--stations", .value_name = "FILE", .help = STATION_LISTS_HELP,
     .kind = ValueKind::FILE, .required = true, .repeatable = true},
};
// Only --stations is marked required. The site options cannot be, since spacing may take its sites
// from --proposals instead; SPACING_RULES and run_channels each demand them in their own way.
constexpr OptionGroup ALLOCATION_GROUP{"Site and station lists", ALLOCATION_OPTIONS};
constexpr const OptionGroup* ALLOCATION_AND_OUTPUT[] = {&ALLOCATION_GROUP, &OUTPUT_GROUP};
// No output group here: spacing, the user of this list, declares its own --format with geojson
// added.
constexpr const OptionGroup* ALLOCATION_AND_JOBS[] = {&ALLOCATION_GROUP, &JOBS_GROUP};

// The --frequency bounds are a coarse test. 88.0 and 100.2 lie within them, although the allowed
// text asks for steps of 0.2 from 88.1, so passing them does not prove that a value is a channel's
// frequency.
constexpr OptionSpec SPACING_OPTIONS[] = {
    {.name = "--channel", .value_name = "N", .help = "Proposed channel (201 to 300)",
     .kind = ValueKind::WHOLE,
     .bounds = {FM_CHANNEL_FIRST, FM_CHANNEL_LAST, false, ""},
     .allowed = "a channel from 201 to 300"},
    {.name = "--frequency", .value_name = "MHZ", .help = "Proposed frequency, MHz (88.1 to 107.9)",
     .kind = ValueKind::DOUBLE, .bounds = {88.0, 108.0, false, "MHz"},
     .allowed = "88.1 to 107.9 MHz in steps of 0.2"},
    {.name = "--proposals", .value_name = "FILE.csv",
     .help = "Proposed sites, one a row: CSV of id,lat,lon,class,channel[,facility_id], in "
             "--datum; answers in input order",
     .kind = ValueKind::FILE},
    {.name = "--format", .value_name = "FORMAT",
     .help = "Output: text (default), csv, json or geojson (the site and the listed stations as "
             "points)",
     .kind = ValueKind::CHOICE, .choices = "text csv json geojson"},
};
// A proposals file names each site, class, channel and facility, so the options for a single site
// are refused beside it. --datum is not among them, because the file's coordinates are read in it.
// --jobs makes sense only with many proposals. No rule asks for --channel or --frequency when
// there is no file, so the command cannot take either for granted.
constexpr OptionRule SPACING_RULES[] = {
    {OptionRule::NOT_TOGETHER, "--channel", "--frequency"},
    {OptionRule::NOT_TOGETHER, "--proposals", "--lat"},
    {OptionRule::NOT_TOGETHER, "--proposals", "--lon"},
    {OptionRule::NOT_TOGETHER, "--proposals", "--class"},
    {OptionRule::NOT_TOGETHER, "--proposals", "--channel"},
    {OptionRule::NOT_TOGETHER, "--proposals", "--frequency"},
    {OptionRule::NOT_TOGETHER, "--proposals", "--facility"},
    {OptionRule::REQUIRED_UNLESS, "--lat", "--proposals"},
    {OptionRule::REQUIRED_UNLESS, "--lon", "--proposals"},
    {OptionRule::REQUIRED_UNLESS, "--class", "--proposals"},
    {OptionRule::NEEDS, "--jobs", "--proposals"},
};

// "all" is the default in the help alone; run_channels supplies it when --band is absent.
constexpr OptionSpec CHANNELS_OPTIONS[] = {
    {.name = "--band", .value_name = "BAND",
     .help = "Channels: all (201-300, default), reserved (201-220) or commercial (221-300)",
     .kind = ValueKind::CHOICE, .choices = "all reserved commercial"},
};
// The proposed station is the site and these; each --other names the
// same options as key=value (cli/overlap_command reads them with these
// declarations).
constexpr OptionSpec OVERLAP_OPTIONS[] = {
    {.name = "--id", .value_name = "NAME",
     .help = "The proposed station's name in the answer, the files and the map (default: "
             "proposed)",
     .kind = ValueKind::TEXT},
    ERP_REQUIRED,
    {.name = "--class", .value_name = "CLASS",
     .help = "Station class: its protected contour and its maximum facilities",
     .kind = ValueKind::CLASS, .required = true},
    {.name = "--channel", .value_name = "N", .help = "FM channel, 201 (88.1 MHz) to 300 (107.9 MHz)",
     .kind = ValueKind::WHOLE, .bounds = {201.0, 300.0, false, ""},
     .allowed = "an FM channel, 201 to 300", .required = true},
    PATTERN,
    PATTERN_UNIT,
    ROTATION,
    {.name = "--other", .value_name = "STATION",
     .help = "Another station, as key=value pairs separated by commas: id, lat, lon, class, "
             "channel, and for its own facilities erp with rcamsl or rcagl (and pattern, "
             "rotation); without erp it is studied at its class maximum",
     .kind = ValueKind::TEXT, .repeatable = true},
    {.name = "--stations", .value_name = "FILE",
     .help = "A station list to choose other stations from (with --call, --other-facility or "
             "--short-spaced): the FCC FM Query's text export (NAD27), or a CSV as spacing reads",
     .kind = ValueKind::FILE, .repeatable = true},
    {.name = "--call", .value_name = "CALL",
     .help = "Every record of this call sign in the lists is another station (any case; KABC "
             "and KABC-FM are one)",
     .kind = ValueKind::TEXT, .repeatable = true},
    {.name = "--other-facility", .value_name = "ID",
     .help = "Every record of this FCC facility id in the lists is another station",
     .kind = ValueKind::WHOLE, .bounds = FACILITY_IDS, .allowed = FACILITY_IDS_ALLOWED,
     .repeatable = true},
    {.name = "--short-spaced", .value_name = "",
     .help = "Every station of the lists that spacing finds short of its 73.207 distance to "
             "this proposal, co-channel to 3rd adjacent, is another station",
     .kind = ValueKind::FLAG},
    {.name = "--facility", .value_name = "ID",
     .help = "The proposed station's own FCC facility id: its records are never short-spaced "
             "to it",
     .kind = ValueKind::WHOLE, .bounds = FACILITY_IDS, .allowed = FACILITY_IDS_ALLOWED},
    {.name = "--output", .value_name = "FILE",
     .help = "Every contour and overlap: .geojson, .kml, .gpkg, .shp, .csv, or .svg (a map)",
     .kind = ValueKind::FILE},
};
// --call, --other-facility and --short-spaced choose stations from the lists, so each needs
// --stations. --facility only keeps the proposal's own records out of the --short-spaced search
// and needs that option, and through it a list as well.
constexpr OptionRule OVERLAP_RULES[] = {
    {OptionRule::NEEDS, "--rotation", "--pattern"},
    {OptionRule::NEEDS, "--call", "--stations"},
    {OptionRule::NEEDS, "--other-facility", "--stations"},
    {OptionRule::NEEDS, "--short-spaced", "--stations"},
    {OptionRule::NEEDS, "--facility", "--short-spaced"},
};

// The order here is the order of the names in command_names. An entry has either answer, which
// returns one answer for the caller to print, or run, which writes its own output. A batch_line
// entry must have answer, because the batch calls it for each line; class has one without being a
// batch command. site tells when the site options are needed: on demand, always, or unless the
// option in site_unless is given. spacing and channels leave it unset, since their --lat and --lon
// are declared in ALLOCATION_OPTIONS.
constexpr CommandSpec COMMANDS[] = {
    {.name = "erp",
     .summary = "The ERP at which the contour lies at the class distance (the screen's search)",
     .options = ERP_OPTIONS, .groups = SITE_AND_OUTPUT, .rules = ERP_RULES,
     .site = SiteUse::WHEN_GIVEN,
     .footer = "For a site: --lat DEG --lon DEG (--rcamsl M | --rcagl M) --terrain PATH "
               "instead of --haat gives the HAAT from terrain.",
     .answer = erp_answer, .batch_line = true},
    {.name = "contour", .summary = "The distance at which the field falls to a value",
     .options = CONTOUR_OPTIONS, .groups = OUTPUT_ONLY, .answer = contour_answer,
     .batch_line = true},
    {.name = "field", .summary = "The field at a distance", .options = FIELD_OPTIONS,
     .groups = OUTPUT_ONLY, .answer = field_answer, .batch_line = true},
    {.name = "haat",
     .summary = "The greatest HAAT (to 0.1 m) at which an ERP keeps the 60 dBu contour within "
                "the class distance",
     .options = HAAT_OPTIONS, .groups = OUTPUT_ONLY, .answer = haat_answer, .batch_line = true},
    {.name = "class",
     .summary = "The class of a station: the first class of its zone whose maximum ERP at its "
                "HAAT it does not exceed",
     .options = CLASS_OPTIONS, .groups = SITE_AND_OUTPUT, .rules = CLASS_RULES,
     .site = SiteUse::WHEN_GIVEN, .answer = class_answer},
    {.name = "table", .summary = "The ERP of each class at each HAAT", .options = TABLE_OPTIONS,
     .groups = JOBS_AND_OUTPUT, .run = run_table},
    {.name = "plot", .summary = "ERP against HAAT for each class, as an SVG picture",
     .options = PLOT_OPTIONS, .groups = JOBS_AND_OUTPUT, .run = run_plot},
    // The batch commands named in the summary are those marked batch_line;
    // tests/cli/usage_errors_test checks that the two agree.
    {.name = "batch",
     .summary = "One erp, contour, field or haat command per line of standard input; answers "
                "in input order",
     .groups = JOBS_AND_OUTPUT, .run = run_batch_command},
    {.name = "site",
     .summary = "The HAAT of a site from terrain files (47 CFR 73.313(d), 1.959): the antenna's "
                "height above the average terrain 3 to 16 km out along radials from true north",
     .groups = SITE_AND_OUTPUT, .rules = SITE_RULES, .site = SiteUse::ALWAYS,
     .footer = "The same site options on erp and class give the answer at the site's HAAT. "
               "Exit status: 0 answered, 1 a terrain file that cannot be used or no terrain "
               "data, 2 a usage error.",
     .run = run_site},
    {.name = "coverage",
     .summary = "The contour of a station on terrain as a polygon: one distance per radial "
                "from the radial's HAAT and the ERP towards it",
     .options = COVERAGE_OPTIONS, .groups = SITE_JOBS_AND_OUTPUT, .rules = COVERAGE_RULES,
     .site = SiteUse::UNLESS_OPTION, .site_unless = "--stations", .run = run_coverage},
    {.name = "spacing",
     .summary = "The 47 CFR 73.207 spacing of a proposed site to every full-power FM station on "
                "the same, the 1st, 2nd and 3rd adjacent and the IF channels: the 73.208(c) "
                "distance, the Table 1 distance, the margin and the verdict",
     .options = SPACING_OPTIONS, .groups = ALLOCATION_AND_JOBS, .rules = SPACING_RULES,
     .footer = "Distances are computed in NAD27, the datum of the FCC's records, unless the site "
               "and every record are in NAD83/WGS84; a point in the other datum is converted "
               "through PROJ, and the output names the operation. Exit status: 0 every spacing "
               "met, 1 a spacing not met or a bad record or proposal, 2 a usage error.",
     .run = run_spacing},
    {.name = "channels",
     .summary = "Which FM channels a station of a class may use at a site: open, possible only "
                "with contour protection (47 CFR 73.215(e)), or closed, with the station that "
                "limits each",
     .options = CHANNELS_OPTIONS, .groups = ALLOCATION_AND_OUTPUT,
     .footer = "The datum rule is spacing's. Exit status: 0 answered, 1 a bad record, 2 a usage "
               "error.",
     .run = run_channels},
    {.name = "overlap",
     .summary = "Contour protection (47 CFR 73.215(a)) on terrain: whether the proposed "
                "station's interfering contours reach other stations' protected contours, or "
                "theirs its own",
     .options = OVERLAP_OPTIONS, .groups = SITE_JOBS_AND_OUTPUT, .rules = OVERLAP_RULES,
     .site = SiteUse::ALWAYS,
     .footer = "The other stations are the --other ones and those --call, --other-facility and "
               "--short-spaced choose from the --stations lists; a listed station's point is "
               "converted from NAD27 to WGS84 through PROJ, and the output names the operation. "
               "Exit status: 0 no pair overlaps, 1 a pair overlaps, a contour could not be "
               "found (with why) or a record is bad, 2 a usage error.",
     .run = run_overlap},
};

// Collects the names first, since the separator before the last one can differ and the last is
// known only after filtering. With batch_only, ", " and " and " this gives "erp, contour, field
// and haat"; a single name would get no separator.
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

// Through float, so a bound that began as a float constant prints in its short form and not with
// the digits that widening to double exposes. A bound that needs more digits than a float holds
// would be rounded.
std::string number_text(double x) { return shortest_real(static_cast<float>(x)); }

}  // namespace

std::span<const CommandSpec> command_table() { return COMMANDS; }

// Names must match exactly, upper and lower case included. Returns nullptr for an unknown name; a
// found pointer refers to the static table and is not owned by the caller.
const CommandSpec* find_command(std::string_view name) {
  for (const CommandSpec& c : COMMANDS) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

// The command's own options come first, with a null group, then those of each group in the
// command's order. The pointers refer to the tables, so is_site_option works on them.
std::vector<ListedOption> command_options(const CommandSpec& command) {
  std::vector<ListedOption> listed;
  for (const OptionSpec& option : command.options) listed.push_back({&option, nullptr});
  for (const OptionGroup* group : command.groups) {
    for (const OptionSpec& option : group->options) listed.push_back({&option, group});
  }
  return listed;
}

// The command's own options are searched before its groups, so an own declaration would win over a
// group's of the same name. Returns nullptr when the command has no such option, even if another
// command does.
const OptionSpec* find_option(const CommandSpec& command, std::string_view name) {
  for (const OptionSpec& option : command.options) {
    // A positional is skipped so that the word CLASS typed on the command line is not taken for
    // the name of an option. The groups hold no positionals, so the loop below needs no such test.
    if (!option.positional() && name == option.name) return &option;
  }
  for (const OptionGroup* group : command.groups) {
    for (const OptionSpec& option : group->options) {
      if (name == option.name) return &option;
    }
  }
  return nullptr;
}

// Decides by address, not by name: option must be a reference to the table's own entry. A copy of
// --lat gives false, and so does the --lat of ALLOCATION_OPTIONS, whose coordinates are in another
// datum.
bool is_site_option(const OptionSpec& option) {
  const OptionSpec* first = std::begin(SITE_OPTIONS);
  return &option >= first && &option < std::end(SITE_OPTIONS);
}

std::string command_names() { return joined(false, ", ", ", "); }
std::string batch_command_names() { return joined(true, ", ", ", "); }
// For running text, with "and" before the last name; batch_command_names gives the same names as a
// plain list.
std::string batch_command_sentence() { return joined(true, ", ", " and "); }

// Built from STATION_CLASSES, so a class added there shows up in the help and in error messages
// without a change here.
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
  // Only the positional gets the names appended. The --class options of coverage and overlap are
  // of the same kind, but their help is a complete sentence already.
  if (option.positional() && option.kind == ValueKind::CLASS) help += class_name_list();
  return help;
}

// Words the "allowed:" part of a usage error. A spec's own text wins; otherwise the text is
// derived from the kind and the bounds, so it follows the constants when they change.
std::string allowed_values(const OptionSpec& option) {
  if (*option.allowed != '\0') return option.allowed;
  const Bounds& b = option.bounds;
  // Carries its own leading blank, so an option without a unit leaves no blank at the end.
  const std::string unit = *b.unit == '\0' ? "" : std::string(" ") + b.unit;
  switch (option.kind) {
    case ValueKind::REAL:
    case ValueKind::DOUBLE:
    case ValueKind::WHOLE:
      if (b.lower == b.upper) return "a number";
      // For POSITIVE_ERP this gives "above 0 up to 10000 kW"; with a closed lower end, as in
      // CURVES_HAAT, the next line gives "30 to 1600 m".
      if (b.lower_open) return "above " + number_text(b.lower) + " up to " + number_text(b.upper) + unit;
      return number_text(b.lower) + " to " + number_text(b.upper) + unit;
    case ValueKind::CHANNEL:
      return CHANNELS_ALLOWED;
    case ValueKind::CHOICE: {
      std::string text;
      std::string_view rest = option.choices;
      std::vector<std::string> choices;
      // Splits the choices at single blanks. The two std::min calls handle the last word, where
      // find returns npos: for "text csv json" the final rest "json" gives blank 4, and 4
      // characters are removed instead of 5, which would run past the end. The result reads "text,
      // csv or json".
      while (!rest.empty()) {
        const size_t blank = std::min(rest.find(' '), rest.size());
        choices.emplace_back(rest.substr(0, blank));
        rest.remove_prefix(std::min(blank + 1, rest.size()));
      }
      for (size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) text += i + 1 == choices.size() ? " or " : ", ";
        text += choices[i];
      }
      return text;
    }
    case ValueKind::CLASS:
    case ValueKind::CLASS_LIST:
      return class_name_list();
    case ValueKind::HAAT_RANGE:
      // The limits are spelled out here and not taken from the option's bounds, which TABLE_HAATS
      // leaves unset. They have to follow the curves' HAAT range by hand.
      return "FROM:TO:STEP in m, 30 <= FROM <= TO <= 1600, STEP above 0";
    case ValueKind::DOUBLE_LIST:
      // The range comes from the bounds, but the greatest count is typed out, as Bounds has no
      // place for it.
      return "comma-separated numbers from " + number_text(b.lower) + " to " +
             number_text(b.upper) + unit + ", at most 3600";
    case ValueKind::REAL_LIST:
      return "comma-separated numbers" + unit;
    case ValueKind::KM_WINDOW:
      // Only the upper bound is used; the lower end is written as 0. FROM must be below TO, so a
      // window of no length is not allowed.
      return "FROM:TO in km, 0 <= FROM < TO <= " + number_text(b.upper);
    case ValueKind::CONTOUR_LEVEL:
      return "DBU:50 or DBU:10, a field in dBu and its curve, F(50,50) or F(50,10)";
    case ValueKind::FILE:
      return "a file or folder name";
    case ValueKind::TEXT:
      return "a text that is not empty";
    case ValueKind::FLAG:
      return "no value";
  }
  // Reached only by a value outside the enum. The switch has no default case, so a compiler that
  // checks switches over enums can point out a new kind that is not handled.
  return "";
}

}  // namespace zamborix
