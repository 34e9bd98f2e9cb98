// The scan of the engineer's terrain files: which files of a folder are
// terrain, each file's grid and pixels as GDAL reports them (or, for an
// SRTM tile, as its name and size give them), the checks that make every
// later computation finite, the mosaics and their indexes.
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_minixml.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <fcntl.h>
#include <gdal.h>
#include <ogr_srs_api.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "geo/terrain_scan.h"
#include "geo/terrain_tiles.h"

namespace zamborix {

namespace terrain_detail {

namespace {

// GDAL's block cache is one for the process, behind one lock. Readers keep
// the blocks they sample in caches of their own, so GDAL's holds only what
// windows and VRTs read through it need. Left alone it may grow to 5 % of
// the memory; a GDAL_CACHEMAX the user set wins.
constexpr int64_t GDAL_BLOCK_CACHE_BYTES = 16LL * 1024 * 1024;

}  // namespace

void set_up_gdal() {
  static std::once_flag once;
  std::call_once(once, [] {
    GDALAllRegister();
    if (CPLGetConfigOption("GDAL_CACHEMAX", nullptr) == nullptr) {
      GDALSetCacheMax64(GDAL_BLOCK_CACHE_BYTES);
    }
  });
}

std::string gdal_reason() {
  const char* message = CPLGetLastErrorMsg();
  std::string m = message == nullptr ? "" : message;
  std::replace(m.begin(), m.end(), '\n', ' ');
  return m.empty() ? "" : " (" + m + ")";
}

std::string file_label(const std::string& path) { return "terrain file \"" + path + "\""; }

ScannedFiles::~ScannedFiles() {
  for (size_t t = 0; maps != nullptr && t < tiles.size(); ++t) {
    if (maps[t].bytes != nullptr) ::munmap(const_cast<unsigned char*>(maps[t].bytes), maps[t].size);
  }
}

void BucketIndex::add(uint32_t item, double x0, double y0, double x1, double y1) {
  // More buckets than this for one item: it is looked at everywhere.
  constexpr double MOST_BUCKETS = 4096.0;
  constexpr double FARTHEST = 2e9;  // bucket numbers stay well inside int32
  const double bx0 = std::floor(std::min(x0, x1) / size_);
  const double bx1 = std::floor(std::max(x0, x1) / size_);
  const double by0 = std::floor(std::min(y0, y1) / size_);
  const double by1 = std::floor(std::max(y0, y1) / size_);
  const bool placed = std::isfinite(bx0) && std::isfinite(bx1) && std::isfinite(by0) &&
                      std::isfinite(by1) && std::fabs(bx0) < FARTHEST &&
                      std::fabs(bx1) < FARTHEST && std::fabs(by0) < FARTHEST &&
                      std::fabs(by1) < FARTHEST &&
                      (bx1 - bx0 + 1.0) * (by1 - by0 + 1.0) <= MOST_BUCKETS;
  if (!placed) {
    everywhere_.push_back(item);
    return;
  }
  for (auto bx = static_cast<int64_t>(bx0); bx <= static_cast<int64_t>(bx1); ++bx) {
    for (auto by = static_cast<int64_t>(by0); by <= static_cast<int64_t>(by1); ++by) {
      buckets_[key(bx, by)].push_back(item);
    }
  }
}

void BucketIndex::finish() {
  if (everywhere_.empty()) return;
  for (auto& [k, items] : buckets_) {
    std::vector<uint32_t> merged;
    merged.reserve(items.size() + everywhere_.size());
    std::merge(items.begin(), items.end(), everywhere_.begin(), everywhere_.end(),
               std::back_inserter(merged));
    items = std::move(merged);
  }
}

bool BucketIndex::bucket(double x, double y, int64_t& bx, int64_t& by) const {
  const double fx = std::floor(x / size_);
  const double fy = std::floor(y / size_);
  if (!(std::fabs(fx) < 2e9 && std::fabs(fy) < 2e9)) return false;
  bx = static_cast<int64_t>(fx);
  by = static_cast<int64_t>(fy);
  return true;
}

const std::vector<uint32_t>* BucketIndex::items(int64_t bx, int64_t by) const {
  const auto found = buckets_.find(key(bx, by));
  return found == buckets_.end() ? &everywhere_ : &found->second;
}

const std::vector<uint32_t>* BucketIndex::at(double x, double y) const {
  int64_t bx = 0;
  int64_t by = 0;
  return bucket(x, y, bx, by) ? items(bx, by) : &everywhere_;
}

namespace {

// ---------------------------------------------------------------- names

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The files GDAL reads beside a raster, never rasters of their own, and
// files that are plainly not rasters: a folder of tiles may hold them, and
// they are passed over without being opened.
bool passed_over_by_name(const std::string& name) {
  static const char* const TAILS[] = {
      // GDAL's side files: statistics, overviews, masks, headers, world files.
      ".aux.xml", ".aux", ".ovr", ".msk", ".rrd", ".stx", ".vat.dbf", ".vat.cpg", ".xml", ".hdr",
      ".prj", ".tfw", ".tifw", ".tiffw", ".wld", ".jgw", ".pgw", ".gfw", ".bpw", ".blw", ".bqw",
      ".hgw", ".clr", ".ctb", ".imd", ".rpb", ".rpc", ".qml", ".sld", ".lyr", ".dbf", ".cpg",
      // Text, checksums, documents, vector data.
      ".txt", ".md", ".csv", ".json", ".geojson", ".kml", ".html", ".htm", ".pdf", ".doc",
      ".docx", ".md5", ".sha1", ".sha256", ".sha512", ".sum", ".sig", ".asc.sig", ".log", ".ini",
      ".cfg", ".yaml", ".yml", ".sh", ".py", ".shp", ".shx", ".sbn", ".sbx", ".svg", ".lock",
      "~"};
  for (const char* tail : TAILS) {
    if (ends_with(name, tail)) return true;
  }
  return name.front() == '.';  // hidden files (.DS_Store, editors' files)
}

// Files whose extension says they are rasters: one that cannot be opened
// as a georeferenced raster is an error, not a gap in the terrain.
bool raster_by_name(const std::string& name) {
  static const char* const TAILS[] = {
      ".hgt", ".hgt.zip", ".tif", ".tiff", ".gtif", ".img", ".vrt", ".dem", ".bil", ".bip",
      ".bsq", ".flt", ".asc", ".adf", ".dt0", ".dt1", ".dt2", ".bt", ".ter", ".nc", ".grd",
      ".sdat", ".ers", ".rst", ".zip"};
  for (const char* tail : TAILS) {
    if (ends_with(name, tail)) return true;
  }
  return false;
}

// An SRTM tile's grid from its name (N45E007.hgt: the south-west pixel
// centre at 45 N, 7 E) and size (1201 or 3601 pixels square, big-endian
// Int16): the very grid GDAL's SRTMHGT driver gives it.
struct SrtmName {
  int south = 0;
  int west = 0;
  int side = 0;
};

std::optional<SrtmName> srtm_name(const std::string& file_name, uintmax_t bytes) {
  const std::string n = lower(file_name);
  if (n.size() != 11 || n.substr(7) != ".hgt") return std::nullopt;
  if ((n[0] != 'n' && n[0] != 's') || (n[3] != 'e' && n[3] != 'w')) return std::nullopt;
  for (int i : {1, 2, 4, 5, 6}) {
    if (n[static_cast<size_t>(i)] < '0' || n[static_cast<size_t>(i)] > '9') return std::nullopt;
  }
  SrtmName s;
  s.south = (n[1] - '0') * 10 + (n[2] - '0');
  s.west = (n[4] - '0') * 100 + (n[5] - '0') * 10 + (n[6] - '0');
  if (n[0] == 's') s.south = -s.south;
  if (n[3] == 'w') s.west = -s.west;
  if (s.south < -90 || s.south > 89 || s.west < -180 || s.west > 179) return std::nullopt;
  for (int side : {1201, 3601}) {
    if (bytes == 2u * static_cast<uintmax_t>(side) * static_cast<uintmax_t>(side)) s.side = side;
  }
  if (s.side == 0) return std::nullopt;
  return s;
}

// ---------------------------------------------------------------- files

// What a path is, by stat and then by an open that cannot block: only a
// regular file with bytes in it is ever handed to GDAL. "" when it may be
// read; else why not, as the error's end.
struct FileCheck {
  std::string problem;
  uintmax_t bytes = 0;
  bool directory = false;
};

std::string kind_of(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a regular file";
}

FileCheck check_file(const std::string& path) {
  FileCheck check;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    check.problem = e == ENOENT ? "not found" : "cannot be read (" + std::string(std::strerror(e)) + ")";
    return check;
  }
  if (S_ISDIR(st.st_mode)) {
    check.directory = true;
    return check;
  }
  if (!S_ISREG(st.st_mode)) {
    check.problem = kind_of(st.st_mode) + ", not a regular file or a folder";
    return check;
  }
  if (st.st_size == 0) {
    check.problem = "empty (0 bytes)";
    return check;
  }
  // O_NONBLOCK: should the file have become a FIFO since the stat, the
  // open still returns at once, and fstat tells.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    check.problem = "cannot be read (" + std::string(std::strerror(errno)) + ")";
    return check;
  }
  struct stat opened {};
  const bool same = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_size > 0;
  ::close(fd);
  if (!same) {
    check.problem = "changed while it was looked at (no longer a regular file with data)";
    return check;
  }
  check.bytes = static_cast<uintmax_t>(opened.st_size);
  return check;
}

// ---------------------------------------------------------------- GDAL's view

// The factor from the band's unit to metres; nothing for a unit that is
// not a length this code knows.
std::optional<double> metres_per_unit(const char* unit) {
  const std::string u = lower(unit == nullptr ? "" : unit);
  if (u.empty() || u == "m" || u == "metre" || u == "metres" || u == "meter" || u == "meters") {
    return 1.0;
  }
  if (u == "ft" || u == "foot" || u == "feet" || u == "international foot") return 0.3048;
  if (u == "us-ft" || u == "ftus" || u == "us survey foot" || u == "us_survey_foot") {
    return 1200.0 / 3937.0;
  }
  return std::nullopt;
}

std::string number_text(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", x);
  return text;
}

// A compressed block must be decoded whole for any of its pixels: past
// this size it cannot be read for a station at all.
constexpr double MOST_DECODED_BLOCK_BYTES = 256.0 * 1024 * 1024;
// The window a file of huge blocks is read in, pixels.
constexpr int WINDOW = 256;

// The geotransform, sizes, scale and offset, checked to be finite and
// plausible before any pixel index is computed from them. "" when they are.
std::string check_grid(const Tile& tile, bool geographic) {
  const double* g = tile.geotransform;
  for (int k = 0; k < 6; ++k) {
    if (!std::isfinite(g[k])) return "its georeferencing is not finite";
  }
  const double determinant = g[1] * g[5] - g[2] * g[4];
  if (!std::isfinite(determinant) || determinant == 0.0) {
    return "its georeferencing gives its pixels no size";
  }
  // The corners, in the file's own units: within a billion of the origin
  // in any projection, within the earth (and a turn either way) in degrees.
  const double most = geographic ? 540.0 : 1e9;
  for (const auto& [c, r] : {std::pair{0, 0}, {tile.width, 0}, {0, tile.height},
                             {tile.width, tile.height}}) {
    const double x = g[0] + c * g[1] + r * g[2];
    const double y = g[3] + c * g[4] + r * g[5];
    const double lat_most = geographic ? 91.0 : most;
    if (!(std::fabs(x) <= most && std::fabs(y) <= lat_most)) {
      return "its georeferencing puts its pixels outside the earth (a corner at " +
             number_text(x) + ", " + number_text(y) + ")";
    }
  }
  if (!std::isfinite(tile.scale) || tile.scale == 0.0 || !std::isfinite(tile.offset)) {
    return "its elevations' scale or offset is not finite (" + number_text(tile.scale) + ", " +
           number_text(tile.offset) + ")";
  }
  return "";
}

void choose_layout(GDALDatasetH dataset, GDALRasterBandH band, double whole_block_bytes, Tile& tile,
                   std::string& problem) {
  const char* driver = GDALGetDriverShortName(GDALGetDatasetDriver(dataset));
  const std::string name = driver == nullptr ? "" : driver;
  if (name == "VRT") {
    tile.layout = Layout::DIRECT;
    return;
  }
  int block_width = 0;
  int block_height = 0;
  GDALGetBlockSize(band, &block_width, &block_height);
  // The types a double holds exactly, kept as the file stores them.
  const bool exact = tile.type == GDT_Byte || tile.type == GDT_UInt16 || tile.type == GDT_Int16 ||
                     tile.type == GDT_UInt32 || tile.type == GDT_Int32 ||
                     tile.type == GDT_Float32 || tile.type == GDT_Float64;
  if (!exact) tile.type = GDT_Float64;  // read through GDALRasterIO, converted by GDAL
  const double block_bytes = static_cast<double>(block_width) * block_height *
                             GDALGetDataTypeSizeBytes(tile.type);
  const bool blocks = exact && block_width > 0 && block_height > 0;
  const char* compression = GDALGetMetadataItem(dataset, "COMPRESSION", "IMAGE_STRUCTURE");
  tile.tiff = name == "GTiff";
  if (blocks && block_bytes <= whole_block_bytes) {
    tile.layout = Layout::BLOCKS;
    tile.unit_width = block_width;
    tile.unit_height = block_height;
  } else if (blocks && tile.tiff && compression == nullptr) {
    // Uncompressed huge blocks: windows straight from the file, the pixels
    // a station needs and no more.
    tile.layout = Layout::WINDOWS;
    tile.direct_io = true;
    tile.block_width = block_width;
    tile.block_height = block_height;
    tile.unit_width = std::min(WINDOW, block_width);
    tile.unit_height = std::min(WINDOW, block_height);
  } else if (blocks && block_bytes <= MOST_DECODED_BLOCK_BYTES) {
    // Compressed huge blocks are decoded whole, once per station (its
    // points are read in order along the rows).
    tile.layout = Layout::BLOCKS;
    tile.unit_width = block_width;
    tile.unit_height = block_height;
  } else if (!blocks && block_bytes <= MOST_DECODED_BLOCK_BYTES) {
    tile.layout = Layout::WINDOWS;
    tile.unit_width = std::max(1, std::min(WINDOW, block_width));
    tile.unit_height = std::max(1, std::min(WINDOW, block_height));
  } else {
    problem = "stored in blocks of " + number_text(block_bytes / (1024.0 * 1024.0)) +
              " MB, which must be decoded whole for any pixel; save it tiled "
              "(gdal_translate -co TILED=YES)";
    return;
  }
  if (tile.tiff && tile.layout == Layout::WINDOWS) {
    tile.block_width = block_width;
    tile.block_height = block_height;
  }
  tile.units_across = (tile.width + tile.unit_width - 1) / tile.unit_width;
}

// What GDAL makes of a file.
//   RASTER: a georeferenced raster, usable as terrain.
//   NOT_RASTER: GDAL cannot open it as a raster.
//   UNPLACED: a raster without a place on the earth (a picture).
//   FAULTY: a georeferenced raster that cannot be used; `problem` says why.
enum class Verdict : uint8_t { RASTER, NOT_RASTER, UNPLACED, FAULTY };

struct Probe {
  Verdict verdict = Verdict::NOT_RASTER;
  std::string problem;
  Tile tile;
  std::vector<std::string> parts;  // the other files GDAL reads with it
};

// The elements SourceFilename under a VRT's XML, in document order.
void source_names(const CPLXMLNode* node, std::vector<const CPLXMLNode*>& out) {
  for (; node != nullptr; node = node->psNext) {
    if (node->eType != CXT_Element) continue;
    if (std::strcmp(node->pszValue, "SourceFilename") == 0) out.push_back(node);
    source_names(node->psChild, out);
  }
}

// A VRT names the files GDAL reads for its pixels, and GDAL opens them as
// plain files: each must pass a terrain file's checks, or a VRT whose
// source is a FIFO would block the scan for ever. "" when all do (or the
// file is no VRT: GDAL then says what it is).
std::string vrt_sources_problem(const std::string& path, int depth) {
  char head[512] = {};
  {
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head - 1);
  }
  if (std::strstr(head, "<VRTDataset") == nullptr) return "";
  if (depth > 8) return "VRTs nested more than 8 deep";
  CPLXMLNode* root = CPLParseXMLFile(path.c_str());
  if (root == nullptr) return "";
  std::vector<const CPLXMLNode*> sources;
  source_names(root, sources);
  std::string problem;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  for (const CPLXMLNode* source : sources) {
    const std::string name = CPLGetXMLValue(source, nullptr, "");
    if (name.empty() || name.rfind("/vsi", 0) == 0) continue;  // GDAL's own virtual files
    const bool relative = std::strcmp(CPLGetXMLValue(source, "relativeToVRT", "0"), "1") == 0;
    const std::string resolved = relative && !folder.empty() ? folder + "/" + name : name;
    const FileCheck check = check_file(resolved);
    if (check.directory) {
      problem = "its source \"" + resolved + "\": a folder, not a raster file";
    } else if (!check.problem.empty()) {
      problem = "its source \"" + resolved + "\": " + check.problem;
    } else {
      problem = vrt_sources_problem(resolved, depth + 1);
    }
    if (!problem.empty()) break;
  }
  CPLDestroyXMLNode(root);
  return problem;
}

Probe probe(const std::string& path, const std::string& gdal_path, double whole_block_bytes) {
  Probe p;
  Tile& tile = p.tile;
  tile.path = path;
  tile.gdal_path = gdal_path;
  if (gdal_path == path) {
    p.problem = vrt_sources_problem(path, 0);
    if (!p.problem.empty()) {
      p.verdict = Verdict::FAULTY;
      return p;
    }
  }
  CPLErrorReset();
  GDALDatasetH dataset = GDALOpenEx(gdal_path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY,
                                    nullptr, nullptr, nullptr);
  if (dataset == nullptr && gdal_path == path && ends_with(lower(path), ".zip")) {
    // A zip of one raster file that no driver opens by itself.
    tile.gdal_path = "/vsizip/" + path;
    dataset = GDALOpenEx(tile.gdal_path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr,
                         nullptr, nullptr);
  }
  if (dataset == nullptr) {
    p.problem = "not a raster file that GDAL can read" + gdal_reason();
    return p;
  }
  p.verdict = Verdict::RASTER;
  bool geographic = false;
  if (GDALGetRasterCount(dataset) < 1) {
    p.problem = "a raster without bands";
    p.verdict = Verdict::NOT_RASTER;
  } else if (GDALGetGeoTransform(dataset, tile.geotransform) != CE_None) {
    p.problem = "no georeferencing (no position of its pixels on the earth)";
    p.verdict = Verdict::UNPLACED;
  } else {
    const char* wkt = GDALGetProjectionRef(dataset);
    tile.wkt = wkt == nullptr ? "" : wkt;
    OGRSpatialReferenceH srs = tile.wkt.empty() ? nullptr : OSRNewSpatialReference(tile.wkt.c_str());
    if (srs == nullptr) {
      p.problem = tile.wkt.empty() ? "no coordinate system" : "a coordinate system that cannot be read";
      p.verdict = tile.wkt.empty() ? Verdict::UNPLACED : Verdict::FAULTY;
    } else {
      geographic = OSRIsGeographic(srs) != 0;
      OSRDestroySpatialReference(srs);
    }
  }
  if (p.verdict == Verdict::RASTER) {
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    tile.width = GDALGetRasterXSize(dataset);
    tile.height = GDALGetRasterYSize(dataset);
    tile.type = GDALGetRasterDataType(band);
    int has = 0;
    const double nodata = GDALGetRasterNoDataValue(band, &has);
    if (has != 0) tile.nodata = nodata;
    has = 0;
    const double scale = GDALGetRasterScale(band, &has);
    if (has != 0) tile.scale = scale;
    has = 0;
    const double offset = GDALGetRasterOffset(band, &has);
    if (has != 0) tile.offset = offset;
    const char* unit = GDALGetRasterUnitType(band);
    const std::optional<double> factor = metres_per_unit(unit);
    if (GDALDataTypeIsComplex(tile.type) != 0) {
      p.problem = "complex pixel values, not elevations";
    } else if (!factor) {
      p.problem = std::string("elevations in an unknown unit \"") + unit + "\"";
    } else {
      tile.to_metres = *factor;
      tile.raw_is_metres = tile.scale == 1.0 && tile.offset == 0.0 && tile.to_metres == 1.0;
      p.problem = check_grid(tile, geographic);
      if (p.problem.empty()) choose_layout(dataset, band, whole_block_bytes, tile, p.problem);
      if (p.problem.empty() &&
          !GDALInvGeoTransform(tile.geotransform, tile.inverse)) {
        p.problem = "its georeferencing has no inverse";
      }
    }
    if (!p.problem.empty()) p.verdict = Verdict::FAULTY;
  }
  char** files = GDALGetFileList(dataset);
  for (char** f = files; f != nullptr && *f != nullptr; ++f) {
    if (*f != path && *f != tile.gdal_path) p.parts.emplace_back(*f);
  }
  CSLDestroy(files);
  GDALClose(dataset);
  return p;
}

// ---------------------------------------------------------------- the scan

// A file that may be terrain, in scan order, and what is known of it.
struct Candidate {
  std::string path;       // as the tile will be named
  std::string gdal_path;  // what GDAL opens
  bool given = false;     // named by the user, not found in a folder
  bool by_extension = false;  // a raster's extension: failing to open is an error
  std::optional<SrtmName> srtm;
  Probe probe;
};

std::string wgs84_wkt() {
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(srs, 4326);
  char* wkt = nullptr;
  OSRExportToWkt(srs, &wkt);
  std::string text = wkt == nullptr ? "" : wkt;
  CPLFree(wkt);
  OSRDestroySpatialReference(srs);
  return text;
}

Tile srtm_tile(const Candidate& c, const std::string& wkt) {
  Tile tile;
  tile.path = c.path;
  tile.gdal_path = c.gdal_path;
  tile.placed_by_name = true;
  const int n = c.srtm->side;
  // As GDAL's SRTMHGT driver computes it, so that the bits are the same
  // (checked when the tile is first read).
  tile.geotransform[0] = c.srtm->west - 0.5 / (n - 1);
  tile.geotransform[1] = 1.0 / (n - 1);
  tile.geotransform[3] = c.srtm->south + 1 + 0.5 / (n - 1);
  tile.geotransform[5] = -1.0 / (n - 1);
  // A north-up grid of square pixels always has an inverse.
  if (!GDALInvGeoTransform(tile.geotransform, tile.inverse)) std::fill_n(tile.inverse, 6, 0.0);
  tile.width = n;
  tile.height = n;
  tile.type = GDT_Int16;
  tile.nodata = -32768.0;
  tile.wkt = wkt;
  tile.layout = Layout::HGT;
  return tile;
}

// The members of a zip that have a raster's extension; nothing when the
// zip cannot be read.
std::optional<std::vector<std::string>> zip_rasters(const std::string& path) {
  char** entries = VSIReadDirRecursive(("/vsizip/" + path).c_str());
  if (entries == nullptr) {
    // An empty zip reads as no entries too; one that cannot be read says so.
    VSIStatBufL st;
    if (VSIStatL(("/vsizip/" + path).c_str(), &st) != 0) return std::nullopt;
    return std::vector<std::string>{};
  }
  std::vector<std::string> members;
  for (char** e = entries; *e != nullptr; ++e) {
    const std::string name = lower(std::filesystem::path(*e).filename().string());
    if (!name.empty() && raster_by_name(name) && !ends_with(name, ".zip")) members.emplace_back(*e);
  }
  CSLDestroy(entries);
  return members;
}

class ScannedTerrainFiles final : public TerrainFiles {
 public:
  explicit ScannedTerrainFiles(std::shared_ptr<const ScannedFiles> files)
      : files_(std::move(files)) {}
  const std::vector<std::string>& paths() const override { return files_->paths; }
  std::unique_ptr<Terrain> reader() const override { return make_reader(files_); }

 private:
  std::shared_ptr<const ScannedFiles> files_;
};

bool same_grid(const Tile& reference, const Tile& tile, int64_t& column, int64_t& row) {
  const double* a = reference.geotransform;
  const double* b = tile.geotransform;
  const auto close = [](double x, double y) {
    return std::fabs(x - y) <= 1e-9 * std::max(std::fabs(x), std::fabs(y));
  };
  for (int k : {1, 2, 4, 5}) {
    if (!close(a[k], b[k]) && !(a[k] == 0.0 && b[k] == 0.0)) return false;
  }
  double px = 0.0;
  double py = 0.0;
  GDALApplyGeoTransform(const_cast<double*>(reference.inverse), b[0], b[3], &px, &py);
  // Far grids are never one mosaic: the offsets stay exact integers.
  if (!(std::fabs(px) < 1e12 && std::fabs(py) < 1e12)) return false;
  const double rx = std::round(px);
  const double ry = std::round(py);
  // A thousandth of a pixel: the origins of SRTM tiles, written as whole
  // degrees less half a pixel, agree far better than that.
  if (std::fabs(px - rx) > 1e-3 || std::fabs(py - ry) > 1e-3) return false;
  column = static_cast<int64_t>(rx);
  row = static_cast<int64_t>(ry);
  return true;
}

// The coordinate systems met, each once: a group's system is compared with
// a tile's by its text first, and by PROJ only for a text not seen yet.
struct SystemBook {
  struct System {
    std::string wkt;  // the horizontal part, as groups keep it
    OGRSpatialReferenceH srs = nullptr;
    bool wgs84 = false;
    bool geographic = false;
  };
  std::vector<System> systems;
  std::vector<std::pair<std::string, size_t>> seen;  // a tile's text, its system
  OGRSpatialReferenceH wgs84 = nullptr;

  SystemBook() {
    wgs84 = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(wgs84, 4326);
    OSRSetAxisMappingStrategy(wgs84, OAMS_TRADITIONAL_GIS_ORDER);
  }
  ~SystemBook() {
    for (System& s : systems) OSRDestroySpatialReference(s.srs);
    OSRDestroySpatialReference(wgs84);
  }
  SystemBook(const SystemBook&) = delete;
  SystemBook& operator=(const SystemBook&) = delete;

  std::optional<size_t> find(const std::string& wkt) {
    for (const auto& [text, id] : seen) {
      if (text == wkt) return id;
    }
    OGRSpatialReferenceH srs = OSRNewSpatialReference(wkt.c_str());
    if (srs == nullptr) return std::nullopt;
    OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
    // Only the horizontal part places a pixel: a compound system (NAD83
    // with NAVD88 heights, as 3DEP's) must not make PROJ look for a geoid.
    if (OSRIsCompound(srs) != 0) OSRStripVertical(srs);
    for (size_t id = 0; id < systems.size(); ++id) {
      if (OSRIsSame(srs, systems[id].srs) != 0) {
        OSRDestroySpatialReference(srs);
        seen.emplace_back(wkt, id);
        return id;
      }
    }
    System s;
    s.srs = srs;
    s.geographic = OSRIsGeographic(srs) != 0;
    s.wgs84 = s.geographic && OSRIsSame(srs, wgs84) != 0;
    char* text = nullptr;
    OSRExportToWkt(srs, &text);
    s.wkt = text == nullptr ? wkt : text;
    CPLFree(text);
    systems.push_back(s);
    seen.emplace_back(wkt, systems.size() - 1);
    return systems.size() - 1;
  }
};

// The WGS84 box of a tile, degrees (west, south, east, north): its edges
// in eight points each, transformed; nothing when they cannot be.
std::optional<std::array<double, 4>> wgs84_box(const Tile& tile,
                                               OGRCoordinateTransformationH to_wgs84) {
  constexpr int STEPS = 8;
  std::vector<double> x;
  std::vector<double> y;
  for (int i = 0; i <= STEPS; ++i) {
    const double f = static_cast<double>(i) / STEPS;
    for (const auto& [c, r] : {std::pair{f, 0.0}, {f, 1.0}, {0.0, f}, {1.0, f}}) {
      double gx = 0.0;
      double gy = 0.0;
      GDALApplyGeoTransform(const_cast<double*>(tile.geotransform), c * tile.width,
                            r * tile.height, &gx, &gy);
      x.push_back(gx);
      y.push_back(gy);
    }
  }
  if (to_wgs84 != nullptr) {
    std::vector<int> ok(x.size(), 0);
    if (!OCTTransformEx(to_wgs84, static_cast<int>(x.size()), x.data(), y.data(), nullptr,
                        ok.data())) {
      return std::nullopt;
    }
    if (std::find(ok.begin(), ok.end(), 0) != ok.end()) return std::nullopt;
  }
  std::array<double, 4> box{x[0], y[0], x[0], y[0]};
  for (size_t k = 0; k < x.size(); ++k) {
    if (!std::isfinite(x[k]) || !std::isfinite(y[k])) return std::nullopt;
    box[0] = std::min(box[0], x[k]);
    box[1] = std::min(box[1], y[k]);
    box[2] = std::max(box[2], x[k]);
    box[3] = std::max(box[3], y[k]);
  }
  return box;
}

// Groups the tiles into mosaics, indexes them, and checks that each
// coordinate system can be reached from WGS84.
Status build_groups(ScannedFiles& files) {
  SystemBook book;
  std::vector<size_t> group_system;
  for (size_t t = 0; t < files.tiles.size(); ++t) {
    Tile& tile = files.tiles[t];
    const std::optional<size_t> system = book.find(tile.wkt);
    if (!system) return Error::failed(file_label(tile.path) + ": its coordinate system cannot be read");
    bool placed = false;
    for (size_t g = 0; g < files.groups.size() && !placed; ++g) {
      if (group_system[g] != *system) continue;
      const Tile& reference = files.tiles[files.groups[g].tiles.front()];
      int64_t column = 0;
      int64_t row = 0;
      if (!same_grid(reference, tile, column, row)) continue;
      tile.group = g;
      tile.grid_column = column;
      tile.grid_row = row;
      files.groups[g].tiles.push_back(static_cast<uint32_t>(t));
      placed = true;
    }
    if (placed) continue;
    Group group;
    const SystemBook::System& s = book.systems[*system];
    group.wkt = s.wkt;
    group.wgs84 = s.wgs84;
    group.geographic = s.geographic;
    std::copy(tile.inverse, tile.inverse + 6, group.reference_inverse);
    group.tiles.push_back(static_cast<uint32_t>(t));
    tile.group = files.groups.size();
    files.groups.push_back(std::move(group));
    group_system.push_back(*system);
  }
  // Each group's tiles by reference pixel, a pixel around each so that a
  // point's bucket holds every tile its four pixels may come from; the
  // groups by their WGS84 boxes.
  files.groups_by_position.set_bucket_size(1.0);
  for (size_t g = 0; g < files.groups.size(); ++g) {
    Group& group = files.groups[g];
    int most = 1;
    for (uint32_t t : group.tiles) most = std::max({most, files.tiles[t].width, files.tiles[t].height});
    group.index.set_bucket_size(most);
    const SystemBook::System& s = book.systems[group_system[g]];
    OGRCoordinateTransformationH to_wgs84 = nullptr;
    if (!group.wgs84) {
      OGRCoordinateTransformationH from_wgs84 = OCTNewCoordinateTransformation(book.wgs84, s.srs);
      if (from_wgs84 == nullptr) {
        return Error::failed(file_label(files.tiles[group.tiles.front()].path) +
                             ": no transformation from WGS84 latitude and longitude to its "
                             "coordinate system");
      }
      OCTDestroyCoordinateTransformation(from_wgs84);
      to_wgs84 = OCTNewCoordinateTransformation(s.srs, book.wgs84);
    }
    std::optional<std::array<double, 4>> box;
    bool everywhere = false;
    for (uint32_t t : group.tiles) {
      const Tile& tile = files.tiles[t];
      group.index.add(t, static_cast<double>(tile.grid_column - 1),
                      static_cast<double>(tile.grid_row - 1),
                      static_cast<double>(tile.grid_column + tile.width + 1),
                      static_cast<double>(tile.grid_row + tile.height + 1));
      const std::optional<std::array<double, 4>> b =
          group.wgs84 || to_wgs84 != nullptr ? wgs84_box(tile, to_wgs84) : std::nullopt;
      if (!b) {
        everywhere = true;
      } else if (!box) {
        box = b;
      } else {
        box = std::array<double, 4>{std::min((*box)[0], (*b)[0]), std::min((*box)[1], (*b)[1]),
                                    std::max((*box)[2], (*b)[2]), std::max((*box)[3], (*b)[3])};
      }
    }
    if (to_wgs84 != nullptr) OCTDestroyCoordinateTransformation(to_wgs84);
    group.index.finish();
    // A grid in degrees past the antimeridian (0 to 360, say) is tried a
    // turn away as well, so it is looked at for every point; so is a group
    // whose edges PROJ cannot bring to WGS84.
    if (!everywhere && box) {
      const double margin_x = 0.01 * ((*box)[2] - (*box)[0]) + 1e-6;
      const double margin_y = 0.01 * ((*box)[3] - (*box)[1]) + 1e-6;
      everywhere = (*box)[0] - margin_x < -180.0 || (*box)[2] + margin_x > 180.0;
      if (!everywhere) {
        files.groups_by_position.add(static_cast<uint32_t>(g), (*box)[0] - margin_x,
                                     (*box)[1] - margin_y, (*box)[2] + margin_x,
                                     (*box)[3] + margin_y);
      }
    }
    if (everywhere || !box) {
      files.groups_by_position.add(static_cast<uint32_t>(g), 0.0, 0.0,
                                   std::numeric_limits<double>::infinity(), 0.0);
    }
  }
  files.groups_by_position.finish();
  return {};
}

// The entries of a folder that may be terrain, in name order; an error for
// a folder that cannot be listed or an entry that cannot be what it seems.
Status folder_candidates(const std::string& folder, std::vector<Candidate>& out) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  if (ec) {
    return Error::failed("terrain folder \"" + folder + "\": cannot be read (" + ec.message() + ")");
  }
  std::sort(names.begin(), names.end());
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (const std::string& name : names) {
    const std::string path = prefix + name;
    const std::string lowered = lower(name);
    if (passed_over_by_name(lowered)) continue;
    const FileCheck check = check_file(path);
    if (check.directory) continue;  // subfolders are not searched
    const bool by_extension = raster_by_name(lowered);
    if (!check.problem.empty()) {
      // A file whose name says it is a raster, or that cannot be read to
      // tell, is part of what was given: it is an error, not a gap.
      const bool unreadable = check.problem.rfind("cannot be read", 0) == 0;
      if (by_extension || unreadable) return Error::failed(file_label(path) + ": " + check.problem);
      continue;
    }
    Candidate c;
    c.path = path;
    c.gdal_path = path;
    c.by_extension = by_extension;
    c.srtm = srtm_name(name, check.bytes);
    if (ends_with(lowered, ".zip") && !ends_with(lowered, ".hgt.zip")) {
      const std::optional<std::vector<std::string>> members = zip_rasters(path);
      if (!members) return Error::failed(file_label(path) + ": cannot be read as a zip");
      if (members->empty()) continue;  // a zip of documents, say
    }
    out.push_back(std::move(c));
  }
  return {};
}

}  // namespace

}  // namespace terrain_detail

Result<std::shared_ptr<const TerrainFiles>> scan_raster_terrain_files(
    const std::vector<std::string>& paths, const TerrainFilesOptions& options) {
  using namespace terrain_detail;
  set_up_gdal();
  const QuietGdal quiet;
  if (paths.empty()) return Error::failed("no terrain file given");
  std::vector<Candidate> candidates;
  std::vector<std::pair<std::string, size_t>> folders;  // a folder, its first candidate
  for (const std::string& path : paths) {
    const FileCheck check = check_file(path);
    if (check.directory) {
      folders.emplace_back(path, candidates.size());
      if (Status s = folder_candidates(path, candidates); !s) return s.error();
      continue;
    }
    if (!check.problem.empty()) return Error::failed(file_label(path) + ": " + check.problem);
    Candidate c;
    c.path = path;
    c.gdal_path = path;
    c.given = true;
    c.srtm = srtm_name(std::filesystem::path(path).filename().string(), check.bytes);
    candidates.push_back(std::move(c));
  }
  // GDAL opens every file not placed by its name, several at a time: a
  // folder of a thousand GeoTIFFs is opened in a fraction of the time.
  std::vector<size_t> to_probe;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (!candidates[i].srtm) to_probe.push_back(i);
  }
  std::atomic<size_t> next{0};
  const auto work = [&] {
    const QuietGdal quiet_here;
    for (size_t k = next++; k < to_probe.size(); k = next++) {
      Candidate& c = candidates[to_probe[k]];
      c.probe = probe(c.path, c.gdal_path, static_cast<double>(options.whole_block_bytes));
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = std::min<size_t>(
      to_probe.size() / 8 + 1,
      options.scan_threads > 0 ? static_cast<size_t>(options.scan_threads) : std::min(cores, 8u));
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();

  // The files that another raster reads as its own part (a VRT's tiles, a
  // raster's side files) are not terrain of their own.
  std::map<std::string, size_t> parts;  // a part, the candidate it belongs to
  for (size_t i = 0; i < candidates.size(); ++i) {
    for (const std::string& part : candidates[i].probe.parts) {
      std::error_code ec;
      parts.emplace(std::filesystem::weakly_canonical(part, ec).string(), i);
    }
  }
  auto files = std::make_shared<ScannedFiles>();
  files->options = options;
  const std::string wgs84 = wgs84_wkt();
  std::vector<size_t> found_in_folder(folders.size(), 0);
  for (size_t i = 0; i < candidates.size(); ++i) {
    Candidate& c = candidates[i];
    if (!parts.empty() && !c.given) {
      std::error_code ec;
      const auto owner = parts.find(std::filesystem::weakly_canonical(c.path, ec).string());
      if (owner != parts.end() && owner->second != i) continue;
    }
    if (!c.srtm) {
      const Verdict v = c.probe.verdict;
      // A picture in a folder is passed over; a file given by name, or with
      // a raster's extension, that is no raster at all is an error.
      if (v == Verdict::FAULTY || (v == Verdict::NOT_RASTER && (c.given || c.by_extension)) ||
          (v == Verdict::UNPLACED && c.given)) {
        std::string problem = c.probe.problem;
        std::error_code size_ec;
        if (v == Verdict::NOT_RASTER && ends_with(lower(c.path), ".hgt")) {
          problem += "; an SRTM tile named by its corner holds 2884802 or 25934402 bytes, this one " +
                     std::to_string(std::filesystem::file_size(c.path, size_ec));
        }
        return Error::failed(file_label(c.path) + ": " + problem);
      }
      if (v != Verdict::RASTER) continue;  // a picture, or not a raster, in a folder
    }
    files->tiles.push_back(c.srtm ? srtm_tile(c, wgs84) : std::move(c.probe.tile));
    files->paths.push_back(c.path);
    for (size_t f = 0; f < folders.size(); ++f) {
      const size_t end = f + 1 < folders.size() ? folders[f + 1].second : candidates.size();
      if (i >= folders[f].second && i < end && !c.given) ++found_in_folder[f];
    }
  }
  for (size_t f = 0; f < folders.size(); ++f) {
    if (found_in_folder[f] == 0) {
      return Error::failed("terrain folder \"" + folders[f].first +
                           "\": holds no georeferenced raster file");
    }
  }
  if (Status s = build_groups(*files); !s) return s.error();
  files->maps = std::make_unique<SharedMap[]>(files->tiles.size());
  return std::shared_ptr<const TerrainFiles>(
      std::make_shared<ScannedTerrainFiles>(std::move(files)));
}

}  // namespace zamborix
