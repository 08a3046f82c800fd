// SPDX-License-Identifier: BSD-3-Clause
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "inspector/context/default_program.h"
#include "inspector/reports/report_output.h"
#include "inspector/reports/reports.h"
#include "inspector/reports/reports_folder.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"

using namespace vemora::inspector;
using testing::EnvScope;

namespace {

// An xdg-open of the test's own, first on the PATH while this lives: it
// writes its arguments to a file, says `said` and ends with `code`, as the
// real one does when it finds no program for an address.
struct FakeOpener {
  QTemporaryDir dir;
  // Declared after dir, so it is destroyed first: the PATH override ends before the directory it
  // names is removed.
  std::unique_ptr<EnvScope> path;
  FakeOpener(int code, const std::string& said) {
    const std::string script = dir.filePath("xdg-open").toStdString();
    // The printf format repeats for each argument, so the file holds one argument a line. The echo
    // goes to stderr and is left out when `said` is empty. The stream is a temporary, so the
    // script is written and closed when the statement ends.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << dir.filePath("asked").toStdString() << "'\n"
                          << (said.empty() ? "" : "echo \"" + said + "\" >&2\n") << "exit " << code << "\n";
    // A file made through a stream gets no execute permission, and without it the script could not
    // be run by name.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* old = std::getenv("PATH");
    path = std::make_unique<EnvScope>("PATH", dir.path().toStdString() + ":" + (old ? old : "/usr/bin:/bin"));
  }
  // Gives the first argument alone. The result is empty when the script did not run, as the file
  // is then absent and getline reads nothing.
  std::string asked() const {
    std::ifstream in(dir.filePath("asked").toStdString());
    std::string line;
    std::getline(in, line);
    return line;
  }
};

}  // namespace

class DefaultProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void opener_failures_are_reported() {
    struct Case {
      QUrl url;
      int code;
      std::string said;
      std::string asked;
      QString failure;
    };
    // A local address must reach the opener as a plain path, a web address unchanged. Exit 0 gives
    // an empty failure; 3 with a message gives the address, a colon and that message; 4 with
    // silence gives the address alone.
    const std::vector<Case> cases{
        {QUrl::fromLocalFile("/srv/reports"), 0, "", "/srv/reports", ""},
        {QUrl("https://minorplanetcenter.net/db_search/show_object?object_id=2024+PT5"), 0, "",
         "https://minorplanetcenter.net/db_search/show_object?object_id=2024+PT5", ""},
        {QUrl::fromLocalFile("/srv/reports"), 3, "xdg-open: no method available for opening '/srv/reports'",
         "/srv/reports",
         "the system could not open file:///srv/reports: xdg-open: no method available for opening '/srv/reports'"},
        {QUrl::fromLocalFile("/srv/reports"), 4, "", "/srv/reports", "the system could not open file:///srv/reports"},
    };
    for (const Case& c : cases) {
      FakeOpener opener(c.code, c.said);
      DefaultProgram program;
      QCOMPARE(program.open(c.url), c.failure);
      QCOMPARE(opener.asked(), c.asked);
    }
    QCOMPARE(DefaultProgram().open(QUrl()), QString("no valid address: "));
  }

  // With no program for folders the menu entry said nothing; now its box names the folder.
  void reports_folder_without_a_file_manager_names_the_folder() {
    FakeOpener opener(3, "xdg-open: no method available for opening the folder");
    testing::DialogWindow w;
    w.context().run_feature("reports_folder");
    const QString folder = QString::fromStdString(reports_folder_path().string());
    QCOMPARE(QString::fromStdString(opener.asked()), folder);
    // QCOMPARE leaves the method on a mismatch, so shown[0] below is read only when one box was
    // shown.
    QCOMPARE(w.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(w.dialogs->shown[0].kind, QString("information"));
    QCOMPARE(w.dialogs->shown[0].title, QString("Open reports folder"));
    QCOMPARE(w.dialogs->shown[0].text, folder);
  }
};

VEMORA_REGISTER_TEST(DefaultProgramTest);
#include "default_program_test.moc"
