// SPDX-License-Identifier: BSD-3-Clause
#include <fstream>
#include <sstream>
#include <thread>

#include <QTemporaryDir>
#include <QTest>

#include "inspector/core/context/log_file.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
namespace fs = std::filesystem;

namespace {

// Checks LogFile against real folders made by QTemporaryDir. init() picks a folder, names the file
// after the given time and returns its path, and log() then appends one stamped line per call. The
// tests read the file back through read_all, which opens it in binary mode so that line ends and
// UTF-8 bytes compare exactly as written.
std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Month, hour, minute and second have one digit each, so the expected name 20260712_080509 also
// proves the zero padding.
const QDateTime WHEN(QDate(2026, 7, 12), QTime(8, 5, 9));

}  // namespace

class LogFileTest : public QObject {
  Q_OBJECT

 private slots:
  void file_in_logs_folder_with_one_line_per_message() {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    LogFile log;
    auto path = log.init(root, WHEN, root / "tmp");
    QVERIFY(path);
    QCOMPARE(*path, root / "logs" / "vemora_gui_20260712_080509.log");
    QCOMPARE(read_all(*path), std::string());
    log.log("GUI startup", WHEN);
    log.log(QString::fromUtf8("Größe"), WHEN.addSecs(1));
    // The log object is still alive here, so every line must have reached the file by the time
    // log() returns.
    QCOMPARE(read_all(*path), std::string("[2026-07-12T08:05:09] GUI startup\n[2026-07-12T08:05:10] Größe\n"));
  }

  void falls_back_to_the_temporary_folder_then_to_silence() {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    // A plain file stands where the root folder belongs, so no "logs" folder can be made below it.
    std::ofstream(base / "root_is_a_file") << "x";
    fs::create_directories(base / "tmp");
    LogFile log;
    auto path = log.init(base / "root_is_a_file", WHEN, base / "tmp");
    QVERIFY(path);
    QCOMPARE(*path, base / "tmp" / "vemora_gui_20260712_080509.log");

    LogFile silent;
    // With both folders unusable init() returns an empty result, and log() must still be callable
    // without effect.
    QVERIFY(!silent.init(base / "root_is_a_file", WHEN, base / "root_is_a_file"));
    silent.log("nothing happens", WHEN);
  }

  void lines_from_several_threads_never_interleave() {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    LogFile log;
    auto path = log.init(root, WHEN, root);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&log, t] {
        for (int i = 0; i < 200; ++i) log.log(QString("thread %1 message %2 ").arg(t).arg(i) + QString(100, 'x'), WHEN);
      });
    }
    for (auto& th : threads) th.join();
    std::istringstream lines(read_all(*path));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
      ++count;
      // A line torn by another thread would lose its stamp at the front or its 100 x at the end,
      // and 4 threads times 200 messages must give 800 lines.
      QVERIFY(line.rfind("[2026-07-12T08:05:09] thread ", 0) == 0);
      QCOMPARE(line.substr(line.size() - 100), std::string(100, 'x'));
    }
    QCOMPARE(count, 800);
  }
};

VEMORA_REGISTER_TEST(LogFileTest);
#include "log_file_test.moc"
