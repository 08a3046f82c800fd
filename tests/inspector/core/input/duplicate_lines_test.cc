// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/input/duplicate_lines.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

namespace {

// The same observation with two different MPC-internal identifiers between
// the band and the station.
const std::string A = "     K24P05T  C2024 08 07.12345 12 34 56.78 -01 02 03.4          19.0 G      M22";
const std::string A_AGAIN = "     K24P05T  C2024 08 07.12345 12 34 56.78 -01 02 03.4          19.0 Gx9ab  M22";
const std::string B = "     K24P05T  C2024 08 07.22345 12 35 56.78 -01 03 03.4          19.1 G      M22";

}  // namespace

class DuplicateLinesTest : public QObject {
  Q_OBJECT

 private slots:
  void appended_lines_are_split() {
    // A is not in the input yet: A and B are new, the repeat of A is its duplicate.
    const DuplicateSplit split = _split_duplicate_append_lines({A, B, A_AGAIN}, {"", "not an observation"});
    QCOMPARE(split.new_lines, (std::vector<std::string>{A, B}));
    QCOMPARE(split.duplicates, (std::vector<std::string>{A_AGAIN}));
    QCOMPARE(split.pairs, (std::vector<DuplicatePair>{{A, A_AGAIN}}));

    // Against the input, a repeat goes with the first existing line of its key.
    const auto existing = existing_input_lines(A + "\r\n\n" + A_AGAIN + "\n");
    QCOMPARE(existing, (std::vector<std::string>{A, A_AGAIN}));
    const DuplicateSplit again = _split_duplicate_append_lines({A_AGAIN, "", B}, existing);
    QCOMPARE(again.new_lines, (std::vector<std::string>{"", B}));
    QCOMPARE(again.pairs, (std::vector<DuplicatePair>{{A, A_AGAIN}}));
  }

  void duplicate_input_lines_are_removed() {
    InputOrigins origins;
    origins.kinds = {"mpec", "mpec", "mpc_object"};
    origins.labels = {"MPEC 2024-P99", "MPEC 2024-P99", "MPC-Objektdaten"};
    const DuplicateRemoval removal = _remove_duplicate_input_lines("X\n\nx \nY\n", origins, "en");
    QCOMPARE(removal.content, std::string("X\n\nY"));
    QCOMPARE(removal.removed, (std::vector<std::string>{"x "}));
    QCOMPARE(removal.pairs, (std::vector<DuplicatePair>{{"", "x "}}));
    QCOMPARE(removal.origins.kinds, (std::vector<std::string>{"mpec", "mpc_object"}));
    QCOMPARE(removal.origins.labels, (std::vector<std::string>{"MPEC 2024-P99", "MPC-Objektdaten"}));

    // Lines without a stored origin are typed in; an observation repeated
    // with other identifiers goes too.
    const DuplicateRemoval typed = _remove_duplicate_input_lines(A + "\n" + B + "\n" + A_AGAIN, {}, "de");
    QCOMPARE(typed.content, A + "\n" + B);
    QCOMPARE(typed.origins.kinds, (std::vector<std::string>{"manual", "manual"}));
    QCOMPARE(typed.origins.labels, (std::vector<std::string>{"manuell", "manuell"}));
    QVERIFY(_remove_duplicate_input_lines("X\nY", {}, "en").removed.empty());
  }
};

VEMORA_REGISTER_TEST(DuplicateLinesTest);
#include "duplicate_lines_test.moc"
