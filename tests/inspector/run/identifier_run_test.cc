// SPDX-License-Identifier: BSD-3-Clause
#include <filesystem>
#include <fstream>
#include <map>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "engine/formats/mail_text.h"
#include "inspector/core/table/table_columns.h"
#include "tests/inspector/run/identifier_window.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using vemora::inspector::testing::IdentifierWindow;
namespace fs = std::filesystem;

namespace {

// Drives the window against a simulator with identifiers as input (obsIDs, trkSubs with a station,
// submission IDs, an acknowledgement mail, an ADES file) and checks the rows that come back. A
// test pastes text or loads a file through an IdentifierWindow, waits for the run to finish, then
// reads the table by column or as counts per value. Expected counts rest on the simulator's demo
// data: the demo submission holds 23 observations, 6 published, 6 pending, 6 queued and 5 in the
// ITF.
const std::string SUBMISSION = "2025-11-13T20:31:07.318_0000Vm0a";
const std::string PENDING = "BMWMWi0100004C9501000000I";
// An obs80 line from station 703, its last three characters. The mixed paste sends it along with a
// trkSub of the same station, so a full line and bare identifiers are handled in one run.
const std::string TUTORIAL_LINE =
    "29149         C2005 10 10.39002 02 57 12.16 +09 01 47.3          16.5 Vro5016703";

// The acknowledgement of the demo submission as a mail program shows it:
// the message's text, decoded.
std::string acknowledgement_text(const vemora::sim::testing::SimProcess& sim, std::string* mail = nullptr) {
  // Any answer but 200 gives an empty string, which the caller notices because the sentence it
  // looks for is then missing.
  auto res = sim.client().Get("/ack/" + SUBMISSION + ".eml");
  if (!res || res->status != 200) return {};
  // The caller gets the message as sent, headers and encoding included, so that it can be saved as
  // a file; only the return value is decoded.
  if (mail) *mail = res->body;
  // The first blank line ends the mail headers. The 4 added below steps over its two CRLF pairs,
  // so decoding starts at the body's first character.
  const std::size_t body = res->body.find("\r\n\r\n");
  return vemora::decode_quoted_printable(res->body.substr(body + 4));
}

}  // namespace

class IdentifierRunTest : public QObject {
  Q_OBJECT

 private slots:
  void pasted_identifiers_of_each_kind() {
    // What one paste must lead to. Both maps count rows per shown value, so the numbers in each
    // add up to `rows`: for the submission ID, 6 + 6 + 6 + 5 = 23. An empty `warnings` means that
    // no warning box may appear.
    struct Case {
      const char* name;
      std::string text;
      int rows;
      std::map<std::string, int> categories;
      std::map<std::string, int> origins;
      std::vector<QString> warnings;
    };
    const std::vector<Case> cases{
        {"an obsID of a pending observation", PENDING, 1,
         {{"publication pending", 1}},
         {{"manual (obsID)", 1}},
         {}},
        {"a trkSub with its station", "D29T017 D29", 5,
         {{"in the ITF", 5}},
         {{"manual (trkSub with station)", 5}},
         {}},
        {"a submission ID", SUBMISSION, 23,
         {{"published", 6}, {"publication pending", 6}, {"in queue newobs", 6}, {"in the ITF", 5}},
         {{"manual (submission ID)", 23}},
         {}},
        {"a submission block ID", SUBMISSION + "_01", 23,
         {{"published", 6}, {"publication pending", 6}, {"in queue newobs", 6}, {"in the ITF", 5}},
         {{"manual (submission block ID)", 23}},
         {}},
        {"a mixed paste", TUTORIAL_LINE + "\n5T0D452 703, " + PENDING + "\n5T0D452 7030\n", 5,
         {{"published", 4}, {"publication pending", 1}},
         {{"manual", 1}, {"manual (trkSub with station)", 3}, {"manual (obsID)", 1}},
         {"Identifier line 3 not sent / Kennungszeile 3 nicht gesendet: '5T0D452', '7030' (a trkSub needs a "
          "three-character station code after one blank / ein trkSub braucht nach einem Leerzeichen einen "
          "dreistelligen Stationscode).\n\n1 records WAMO gave for more than one identifier are shown once, under "
          "the first / 1 Datensätze, die WAMO für mehrere Kennungen lieferte, stehen einmal da, unter der ersten."}},
    };
    for (const auto& c : cases) {
      // A new window per case brings a new simulator, an empty cache and an empty list of boxes,
      // so neither rows nor warnings of an earlier case can enter the counts of this one.
      IdentifierWindow w;
      QVERIFY2(w.paste_and_run(c.text), c.name);
      QVERIFY2(w.table().held_count() == c.rows, c.name);
      QVERIFY2(w.counted("status_category") == c.categories, c.name);
      QVERIFY2(w.counted("input_origin") == c.origins, c.name);
      QVERIFY2(w.warnings() == c.warnings, c.name);
    }
  }

  void an_obsid_row_without_astrometry_shows_its_status_and_no_geometry() {
    IdentifierWindow w;
    QVERIFY(w.paste_and_run(PENDING + "\n"));
    // With nothing measured to work from, the time, the position and the values derived from them
    // read "-" rather than a zero that could pass for a real value.
    for (const char* id : {"observation_utc", "ra", "dec", "elongation", "opposition_no"})
      QCOMPARE(w.column(id), std::vector<std::string>{"-"});
    QCOMPARE(w.column("identifier"), std::vector<std::string>{PENDING});
    QCOMPARE(w.column("identifier_kind"), std::vector<std::string>{"obsID"});
    QCOMPARE(w.column("obs_id"), std::vector<std::string>{PENDING});
    QCOMPARE(w.column("source"), std::vector<std::string>{"found"});
    // The row sits on the line that named it.
    QCOMPARE(w.gui->parts().run.row_lines().input_line_by_row, std::vector<int>{1});
    // Switched after the run, without a new query: the cells read below are the same row, shown
    // again in the other language.
    w.gui->parts().context.set_language("de");
    QCOMPARE(w.column("status_category"), std::vector<std::string>{"Veröffentlichung ausstehend"});
    QCOMPARE(w.column("identifier_kind"), std::vector<std::string>{"obsID"});
    // The label was given when the line came in; only the kind follows the language.
    QCOMPARE(w.column("input_origin"), std::vector<std::string>{"manual (obsID)"});
  }

  void an_acknowledgement_pasted_or_loaded_asks_its_obsids() {
    IdentifierWindow w;
    std::string mail;
    const std::string pasted = acknowledgement_text(w.sim, &mail);
    // Makes sure that the text really is the acknowledgement, and decoded, before it is pasted;
    // otherwise a failure further down would look like one of the input's parser.
    QVERIFY(pasted.find("(IDs are NOT assigned to observations already submitted):") != std::string::npos);
    const std::map<std::string, int> categories{
        {"published", 6}, {"publication pending", 6}, {"in queue newobs", 6}, {"in the ITF", 5}};

    QVERIFY(w.paste_and_run(pasted));
    QCOMPARE(w.table().held_count(), 23);
    QCOMPARE(w.counted("status_category"), categories);
    QCOMPARE(w.counted("input_origin"), (std::map<std::string, int>{{"manual (obsID from an acknowledgement)", 23}}));
    QCOMPARE(w.counted("identifier_kind"), (std::map<std::string, int>{{"obsID", 23}}));
    QVERIFY(w.warnings().empty());
    // Each row sits on its "<line> -> <obsID>" line of the message.
    const std::vector<int>& lines = w.gui->parts().run.row_lines().input_line_by_row;
    const QStringList shown = w.input().text_view()->toPlainText().split('\n', Qt::SkipEmptyParts);
    const std::vector<std::string> obsids = w.column("obs_id");
    for (std::size_t i = 0; i < lines.size(); ++i) {
      QVERIFY(lines[i] > 0);
      QVERIFY(shown[lines[i] - 1].endsWith(QString::fromStdString(" -> " + obsids[i])));
    }

    // The saved message, loaded as a file, asks the same.
    const fs::path eml = fs::path(w.dir.path().toStdString()) / "ack.eml";
    // Written in binary mode so that the CRLF line ends and the encoded body stay byte for byte as
    // the mail had them. The unnamed stream closes at the end of the statement, before the load
    // reads the file.
    std::ofstream(eml, std::ios::binary) << mail;
    QVERIFY(w.load_and_run(eml));
    QCOMPARE(w.table().held_count(), 23);
    QCOMPARE(w.counted("status_category"), categories);
    // The rows are the same as for the paste, but their origin now names the file's path where
    // pasted text has "manual".
    QCOMPARE(w.counted("input_origin"),
             (std::map<std::string, int>{{eml.string() + " (obsID from an acknowledgement)", 23}}));
  }

  void an_ades_file_is_asked_by_its_trksub() {
    IdentifierWindow w;
    const fs::path psv = fs::path(VEMORA_TEST_DATA_DIR) / "inspector" / "ades_d29_trksub.psv";
    QVERIFY(w.load_and_run(psv));
    QCOMPARE(w.input().ades_notice(), QString("ADES -> obs80: 5 rows"));
    // The input shows the converted lines; WAMO was asked by the trkSub.
    QCOMPARE(w.input().observation_count(), 5);
    QCOMPARE(w.table().held_count(), 5);
    // All five rows carry the one identifier that was asked, although each of them sits on its own
    // converted line.
    QCOMPARE(w.counted("identifier"), (std::map<std::string, int>{{"D29T017 D29", 5}}));
    QCOMPARE(w.counted("status_category"), (std::map<std::string, int>{{"in the ITF", 5}}));
    QCOMPARE(w.gui->parts().run.row_lines().input_line_by_row, (std::vector<int>{1, 2, 3, 4, 5}));
    const auto stats = w.sim.client().Get("/admin/stats");
    QVERIFY(stats && stats->status == 200);
    // The simulator keeps the lines of the last request it served. A single entry shows that the
    // five rows of the file went out as one trkSub query and not as five obs80 lines.
    const nlohmann::json last = nlohmann::json::parse(stats->body)["services"]["wamo"]["last_request"]["lines"];
    QCOMPARE(last.dump(), std::string(R"(["D29T017 D29"])"));
    // The load said so.
    const std::vector<QString> warnings = w.warnings();
    QCOMPARE(warnings.size(), size_t(1));
    QVERIFY(warnings[0].endsWith("(obsID oder trkSub und Station): 5."));
  }
};

VEMORA_REGISTER_TEST(IdentifierRunTest);
#include "identifier_run_test.moc"
