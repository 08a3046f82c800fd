// SPDX-License-Identifier: BSD-3-Clause
#include <fstream>

#include <QTemporaryDir>
#include <QTest>

#include "inspector/core/input/input_source.h"
#include "inspector/core/text/text_lines.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

namespace {

// Checks the way from what a user enters as a source to the lines that are worked on. A value is
// first sorted into internet address or local path, with the addresses to try in order; a local
// file is then read into clean UTF-8, and its lines can be filtered and counted. The rows of
// classification_data put one value to three functions, which must agree with each other. This
// helper turns their string vectors into the list type the rows hold, so that QCOMPARE can compare
// them directly.
QStringList qt_list(const std::vector<std::string>& items) {
  QStringList out;
  for (const auto& item : items) out << QString::fromStdString(item);
  return out;
}

}  // namespace

class InputSourceTest : public QObject {
  Q_OBJECT

 private slots:
  void classification_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("explicit_source");
    QTest::addColumn<bool>("schemaless");
    QTest::addColumn<QStringList>("candidates");
    // Blanks around the address are cut off, and the scheme is recognised in any case but passed
    // on as written. An explicit address is its own single candidate.
    QTest::newRow("https") << " HTTPS://example.org/a.txt " << true << false << QStringList{"HTTPS://example.org/a.txt"};
    QTest::newRow("ftp scheme") << "ftp://ftp.example.org/x" << true << false << QStringList{"ftp://ftp.example.org/x"};
    // Without a scheme there are two candidates, and https comes before http.
    QTest::newRow("host and path") << "example.org/obs/a.txt" << false << true
                                   << QStringList{"https://example.org/obs/a.txt", "http://example.org/obs/a.txt"};
    // A host name starting with "ftp." puts ftp in front of the other two candidates.
    QTest::newRow("ftp host") << "ftp.example.org/pub/a.txt" << false << true
                              << QStringList{"ftp://ftp.example.org/pub/a.txt", "https://ftp.example.org/pub/a.txt",
                                             "http://ftp.example.org/pub/a.txt"};
    QTest::newRow("www host without path") << "www.example.org" << false << true
                                           << QStringList{"https://www.example.org", "http://www.example.org"};
    // Quotes around the value are removed and backslashes become slashes before the test, so a
    // pasted path-like address still works.
    QTest::newRow("quoted with backslashes") << "\"example.org\\obs\\a.txt\"" << false << true
                                             << QStringList{"https://example.org/obs/a.txt", "http://example.org/obs/a.txt"};
    QTest::newRow("host with port") << "localhost.test:8080/a" << false << true
                                    << QStringList{"https://localhost.test:8080/a", "http://localhost.test:8080/a"};
    QTest::newRow("windows path") << "C:\\data\\obs.txt" << false << false << QStringList{};
    QTest::newRow("relative file with dot") << "obs.txt" << false << false << QStringList{};
    // The part before the first slash, "data", has no dot and so is not taken for a host.
    QTest::newRow("folder and file") << "data/obs.txt" << false << false << QStringList{};
    // A leading slash or "~" marks a local path, even though a host name follows later in the
    // text.
    QTest::newRow("absolute path") << "/tmp/example.org/a" << false << false << QStringList{};
    QTest::newRow("home path") << "~/example.org/a" << false << false << QStringList{};
    QTest::newRow("blank inside") << "example.org/a b.txt" << false << false << QStringList{};
    // "o2" contains a digit, so it does not pass as a top level domain.
    QTest::newRow("digits in top level") << "example.o2/a" << false << false << QStringList{};
    // A file address is neither kind of internet source; local_path_of turns it into a path.
    QTest::newRow("file scheme") << "file:///tmp/a.txt" << false << false << QStringList{};
    QTest::newRow("empty") << "  " << false << false << QStringList{};
  }
  void classification() {
    QFETCH(QString, value);
    QFETCH(bool, explicit_source);
    QFETCH(bool, schemaless);
    QFETCH(QStringList, candidates);
    const std::string v = value.toStdString();
    QCOMPARE(is_explicit_internet_source(v), explicit_source);
    QCOMPARE(looks_like_schemaless_internet_source(v), schemaless);
    QCOMPARE(qt_list(internet_source_candidates(v)), candidates);
  }

  void file_addresses_name_local_paths() {
    // The escape %20 becomes a blank. In the next line the scheme is matched in any case and the
    // host "localhost" is dropped; a plain path comes back unchanged.
    QCOMPARE(local_path_of("file:///tmp/a%20b.txt"), std::string("/tmp/a b.txt"));
    QCOMPARE(local_path_of("FILE://localhost/tmp/x"), std::string("/tmp/x"));
    QCOMPARE(local_path_of("/tmp/x"), std::string("/tmp/x"));
  }

  void reading_drops_the_mark_and_replaces_bad_bytes() {
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("a.txt").toStdString();
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before it is read.
    std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBFline 1\n\xFF line 2\n";
    // The three bytes of the mark are gone, and the byte FF, which UTF-8 does not allow anywhere,
    // has become the replacement character EF BF BD.
    QCOMPARE(read_local_text_file(file), std::string("line 1\n\xEF\xBF\xBD line 2\n"));
    // A missing file and a folder both throw, so neither can be mistaken for an empty text.
    QVERIFY_THROWS_EXCEPTION(std::filesystem::filesystem_error, read_local_text_file(dir.filePath("missing").toStdString()));
    QVERIFY_THROWS_EXCEPTION(std::filesystem::filesystem_error, read_local_text_file(dir.path().toStdString()));
  }

  void rover_filter_data() {
    const std::string plain = "     K24P05T ZC2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~8edSM22";
    // Differs from the plain line in two places: "R" instead of "C" in the fifteenth character,
    // and 247 instead of M22 at the end.
    const std::string rover = "     K24P05T  R2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~8edS247";
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("dropped");
    // With no line to drop the text comes back as it was, CR LF and the trailing blank line
    // included.
    QTest::newRow("nothing to drop keeps the text") << QString::fromStdString(plain + "\r\n\r\n") << QString::fromStdString(plain + "\r\n\r\n") << 0;
    QTest::newRow("final break kept") << QString::fromStdString(plain + "\n" + rover + "\n") << QString::fromStdString(plain + "\n") << 1;
    // The dropped line takes its break with it, and the last line does not gain one it did not
    // have.
    QTest::newRow("no final break") << QString::fromStdString(rover + "\n" + plain) << QString::fromStdString(plain) << 1;
    QTest::newRow("nothing remains") << QString::fromStdString(rover + "\n") << QString() << 1;
  }
  void rover_filter() {
    QFETCH(QString, content);
    QFETCH(QString, expected);
    QFETCH(int, dropped);
    RoverFilterResult result = filter_rover_observation_content(content.toStdString());
    QCOMPARE(QString::fromStdString(result.content), expected);
    QCOMPARE(result.dropped, dropped);
  }

  void line_counting_matches_splitting() {
    // The samples mix LF, CR LF and a lone CR, with and without a final break. "a\r\n\r\nb\n" must
    // count as three lines: CR LF is one break, and the final one opens no further line.
    for (std::string text : {"", "a", "a\n", "a\r\nb", "a\rb\r", "\n\n", "a\r\n\r\nb\n"}) {
      QCOMPARE(count_lines(text), split_lines_keep_ends(text).size());
      size_t pos = 0;
      for (std::string_view line : split_lines_keep_ends(text)) {
        // Walks the text by position and must stop at the same places as the splitting. A
        // difference would shift each later line, because the end found becomes the next start.
        const size_t end = line_end_after(text, pos);
        QCOMPARE(std::string_view(text).substr(pos, end - pos), line);
        pos = end;
      }
    }
  }

  void ades_report() {
    // An empty list of notes is spelled out as "No notes."; given notes follow one per line, and
    // no break ends the report.
    QCOMPARE(ades_conversion_report_text("/tmp/a.psv", 2, {}, "en"),
             std::string("ADES conversion report\n======================\n\nFile: /tmp/a.psv\nConverted rows: 2\n\n"
                         "Notes:\nNo notes."));
    QCOMPARE(ades_conversion_report_text("x", 1, {"n1", "n2"}, "de"),
             std::string("ADES-Konvertierungsbericht\n==========================\n\nDatei: x\nUmgewandelte Zeilen: 1\n\n"
                         "Hinweise:\nn1\nn2"));
  }
};

VEMORA_REGISTER_TEST(InputSourceTest);
#include "input_source_test.moc"
