// SPDX-License-Identifier: BSD-3-Clause
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

#include <QElapsedTimer>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include "audit/window/backward_audit_app.h"
#include "tests/audit/audit_test_support.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::audit;
using vemora::audit::testing::comparison_row;
using vemora::audit::testing::TempRoot;

namespace {

// The runner's outside effects, faked: numbers up to `latest` exist, the
// listed numbers differ (or carry the future warning), and a test can hold
// the comparison of one number until it lets it go. Shared with the worker
// thread, which may outlive the window.
class FakeRunner : public std::enable_shared_from_this<FakeRunner> {
 public:
  // The hooks capture a shared pointer to the runner, so a worker thread still inside a call keeps
  // the runner alive after the window and the test are gone. shared_from_this() needs an owning
  // shared_ptr, so a runner must be made with make_shared and not on the stack.
  AuditHooks hooks() {
    auto self = shared_from_this();
    AuditHooks h;
    // Passes on just what the tests look at: the number, both time-outs and the batch size. The
    // paths and the station names are dropped.
    h.run_one = [self](const std::filesystem::path&, std::int64_t obj, const std::filesystem::path&,
                       const std::filesystem::path&, std::chrono::seconds timeout, std::chrono::seconds object_timeout,
                       int batch, const vemora::ObservatoryCodes&) { return self->run_one(obj, timeout, object_timeout, batch); };
    h.object_exists = [self](std::int64_t number, std::chrono::seconds) { return number <= self->latest; };
    h.load_station_names = [] { return vemora::ObservatoryCodes{}; };
    return h;
  }

  vemora::compare::ComparisonRow run_one(std::int64_t obj, std::chrono::seconds timeout,
                                         std::chrono::seconds object_timeout, int batch) {
    // Runs on the worker thread. The lock covers the recording and the hold; the wait gives the
    // mutex up while it sleeps, so numbers() and release() still work from the test thread.
    std::unique_lock lock(mutex_);
    // Recorded before the hold, the failure and the delay, so a test that sees a number here knows
    // that its comparison has begun, not that it has finished.
    numbers_.push_back(obj);
    seen_ = {timeout, object_timeout, batch};
    // The predicate makes a release() that comes before the wait count as well.
    if (hold_at && *hold_at == obj) changed_.wait(lock, [this] { return released_; });
    // Unlocked before the throw and the sleep; otherwise numbers() would block the test thread for
    // as long as each_takes lasts, up to 30 seconds in the last test.
    lock.unlock();
    if (failure) throw std::runtime_error(*failure);
    if (each_takes.count() > 0) std::this_thread::sleep_for(each_takes);
    // The two sets are independent: a number in both, such as 4 in the table test, gets differing
    // stations and the future warning.
    const bool differs = differing.count(obj) != 0;
    const bool future = future_dated.count(obj) != 0;
    return comparison_row({{"object", std::to_string(obj)},
                           {"mpc_station_code", "F51"},
                           {"mpc_station_name", "Pan-STARRS 1, Haleakala"},
                           {"wamo_station", differs ? "703" : "F51"},
                           {"wamo_station_name", differs ? "Catalina Sky Survey" : "Pan-STARRS 1, Haleakala"},
                           {"mpc_comparison_basis", "Discovery day/by"},
                           {"mpc_comparison_value", "day 2000-03-08"},
                           {"sbx_discovery", differs ? "703 - Catalina Sky Survey" : ""},
                           {"wamo_reason", "earliest submission"},
                           {"future_observation_warning", future ? "yes" : "no"},
                           {"future_observation_detail", future ? "2099-05-01 line 2" : ""}});
  }

  // Works once for the life of the runner: released_ is not set back, so a second audit passes the
  // held number without stopping.
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // Returns a copy made under the lock, because the worker may append while the test compares.
  std::vector<std::int64_t> numbers() {
    std::lock_guard lock(mutex_);
    return numbers_;
  }
  // The limits given to the latest comparison; all zero until the first one.
  struct Seen {
    std::chrono::seconds timeout{0}, object_timeout{0};
    int batch = 0;
  };
  Seen seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

  // Set before the audit starts.
  std::int64_t latest = 0;
  // The worker reads these settings without the mutex, so they may change only while no comparison
  // is running, for example between two audits.
  std::set<std::int64_t> differing;
  std::set<std::int64_t> future_dated;
  // The comparison of this number blocks until release(); without a value nothing is held.
  std::optional<std::int64_t> hold_at;
  // When set, every comparison throws a runtime_error with this text.
  std::optional<std::string> failure;
  std::chrono::milliseconds each_takes{0};

 private:
  // Guards released_, numbers_ and seen_, which both threads use.
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  std::vector<std::int64_t> numbers_;
  Seen seen_;
};

// Equality covers all three texts, so comparing the whole list of boxes also catches an extra,
// missing or misplaced box.
struct Box {
  QString kind, title, text;
  bool operator==(const Box&) const = default;
};

// A window over a fake runner, its boxes and opened files recorded instead
// of shown, in its own program root folder.
struct Window {
  explicit Window(std::shared_ptr<FakeRunner> runner_in = std::make_shared<FakeRunner>())
      : runner(std::move(runner_in)) {
    AuditWindowSeams seams;
    // The seams point back to this Window, so it must stay where it was built for as long as the
    // app can call them.
    seams.information = [this](const QString& t, const QString& x) { boxes.push_back({"information", t, x}); };
    seams.warning = [this](const QString& t, const QString& x) { boxes.push_back({"warning", t, x}); };
    seams.error = [this](const QString& t, const QString& x) { boxes.push_back({"error", t, x}); };
    seams.open_file = [this](const std::filesystem::path& p) {
      opened.push_back(p);
      return true;
    };
    // Only counts the call. The test process goes on and can check that the window asked for its
    // end.
    seams.end_process = [this] { ++process_ends; };
    app = std::make_unique<BackwardAuditApp>(AuditSettings{}, runner->hooks(), seams);
    // Both spies are connected before a test can press Start, so they record an audit's signals
    // from its beginning.
    statuses = std::make_unique<QSignalSpy>(app.get(), &BackwardAuditApp::status_shown);
    ended = std::make_unique<QSignalSpy>(app.get(), &BackwardAuditApp::audit_ended);
    app->show();
  }
  void set(AuditField f, const QString& text) { app->field(f)->setText(text); }
  // Searches all recorded statuses, since the label shows only the latest and a short audit
  // replaces the earlier ones at once.
  bool saw_status(const QString& text) const {
    for (const auto& call : *statuses) {
      if (call.at(0).toString() == text) return true;
    }
    return false;
  }
  // Presses Start and waits for the end of the audit.
  bool run(int timeout_ms = 10000) {
    // Waits for one more end than before the click, so a window can run several audits in turn:
    // after one finished audit the count is 1 and the wait is for 2. The result is false when the
    // time runs out.
    const qsizetype before = ended->count();
    app->start_button()->click();
    return QTest::qWaitFor([&] { return ended->count() > before; }, timeout_ms);
  }
  QTreeWidgetItem* row(int i) const { return app->table()->topLevelItem(i); }

  // The order of the members matters: they are destroyed from the bottom up, so the spies go
  // before the app, and the app goes before the lists its seams write to, the runner and the root
  // folder.
  TempRoot root;
  std::shared_ptr<FakeRunner> runner;
  std::vector<Box> boxes;
  std::vector<std::filesystem::path> opened;
  int process_ends = 0;
  std::unique_ptr<BackwardAuditApp> app;
  std::unique_ptr<QSignalSpy> statuses;
  std::unique_ptr<QSignalSpy> ended;
};

const QString TITLE = QString::fromUtf8("Vemora Rückwärts-Audit");

}  // namespace

// QtTest runs the private slots in the order they are declared. Each test builds its own window
// and runner, so no fields or recorded numbers carry over.
class AuditWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void window_shows_the_fields_buttons_and_table() {
    Window w;
    BackwardAuditApp& app = *w.app;
    QCOMPARE(app.windowTitle(), TITLE);
    QCOMPARE(app.size(), QSize(1100, 620));
    QCOMPARE(app.minimumSize(), QSize(900, 480));
    // Labels and default texts follow the numeric order of AuditField, because the loop below
    // turns its index into the field.
    const QStringList labels = {"Startnummer", "Minimum", QString::fromUtf8("Max. Prüfungen (0=unbegrenzt)"),
                                "Timeout", "Objekt-Timeout", QString::fromUtf8("Batchgröße")};
    const QStringList texts = {"auto", "1", "0", "30", "300", "1000"};
    for (int i = 0; i < 6; ++i) {
      QLineEdit* field = app.field(static_cast<AuditField>(i));
      QCOMPARE(field->text(), texts[i]);
      const auto buddies = app.findChildren<QLabel*>();
      // The buddy link ties a label to its entry, so a right text beside the wrong field fails
      // too.
      const bool labelled = std::any_of(buddies.begin(), buddies.end(),
                                        [&](QLabel* l) { return l->buddy() == field && l->text() == labels[i]; });
      QVERIFY2(labelled, qPrintable(labels[i]));
    }
    // Two rows of three; the 12-character entries are the wider ones.
    QCOMPARE(app.field(AuditField::kMinimum)->y(), app.field(AuditField::kStart)->y());
    QVERIFY(app.field(AuditField::kTimeout)->y() > app.field(AuditField::kStart)->y());
    QVERIFY(app.field(AuditField::kStart)->width() > app.field(AuditField::kMinimum)->width());
    QCOMPARE(app.field(AuditField::kTimeout)->width(), app.field(AuditField::kStart)->width());

    QCOMPARE(app.start_button()->text(), QString("Start"));
    QCOMPARE(app.pause_button()->text(), QString("Pause"));
    QCOMPARE(app.report_button()->text(), QString::fromUtf8("Report öffnen"));
    QCOMPARE(app.status_label()->text(), QString("Bereit."));
    QCOMPARE(app.result_label()->text(), QString("Noch kein Unterschied gefunden."));
    QCOMPARE(app.result_label()->palette().color(QPalette::WindowText), QColor("#8b0000"));

    QTreeWidget* table = app.table();
    const QStringList headings = {"Objekt", "MPC-Annahme", "WAMO-Annahme", "Vergleichsbasis", "SBX", "WAMO-Grund"};
    const QList<int> widths = {90, 260, 260, 260, 260, 360};
    QCOMPARE(table->columnCount(), 6);
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(table->headerItem()->text(i), headings[i]);
      QCOMPARE(table->columnWidth(i), widths[i]);
    }
    // Tests the one flag, because the alignment may carry a vertical part as well.
    QVERIFY(table->header()->defaultAlignment() & Qt::AlignLeft);
    QCOMPARE(table->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(table->topLevelItemCount(), 0);
  }

  void field_rules_reach_the_runner() {
    // Fields that are not listed keep their default text; an empty status_seen skips the status
    // check.
    struct Case {
      const char* name;
      std::vector<std::pair<AuditField, QString>> fields;
      std::vector<std::int64_t> numbers;
      int timeout, object_timeout, batch;
      const char* status_seen;
    };
    using F = AuditField;
    // A zero is not raised to the lower limit but replaced by the default: time-out 2 becomes 5,
    // while time-out 0 becomes 30. An explicit start is not cut down to the latest number: with
    // latest at 2, start 9 and at most two checks, the walk compares 9 and 8.
    const std::vector<Case> cases = {
        {"AUTO searches the latest number", {{F::kStart, " AUTO "}}, {2, 1}, 30, 300, 1000,
         "Ermittle letzte nummerierte MPC-Nummer ..."},
        {"empty start searches too", {{F::kStart, ""}}, {2, 1}, 30, 300, 1000,
         "Suche letzte nummerierte MPC-Nummer: teste 500000"},
        {"-5 is used as 1", {{F::kStart, "-5"}}, {1}, 30, 300, 1000, "Fertig. Start 1, geprüft 1."},
        {"time-out 2 is raised to 5", {{F::kStart, "1"}, {F::kTimeout, "2"}}, {1}, 5, 300, 1000, ""},
        {"object time-out 10 is raised to 30", {{F::kStart, "1"}, {F::kObjectTimeout, "10"}}, {1}, 30, 30, 1000, ""},
        {"zeros stand for the defaults",
         {{F::kStart, "2"}, {F::kMinimum, "0"}, {F::kTimeout, "0"}, {F::kObjectTimeout, "0"}, {F::kBatchSize, "0"}},
         {2, 1}, 30, 300, 1000, ""},
        {"maximum and minimum bound the walk", {{F::kStart, "9"}, {F::kMinimum, "3"}, {F::kMaxChecks, "2"},
                                                {F::kBatchSize, "250"}},
         {9, 8}, 30, 300, 250, "Fertig. Start 9, geprüft 2."},
    };
    for (const Case& c : cases) {
      auto runner = std::make_shared<FakeRunner>();
      // Keeps the automatic search short to walk: it must come down from its probe of 500000 to 2,
      // and the audit then compares 2 and 1.
      runner->latest = 2;
      Window w(runner);
      for (const auto& [field, text] : c.fields) w.set(field, text);
      QVERIFY2(w.run(), c.name);
      QVERIFY2(runner->numbers() == c.numbers, c.name);
      QCOMPARE(runner->seen().timeout.count(), c.timeout);
      QCOMPARE(runner->seen().object_timeout.count(), c.object_timeout);
      QCOMPARE(runner->seen().batch, c.batch);
      if (*c.status_seen) QVERIFY2(w.saw_status(QString::fromUtf8(c.status_seen)), c.name);
      QVERIFY2(w.boxes.empty(), c.name);
    }
  }

  void a_field_that_is_no_whole_number_stops_the_start() {
    Window w;
    w.set(AuditField::kTimeout, "abc");
    w.app->start_button()->click();
    // Gives a worker started by mistake time to reach the runner, so the empty list below means
    // something.
    QTest::qWait(300);
    QVERIFY(!w.app->running());
    QVERIFY(w.runner->numbers().empty());
    QCOMPARE(w.boxes, (std::vector<Box>{{"warning", TITLE,
                                         "Feld \"Timeout\": \"abc\" ist keine ganze Zahl. Der Audit wurde nicht "
                                         "gestartet."}}));
    QCOMPARE(w.app->status_label()->text(), QString("Bereit."));
    QCOMPARE(w.app->result_label()->text(), QString("Noch kein Unterschied gefunden."));
  }

  void start_while_running_leaves_the_audit_alone() {
    auto runner = std::make_shared<FakeRunner>();
    // Holding the first number makes sure that the second press of Start arrives while the audit
    // is running.
    runner->hold_at = 3;
    Window w(runner);
    w.set(AuditField::kStart, "3");
    w.app->start_button()->click();
    QTRY_COMPARE(runner->numbers().size(), size_t(1));
    QCOMPARE(w.app->result_label()->text(), QString::fromUtf8("Suche läuft ..."));
    w.app->start_button()->click();
    QCOMPARE(w.boxes, (std::vector<Box>{{"information", TITLE, QString::fromUtf8("Der Audit läuft bereits.")}}));
    QVERIFY(w.app->running());
    runner->release();
    QTRY_COMPARE(w.ended->count(), 1);
    // Each number appears once, so the second press neither restarted the walk nor began another
    // beside it.
    QCOMPARE(runner->numbers(), (std::vector<std::int64_t>{3, 2, 1}));

    // Pause may be pressed while idle; a new start clears it.
    w.app->pause_button()->click();
    QCOMPARE(w.app->pause_button()->text(), QString("Fortsetzen"));
    QVERIFY(w.run());
    QCOMPARE(w.app->pause_button()->text(), QString("Pause"));
    // The runner's list grows over both audits, so the second one adds its own 3, 2, 1.
    QCOMPARE(runner->numbers(), (std::vector<std::int64_t>{3, 2, 1, 3, 2, 1}));
  }

  void pause_holds_the_worker_until_resumed() {
    auto runner = std::make_shared<FakeRunner>();
    runner->hold_at = 3;
    Window w(runner);
    w.set(AuditField::kStart, "3");
    w.app->start_button()->click();
    // Waits for the status of the first check to arrive, so that it cannot come late and overwrite
    // the pause text.
    QTRY_COMPARE(w.app->status_label()->text(), QString::fromUtf8("Prüfe 3 (1)"));
    w.app->pause_button()->click();
    QCOMPARE(w.app->pause_button()->text(), QString("Fortsetzen"));
    QCOMPARE(w.app->status_label()->text(), QString("Pausiert. Mit Fortsetzen weiterlaufen lassen."));
    // Lets the comparison in hand finish during the pause. The worker must then stop before number
    // 2, and the wait gives it time to go wrong.
    runner->release();
    QTest::qWait(800);
    QCOMPARE(runner->numbers(), (std::vector<std::int64_t>{3}));
    QVERIFY(w.app->running());
    QCOMPARE(w.app->status_label()->text(), QString("Pausiert. Mit Fortsetzen weiterlaufen lassen."));

    w.app->pause_button()->click();
    QCOMPARE(w.app->pause_button()->text(), QString("Pause"));
    QCOMPARE(w.app->status_label()->text(), QString("Fortgesetzt ..."));
    QTRY_COMPARE(w.ended->count(), 1);
    QCOMPARE(runner->numbers(), (std::vector<std::int64_t>{3, 2, 1}));
    QCOMPARE(w.app->status_label()->text(), QString::fromUtf8("Fertig. Start 3, geprüft 3."));
  }

  void done_with_differences_fills_the_table() {
    auto runner = std::make_shared<FakeRunner>();
    // The walk from 6 down to 3 makes four checks: 6 and 3 agree and get no row, 5 differs, and 4
    // differs and is dated in the future.
    runner->differing = {5, 4};
    runner->future_dated = {4};
    Window w(runner);
    w.set(AuditField::kStart, "6");
    w.set(AuditField::kMinimum, "3");
    QVERIFY(w.run());
    QCOMPARE(w.app->status_label()->text(), QString::fromUtf8("Fertig. Start 6, geprüft 4."));
    const QString first =
        QString::fromUtf8("Objekt 5: MPC F51 Pan-STARRS 1, Haleakala gegen WAMO 703 Catalina Sky Survey");
    QCOMPARE(w.app->result_label()->text(), first);
    // One box for two differences: only the first one found, 5, is announced.
    QCOMPARE(w.boxes, (std::vector<Box>{{"information", "Erster Unterschied", first}}));

    QCOMPARE(w.app->table()->topLevelItemCount(), 2);
    const QStringList plain = {"5", "F51 Pan-STARRS 1, Haleakala", "703 Catalina Sky Survey",
                               "Discovery day/by: day 2000-03-08", "703 - Catalina Sky Survey", "earliest submission"};
    for (int c = 0; c < 6; ++c) {
      QCOMPARE(w.row(0)->text(c), plain[c]);
      // No brush means that the plain row has no background of its own, unlike the red row below
      // it.
      QCOMPARE(w.row(0)->background(c).style(), Qt::NoBrush);
      QCOMPARE(w.row(1)->foreground(c).color(), QColor("#ffffff"));
      QCOMPARE(w.row(1)->background(c).color(), QColor("#b00020"));
    }
    QCOMPARE(w.row(1)->text(0), QString("4"));
    // The warning takes the place of the WAMO reason in the last column.
    QCOMPARE(w.row(1)->text(5), QString("OBS80-Zukunftsdatum: 2099-05-01 line 2"));

    // The finished audit's report opens with the default application.
    w.app->report_button()->click();
    const auto report = w.root.reports() / "wamo_backward_station_differences.html";
    QCOMPARE(w.opened, (std::vector<std::filesystem::path>{report}));

    // A new audit empties the table; this one finds nothing.
    runner->differing.clear();
    runner->future_dated.clear();
    w.set(AuditField::kStart, "2");
    w.set(AuditField::kMinimum, "1");
    QVERIFY(w.run());
    QCOMPARE(w.app->table()->topLevelItemCount(), 0);
    QCOMPARE(w.app->result_label()->text(),
             QString::fromUtf8("Keine unterschiedlichen Stationscodes im geprüften Bereich gefunden."));
    QCOMPARE(w.app->status_label()->text(), QString::fromUtf8("Fertig. Start 2, geprüft 2."));
    // Still the one box of the first audit; an audit without differences opens none.
    QCOMPARE(w.boxes.size(), size_t(1));
  }

  void an_error_ends_the_audit_with_a_box() {
    auto runner = std::make_shared<FakeRunner>();
    runner->failure = "disk full";
    Window w(runner);
    w.set(AuditField::kStart, "4");
    // audit_ended also comes after a failure, so run() does not time out here.
    QVERIFY(w.run());
    QCOMPARE(w.app->status_label()->text(), QString("Fehler"));
    QCOMPARE(w.app->result_label()->text(), QString("disk full"));
    QCOMPARE(w.boxes, (std::vector<Box>{{"error", TITLE, "disk full"}}));
    QCOMPARE(w.app->table()->topLevelItemCount(), 0);
    QVERIFY(!w.app->running());
  }

  void opening_a_missing_report_says_so() {
    Window w;
    w.app->report_button()->click();
    QCOMPARE(w.boxes, (std::vector<Box>{{"information", TITLE, "Noch kein Report vorhanden."}}));
    QVERIFY(w.opened.empty());
  }

  void closing_stops_the_running_audit() {
    auto runner = std::make_shared<FakeRunner>();
    // At 40 ms each, 1000 numbers take about 40 seconds, so the audit cannot end by itself before
    // the window is closed.
    runner->each_takes = std::chrono::milliseconds(40);
    Window w(runner);
    w.set(AuditField::kStart, "1000");
    w.app->start_button()->click();
    QTRY_VERIFY(runner->numbers().size() >= 3);
    QElapsedTimer closing;
    closing.start();
    QVERIFY(w.app->close());
    QVERIFY2(closing.elapsed() < 500, qPrintable(QString::number(closing.elapsed())));
    QVERIFY(!w.app->running());
    const std::size_t compared = runner->numbers().size();
    // Long enough for about seven more comparisons if the worker were still alive. It also runs
    // the event loop, so a late audit_ended would reach the spy.
    QTest::qWait(300);
    QCOMPARE(runner->numbers().size(), compared);
    QCOMPARE(w.process_ends, 0);
    QVERIFY(w.ended->isEmpty());
  }

  // Must stay the last: the frozen worker thread stays frozen.
  void closing_gives_up_on_a_worker_that_does_not_stop() {
    auto runner = std::make_shared<FakeRunner>();
    // The sleep cannot be interrupted, so the worker cannot notice a request to stop while close()
    // waits for it.
    runner->each_takes = std::chrono::milliseconds(30000);
    Window w(runner);
    w.set(AuditField::kStart, "5");
    w.app->start_button()->click();
    QTRY_COMPARE(runner->numbers().size(), size_t(1));
    QElapsedTimer closing;
    closing.start();
    w.app->close();
    QCOMPARE(w.process_ends, 1);
    // Closing must give up long before the 30 seconds are over.
    QVERIFY2(closing.elapsed() < 1800, qPrintable(QString::number(closing.elapsed())));
    QCOMPARE(runner->numbers().size(), size_t(1));
  }
};

VEMORA_REGISTER_TEST(AuditWindowTest);

#include "audit_window_test.moc"
