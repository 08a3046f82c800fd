// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include <set>
#include <string>

#include "inspector/core/text/message_texts.h"
#include "inspector/core/text/ui_texts.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

// Checks text lookup by language, section and key, then the tables that hold the texts. Qt Test
// calls lookup_data first and runs lookup once for each row it adds, while the other slots run
// once on their own. A lookup through ui_text gives some readable string even when the language,
// section or key is unknown, and the rows pin down which one.
class MessageTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void lookup_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en window") << "en" << "window" << "about_title" << "About";
    QTest::newRow("de window") << "de" << "window" << "about_title" << "Info";
    QTest::newRow("de help caption") << "de" << "help" << "window_open_in_browser" << "Im Browser öffnen";
    QTest::newRow("unknown language reads English") << "fr" << "help" << "flow_title" << "Winner flow diagram";
    QTest::newRow("missing key gives the key") << "en" << "window" << "no_such_key" << "no_such_key";
    QTest::newRow("missing section gives the key") << "de" << "no_such_section" << "about_title" << "about_title";
  }
  void lookup() {
    QFETCH(QString, lang);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(ui_text(lang.toStdString(), section.toStdString(), key.toStdString())), expected);
  }

  void placeholders_are_filled() {
    // The inserted detail itself contains {value}, and it has to come out unchanged. Filled-in
    // text is not searched again for placeholders, so data holding braces cannot pull in another
    // value.
    QCOMPARE(ui_text("de", "input", "download_neocp_from", {{"value", "A"}, {"detail", "B {value}"}}),
             std::string("A aus B {value}"));
  }

  // Every text is found by one section and key: sections differ from each
  // other and from those of UI_TEXTS, keys are unique in their section and
  // no text is empty in either language.
  void every_text_has_one_place() {
    // Seeded with the section names of UI_TEXTS, so a message table that reuses one of them fails
    // the insert below just as a repeated table does.
    std::set<std::string> sections;
    for (const auto& [section, texts] : UI_TEXTS().at("en").sections) sections.insert(section);
    for (const MessageTable& table : message_tables()) {
      QVERIFY2(sections.insert(table.section).second, table.section);
      std::set<std::string> keys;
      for (const TableText& text : table.texts) {
        // QVERIFY2 takes a plain C string, so the joined name is kept in a variable that outlives
        // both checks.
        const std::string where = std::string(table.section) + "." + text.key;
        QVERIFY2(keys.insert(text.key).second, where.c_str());
        QVERIFY2(*text.en != '\0' && *text.de != '\0', where.c_str());
      }
    }
  }
};

VEMORA_REGISTER_TEST(MessageTextsTest);
#include "message_texts_test.moc"
