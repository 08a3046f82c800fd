// SPDX-License-Identifier: BSD-3-Clause
#include <QLocale>
#include <QTest>

#include <limits>
#include <string>
#include <vector>

#include "inspector/core/context/number_input.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

// Checks how typed decimal text becomes a number and how a number becomes field text.
// read_decimal_input returns either a value with an empty error or no value with a message in the
// requested language, and the tests pin both outcomes to the letter. The last test joins the two
// directions: what decimal_field_text writes must be accepted by read_decimal_input and give the
// same number.
class NumberInputTest : public QObject {
  Q_OBJECT

 private slots:
  // A point and a comma are the same decimal separator, in any system
  // locale: the German one reads "2.5" as 25 with its own rules.
  void point_and_comma_read_alike() {
    struct Case {
      const char* text;
      double value;
    };
    const std::vector<Case> cases{{"2,5", 2.5}, {"2.5", 2.5},  {" 2,5 ", 2.5}, {"0", 0.0},    {"10", 10.0},
                                  {",5", 0.5},  {"5.", 5.0},   {"+1,25", 1.25}, {"0,000001", 0.000001}};
    for (const char* locale : {"de_DE", "en_US", "C"}) {
      // The default locale is global to the process, so it is set back to C after the loop.
      QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
      for (const Case& c : cases) {
        const NumberInput input = read_decimal_input(c.text, 0.0, 1.0e9, "de");
        QVERIFY2(input.value.has_value(), c.text);
        QCOMPARE(*input.value, c.value);
        QCOMPARE(input.error, std::string());
      }
    }
    QLocale::setDefault(QLocale::c());
  }

  void refused_texts_say_why() {
    struct Case {
      const char* text;
      const char* lang;
      const char* error;
    };
    // Two separators make a text ambiguous whether they differ, as in "1.234,5", or repeat, as in
    // "1,000,000". A long text is quoted only up to its first 21 characters plus three dots. An
    // exponent such as "1e3" is no number here. "-0,5" and "2000000000" do parse but lie outside 0
    // to 1e9, so their messages name the limit, written without an exponent.
    const std::vector<Case> cases{
        {"1.234,5", "en",
         "\"1.234,5\" can be read in more than one way. Please write one decimal separator, a point or a comma, and "
         "no thousands separators: 2.5 or 2,5."},
        {"1,000,000", "de",
         "\"1,000,000\" ist nicht eindeutig. Bitte nur ein Dezimaltrennzeichen schreiben, Punkt oder Komma, und "
         "keine Tausendertrennzeichen: 2,5 oder 2.5."},
        {"1.000.000.000.000.000.000.000,5", "en",
         "\"1.000.000.000.000.000...\" can be read in more than one way. Please write one decimal separator, a "
         "point or a comma, and no thousands separators: 2.5 or 2,5."},
        {"2 5", "en", "Please enter a number, for example 2.5 or 2,5."},
        {"", "de", "Bitte eine Zahl eingeben, zum Beispiel 2,5 oder 2.5."},
        {"abc", "en", "Please enter a number, for example 2.5 or 2,5."},
        {"1e3", "en", "Please enter a number, for example 2.5 or 2,5."},
        {",", "en", "Please enter a number, for example 2.5 or 2,5."},
        {"2-", "en", "Please enter a number, for example 2.5 or 2,5."},
        {"-0,5", "de", "Bitte einen Wert von mindestens 0 eingeben."},
        {"2000000000", "en", "Please enter a value of at most 1000000000."},
    };
    for (const Case& c : cases) {
      const NumberInput input = read_decimal_input(c.text, 0.0, 1.0e9, c.lang);
      QVERIFY2(!input.value.has_value(), c.text);
      QVERIFY2(input.error == c.error, input.error.c_str());
    }
  }

  void field_text_reads_back_as_the_value() {
    // The field text uses a point and never an exponent in these cases: 0.000001 must not turn
    // into 1e-06. The value 1.0e9 equals the upper limit passed below, so it also shows that the
    // limit itself is accepted.
    const std::vector<std::pair<double, std::string>> cases{
        {0.0, "0"}, {2.5, "2.5"}, {10.0, "10"}, {0.000001, "0.000001"}, {1.0e9, "1000000000"}};
    for (const auto& [value, text] : cases) {
      QCOMPARE(decimal_field_text(value), text);
      QCOMPARE(*read_decimal_input(text, 0.0, 1.0e9, "en").value, value);
    }
  }
};

VEMORA_REGISTER_TEST(NumberInputTest);
#include "number_input_test.moc"
