// SPDX-License-Identifier: BSD-3-Clause
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "base/program_root.h"
#include "inspector/core/reports/report_files.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
namespace fs = std::filesystem;

// Checks how reports are stored under the program root and read back, including what happens when
// a file or folder is in the way. Each test points the root at its own temporary folder before it
// asks for the reports folder. The two calls fail differently: reports_folder throws, while
// write_report_file returns a message, empty on success.
class ReportFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void written_by_rename_and_read_back() {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    vemora::ScopedProgramRoot scoped(root);
    const fs::path folder = reports_folder();
    QCOMPARE(folder, root / "reports");
    QVERIFY(fs::is_directory(folder));

    const fs::path report = folder / "wamo_ades_conversion_report.txt";
    QCOMPARE(write_report_file(report, "old\n"), std::string());
    // The second write has to replace the first file completely, and its byte-order mark is there
    // for the read to strip.
    QCOMPARE(write_report_file(report, "\xEF\xBB\xBFnew text\n"), std::string());
    QCOMPARE(read_report_file(report), std::string("new text\n"));  // the byte-order mark goes
    QVERIFY(!fs::exists(folder / "wamo_ades_conversion_report.txt.tmp"));

    // A missing file or a folder reads as its path.
    QCOMPARE(read_report_file(folder / "missing.txt"), (folder / "missing.txt").string());
    QCOMPARE(read_report_file(folder), folder.string());
  }

  void failures_name_the_path() {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    // The unnamed stream closes at the end of this statement, so the file is in place before the
    // folder is asked for.
    std::ofstream(root / "reports") << "a file where the folder belongs";
    vemora::ScopedProgramRoot scoped(root);
    QVERIFY_THROWS_EXCEPTION(fs::filesystem_error, reports_folder());

    const fs::path target = root / "reports" / "wamo_duplicate_append_report.txt";
    const std::string error = write_report_file(target, "text");
    QVERIFY2(error.starts_with(target.string() + ": "), error.c_str());
    // A folder in the way of the target keeps it and leaves no temporary file.
    fs::create_directories(root / "taken" / "report.txt");
    // A rename cannot put a file over a folder, so the write gets as far as its temporary file and
    // then has to remove it.
    QVERIFY(!write_report_file(root / "taken" / "report.txt", "text").empty());
    QVERIFY(fs::is_directory(root / "taken" / "report.txt"));
    QVERIFY(!fs::exists(root / "taken" / "report.txt.tmp"));
  }
};

VEMORA_REGISTER_TEST(ReportFilesTest);
#include "report_files_test.moc"
