// SPDX-License-Identifier: BSD-3-Clause
#include <filesystem>
#include <stdexcept>

#include <QTest>

#include "inspector/core/input/chunked_fill.h"
#include "inspector/core/input/download_errors.h"
#include "inspector/core/input/object_page_text.h"
#include "net/http.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

// Checks the texts made around a download and the long fill that may follow. The first class
// cleans object numbers and finds the discovery sentence in a page; the second turns exceptions
// into a message for the user or a short form with the type name; the third sets chunk sizes and
// progress display from line counts. The classes share no state, and each is registered at the
// end.
class ObjectPageTextTest : public QObject {
  Q_OBJECT

 private slots:
  void numbers_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("leading zeros") << "000433" << "433";
    // Leading zeros go, but one digit must stay, so "0000" gives "0" and not an empty text.
    QTest::newRow("all zeros") << "0000" << "0";
    QTest::newRow("blanks") << "  2024   PT5 " << "2024 PT5";
    // Zeros are cut only from a value made of digits alone; the blank makes this one a name, and
    // its zero stays.
    QTest::newRow("digits with blank are no number") << "0 433" << "0 433";
    QTest::newRow("name") << "Eros" << "Eros";
    QTest::newRow("empty") << "   " << "";
  }
  void numbers() {
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(_normalize_number(value.toStdString())), expected);
  }

  void tooltip_text() {
    // Tags vanish without leaving a gap, and the line break with the blank after it shrinks to one
    // blank.
    QCOMPARE(_parse_html_tooltip_text("<p>Discovered\n at <b>Sutherland</b></p>"), std::string("Discovered at Sutherland"));
  }

  void discovery_sentences_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sentence of the page")
        << "<h2>2024 PT5</h2><p>Discovered at Sutherland on 2024-08-07 by ATLAS-South Africa.</p><p>Total 12.</p>"
        << "Discovered at Sutherland on 2024-08-07 by ATLAS-South Africa.";
    // The first full stop followed by a blank ends the sentence, so the abbreviation "Aug." cuts
    // it short.
    QTest::newRow("lower case start") << "x. discovered 2024 Aug. 7 by ATLAS." << "discovered 2024 Aug.";
    // The text before the word is left out. No stop follows, so the rest of the text is taken and
    // a stop is added.
    QTest::newRow("inside a sentence, full stop added") << "Object was Discovered at Mt Lemmon" << "Discovered at Mt Lemmon.";
    QTest::newRow("inside a sentence up to the stop") << "It was (discovered at Kitt Peak. Then more" << "discovered at Kitt Peak.";
    // "Discovered" with a capital is found even behind another letter, and here the stop ends the
    // sentence although a digit follows at once. The next row shows that a lower case "discovered"
    // inside a longer word is not accepted.
    QTest::newRow("glued to a word, exact case") << "xDiscovered here.5 more" << "Discovered here.";
    QTest::newRow("glued, other case") << "undiscovered object" << "";
    QTest::newRow("none") << "<p>No circumstances.</p>" << "";
    QTest::newRow("empty") << "<br>" << "";
  }
  void discovery_sentences() {
    QFETCH(QString, page);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(_extract_discovered_object_line(page.toStdString())), expected);
  }
};

class DownloadErrorsTest : public QObject {
  Q_OBJECT

 private slots:
  void time_outs() {
    using vemora::net::HttpError;
    const std::string en_advice =
        "Timeout while downloading MPC/MPEC.\n\nThe MPC/MPEC server did not answer in time. Please try the download "
        "again; the app state was not changed.";
    // The kind decides here, as the message "no data" says nothing about time.
    QCOMPARE(_format_download_exception(HttpError(HttpError::Kind::kTimeout, "no data"), "MPC/MPEC", "en"), en_advice);
    // A connection error counts as a time-out because of its message, "timed out"; the last check
    // shows that "refused" does not.
    QCOMPARE(_format_download_exception(HttpError(HttpError::Kind::kConnect, "Connection timed out"), "MPC/MPEC", "en"),
             en_advice);
    // Other exception types are judged by their message, with case ignored.
    QCOMPARE(_format_download_exception(std::runtime_error("read TIMEOUT"), "MPC/MPEC", "en"), en_advice);
    // The German word is recognised too. Its "ü" is already in lower case, so the match needs
    // folding of ASCII letters alone.
    QCOMPARE(_format_download_exception(std::runtime_error("ZEITüBERSCHREITUNG"), "Download", "de"),
             std::string("Zeitüberschreitung beim Download.\n\nDer MPC/MPEC-Server hat nicht rechtzeitig geantwortet. "
                         "Bitte den Download gleich noch einmal versuchen; die App bleibt dabei unverändert."));
    // An error that is no time-out passes its own message on, without the download name or advice.
    QCOMPARE(_format_download_exception(HttpError(HttpError::Kind::kConnect, "Connection refused"), "x", "en"),
             std::string("Connection refused"));
  }

  void representations() {
    using vemora::net::HttpError;
    QCOMPARE(error_representation(HttpError(HttpError::Kind::kOther, "boom")), std::string("HttpError(boom)"));
    // The type name appears without its namespace, and an exception_ptr works as well as the
    // exception itself; error_text below gives the message alone.
    QCOMPARE(error_representation(std::make_exception_ptr(std::invalid_argument("x"))), std::string("invalid_argument(x)"));
    QCOMPARE(error_text(std::make_exception_ptr(std::runtime_error("y"))), std::string("y"));
  }
};

class ChunkedFillTest : public QObject {
  Q_OBJECT

 private slots:
  void chunks_and_window() {
    // 10000 still belongs to the small chunks; one more switches from 800 to 2000.
    QCOMPARE(chunk_line_limit(10000), 800);
    QCOMPARE(chunk_line_limit(10001), 2000);
    QVERIFY(!shows_progress_window(999, 1000));
    // Reaching the limit is enough to show the window.
    QVERIFY(shows_progress_window(1000, 1000));
    // A limit of 0 shows the window from the first line on, but not for empty input.
    QVERIFY(shows_progress_window(1, 0));
    QVERIFY(!shows_progress_window(0, 0));
    // A negative limit acts like 1000.
    QVERIFY(shows_progress_window(1000, -1));
    QVERIFY(!shows_progress_window(999, -1));
  }

  void progress() {
    QCOMPARE(progress_text(0, 12000), std::string("0% (0/12000)"));
    // 2000 of 12000 is 16.67 percent, which is rounded to 17.
    QCOMPARE(progress_text(2000, 12000), std::string("17% (2000/12000)"));
    // The percentage stops at 100 while the counts are shown as given.
    QCOMPARE(progress_text(20, 10), std::string("100% (20/10)"));
    // With nothing to do the work counts as finished, which also avoids a division by zero.
    QCOMPARE(progress_percent(0, 0), 100);
  }
};

VEMORA_REGISTER_TEST(ObjectPageTextTest);
VEMORA_REGISTER_TEST(DownloadErrorsTest);
VEMORA_REGISTER_TEST(ChunkedFillTest);
#include "object_page_text_test.moc"
