// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/stations/station_list_page.h"
#include "tests/inspector/core/golden.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using vemora::ObservatoryMetadata;
using vemora::inspector::testing::golden_mismatch;

namespace {

// Tests how station metadata is counted, listed and shown as an HTML page, and the message boxes
// around refreshing the station cache. One sample of five stations, two with a longitude and three
// without, feeds the counts, the names and the page, while the box texts get their numbers
// directly. Strings are mostly converted to QString before they are compared, because QCOMPARE can
// print both sides of a mismatch for that type.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Two entries are awkward on purpose: C51 has spaces round its name, which must be trimmed, and
// X99 has a name full of markup, which the page must escape. The codes are not in sorted order
// here.
ObservatoryMetadata sample_cache() {
  return {{"F51", {"Pan-STARRS 1, Haleakala", -156.2575}},
          {"C51", {"  WISE  ", std::nullopt}},
          {"250", {"Hubble Space Telescope", std::nullopt}},
          {"X99", {"<script>alert(\"x\")</script> & Co", std::nullopt}},
          {"G96", {"Mt. Lemmon Survey", -110.7889}}};
}

}  // namespace

class StationListPageTest : public QObject {
  Q_OBJECT

 private slots:
  void counts_names_and_the_list_without_longitude() {
    const auto cache = sample_cache();
    const StationCacheCounts counts = station_cache_counts(cache);
    QCOMPARE(counts.total, std::size_t{5});
    QCOMPARE(counts.with_longitude, std::size_t{2});
    QCOMPARE(counts.without_longitude, std::size_t{3});
    const auto names = station_names_from_metadata(cache);
    QCOMPARE(q(names.at("C51")), QString("WISE"));
    QCOMPARE(names.size(), std::size_t{5});
    const auto missing = stations_without_longitude(cache);
    QCOMPARE(missing.size(), std::size_t{3});
    // The list is expected in the order of the codes, with digits before letters: 250, C51, X99.
    QCOMPARE(q(missing[0].first + "|" + missing[0].second), QString("250|Hubble Space Telescope"));
    QCOMPARE(q(missing[1].first + "|" + missing[1].second), QString("C51|WISE"));
    QCOMPARE(q(missing[2].first), QString("X99"));
    QVERIFY(stations_without_longitude({}).empty());
  }

  void summary_and_error_boxes() {
    // The fields are filled by position as total, with and without longitude, and 2300 plus 106
    // gives 2406. Swapped fields would show up in the texts below.
    const StationCacheCounts counts{2406, 2300, 106};
    QCOMPARE(q(station_cache_refreshed_text(counts, "/c/mpc_observatory_codes.json", "en")),
             QString("Station cache refreshed.\n\nTotal codes: 2406\nWith longitude: 2300\n"
                     "Without longitude / non-ground-based: 106\n\nFile: /c/mpc_observatory_codes.json"));
    QCOMPARE(q(station_cache_refreshed_text(counts, "/c/x.json", "de")),
             QString("Stationscache aktualisiert.\n\nCodes gesamt: 2406\nMit Längengrad: 2300\n"
                     "Ohne Längengrad / nicht erdgebunden: 106\n\nDatei: /c/x.json"));
    QCOMPARE(q(station_cache_refresh_error_text("timed out", "en")),
             QString("Could not refresh station cache:\n\ntimed out"));
    QCOMPARE(q(station_cache_refresh_error_text("timed out", "de")),
             QString("Stationscache konnte nicht aktualisiert werden:\n\ntimed out"));
    QCOMPARE(q(station_cache_read_error_text("bad", "en")), QString("Could not read station cache:\n\nbad"));
    QCOMPARE(q(station_cache_read_error_text("bad", "de")), QString("Stationscache konnte nicht gelesen werden:\n\nbad"));
  }

  // Each page is compared with a stored file; golden_mismatch returns an empty string when they
  // agree and otherwise the message to print.
  void pages_match_golden_files() {
    const auto missing = stations_without_longitude(sample_cache());
    struct Case {
      const char* file;
      std::vector<std::pair<std::string, std::string>> stations;
      const char* lang;
    };
    const Case cases[] = {{"stations_without_longitude_en.html", missing, "en"},
                          {"stations_without_longitude_de.html", missing, "de"},
                          {"stations_without_longitude_empty.html", {}, "en"}};
    for (const auto& c : cases) {
      // The time is passed in as a fixed string, so the page does not depend on the clock. The
      // path contains markup as well, to cover escaping outside the station table.
      const std::string html =
          stations_without_longitude_html(c.stations, c.lang, "2026-12-15 13:05:09", "/cache/<b>&codes.json");
      const std::string mismatch = golden_mismatch(c.file, html);
      QVERIFY2(mismatch.empty(), mismatch.c_str());
      // These checks do not rely on the stored files, so raw markup is caught even if it was saved
      // into one of them. They also mean that the page's own layout cannot use a bare <b> or
      // <script> tag.
      QVERIFY(!q(html).contains("<script>"));
      QVERIFY(!q(html).contains("<b>"));
    }
  }
};

VEMORA_REGISTER_TEST(StationListPageTest);
#include "station_list_page_test.moc"
