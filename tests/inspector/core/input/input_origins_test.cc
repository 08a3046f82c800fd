// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/input/duplicate_key.h"
#include "inspector/core/input/input_origins.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

// Pins how the source of an input line is named and tracked, and how repeated lines are
// recognised. The first class turns a kind and a language into a label, then follows the two
// parallel lists in InputOrigins as text is set, appended and covered. The second checks the key
// that makes two observation lines equal, then the removal that uses it and takes the matching
// entries out of InputOrigins. The methods ending in _data supply rows to the test of the same
// name; both classes are registered at the end.
class InputOriginsTest : public QObject {
  Q_OBJECT

 private slots:
  void labels_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("de");
    QTest::newRow("manual") << "manual" << "manual" << "manuell";
    QTest::newRow("file") << "file" << "file" << "Datei";
    QTest::newRow("appended") << "appended_file" << "appended" << "zugeladen";
    QTest::newRow("mpc") << "mpc" << "MPC" << "MPC";
    QTest::newRow("neocp") << "neocp" << "neocp" << "neocp";
    QTest::newRow("mpec") << "mpec" << "MPEC" << "MPEC";
    QTest::newRow("mpc object") << "mpc_object" << "MPC object" << "MPC-Objekt";
    // An unknown kind is its own label in both languages, while an empty kind gives "-", so a
    // table cell is not left blank.
    QTest::newRow("other shows itself") << "sbx" << "sbx" << "sbx";
    QTest::newRow("empty") << "" << "-" << "-";
  }
  void labels() {
    QFETCH(QString, kind);
    QFETCH(QString, en);
    QFETCH(QString, de);
    QCOMPARE(QString::fromStdString(origin_label(kind.toStdString(), "en")), en);
    QCOMPARE(QString::fromStdString(origin_label(kind.toStdString(), "de")), de);
  }

  void download_labels_data() {
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("expected");
    QTest::newRow("mpec value") << "mpec" << "MPEC 2014-R71" << "x" << "MPEC 2014-R71";
    // The detail "x" is passed but does not show: an empty mpec value falls back to the plain
    // name, as the mpc row with "x" does further down.
    QTest::newRow("mpec empty") << "mpec" << "" << "x" << "MPEC";
    QTest::newRow("mpc object value") << "mpc_object" << "2014 RA" << "d" << "MPC-Objektdaten zu 2014 RA";
    // The detail is used here because the value is empty; in the row before, "2014 RA" wins over
    // "d".
    QTest::newRow("mpc object detail") << "mpc_object" << "" << "d" << "MPC-Objektdaten zu d";
    QTest::newRow("mpc object empty") << "mpc_object" << "" << "" << "MPC-Objektdaten";
    // Value and detail are joined by "aus" when both are present; the next two rows show that
    // either one stands alone without it.
    QTest::newRow("neocp both") << "neocp" << "WSAE9A6" << "MPC showobsorbs, korvel obs.all"
                                << "WSAE9A6 aus MPC showobsorbs, korvel obs.all";
    QTest::newRow("neocp value") << "neocp" << "WSAE9A6" << "" << "WSAE9A6";
    QTest::newRow("neocp detail") << "neocp" << "" << "src" << "src";
    QTest::newRow("neocp empty") << "neocp" << "" << "" << "NEOCP/PCP";
    QTest::newRow("mpc value") << "mpc" << "433" << "" << "433";
    QTest::newRow("mpc empty") << "mpc" << "" << "x" << "MPC";
    // A kind without wording of its own shows the detail; with that empty too, the last row falls
    // back to the label of the kind.
    QTest::newRow("other detail") << "file" << "" << "/tmp/a" << "/tmp/a";
    QTest::newRow("other label") << "manual" << "" << "" << "manual";
  }
  void download_labels() {
    QFETCH(QString, origin);
    QFETCH(QString, value);
    QFETCH(QString, detail);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(
                 download_origin_label(origin.toStdString(), value.toStdString(), detail.toStdString(), "en")),
             expected);
  }

  void bookkeeping() {
    InputOrigins origins;
    // The text has four lines, "a", an empty one, one of two blanks and "b". Blank lines get no
    // entry, so two entries result and the numbering counts observation lines.
    origins.set_for_content("a\n\n  \nb\n", "file", "/tmp/x.txt", "en");
    QCOMPARE(origins.kinds, (std::vector<std::string>{"file", "file"}));
    QCOMPARE(origins.labels, (std::vector<std::string>{"/tmp/x.txt", "/tmp/x.txt"}));
    // With no detail the label comes from the kind in the language given. Appending adds one entry
    // behind the two that exist.
    origins.append_for_content("c", "appended_file", "", "de");
    QCOMPARE(origins.labels.back(), std::string("zugeladen"));
    // The three entries grow to five, the new ones taking the kind "mpec"; entries already there
    // keep their kind.
    origins.cover(5, "mpec", "en");
    QCOMPARE(origins.kinds, (std::vector<std::string>{"file", "file", "appended_file", "mpec", "mpec"}));
    QCOMPARE(origins.labels.back(), std::string("MPEC"));
    // A smaller count cuts from the end. Both lists must shrink together, since a position in one
    // belongs to the same position in the other.
    origins.cover(1, "mpec", "en");
    QCOMPARE(origins.kinds.size(), size_t(1));
    QCOMPARE(origins.labels.size(), size_t(1));
  }

  void row_labels() {
    // The second and third labels are empty, so those lines are named by their kind in the
    // language asked for.
    InputOrigins origins{{"file", "mpc", "manual"}, {"/tmp/x", "", ""}};
    QCOMPARE(input_origin_for_line(origins, 1, "en"), std::string("/tmp/x"));
    QCOMPARE(input_origin_for_line(origins, 2, "en"), std::string("MPC"));
    QCOMPARE(input_origin_for_line(origins, 3, "de"), std::string("manuell"));
    // Lines count from 1, so 4 lies just past the three entries. A position past the end, a
    // missing line number and empty origins all give "-" instead of failing.
    QCOMPARE(input_origin_for_line(origins, 4, "en"), std::string("-"));
    QCOMPARE(input_origin_for_line(origins, std::nullopt, "en"), std::string("-"));
    QCOMPARE(input_origin_for_line(InputOrigins{}, 1, "en"), std::string("-"));
  }
};

class DuplicateKeyTest : public QObject {
  Q_OBJECT

 private slots:
  void keys_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::newRow("blank") << "   \r\n" << "";
    // The key keeps the text up to the band letter, with runs of blanks reduced to one and letters
    // in upper case, then adds "|" and the last three characters. So "19.84oW~8edSM22" ends as
    // "19.84O|M22".
    QTest::newRow("magnitude form ignores what follows the band")
        << "     K24P05T ZC2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~8edSM22"
        << "K24P05T ZC2024 07 31.12719204 55 34.985-63 12 30.74 19.84O|M22";
    // A blank between magnitude and band stays in the key as one blank, so "19.8 V" is not the
    // same as "19.8V".
    QTest::newRow("magnitude with blank before the band")
        << "     K24P05T  C2024 07 31.12719204 55 34.985-63 12 30.74         19.8 V      M22"
        << "K24P05T C2024 07 31.12719204 55 34.985-63 12 30.74 19.8 V|M22";
    // A line that does not fit the columns is cut at blanks. The key starts at the year, drops the
    // "x" before it and joins ten parts with "|".
    QTest::newRow("token form") << "x 2024 07 31.12 04 55 34.9 -63 12 30.7 zzz"
                                << "2024|07|31.12|04|55|34.9|-63|12|30.7|ZZZ";
    QTest::newRow("year after a dot does not count") << "a .2024 b" << "";
    // This line ends before the magnitude, so the key is taken from the fifteenth character on and
    // lacks the designation.
    QTest::newRow("column form") << "     K24P05T  C2024 07 31.127192" << "C2024 07 31.127192";
  }
  void keys() {
    QFETCH(QString, line);
    QFETCH(QString, key);
    QCOMPARE(QString::fromStdString(_obs80_duplicate_key(line.toStdString())), key);
  }

  void dedupe_removes_repeats_with_their_origins() {
    const std::string a = "     K24P05T ZC2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~8edSM22";
    // Differs from the line above only behind the band, "8ed" against "9xy", which the key leaves
    // out; the two therefore count as the same observation.
    const std::string a_other_id = "     K24P05T ZC2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~9xyzM22";
    const std::string b = "note   text";
    // Four entries for the four lines with text; the blank line in the content below has none.
    InputOrigins origins{{"mpc", "mpc", "mpc", "mpc"}, {"1", "2", "3", "4"}};
    // The first of two equal lines stays. "NOTE text" repeats "note   text" because case and the
    // number of blanks do not count, even for lines that are no observation.
    DedupeResult result = _dedupe_input_content(a + "\n\n" + b + "\n" + a_other_id + "\n" + "NOTE text\n", &origins);
    QCOMPARE(result.content, a + "\n\n" + b + "\n");
    QCOMPARE(result.removed, (std::vector<std::string>{a_other_id, "NOTE text"}));
    // Entries 3 and 4 belonged to the removed lines and go with them, so the remaining labels
    // still match the content.
    QCOMPARE(origins.labels, (std::vector<std::string>{"1", "2"}));
    QCOMPARE(_dedupe_input_content("x\ny\n").removed.size(), size_t(0));
  }
};

VEMORA_REGISTER_TEST(InputOriginsTest);
VEMORA_REGISTER_TEST(DuplicateKeyTest);
#include "input_origins_test.moc"
