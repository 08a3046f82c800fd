// SPDX-License-Identifier: BSD-3-Clause
#include <QLabel>
#include <QTest>

#include <atomic>

#include "base/time.h"
#include "engine/cache/answer_freshness.h"
#include "inspector/core/crossview/cross_view_marks.h"
#include "inspector/crossview/cross_view_marks.h"
#include "inspector/settings/settings_commands.h"
#include "inspector/table/table_filter.h"
#include "inspector/table/table_footer.h"
#include "tests/inspector/run/identifier_window.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using vemora::inspector::testing::IdentifierWindow;

namespace {

// A line of (65558), pending at the simulator until its status clock has
// advanced 24 hours, then published in MPS 2533101.
const std::string PENDING_LINE =
    "65558         C2025 11 13.58896302 53 07.98 +22 24 49.9          19.2 RV~9KYXD29";
const std::string PUBLISHED_LINE =
    "23662         C2025 11 13.58896302 54 32.05 +22 24 23.0          17.6 RV~9KD2D29";

vemora::UtcTime at(int day, int hour) {
  using namespace std::chrono;
  return vemora::UtcTime{sys_days{year{2025} / November / day}} + hours{hour};
}

// The clock of the window's engine: the day after the observations, moved on
// by the test, so freshness and the history's times are the test's own.
struct TestClock {
  std::atomic<vemora::UtcTime::rep> now{at(14, 8).time_since_epoch().count()};
  vemora::ScopedClockOverride pinned{[this] { return vemora::UtcTime(vemora::UtcTime::duration(now.load())); }};
  void set(vemora::UtcTime t) { now = t.time_since_epoch().count(); }
};

}  // namespace

class StatusChangeRunTest : public QObject {
  Q_OBJECT

 private slots:
  void a_pending_line_published_between_two_runs_is_marked_changed() {
    TestClock clock;
    IdentifierWindow w;
    QVERIFY(w.paste_and_run(PUBLISHED_LINE + "\n" + PENDING_LINE + "\n"));
    QCOMPARE(w.column("status_category"), (std::vector<std::string>{"published", "publication pending"}));
    QCOMPARE(w.column("changed"), (std::vector<std::string>{"", ""}));

    // The MPC publishes the line; an hour later the cache still answers for it.
    auto advanced = w.sim.client().Post("/admin/clock", R"({"advance_hours": 24})", "application/json");
    QVERIFY(advanced && advanced->status == 200);
    clock.set(at(14, 9));
    QVERIFY(w.run());
    QCOMPARE(w.column("status_category"), (std::vector<std::string>{"published", "publication pending"}));

    // Answers that may still change are asked again every time from now on.
    w.dialogs->reals = {0.0};
    QVERIFY(w.gui->parts().settings_commands.run_command("cache_max_age"));
    QCOMPARE(w.dialogs->shown.back().title, QString("WAMO cache freshness limit"));
    QCOMPARE(w.gui->parts().context.settings().wamo_cache_max_age_hours, 0.0);
    QCOMPARE(read_layout_object(std::filesystem::path(w.dir.path().toStdString()) / "layout.json")
                 .value()["wamo_cache_max_age_hours"]
                 .get<double>(),
             0.0);
    clock.set(at(15, 9));
    QVERIFY(w.run());
    QCOMPARE(w.column("status_category"), (std::vector<std::string>{"published", "published"}));
    QCOMPARE(w.column("changed"),
             (std::vector<std::string>{"", "publication pending since 2025-11-14 08:00 -> published in MPS 2533101"}));
    w.gui->parts().context.set_language("de");
    QCOMPARE(w.column("changed")[1],
             std::string("Veröffentlichung ausstehend seit 2025-11-14 08:00 -> veröffentlicht in MPS 2533101"));
    w.gui->parts().context.set_language("en");

    // The filter shows the moved row alone, and the footer says which rows these are.
    w.gui->parts().table_filter._set_table_filter("changed");
    QCOMPARE(w.table().held_count(), 1);
    QCOMPARE(w.column("identifier"), std::vector<std::string>{PENDING_LINE});
    QVERIFY(w.table().footer().label()->text().contains("Showing 1 of 2 rows (changed since last check)"));

    // The input marks the line that moved, and only it.
    TextLineMarks* marks = w.gui->parts().marks.marks(CrossViewMarks::View::input);
    QTRY_VERIFY(marks->line_mark(2).has_value());
    QVERIFY(marks->line_mark(2)->changed);
    QVERIFY(!marks->line_mark(1)->changed);

    // A third run sees nothing new.
    w.gui->parts().table_filter._set_table_filter("all");
    QVERIFY(w.run());
    QCOMPARE(w.column("changed"), (std::vector<std::string>{"", ""}));
  }

  void the_cache_information_counts_final_fresh_and_stale_entries_and_the_history() {
    TestClock clock;
    IdentifierWindow w;
    QVERIFY(w.paste_and_run(PUBLISHED_LINE + "\n" + PENDING_LINE + "\n"));
    // The batch answer and the pending line's answer may still change; the published line's may not.
    auto info_holds = [&w](const std::vector<const char*>& lines) {
      w.dialogs->shown.clear();
      if (!w.gui->parts().settings_commands.run_command("cache_info") || w.dialogs->shown.size() != 1) return false;
      const QString text = w.dialogs->shown[0].text;
      for (const char* line : lines)
        if (!text.contains(line)) {
          qWarning("%s", qPrintable(text));
          return false;
        }
      return true;
    };
    QVERIFY(info_holds({"\nEntries: 3\n", "\nFreshness limit: 12 hours\n", "\nFinal entries: 1\n",
                        "\nFresh entries: 2\n", "\nStale entries: 0\n",
                        "\nStatus history: 2 records of 2 observations"}));
    // Thirteen hours on, the two that may still change are stale.
    clock.set(at(14, 21));
    QVERIFY(info_holds({"\nFinal entries: 1\n", "\nFresh entries: 0\n", "\nStale entries: 2\n"}));
  }

  void the_freshness_limit_of_the_layout_file_reaches_the_cache() {
    vemora::inspector::testing::LayoutWindow w(
        {"layout.json", nlohmann::json{{"wamo_cache_max_age_hours", 0.5}, {"ui_language", "en"}}, false});
    QCOMPARE(w.gui->parts().context.settings().wamo_cache_max_age_hours, 0.5);
    QCOMPARE(vemora::wamo_cache_max_age(), std::chrono::seconds(1800));
  }
};

VEMORA_REGISTER_TEST(StatusChangeRunTest);
#include "status_change_run_test.moc"
