// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/table/footer_text.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

// Pins how the footer line is put together: parts are joined with " | ", and a count of 0 returns
// the first text unchanged, even when a source and a filter are given.
class FooterTextTest : public QObject {
  Q_OBJECT

 private slots:
  void footer_line() {
    QCOMPARE(footer_line_text("", "none", 0, "", "", "en"), std::string("none"));
    QCOMPARE(footer_line_text("Discovered x.", "none", 0, "NEOCP/PCP: a", "f", "en"), std::string("Discovered x."));
    // The source prefix is dropped whatever its case, and the rest is trimmed before the German
    // label goes in front.
    QCOMPARE(footer_line_text("NEOCP/PCP X", "none", 3, "neocp/pcp:  MPC showobsorbs ", "", "de"),
             std::string("NEOCP/PCP X | Datenquelle: MPC showobsorbs | Farben: gleiche Opposition = gleiche Farbe; "
                         "grau = unbekannt; orange = Winner; blau = aktuelle Zeile"));
    QCOMPARE(footer_line_text("D.", "none", 1, "", "Filter: winner", "en"),
             std::string("D. | Filter: winner | Colors: same opposition = same color; gray = unknown; orange = winner; "
                         "blue = current line"));
  }
};

VEMORA_REGISTER_TEST(FooterTextTest);
#include "footer_text_test.moc"
