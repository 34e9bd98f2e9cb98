// Allocation studies against values worked out apart from the program: the
// 73.208(c) distances and the pairs placed just inside and just outside
// each Table 1 and 73.215(e) distance come from spacing_reference.py (the
// rule's text in Python); the tables' entries are read off the rules by
// hand. The station lists are written by the tests.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "study/allocation_rules.h"
#include "study/allocation_stations.h"
#include "study/spacing.h"
#include "study/station_list.h"
#include "study/station_records.h"

namespace zamborix {
namespace {

// A fresh directory that lives as long as the object: the destructor removes it with everything in
// it. A path returned by write() is therefore good only while its Folder exists, which is why each
// test holds one as a local for its whole length.
class Folder {
 public:
  Folder() {
    // mkdtemp writes the unique name over the six X's in place, so the pattern has to be a
    // writable array; a pointer to a string literal would not do.
    char pattern[] = "/tmp/zamborix-allocation-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string file = path_ + "/" + name;
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before the caller gets its path. Opening it also empties a file of the same name, which lets
    // a loop reuse one name, and binary mode keeps the bytes as the test gives them.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

 private:
  std::string path_;
};

// What one run of the reader delivered. A bad row ends up in problems and leaves status good; a
// list that cannot be used at all shows in status instead.
struct Read {
  std::vector<StationRecord> records;
  std::vector<RecordProblem> problems;
  Status status;
};

// Collects what the reader hands to its two callbacks. It passes no format, so the reader has to
// tell the FCC export from the project's CSV by itself.
Read read(const std::vector<std::string>& paths) {
  Read r;
  // Both callbacks return true, which lets the reader go on after a bad row: the tests below
  // expect several problems, and records from later lines, out of a single call.
  r.status = read_station_records(
      paths, {.record = [&](StationRecord&& s) { r.records.push_back(std::move(s)); return true; },
              .problem = [&](const RecordProblem& p) { r.problems.push_back(p); return true; }});
  return r;
}

// ---------------------------------------------------------------- the rules

TEST(AllocationRules, TablesChannelsAndRelationsAsTheRulesGiveThem) {
  using C = AllocationClass;
  using R = ChannelRelation;
  // Table 1 and 73.215(e), read off the rules; either class first.
  EXPECT_EQ(table1_distance_km(R::CO, C::C3, C::C1), 211);
  // The line above with the classes swapped: the answer must not depend on which of the two is the
  // site.
  EXPECT_EQ(table1_distance_km(R::CO, C::C1, C::C3), 211);
  EXPECT_EQ(table1_distance_km(R::FIRST, C::A, C::B), 113);
  EXPECT_EQ(table1_distance_km(R::SECOND, C::B1, C::C2), 56);
  EXPECT_EQ(table1_distance_km(R::THIRD, C::C2, C::B1), 56);
  EXPECT_EQ(table1_distance_km(R::IF_53, C::A, C::A), 10);
  EXPECT_EQ(table1_distance_km(R::IF_54, C::C, C::C0), 45);
  EXPECT_EQ(table1_distance_km(R::CO, C::C, C::C), 290);
  EXPECT_EQ(contour_protection_distance_km(R::CO, C::C1, C::C3), 200);
  EXPECT_EQ(contour_protection_distance_km(R::FIRST, C::B, C::A), 96);
  EXPECT_EQ(contour_protection_distance_km(R::THIRD, C::C, C::C), 99);
  // The IF relations have no 73.215(e) distance. The empty value leaves no room between meeting
  // Table 1 and being prohibited, as the last verdict below shows with 9 km against 10.
  EXPECT_EQ(contour_protection_distance_km(R::IF_53, C::A, C::A), std::nullopt);
  EXPECT_EQ(table1_reach_km(C::A), 226);
  EXPECT_EQ(table1_reach_km(C::C), 290);

  // Only the size of the channel difference counts, not its sign: 0, 1, 2 and 3 give CO to THIRD,
  // 270 - 217 = 53 and 270 - 216 = 54 give the IF relations. The differences 4 and 55 lie just
  // past the two groups and give no relation.
  EXPECT_EQ(channel_relation(270, 270), R::CO);
  EXPECT_EQ(channel_relation(270, 269), R::FIRST);
  EXPECT_EQ(channel_relation(268, 270), R::SECOND);
  EXPECT_EQ(channel_relation(273, 270), R::THIRD);
  EXPECT_EQ(channel_relation(217, 270), R::IF_53);
  EXPECT_EQ(channel_relation(270, 216), R::IF_54);
  EXPECT_EQ(channel_relation(270, 274), std::nullopt);
  EXPECT_EQ(channel_relation(270, 215), std::nullopt);

  // Channels are 0.2 MHz apart from 87.9 MHz, channel 200, so 98.5 MHz is 200 + 10.6 / 0.2 = 253.
  // 98.6 falls between two channels, and 87.7 and 108.1 are one step beyond either end; these
  // three must give no channel rather than the nearest one.
  const struct {
    double mhz;
    std::optional<int> channel;
  } frequencies[] = {{88.1, 201}, {98.5, 253}, {107.9, 300}, {87.9, 200},
                     {98.6, std::nullopt}, {108.1, std::nullopt}, {87.7, std::nullopt}};
  for (const auto& f : frequencies) EXPECT_EQ(frequency_channel(f.mhz), f.channel) << f.mhz;

  // Lower case is accepted. D and A-PRVI come back empty, so a caller has to check before it looks
  // up a distance.
  EXPECT_EQ(allocation_class_of("c0"), C::C0);
  EXPECT_EQ(allocation_class_of("D"), std::nullopt);
  EXPECT_EQ(allocation_class_of("A-PRVI"), std::nullopt);
  // A rounded distance exactly at the Table 1 distance meets it; exactly
  // at the 73.215(e) distance is still possible with contour protection.
  EXPECT_EQ(spacing_verdict(211, 211, 200), SpacingVerdict::MEETS);
  EXPECT_EQ(spacing_verdict(200, 211, 200), SpacingVerdict::CONTOUR_PROTECTION);
  EXPECT_EQ(spacing_verdict(199, 211, 200), SpacingVerdict::PROHIBITED);
  EXPECT_EQ(spacing_verdict(9, 10, std::nullopt), SpacingVerdict::PROHIBITED);
}

// ---------------------------------------------------------------- pairs

struct PairCase {
  // Shown by SCOPED_TRACE when a check of this pair fails.
  const char* name;
  // The first point is the site under study, the second the station that is written to the list.
  double lat1, lon1, lat2, lon2;
  double km;  // spacing_reference.py
  AllocationClass site_class;
  const char* station_class;
  int site_channel;
  int station_channel;
  // The distance to the nearest kilometre, which is what the verdict is taken from. The pairs lie
  // about 0.1 km from a half kilometre, so a small error in the formula or the rounding changes
  // the result: 210.599947 gives 211 and meets, 210.400021 gives 210 and is short.
  int rounded_km;
  // The rounded distance less the Table 1 distance: 200 - 211 = -11. Zero still meets, and a
  // negative margin is short.
  int margin_km;
  SpacingVerdict verdict;
};

using C = AllocationClass;
using V = SpacingVerdict;
// Each pair's far point and distance from spacing_reference.py; the
// rounded distance, margin and verdict from the tables by hand.
const PairCase PAIRS[] = {
    {"co C3-C1 meets at 211", 40.0, -100.0, 41.896423, -100.000000, 210.599946618, C::C3, "C1", 270, 270, 211, 0, V::MEETS},
    {"co C3-C1 short 210", 40.0, -100.0, 41.894623, -100.000000, 210.400021241, C::C3, "C1", 270, 270, 210, -1, V::CONTOUR_PROTECTION},
    {"co C3-C1 at 73.215(e) 200", 40.0, -100.0, 40.000000, -97.662657, 199.599984633, C::C3, "C1", 270, 270, 200, -11, V::CONTOUR_PROTECTION},
    {"co C3-C1 below 73.215(e)", 40.0, -100.0, 40.000000, -97.664999, 199.399986958, C::C3, "C1", 270, 270, 199, -12, V::PROHIBITED},
    {"1st A-B meets at 113", 35.0, -90.0, 35.685254, -89.086328, 112.600025556, C::A, "B", 250, 251, 113, 0, V::MEETS},
    {"1st A-B short 112", 35.0, -90.0, 35.684034, -89.087955, 112.399988868, C::A, "B", 250, 249, 112, -1, V::CONTOUR_PROTECTION},
    {"1st A-B below 73.215(e) 96", 35.0, -90.0, 34.421827, -89.229103, 95.399963632, C::A, "B", 250, 251, 95, -18, V::PROHIBITED},
    {"2nd B1-C2 meets at 56", 42.0, -75.0, 41.499401, -75.000000, 55.599947136, C::B1, "C2", 230, 232, 56, 0, V::MEETS},
    {"2nd B1-C2 short 55", 42.0, -75.0, 41.501201, -75.000000, 55.400035636, C::B1, "C2", 230, 228, 55, -1, V::CONTOUR_PROTECTION},
    {"2nd B1-C2 below 73.215(e) 50", 42.0, -75.0, 41.555225, -75.000000, 49.399995573, C::B1, "C2", 230, 232, 49, -7, V::PROHIBITED},
    {"3rd C-C at 73.215(e) 99", 31.0, -103.0, 31.000000, -104.032393, 98.599979669, C::C, "C", 280, 283, 99, -6, V::CONTOUR_PROTECTION},
    {"3rd C-C below 73.215(e)", 31.0, -103.0, 31.000000, -104.030299, 98.399989590, C::C, "C", 280, 277, 98, -7, V::PROHIBITED},
    {"3rd C-C meets at 105", 31.0, -103.0, 31.000000, -104.095216, 104.599968552, C::C, "C", 280, 283, 105, 0, V::MEETS},
    {"IF 53 A-A meets at 10", 45.0, -120.0, 45.070467, -119.929533, 9.600026418, C::A, "A", 270, 217, 10, 0, V::MEETS},
    {"IF 53 A-A short: prohibited", 45.0, -120.0, 45.068998, -119.931002, 9.399937560, C::A, "A", 217, 270, 9, -1, V::PROHIBITED},
    {"IF 54 C0-C meets at 45", 33.0, -97.0, 32.692688, -96.692688, 44.600021993, C::C0, "C", 270, 216, 45, 0, V::MEETS},
    {"IF 54 C0-C short: prohibited", 33.0, -97.0, 32.694065, -96.694065, 44.400038985, C::C0, "C", 216, 270, 44, -1, V::PROHIBITED},
};

// Checks each pair twice: first the distance formula alone, then the same two points through the
// whole path from a CSV row over gather_allocation_stations to study_spacing. If only the second
// part fails, the formula is not the cause.
TEST(Spacing, PairsJustInsideAndJustOutsideEachDistanceGetTheirVerdicts) {
  const Folder folder;
  for (const PairCase& c : PAIRS) {
    SCOPED_TRACE(c.name);
    const SpacingDistance d = spacing_distance(c.lat1, c.lon1, c.lat2, c.lon2);
    EXPECT_NEAR(d.km, c.km, 1e-8);
    EXPECT_EQ(d.rounded_km, c.rounded_km);
    char row[256];
    // Six decimals are as many as the station points in PAIRS have, so the row holds the same
    // point as the direct call above. With three decimals the point could move by some 50 m, half
    // of what separates a pair from its rounding limit.
    std::snprintf(row, sizeof row, "call,lat,lon,class,channel\nKTST,%.6f,%.6f,%s,%d\n", c.lat2,
                  c.lon2, c.station_class, c.station_channel);
    // Each pass overwrites the same file, so the list holds just the station of this pair and one
    // concern is expected.
    const std::string list = folder.write("pair.csv", row);
    Result<AllocationStations> stations =
        gather_allocation_stations({list}, Datum::NAD83, [](const RecordProblem&) { return false; });
    ASSERT_TRUE(stations) << stations.error().message;
    const SpacingResult r =
        study_spacing(*stations, {{c.lat1, c.lon1}, c.site_class, std::nullopt}, c.site_channel);
    // An ASSERT here, not an EXPECT, because the lines below index the first concern; a failure
    // ends the test and the remaining pairs are not run.
    ASSERT_EQ(r.concerns.size(), 1u);
    EXPECT_EQ(r.concerns[0].distance.rounded_km, c.rounded_km);
    EXPECT_EQ(r.concerns[0].margin_km, c.margin_km);
    EXPECT_EQ(r.concerns[0].verdict, c.verdict);
    // With a single concern the verdict of the study is that of the concern.
    EXPECT_EQ(r.verdict, c.verdict);
  }
}

TEST(Spacing, BeyondTheFormulasReachNoSpacingAppliesAndTheOwnFacilityIsLeftOut) {
  const Folder folder;
  // 479.999969 km east (spacing_reference.py), co-channel C-C: the formula
  // holds to 475 km, and Table 1 asks 290 at most.
  const std::string list = folder.write(
      "l.csv",
      "call,facility_id,lat,lon,class,channel,status\n"
      "KFAR,1,40.000000,-94.379135,C,270,LIC\n"
      "KOWN,7,40.010000,-100.000000,C,270,LIC\n"
      "KOWN,7,40.020000,-100.000000,C,270,CP\n");
  Result<AllocationStations> stations =
      gather_allocation_stations({list}, Datum::NAD83, [](const RecordProblem&) { return false; });
  ASSERT_TRUE(stations);
  // The 7 is the site's own facility. It matches both KOWN rows, the license and the permit, so
  // they are listed in own and not judged, though they are co-channel and within about 2 km.
  const SpacingResult r = study_spacing(*stations, {{40.0, -100.0}, C::C, 7}, 270);
  EXPECT_TRUE(r.concerns.empty());
  // With no concern left the verdict is MEETS, not an unset value.
  EXPECT_EQ(r.verdict, V::MEETS);
  ASSERT_EQ(r.own.size(), 2u);
  EXPECT_EQ(r.own[0]->line, 3);
  EXPECT_EQ(r.own[1]->line, 4);
  // Without the facility the same records are short (1 and 2 km away).
  EXPECT_EQ(study_spacing(*stations, {{40.0, -100.0}, C::C, std::nullopt}, 270).short_prohibited, 2);
}

// Studies one site on every channel from 201 to 300 against three stations, each of which limits
// different channels, and checks both the verdict and the station named for it.
TEST(Spacing, ChannelsAreOpenPossibleOrClosedWithTheStationThatLimitsEach) {
  const Folder folder;
  // Along the site's meridian, by the formula's km per degree of latitude
  // at each middle latitude: 1.8 degrees north is 199.890 km, 0.9 degrees
  // 99.937 km, 0.05 degrees 5.551 km.
  const std::string list = folder.write(
      "l.csv",
      "call,lat,lon,class,channel\n"
      "KCO,41.8,-100,C1,250\n"   // co-channel to 250 at 200 km: C3-C1 needs 211, 73.215(e) 200
      "KADJ,40.9,-100,C2,260\n"  // 100 km: 1st adjacent C3-C2 needs 117, 106: closed
      "KIF,40.05,-100,A,280\n");  // 5.6 km: IF C3-A needs 12: 226, 227 closed; 280 +-3 closed
  Result<AllocationStations> stations =
      gather_allocation_stations({list}, Datum::NAD83, [](const RecordProblem&) { return false; });
  ASSERT_TRUE(stations);
  const std::vector<ChannelAnswer> answers =
      study_channels(*stations, {{40.0, -100.0}, C::C3, std::nullopt}, 201, 300);
  // Both ends of the range are answered: 300 - 201 + 1 = 100. The loop below relies on this size
  // and order when it takes the answer for a channel at index channel - 201.
  ASSERT_EQ(answers.size(), 100u);
  // The open channels sit next to closed ones on purpose. 262 is two channels from KADJ, where 100
  // km is enough; 284 is four from KIF and so has no relation to it, while 283 is three away and
  // closed; 227 and 226 are 53 and 54 below KIF's 280. 201 is related to none of the three
  // stations.
  const struct {
    int channel;
    V verdict;
    const char* limited_by;
  } expected[] = {{250, V::CONTOUR_PROTECTION, "KCO"}, {251, V::MEETS, ""},
                  {249, V::MEETS, ""},  // 1st adjacent C3-C1 needs 144: 200 km meets
                  {260, V::PROHIBITED, "KADJ"},  // co-channel C3-C2: below 73.215(e)'s 166
                  {259, V::PROHIBITED, "KADJ"}, {261, V::PROHIBITED, "KADJ"},
                  {262, V::MEETS, ""}, {227, V::PROHIBITED, "KIF"}, {226, V::PROHIBITED, "KIF"},
                  {283, V::PROHIBITED, "KIF"}, {284, V::MEETS, ""}, {201, V::MEETS, ""}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.channel);
    const ChannelAnswer& a = answers[static_cast<size_t>(e.channel - 201)];
    EXPECT_EQ(a.channel, e.channel);
    EXPECT_EQ(a.verdict, e.verdict);
    // An open channel has no limiting concern, so limiting is tested before its station is read.
    EXPECT_EQ(a.limiting ? a.limiting->station->call : "", e.limited_by);
  }
}

// ---------------------------------------------------------------- lists

const char* const FCC_FIXTURE =
    "|KAAA      |101.9 MHz  |FM  |270 |ND  |-   |C1  |-   |LIC |HAYS  |KS |US |BLH-1 |100.   kW  "
    "|-          |299.0   |-       |1001      |N |39  |25 |57.7 |W |99  |49 |49.9 |LICENSEE |\n"
    "\n"
    "|KGGG-LP   |101.9 MHz  |FL  |270 |ND  |-   |L1  |-   |LIC |SALINA|KS |US |BLL-1 |0.1    kW  "
    "|0.1    kW  |30.0    |30.0    |3001      |N |38  |50 |39.7 |W |97  |35 |23.9 |LICENSEE |\n"
    "|K270AB    |101.9 MHz  |FX  |270 |ND  |-   |D   |-   |LIC |LINDSB|KS |US |BLFT-1|0.25   kW  "
    "|0.25   kW  |60.0    |60.0    |2001      |N |38  |36 |17.5 |W |97  |38 |38.9 |LICENSEE |\n"
    "|KBAD      |101.9 MHz  |FM  |270 |ND  |-   |C1  |-   |LIC |HAYS  |KS |US |BLH-2 |100.   kW  "
    "|-          |299.0   |-       |1002      |N |39  |75 |57.7 |W |99  |49 |49.9 |LICENSEE |\n"
    "|KCH       |98.5  MHz  |FM  |254 |ND  |-   |A   |-   |CP  |X     |KS |US |BPH-1 |6.0    kW  "
    "|6.0    kW  |100.0   |100.0   |1003      |S |10  |0  |0.0  |E |20  |30 |0.0  |LICENSEE |\n"
    "|KSHORT    |98.5  MHz  |FM  |\n";

TEST(StationRecords, TheFccExportItsOtherServicesAndItsMalformedLines) {
  const Folder folder;
  const std::string file = folder.write("fcc.txt", FCC_FIXTURE);
  const Read r = read({file});
  ASSERT_TRUE(r.status) << r.status.error().message;
  ASSERT_EQ(r.records.size(), 3u);
  const StationRecord& a = r.records[0];
  EXPECT_EQ(a.call, "KAAA");
  EXPECT_EQ(a.service, "FM");
  EXPECT_EQ(a.channel, 270);
  EXPECT_EQ(a.station_class, "C1");
  EXPECT_EQ(a.status, "LIC");
  EXPECT_EQ(a.facility_id, 1001);
  // The export's rows name no datum, and their coordinates are taken as NAD27. A CSV row with an
  // empty datum is taken as NAD83 instead, as the next test shows.
  EXPECT_EQ(a.datum, Datum::NAD27);
  // 39 + 25/60 + 57.7/3600 and -(99 + 49/60 + 49.9/3600), by hand.
  EXPECT_NEAR(a.point.lat_deg, 39.432694444, 1e-9);
  EXPECT_NEAR(a.point.lon_deg, -99.830527778, 1e-9);
  EXPECT_EQ(a.erp_kw, 100.0);  // the vertical is "-"
  EXPECT_EQ(a.haat_m, 299.0);
  EXPECT_EQ(a.line, 1);
  EXPECT_EQ(*a.file, file);
  EXPECT_EQ(r.records[1].service, "FL");
  EXPECT_EQ(r.records[2].service, "FX");
  // LPFM stations and translators are read as sound records, not reported as problems;
  // why_not_studied gives the reason for leaving them out, and is empty for a station that is
  // studied.
  EXPECT_EQ(why_not_studied(r.records[1]), "LPFM (47 CFR 73.807)");
  EXPECT_EQ(why_not_studied(r.records[2]), "FM translator (47 CFR 74.1204)");
  EXPECT_EQ(why_not_studied(a), std::nullopt);

  // Each of these rows has one fault: 75 minutes of latitude, a channel that contradicts its
  // frequency (98.5 MHz is 253, the row says 254), and a row cut after three fields. A
  // contradiction is refused rather than settled in favor of one of the two values.
  const struct {
    int64_t line;
    const char* field;
    const char* why;
  } problems[] = {
      {5, "latitude (fields 18-21)", "\"N 39 75 57.7\" is not degrees"},
      {6, "channel (field 3)", "channel 254 is not that of the frequency 98.5 MHz (channel 253)"},
      {7, "line", "3 fields; a record of the FCC FM Query export has at least 26"},
  };
  ASSERT_EQ(r.problems.size(), std::size(problems));
  for (size_t i = 0; i < std::size(problems); ++i) {
    EXPECT_EQ(r.problems[i].line, problems[i].line);
    EXPECT_EQ(r.problems[i].field, problems[i].field);
    // The reason is matched as a part of the message, so its wording around these words may
    // change; line, field and file must match exactly.
    EXPECT_NE(r.problems[i].why.find(problems[i].why), std::string::npos) << r.problems[i].why;
    EXPECT_EQ(r.problems[i].file, file);
  }
}

// One file mixes three good rows with eight bad ones, so it also shows that a bad row, even one
// with a NUL byte, does not spoil the rows after it. The header mixes upper and lower case, and
// column names must be found regardless.
TEST(StationRecords, TheProjectsCsvAndWhatIsWrongWithABadRow) {
  const Folder folder;
  // Every bad row of the CSV kind, with the NUL byte and a line cut at the
  // reader's bound.
  std::string bytes =
      "Call,ID,lat,lon,frequency_mhz,Class,datum,facility_id,rcagl_m\n"
      "KONE,S1,40.5,-100.25,98.5,c2,NAD27,17,30\n"
      ",S2,40.5,-100.25,98.5,A,,,\n"
      "KBAD,S3,91,-100,98.5,A,,,\n"
      "KBAD,S4,40,-100,98.6,A,,,\n"
      "KBAD,S5,40,-100,98.5,Z,,,\n"
      "KBAD,S6,40,-100,98.5,A,ED50,,\n"
      "K\xff,S7,40,-100,98.5,A,,,\n"
      "KBAD,S8,40,-100,98.5,A,,,,7\n";
  // The length is given because a string built from the bare literal would stop at the NUL. The
  // row is 27 bytes with its line end; without the count only KNUL would be added, and the next
  // row would run on from it.
  bytes += std::string("KNUL\0,S9,40,-100,98.5,A,,,\n", 27);
  bytes += "KD,S10,40,-100,98.5,d,,,\n" + std::string(STATION_LINE_MOST_BYTES + 10, 'x') + "\n";
  // The byte order mark stands before the header. If it were kept as text, the first column would
  // not be recognized as the call.
  const Read r = read({folder.write("l.csv", "\xEF\xBB\xBF" + bytes)});
  ASSERT_TRUE(r.status) << r.status.error().message;
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.records[0].call, "KONE");
  EXPECT_EQ(r.records[0].station_class, "C2");
  // This list has no channel column: 253 is worked out from 98.5 MHz.
  EXPECT_EQ(r.records[0].channel, 253);
  EXPECT_EQ(r.records[0].datum, Datum::NAD27);
  EXPECT_EQ(r.records[0].facility_id, 17);
  EXPECT_EQ(r.records[1].call, "S2");  // no call: the id
  EXPECT_EQ(r.records[1].datum, Datum::NAD83);
  // Class D is a valid class and its row becomes a record, unlike class Z; it is left out later,
  // by why_not_studied.
  EXPECT_EQ(r.records[2].station_class, "D");
  EXPECT_EQ(why_not_studied(r.records[2]), "class D (secondary)");
  const struct {
    int64_t line;
    const char* field;
    const char* why;
  } problems[] = {
      {4, "lat", "91 is outside -90 to 90"},
      {5, "frequency_mhz", "\"98.6\" MHz is not the frequency of an FM channel"},
      {6, "class", "\"Z\" is not a class of FM station"},
      {7, "datum", "\"ED50\" is not NAD27, NAD83 or WGS84"},
      {8, "call", "is not valid UTF-8"},
      {9, "line", "10 cells for 9 columns"},
      {10, "line", "holds a NUL byte"},
      {12, "line", "longer than 65536 bytes"},
  };
  ASSERT_EQ(r.problems.size(), std::size(problems));
  for (size_t i = 0; i < std::size(problems); ++i) {
    SCOPED_TRACE(problems[i].line);
    EXPECT_EQ(r.problems[i].line, problems[i].line);
    EXPECT_EQ(r.problems[i].field, problems[i].field);
    EXPECT_NE(r.problems[i].why.find(problems[i].why), std::string::npos) << r.problems[i].why;
  }
}

// Faults of a whole list, in contrast to those of a row: the read fails with a usage error instead
// of reporting a problem and going on.
TEST(StationRecords, AListThatIsNoneIsAUsageErrorNamingIt) {
  const Folder folder;
  const struct {
    const char* name;
    // A std::string and not a pointer, because the first case holds NUL bytes; the count of 6
    // given with its literal keeps them.
    std::string bytes;
    const char* error;
  } cases[] = {
      {"bytes of another file", std::string("\x1f\x8b\x08\0\0\0", 6) + "\x03\xff\n",
       "unknown column"},
      {"a header without class", "call,lat,lon,channel\n", "no column class"},
      {"empty", "\n\n", "empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = read({folder.write("x", c.bytes)});
    ASSERT_FALSE(r.status);
    EXPECT_EQ(r.status.error().kind, Error::Kind::USAGE);
    EXPECT_NE(r.status.error().message.find(c.error), std::string::npos)
        << r.status.error().message;
  }
  // The first list is sound and only the second is missing. The read as a whole still fails, and
  // the message names the path at fault.
  const Read missing = read({folder.write("x", "call,lat,lon,class,channel\n"), "/nonexistent/l.csv"});
  ASSERT_FALSE(missing.status);
  EXPECT_NE(missing.status.error().message.find("\"/nonexistent/l.csv\": cannot be opened"),
            std::string::npos);
}

}  // namespace
}  // namespace zamborix
