// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/mpec/mpec_lines.h"
#include "inspector/core/mpec/mpec_status.h"
#include "tests/inspector/core/result_rows.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using vemora::inspector::testing::found_row;
using vemora::inspector::testing::utc;

namespace {

// The base state for the tests of a loaded circular. The object field has the full 12 columns,
// five blanks and then the packed form of 2024 PT5. The 42 seconds in the issue time must not show
// up in any text, which ends at 13:57. Extra info and the other counts keep their defaults.
MpecContextState loaded_state() {
  MpecContextState s;
  s.status_reference = "MPEC 2024-P99";
  s.object_designation = "2024 PT5";
  s.object_field = "     K24P05T";
  s.issue_time = utc(2024, 8, 9, 13, 57, 42);
  s.loaded_line_count = 24;
  return s;
}

// Each character is 0.6 of the point size wide, as in a narrow monospace font.
std::optional<int> monospace_width(const std::string& text, int size) {
  // Multiplying before dividing keeps the tenths: 160 characters at size 9 give 160 * 9 * 6 / 10 =
  // 864.
  return static_cast<int>(text.size() * size * 6 / 10);
}

}  // namespace

// Covers the status line from its parts to its display: the text built from a context state, the
// group text that goes into it, the width it may use and the font size that fits. Qt Test calls a
// slot ending in _data first and then runs the slot of the same name once per row.
class MpecStatusTest : public QObject {
  Q_OBJECT

 private slots:
  void status_text_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no context") << "en" << 0 << "" << "MPEC: no active MPEC context";
    // Without a context the group text is dropped, even though one is passed.
    QTest::newRow("no context, German") << "de" << 0 << "MPEC/MPC als 1 Objekt" << "MPEC: kein aktiver MPEC-Kontext";
    // Parts without a value are left out altogether, here the MPC and SBX states, the appended and
    // hidden counts and the group.
    QTest::newRow("loaded circular")
        << "en" << 1 << "" << "MPEC: MPEC 2024-P99 | Object: 2024 PT5 | Issue: 2024-08-09 13:57 UT | MPEC rows: 24";
    QTest::newRow("appended, duplicates hidden, one object")
        << "en" << 2 << "MPEC/MPC as 1 object"
        << "MPEC: MPEC 2024-P99 | Object: 2024 PT5 | Issue: 2024-08-09 13:57 UT | MPC: loaded | SBX: loaded | "
           "MPEC rows: 24 | appended: 386 | duplicates hidden: 24 | MPEC/MPC as 1 object";
    QTest::newRow("German")
        << "de" << 2 << "MPEC/MPC prüfen (2 Gruppen)"
        << "MPEC: MPEC 2024-P99 | Objekt: 2024 PT5 | Issue: 2024-08-09 13:57 UT | MPC: geladen | SBX: geladen | "
           "MPEC-Zeilen: 24 | zugeladen: 386 | Dubletten ausgeblendet: 24 | MPEC/MPC prüfen (2 Gruppen)";
    // Variant 3 starts from an empty state, so neither an object nor a row count appears.
    QTest::newRow("numbered object: no designation, only duplicates counted")
        << "en" << 3 << "" << "MPEC: MPEC 2014-R71 | Issue: 2014-09-10 13:57 UT | duplicates hidden: 2";
    // Extra info alone makes the context active but adds no part of its own, so the word "active"
    // fills the line. In the next row a group text takes its place.
    QTest::newRow("candidate download without rows") << "en" << 4 << "" << "MPEC: active";
    QTest::newRow("candidate download with rows") << "de" << 4 << "MPEC/MPC als 1 Objekt" << "MPEC: MPEC/MPC als 1 Objekt";
    QTest::newRow("candidate download, German") << "de" << 4 << "" << "MPEC: aktiv";
  }
  void status_text() {
    QFETCH(QString, lang);
    QFETCH(int, variant);
    QFETCH(QString, group);
    QFETCH(QString, expected);
    MpecContextState s;
    // Variant 2 builds on the loaded state and changes it below. Variants 0, 3 and 4 start from
    // defaults.
    if (variant == 1 || variant == 2) s = loaded_state();
    if (variant == 2) {
      s.status_reference = "MPEC 2024-P99 | Object: 2024 PT5";  // only the part before "|" is shown
      // The status line reduces the discovery sentence to "MPC: loaded" and accepts "Sbx" in mixed
      // case.
      s.extra_info = "MPC: Discovered at Sutherland on 2024-08-07 by ATLAS-South Africa. | Sbx: loaded";
      s.appended_line_count = 386;
      s.hidden_duplicate_count = 24;
    }
    if (variant == 3) {
      s.status_reference = "MPEC 2014-R71";
      s.issue_time = utc(2014, 9, 10, 13, 57);
      s.hidden_duplicate_count = 2;
    }
    if (variant == 4) s.extra_info = "NEOCP/PCP: NEOCP mirror";
    QCOMPARE(QString::fromStdString(_mpec_status_text(s, group.toStdString(), lang.toStdString())), expected);
  }

  void object_groups_data() {
    QTest::addColumn<QStringList>("objects");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no rows") << QStringList{} << QStringList{} << "";
    QTest::newRow("only rows not found") << QStringList{"2024 PT5"} << QStringList{"not_found"} << "";
    // The parentheses are ignored, so the first two rows form one group. The third row has the
    // source "error" and is not counted, which leaves 1 object instead of 2.
    QTest::newRow("one object, parentheses ignored")
        << QStringList{"2024 PT5", "(2024 PT5)", "2024 BX1"} << QStringList{"found", "found", "error"}
        << "MPEC/MPC as 1 object";
    // Groups are counted by distinct object: three found rows with two designations give 2.
    QTest::newRow("two groups") << QStringList{"2024 PT5", "2024 BX1", "2024 PT5"}
                                << QStringList{"found", "found", "found"} << "MPEC/MPC check (2 groups)";
  }
  void object_groups() {
    QFETCH(QStringList, objects);
    QFETCH(QStringList, sources);
    QFETCH(QString, expected);
    std::vector<vemora::WamoMatchRow> rows;
    // Both lists run in parallel, so each data row needs as many sources as objects.
    for (int i = 0; i < objects.size(); ++i) {
      rows.push_back(found_row(objects[i].toStdString(), utc(2024, 8, 7)));
      rows.back().source = sources[i].toStdString();
    }
    QCOMPARE(QString::fromStdString(_mpec_object_group_status_text(rows, "en")), expected);
  }

  void group_status_in_german() {
    std::vector<vemora::WamoMatchRow> rows{found_row("2024 PT5", utc(2024, 8, 7)), found_row("2024 BX1", utc(2024, 8, 7))};
    QCOMPARE(QString::fromStdString(_mpec_object_group_status_text(rows, "de")), QString("MPEC/MPC prüfen (2 Gruppen)"));
  }

  void title_formats() {
    // The time is cut to the minute, not rounded: 14:05:59.999999 stays 14:05.
    QCOMPARE(_format_mpec_issue_for_title(utc(2026, 7, 12, 14, 5, 59, 999999)), std::string("2026-07-12 14:05 UT"));
    QCOMPARE(_format_mpec_issue_for_title(utc(1999, 12, 31, 23, 59)), std::string("1999-12-31 23:59 UT"));
    QCOMPARE(_format_mpec_issue_for_title(std::nullopt), std::string());
    QCOMPARE(_format_mpec_object_for_title("  2024 PT5 \t"), std::string("2024 PT5"));
  }

  void available_width_data() {
    QTest::addColumn<int>("label_width");
    QTest::addColumn<int>("window_width");  // -1: not known
    QTest::addColumn<int>("expected");
    // A usable label width wins over the window and loses 12 for the margin: 900 - 12 = 888.
    QTest::newRow("laid out") << 900 << 1200 << 888;
    QTest::newRow("not laid out: the window less 40") << 40 << 1200 << 1160;
    // The window gives 100 - 40 = 60, which is raised to the minimum of 200.
    QTest::newRow("narrow window: at least 200") << 0 << 100 << 200;
    QTest::newRow("nothing known") << 30 << -1 << 700;
  }
  void available_width() {
    QFETCH(int, label_width);
    QFETCH(int, window_width);
    QFETCH(int, expected);
    // The test column holds a plain int, so a negative number has to stand for the missing window.
    const std::optional<int> window = window_width < 0 ? std::nullopt : std::optional<int>(window_width);
    QCOMPARE(mpec_status_available_width(label_width, window), expected);
  }

  void fitting_data() {
    QTest::addColumn<int>("ui_size");
    QTest::addColumn<int>("text_length");
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("wrap_width");
    // At UI size 14 the line starts at 10 and shrinks to 8 before it wraps.
    QTest::newRow("short text at 14 uses 10") << 14 << 100 << 888 << 10 << false << 0;
    // At 10 the text needs 160 * 10 * 0.6 = 960, more than 888, and at 9 it needs 864.
    QTest::newRow("long text at 14 fits at 9") << 14 << 160 << 888 << 9 << false << 0;
    // At 9 the width is 972 and at 8 it is 864, so the smallest size before wrapping is just
    // enough.
    QTest::newRow("longer text at 14 fits at 8") << 14 << 180 << 888 << 8 << false << 0;
    // Even at 8 the text needs 1920, so it wraps at the available width.
    QTest::newRow("very long text at 14 wraps at 8") << 14 << 400 << 888 << 8 << true << 888;
    QTest::newRow("wrap width at least 120") << 14 << 400 << 60 << 8 << true << 120;
    QTest::newRow("small UI size is kept") << 9 << 100 << 888 << 9 << false << 0;
    // The text would need only 42 of the 888, so it is the size below 8 that causes the wrap, not
    // the length.
    QTest::newRow("below 8 wraps at once") << 7 << 10 << 888 << 7 << true << 888;
    // Size 4 is raised to 6, which is still below 8 and therefore wraps as well.
    QTest::newRow("never below 6") << 4 << 10 << 888 << 6 << true << 888;
  }
  void fitting() {
    QFETCH(int, ui_size);
    QFETCH(int, text_length);
    QFETCH(int, available);
    QFETCH(int, size);
    QFETCH(bool, wrap);
    QFETCH(int, wrap_width);
    const std::string text(static_cast<size_t>(text_length), 'x');
    const MpecStatusFit fit = _fit_mpec_status_line(ui_size, available, [&](int s) { return monospace_width(text, s); });
    QCOMPARE(fit.point_size, size);
    QCOMPARE(fit.wrap, wrap);
    QCOMPARE(fit.wrap_width, wrap_width);
  }

  void measuring_failure_keeps_the_largest_size() {
    std::vector<int> asked;
    // The return type must be spelled out, because the int and std::nullopt would be deduced as
    // different types.
    const MpecStatusFit fit = _fit_mpec_status_line(14, 100, [&](int s) -> std::optional<int> {
      asked.push_back(s);
      if (s == 10) return 5000;
      return std::nullopt;
    });
    // Size 10 is too wide with 5000 against 100, so 9 is tried. The failure there ends the search:
    // 8 is never asked, and the result goes back to 10 without wrapping.
    QCOMPARE(asked, (std::vector<int>{10, 9}));
    QCOMPARE(fit.point_size, 10);
    QVERIFY(!fit.wrap);
  }

  void info_text() {
    MpecContextState s = loaded_state();
    s.extra_info = "MPC: loaded | SBX: loaded";
    QCOMPARE(QString::fromStdString(mpec_info_text(s, "http://mpc/x", "http://sbx/object/2024%20PT5", "en")),
             QString("MPEC info\n\nObject: 2024 PT5\nIssue: 2024-08-09 13:57 UT\nExtra data: MPC: loaded | SBX: loaded\n\n"
                     "MPC: http://mpc/x\nSBX: http://sbx/object/2024%20PT5"));
    // An empty context shows "-" for each value and leaves out both links, although "a" and "b"
    // are passed.
    QCOMPARE(QString::fromStdString(mpec_info_text(MpecContextState{}, "a", "b", "de")),
             QString("MPEC-Info\n\nObjekt: -\nIssue: -\nZusatzdaten: -"));
  }
};

// Covers the helpers that read and rewrite the object columns of 80-column observation lines, and
// those that make labels and short notes from downloaded pages. The inputs are literal text, so no
// test needs the network.
class MpecLinesTest : public QObject {
  Q_OBJECT

 private slots:
  void designations_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expected");
    // In the packed form K stands for 20, so K24 is 2024. The letters P and T enclose the cycle
    // count 05, which gives "PT5".
    QTest::newRow("provisional") << QStringList{"     K24P05T ZC2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~8edSM22"}
                                 << "2024 PT5";
    // The C before the packed year marks the comet type, and the final 0 means no fragment, so
    // K19Y010 becomes "2019 Y1".
    QTest::newRow("comet") << QStringList{"    CK19Y010  C2019 12 20.12345 10 00 00.00 +10 00 00.0          18.0 T      568"}
                           << "C/2019 Y1";
    QTest::newRow("numbered object gives none")
        << QStringList{"99942        [C2011 05 30.24784 07 45 50.03 +19 24 04.2                tER071568"} << "";
    // The blank line and the numbered object yield nothing and the search goes on. A cycle count
    // of 00 is not written out, hence "2014 RA".
    QTest::newRow("first line that yields one")
        << QStringList{"", "99942        [C2011 05 30.24784 07 45 50.03 +19 24 04.2                tER071568",
                       "     K14R00A  C2014 09 01.00000 01 00 00.00 +01 00 00.0          20.0 V      568"}
        << "2014 RA";
    QTest::newRow("no lines") << QStringList{} << "";
  }
  void designations() {
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);
    std::vector<std::string> v;
    for (const QString& line : lines) v.push_back(line.toStdString());
    QCOMPARE(QString::fromStdString(_guess_mpec_object_designation(v)), expected);
  }

  void object_fields() {
    // The first line that is not blank counts, and its first 12 characters are the field. Shorter
    // lines are padded to 12, as "short" shows below.
    QCOMPARE(_obs80_object_field_from_lines({"", "  \t", "99942        [C2011 05 30"}), std::string("99942       "));
    QCOMPARE(_obs80_object_field_from_lines({"short"}), std::string("short       "));
    // With only blank lines the result is empty, not 12 blanks.
    QCOMPARE(_obs80_object_field_from_lines({" ", ""}), std::string());
  }

  void rewriting_object_fields_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    // Only the first 12 characters are replaced, so the rest of a line keeps its columns. The CR
    // LF break comes out as a plain LF.
    QTest::newRow("long lines renamed, short and blank kept, final break dropped")
        << "     K24P05T ZC2024 07 31\r\nshort\n\n2030 ZZ9     C2030\n" << "     K14R00A"
        << "     K14R00A ZC2024 07 31\nshort\n\n     K14R00A C2030";
    QTest::newRow("field padded") << "abcdefghijklmn" << "X" << "X           mn";
    // The 16 characters are cut to 12, so "mn" stays in columns 13 and 14.
    QTest::newRow("field cut") << "abcdefghijklmn" << "0123456789ABCDEF" << "0123456789ABmn";
    // The line is long enough to be rewritten but is kept because it is blank.
    QTest::newRow("blank line of 12 blanks stays") << "            " << "X" << "            ";
  }
  void rewriting_object_fields() {
    QFETCH(QString, content);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(_rewrite_obs80_object_field(content.toStdString(), field.toStdString())), expected);
  }

  void labels() {
    QCOMPARE(mpec_label("MPEC 2014-R71", "", "en"), std::string("MPEC 2014-R71"));
    QCOMPARE(mpec_label("MPEC 2024-P99", "2024 PT5", "en"), std::string("MPEC 2024-P99 | Object: 2024 PT5"));
    QCOMPARE(mpec_label("MPEC 2024-P99", "2024 PT5", "de"), std::string("MPEC 2024-P99 | Objekt: 2024 PT5"));
    QCOMPARE(mpec_object_data_label("2024 PT5"), std::string("MPC-Objektdaten zu 2024 PT5"));
  }

  void enrichment_parts_data() {
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("expected");
    QTest::newRow("MPC sentence") << "mpc" << "<p>Discovered at Sutherland on 2024-08-07 by ATLAS.</p>" << "en"
                                  << "MPC: Discovered at Sutherland on 2024-08-07 by ATLAS.";
    // A page with content but no discovery sentence still counts as loaded.
    QTest::newRow("MPC page without sentence") << "mpc" << "<h2>(1001)</h2>" << "de" << "MPC: geladen";
    QTest::newRow("MPC pending text is no sentence") << "mpc" << "Discovered later." << "en" << "MPC: loaded";
    // An empty part tells the caller that there is nothing to show for this site.
    QTest::newRow("MPC unknown object") << "mpc" << "<p>Unknown object: 2099 ZZ</p>" << "en" << "";
    QTest::newRow("MPC empty page") << "mpc" << "  \n" << "en" << "";
    QTest::newRow("SBX page") << "sbx" << "<div>2024 PT5</div>" << "en" << "SBX: loaded";
    QTest::newRow("SBX German") << "sbx" << "<div>2024 PT5</div>" << "de" << "SBX: geladen";
    QTest::newRow("SBX not found") << "sbx" << "<p>Object NOT FOUND</p>" << "en" << "";
    // The tags do not count as content: without them only a blank is left.
    QTest::newRow("SBX only tags") << "sbx" << "<div> </div>" << "en" << "";
  }
  void enrichment_parts() {
    QFETCH(QString, site);
    QFETCH(QString, page);
    QFETCH(QString, lang);
    QFETCH(QString, expected);
    const std::string text = page.toStdString();
    // Only the MPC function takes the pending text. It has to equal the page text of the "pending"
    // row, or that row would be taken for a real discovery sentence.
    const std::string part = site == "mpc" ? mpec_mpc_enrichment_part(text, "Discovered later.", lang.toStdString())
                                           : mpec_sbx_enrichment_part(text, lang.toStdString());
    QCOMPARE(QString::fromStdString(part), expected);
  }
};

VEMORA_REGISTER_TEST(MpecStatusTest);
VEMORA_REGISTER_TEST(MpecLinesTest);
#include "mpec_status_test.moc"
