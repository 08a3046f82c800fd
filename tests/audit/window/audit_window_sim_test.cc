// SPDX-License-Identifier: BSD-3-Clause
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <atomic>
#include <fstream>
#include <future>
#include <memory>
#include <optional>

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

#include "audit/window/backward_audit_app.h"
#include "tests/inspector/test_registry.h"
#include "tests/base/scoped_env.h"
#include "tests/sim/sim_process.h"

using namespace vemora::audit;
using vemora::sim::testing::SimProcess;
using vemora::sim::testing::TempDir;
using vemora::testing_support::ScopedEnv;

namespace {

std::string sim_data() { return std::string(VEMORA_TEST_DATA_DIR) + "/audit/sim"; }

std::map<std::string, std::string> sim_addresses(int port) {
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  return {{"VEMORA_WAMO_URL", base + "/api/wamo"},
          {"VEMORA_MPC_URL", base},
          {"VEMORA_MPC_ALT_URL", base + "/alt"},
          {"VEMORA_SBX_URL", base},
          {"VEMORA_NEOCP_MIRROR_URL", base + "/neocp-mirror"},
          {"VEMORA_PROJECT_PLUTO_URL", base + "/projectpluto"}};
}

struct ProcessInfo {
  pid_t pid;
  std::string program;  // first argument
};

// The live children of `parent`, from /proc.
std::vector<ProcessInfo> children_of(pid_t parent) {
  std::vector<ProcessInfo> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Process folders are named by their number alone; other entries such as "self" are skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat_file(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(stat_file)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself hold blanks or parentheses, so the
    // fields are counted from the last one. In "12 (a b) S 7 ..." the state S is two characters
    // after it and the parent 7 starts four after it.
    const std::size_t close = stat.rfind(')');
    // A process that ended since the folder was listed gives an empty text here and is skipped.
    if (close == std::string::npos || close + 4 >= stat.size()) continue;
    // A zombie has ended already and only waits to be reaped, so it is not counted as live.
    if (stat[close + 2] == 'Z') continue;
    const long ppid = std::strtol(stat.c_str() + close + 4, nullptr, 10);
    if (ppid != parent) continue;
    std::ifstream cmdline_file(entry.path() / "cmdline");
    std::string program;
    // The arguments are separated by NUL bytes, so reading up to the first one gives the program
    // alone.
    std::getline(cmdline_file, program, '\0');
    found.push_back({static_cast<pid_t>(std::stol(name)), program});
  }
  return found;
}

// The match includes the slash, so it depends on the program having been started by a path and not
// by its bare name.
std::optional<pid_t> cli_child_of(pid_t parent) {
  for (const ProcessInfo& child : children_of(parent)) {
    if (child.program.ends_with("/vemora_cli")) return child.pid;
  }
  return std::nullopt;
}

// Whether `pid` still runs. This process is a subreaper, so a child the
// program left behind becomes ours when it ends, and is reaped here.
bool still_runs(pid_t pid) {
  int status = 0;
  // WNOHANG keeps this from blocking. The result is 0 for a child of ours that still runs and -1
  // for a process that is not our child; in both cases signal 0 then asks whether the process
  // exists, without sending anything.
  const pid_t waited = ::waitpid(pid, &status, WNOHANG);
  if (waited == pid) return false;
  return ::kill(pid, 0) == 0;
}

}  // namespace

// The real window and the real command-line program against the simulator
// with six numbered objects: 5 and 4 differ (4 by a future-dated line).
class AuditWindowSimTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Whatever the window's process leaves behind becomes our child.
    QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    sim_ = std::make_unique<SimProcess>(std::vector<std::string>{"--data", sim_data(), "--latest-number", "6"});
  }
  void cleanupTestCase() { sim_.reset(); }
  // Runs after each test and each data row, so the long delay set for one row does not reach the
  // next.
  void cleanup() { sim_->admin_post("/admin/reset", nlohmann::json::object()); }

  void window_audits_pauses_and_shows_the_differences() {
    TempDir root;
    std::vector<std::unique_ptr<ScopedEnv>> env;
    for (const auto& [name, value] : sim_addresses(sim_->port())) env.push_back(std::make_unique<ScopedEnv>(name, value));
    env.push_back(std::make_unique<ScopedEnv>("VEMORA_ROOT", root.path().string()));

    std::vector<QString> boxes;
    AuditWindowSeams seams;
    seams.information = [&](const QString& title, const QString& text) { boxes.push_back(title + ": " + text); };
    seams.error = seams.warning = seams.information;
    // The pause is set while the worker is inside the comparison of 5, so it
    // must hold the worker before 4 whenever the window gets to show what;
    // the hook records what the worker did instead of reading status texts,
    // which a late poll may show in another order.
    AuditHooks hooks = real_audit_hooks();
    std::atomic<bool> four_started{false};
    BackwardAuditApp* window = nullptr;
    bool four_started_while_paused = true;
    hooks.run_one = [&, real = hooks.run_one](const std::filesystem::path& cli, std::int64_t obj,
                                              const std::filesystem::path& root_dir,
                                              const std::filesystem::path& work, std::chrono::seconds timeout,
                                              std::chrono::seconds object_timeout, int batch_size,
                                              const vemora::ObservatoryCodes& names) {
      if (obj == 4) four_started = true;
      if (obj == 5) {
        auto paused = std::make_shared<std::promise<void>>();
        std::future<void> done = paused->get_future();
        QMetaObject::invokeMethod(
            window,
            [&, paused] {
              window->toggle_pause();
              QTimer::singleShot(700, window, [&] {
                four_started_while_paused = four_started.load();
                window->toggle_pause();
              });
              paused->set_value();
            },
            Qt::QueuedConnection);
        done.wait_for(std::chrono::seconds(60));
      }
      return real(cli, obj, root_dir, work, timeout, object_timeout, batch_size, names);
    };
    BackwardAuditApp app(AuditSettings{}, hooks, seams);
    window = &app;
    app.show();
    app.field(AuditField::kMinimum)->setText("3");
    app.field(AuditField::kTimeout)->setText("10");
    app.field(AuditField::kObjectTimeout)->setText("120");
    QSignalSpy ended(&app, &BackwardAuditApp::audit_ended);
    QStringList statuses;
    connect(&app, &BackwardAuditApp::status_shown, &app, [&](const QString& text) { statuses << text; });
    app.start_button()->click();
    QVERIFY(ended.wait(180000));

    const QString paused_text("Pausiert. Mit Fortsetzen weiterlaufen lassen.");
    const QString resumed_text("Fortgesetzt ...");
    // The worker's own statuses keep their order; the window's pause and
    // resume texts fall between them wherever the polls happened to be.
    QStringList from_worker = statuses;
    from_worker.removeAll(paused_text);
    from_worker.removeAll(resumed_text);
    QCOMPARE(from_worker.first(), QString("Ermittle letzte nummerierte MPC-Nummer ..."));
    QVERIFY(from_worker.contains(QString("Suche letzte nummerierte MPC-Nummer: teste 500000")));
    QVERIFY(from_worker.indexOf(QString::fromUtf8("Prüfe 5 (2)")) > 0);
    const int pause_at = statuses.indexOf(paused_text);
    const int resume_at = statuses.indexOf(resumed_text);
    QVERIFY(pause_at >= 0 && resume_at > pause_at);
    QVERIFY(!four_started_while_paused);
    // 4 is checked only once the pause is over, so its status comes after.
    QVERIFY(statuses.indexOf(QString::fromUtf8("Prüfe 4 (3)")) > resume_at);
    QCOMPARE(statuses.last(), QString::fromUtf8("Fertig. Start 6, geprüft 4."));

    const QString first = QString::fromUtf8(
        "Objekt 5: MPC F51 Pan-STARRS 1, Haleakala gegen WAMO 703 University of Arizona Catalina Sky Survey");
    QCOMPARE(app.result_label()->text(), first);
    QCOMPARE(boxes, (std::vector<QString>{"Erster Unterschied: " + first}));
    QTreeWidget* table = app.table();
    QCOMPARE(table->topLevelItemCount(), 2);
    QTreeWidgetItem* five = table->topLevelItem(0);
    QCOMPARE(five->text(0), QString("5"));
    QCOMPARE(five->text(1), QString("F51 Pan-STARRS 1, Haleakala"));
    QCOMPARE(five->text(2), QString("703 University of Arizona Catalina Sky Survey"));
    QVERIFY(five->text(3).startsWith("Discovery day/by: day 2000-03-08"));
    QVERIFY(five->text(4).startsWith("SBX preliminary discovery credit (*), 2000 EA, 703 - "));
    QCOMPARE(five->background(0).style(), Qt::NoBrush);
    QTreeWidgetItem* four = table->topLevelItem(1);
    QCOMPARE(four->text(0), QString("4"));
    QCOMPARE(four->text(1), QString("M22 ATLAS South Africa, Sutherland"));
    QCOMPARE(four->text(2), QString("M22 ATLAS South Africa, Sutherland"));
    QVERIFY(four->text(5).startsWith("OBS80-Zukunftsdatum: "));
    QCOMPARE(four->background(5).color(), QColor("#b00020"));
    QCOMPARE(four->foreground(5).color(), QColor("#ffffff"));
    QVERIFY(std::filesystem::exists(root.path() / "reports" / "wamo_backward_station_differences.html"));
  }

  // Closing the window of the real program while its audit waits, either on
  // a running command-line program or on a web request of its own: the
  // program is gone within 2 s, with status 0, and leaves no process behind.
  void closing_ends_the_program_at_once_data() {
    QTest::addColumn<QString>("service");
    QTest::newRow("command-line program running") << "wamo";
    QTest::newRow("web request pending") << "mpc";
  }
  void closing_ends_the_program_at_once() {
    QFETCH(QString, service);
    sim_->set_fault({{"kind", "delay"}, {"service", service.toStdString()}, {"delay_ms", 60000}});
    TempDir root;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : sim_addresses(sim_->port())) env.insert(QString::fromStdString(name), QString::fromStdString(value));
    env.insert("VEMORA_ROOT", QString::fromStdString(root.path().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    const auto kill_on_failure = qScopeGuard([&program] {
      if (program.state() != QProcess::NotRunning) ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
      program.waitForFinished(5000);
    });
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QString::fromStdString(root.path().string()));
    program.start(QString(VEMORA_BIN_DIR) + "/vemora_backward_audit_gui",
                  {"--autostart", "--start-number", "6", "--timeout", "30"});
    QVERIFY(program.waitForStarted(10000));
    const pid_t pid = static_cast<pid_t>(program.processId());

    std::optional<pid_t> cli;
    // The delayed request has arrived once the fault has served it.
    const auto faulted = [&] { return sim_->admin_get("/admin/fault").value("served", 0) > 0; };
    if (service == "wamo") {
      QTRY_VERIFY_WITH_TIMEOUT((cli = cli_child_of(pid)).has_value() && faulted(), 30000);
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(faulted(), 30000);
      QVERIFY(!cli_child_of(pid));
    }

    QElapsedTimer closing;
    closing.start();
    QCOMPARE(::kill(pid, SIGTERM), 0);
    QVERIFY(program.waitForFinished(2000));
    const qint64 took = closing.elapsed();
    qInfo("closed after %lld ms", static_cast<long long>(took));
    QVERIFY2(took < 2000, qPrintable(QString::number(took)));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QByteArray errors = program.readAllStandardError();
    QVERIFY2(!errors.contains("Sanitizer") && !errors.contains("runtime error"), errors.constData());
    if (cli) {
      const auto orphan_guard = qScopeGuard([pid = *cli] {
        if (still_runs(pid)) ::kill(-pid, SIGKILL);
      });
      // The program killed it; being reaped may take a moment on a loaded
      // machine, and the wait ends as soon as it is.
      QTRY_VERIFY_WITH_TIMEOUT(!still_runs(*cli), 30000);
    }
    // Nothing else of the program's is left: any leftover would now be ours.
    for (const ProcessInfo& child : children_of(::getpid())) {
      QVERIFY2(!child.program.ends_with("/vemora_cli"), qPrintable(QString::fromStdString(child.program)));
    }
  }

 private:
  std::unique_ptr<SimProcess> sim_;
};

VEMORA_REGISTER_TEST(AuditWindowSimTest);

#include "audit_window_sim_test.moc"
