// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/table/table_columns.h"
#include "inspector/core/text/ui_texts.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

// Checks the lookup that lets the caller choose the default, the match between the English and
// German texts, the choice of language, and placeholder filling. Slots whose names end in _data
// supply rows to the slot of the same name without that ending, and the QFETCH names there must
// match the column names. The expected texts are exact copies, so rewording one of these entries
// means changing its row here too.
class UiTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void lookup_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en label") << "en" << "labels" << "run" << "Run WAMO";
    QTest::newRow("de label") << "de" << "labels" << "run" << "WAMO starten";
    QTest::newRow("en toggle names the other language") << "en" << "labels" << "language_toggle" << "Deutsch";
    QTest::newRow("de toggle names the other language") << "de" << "labels" << "language_toggle" << "English";
    QTest::newRow("de umlaut") << "de" << "labels" << "font_increase" << "Schrift vergrößern";
    QTest::newRow("en column") << "en" << "columns" << "discovery_margin" << "Loser distance";
    QTest::newRow("de column") << "de" << "columns" << "is_discovery" << "Entdeckung";
    QTest::newRow("de widget tooltip") << "de" << "widget_tooltips" << "exit"
                                       << "Programm beenden und Layout speichern.";
    QTest::newRow("en dialog with placeholder") << "en" << "dialogs" << "cache_delete_confirm"
                                                << "Delete this WAMO cache file?\n\n{path}";
    QTest::newRow("de about chosen here") << "de" << "labels" << "about" << "Info / Version";
    QTest::newRow("de history title chosen here") << "de" << "dialogs" << "history_limit_title" << "Verlaufslänge";
  }
  void lookup() {
    QFETCH(QString, lang);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // The default passed here equals none of the expected texts, so a missing entry shows up as a
    // failed comparison.
    QCOMPARE(lookup_ui_text(lang, section, key, "fallback"), expected);
  }

  // With no default given the result compares equal to an empty QString, so a caller that needs to
  // tell a missing text from an empty one has to pass its own default.
  void missing_text_gives_callers_default() {
    QCOMPARE(lookup_ui_text("en", "labels", "no_such_key"), QString());
    QCOMPARE(lookup_ui_text("en", "labels", "no_such_key", "dflt"), QString("dflt"));
    QCOMPARE(lookup_ui_text("en", "no_such_section", "run", "dflt"), QString("dflt"));
    // No fall-back to the other language: an unknown language has no texts at all.
    QCOMPARE(lookup_ui_text("fr", "labels", "run", "dflt"), QString("dflt"));
  }

  void both_languages_have_the_same_keys() {
    // at() throws for a missing language, so both languages must be present before anything is
    // compared.
    const auto& en = UI_TEXTS().at("en");
    const auto& de = UI_TEXTS().at("de");
    QCOMPARE(en.app_title, std::string("Vemora"));
    QCOMPARE(de.app_title, std::string("Vemora"));
    QCOMPARE(en.sections.size(), size_t(5));
    // Finding every English key in the German section and then comparing the sizes proves the key
    // sets equal: a key that exists only in German would make that section larger.
    for (const auto& [section, texts] : en.sections) {
      QVERIFY2(de.sections.count(section), section.c_str());
      for (const auto& [key, text] : texts) QVERIFY2(de.sections.at(section).count(key), (section + "." + key).c_str());
      QCOMPARE(de.sections.at(section).size(), texts.size());
    }
    // Every column has its heading and its tooltip.
    QCOMPARE(en.sections.at("columns").size(), TABLE_COLUMNS.size());
    QCOMPARE(en.sections.at("tooltips").size(), TABLE_COLUMNS.size());
  }

  // Case is ignored, and whatever is not German, including an empty string, becomes English. The
  // result can therefore be used as a key into UI_TEXTS.
  void normalize_language_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("DE") << "DE" << "de";
    QTest::newRow("de") << "de" << "de";
    QTest::newRow("en") << "en" << "en";
    QTest::newRow("fr") << "fr" << "en";
    QTest::newRow("empty") << "" << "en";
  }
  void normalize_language() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // The qualified name is needed because inside this class the plain name finds the slot itself,
    // which takes no argument.
    QCOMPARE(vemora::inspector::normalize_language(input), expected);
  }

  // The language code at the start decides, in either case, and a region or encoding after it does
  // not matter. German_Germany.1252 gives English because it does not begin with the code de.
  void locale_language_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("de_DE") << "de_DE" << "de";
    QTest::newRow("DE_at") << "DE_at" << "de";
    QTest::newRow("de") << "de" << "de";
    QTest::newRow("de_DE.UTF-8") << "de_DE.UTF-8" << "de";
    QTest::newRow("en_US") << "en_US" << "en";
    QTest::newRow("German_Germany") << "German_Germany.1252" << "en";
    QTest::newRow("none") << "" << "en";
    QTest::newRow("C") << "C" << "en";
  }
  void locale_language() {
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(language_for_locale(locale), expected);
  }

  // A placeholder with no value in the list stays in the text with its braces: {other} survives
  // while {path} becomes /x.
  void placeholders_are_filled_by_name() {
    QCOMPARE(fill_placeholders(lookup_ui_text("de", "dialogs", "unknown_object_text"), {{"identifier", "2024 AB"}}),
             QString("MPC meldet unbekanntes Objekt: 2024 AB"));
    QCOMPARE(fill_placeholders("{path} and {other}", {{"path", "/x"}}), QString("/x and {other}"));
  }
};

VEMORA_REGISTER_TEST(UiTextsTest);
#include "ui_texts_test.moc"
