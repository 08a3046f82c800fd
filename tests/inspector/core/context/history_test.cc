// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include <array>
#include <string>
#include <vector>

#include "inspector/core/context/settings.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

// Covers how history entries are cleaned, put into canonical MPEC form, relabelled for a language
// and kept in lists. The list functions compare entries in cleaned form, so different spellings of
// one entry count as repeats. The _data methods supply the rows for the methods they are named
// after.
class HistoryTest : public QObject {
  Q_OBJECT

 private slots:
  void clean_entry_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("collapsed blanks") << "number" << "  1    Ceres  " << "1 Ceres";
    // The lines are "433", "Eros", "433" and " eros"; the last two repeat earlier ones once
    // trimmed and compared without case, and the remaining two are joined by a blank.
    QTest::newRow("repeated lines ignoring case") << "number" << "433\r\nEros\n433\r eros" << "433 Eros";
    // "A" repeats "a" and the part after the last bar is empty, so both go; the first spelling is
    // the one kept.
    QTest::newRow("pipe parts") << "mpec" << "a |  b  | A | " << "a | b";
    QTest::newRow("quoted file path") << "file" << "  \"/tmp/obs 1.txt\" " << "/tmp/obs 1.txt";
    // Past the C++ escapes, the input has two backslashes after the drive and four after data;
    // each run shrinks to one.
    QTest::newRow("windows path with doubled backslashes") << "file" << "C:\\\\data\\\\\\\\obs.txt" << "C:\\data\\obs.txt";
    QTest::newRow("empty stays empty") << "number" << " \r\n " << "";
    QTest::newRow("mpec reference becomes canonical") << "number" << "mpec   2014-R71" << "MPEC 2014-R71";
    QTest::newRow("mpec over lines") << "mpec" << "MPEC 2014-R71\nMPEC 2014-R71" << "MPEC 2014-R71";
    QTest::newRow("packed mpec code gets the prefix") << "number" << "K14R71" << "MPEC K14R71";
    // Behind an MPEC reference the object part alone survives: x and y are dropped, while a plain
    // number keeps its further parts, as the last row shows.
    QTest::newRow("object part kept") << "number" << "MPEC 2014-R71 | x |  Object :  2014   RA | y"
                                      << "MPEC 2014-R71 | Object: 2014 RA";
    QTest::newRow("german object word") << "mpec" << "MPEC 2014-R71 | objekt: 2014 RA" << "MPEC 2014-R71 | Object: 2014 RA";
    QTest::newRow("file kind never canonical") << "file" << "MPEC 2014-R71" << "MPEC 2014-R71";
    QTest::newRow("number with pipes") << "number" << "433 | Eros |  eros | " << "433 | Eros";
  }
  void clean_entry() {
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(clean_history_entry(kind.toStdString(), value.toStdString())), expected);
  }

  void object_word_follows_the_language() {
    QCOMPARE(clean_history_entry("number", "MPEC 2014-R71 | Object: 2014 RA", "de"), std::string("MPEC 2014-R71 | Objekt: 2014 RA"));
  }

  // A language switch relabels what the number field and its list hold:
  // only an MPEC entry with an object changes, anything typed stays as typed.
  void switch_relabels_the_object_word_only() {
    // The last two rows have no MPEC reference: the blanks around "433  Eros" stay, as nothing is
    // cleaned here, and "Objekt: 433" keeps its German word.
    const std::vector<std::array<std::string, 3>> cases{
        {"MPEC 2024-P99 | Objekt: 2024 PT5", "en", "MPEC 2024-P99 | Object: 2024 PT5"},
        {"MPEC 2024-P99 | Object: 2024 PT5", "de", "MPEC 2024-P99 | Objekt: 2024 PT5"},
        {"MPEC 2024-P99 | Object: 2024 PT5", "en", "MPEC 2024-P99 | Object: 2024 PT5"},
        {"MPEC 2024-P99", "de", "MPEC 2024-P99"},
        {"  433  Eros ", "de", "  433  Eros "},
        {"Objekt: 433", "en", "Objekt: 433"},
    };
    for (const auto& [entry, lang, expected] : cases) QCOMPARE(object_word_in_language(entry, lang), expected);
  }

  void canonical_mpec_value_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("words after the first") << "  mPeC   2014-R71   " << "MPEC 2014-R71";
    QTest::newRow("only before the bar") << "MPEC 2014-R71 | Object: x" << "MPEC 2014-R71";
    QTest::newRow("mpec alone") << "mpec" << "MPEC";
    // The prefix is split from the code, not put in front a second time.
    QTest::newRow("glued to the word keeps the code") << "MPEC2014-R71" << "MPEC 2014-R71";
    QTest::newRow("address stays") << "HTTPS://host/mpec/K14/K14R71.html" << "HTTPS://host/mpec/K14/K14R71.html";
    QTest::newRow("anything else gets the prefix") << "2014-R71" << "MPEC 2014-R71";
  }
  void canonical_mpec_value() {
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(canonical_mpec_history_value(value.toStdString())), expected);
  }

  void list_limit_and_adding() {
    std::vector<std::string> items{"1", "2", "2", "", "3", "4", "5", "6"};
    // The limit counts cleaned entries: the repeated "2" and the empty one use up no place, so
    // five entries reach "5". A limit of 0 means no limit and leaves six.
    QCOMPARE(clean_history_list("number", items, 5), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    QCOMPARE(clean_history_list("number", items, 0).size(), size_t(6));
    // An entry already in the list moves to the front instead of appearing twice.
    QCOMPARE(add_history_entry("number", {"1", "2", "3"}, "2", 30), (std::vector<std::string>{"2", "1", "3"}));
  }

  // A layout file may carry a history of any length: each entry is cleaned
  // once and looked up once, the first of repeats kept in place.
  void long_history_keeps_the_first_of_each_entry_in_order() {
    std::vector<std::string> items;
    for (int i = 0; i < 150000; ++i) items.push_back("  " + std::to_string(i) + "   Eros ");
    // The clean spellings of the same 150000 entries, so the second half consists of repeats and
    // adds nothing.
    for (int i = 0; i < 150000; ++i) items.push_back(std::to_string(i) + " Eros");
    // An empty entry in second place must vanish without disturbing the order around it.
    items.insert(items.begin() + 1, "");
    const std::vector<std::string> all = clean_history_list("number", items, 0);
    QCOMPARE(all.size(), size_t(150000));
    QCOMPARE(all[0], std::string("0 Eros"));
    QCOMPARE(all[1], std::string("1 Eros"));
    QCOMPARE(all.back(), std::string("149999 Eros"));
    QCOMPARE(clean_history_list("number", items, 3), (std::vector<std::string>{"0 Eros", "1 Eros", "2 Eros"}));
  }

  void filter_modes() {
    // Mode names are matched exactly, and "Late" is not one of them.
    QVERIFY(is_table_filter_mode("appended_late"));
    QVERIFY(!is_table_filter_mode("Late"));
  }
};

VEMORA_REGISTER_TEST(HistoryTest);
#include "history_test.moc"
