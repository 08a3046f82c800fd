// SPDX-License-Identifier: BSD-3-Clause
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <mutex>

#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "base/program_root.h"
#include "base/time.h"
#include "inspector/context/default_program.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/layout/layout_file.h"
#include "inspector/core/update/update_check.h"
#include "inspector/input/input_panel.h"
#include "inspector/loading/file_load.h"
#include "inspector/loading/object_download.h"
#include "inspector/update/update_check.h"
#include "inspector/vemora_gui.h"
#include "net/http.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"
#include "tests/sim/sim_process.h"

using namespace vemora::inspector;
using nlohmann::ordered_json;
namespace fs = std::filesystem;
using vemora::inspector::testing::RecordingProgram;

namespace {

// Runs the update check and the gate in a full window, with clock, web transport, message boxes
// and page opener replaced by test doubles. The state file in a temporary program root links the
// two halves: a check writes the remote date and its result there, and the gate reads it before a
// download or run. Today is fixed at 2026-12-01, so a remote date of 2026-09-30 is 62 days old and
// blocks, while 2026-10-03 is 59 days old and does not. Tests write the state first, then act,
// then look at boxes, opened pages, requests, log and state.
class ErrorBoxes : public Dialogs {
 public:
  // Title and text of each box in the order shown; a test reads the size as the number of boxes so
  // far.
  std::vector<std::pair<QString, QString>> shown;
  void error(QWidget*, const QString& title, const QString& text) override { shown.emplace_back(title, text); }
};

// Answers with `body`; with `hold` set it waits in send() until released, so a
// test can close the window while a check is under way.
class VersionTransport : public vemora::net::HttpTransport {
 public:
  std::string body = "2026-09-30 Vemora 2026.09.30\n";
  // Atomic, because send() reads it on the check's background thread while the test changes it.
  std::atomic<bool> hold{false};
  std::atomic<bool> entered{false};
  std::atomic<int> requests{0};
  std::mutex mutex;
  // Guarded by the mutex, since send() may run on more than one thread.
  std::vector<std::string> urls;

  vemora::net::HttpResponse send(const vemora::net::HttpRequest& request) override {
    {
      // The lock ends with this block, before the wait below, so a held request does not keep
      // others from being recorded.
      std::lock_guard lock(mutex);
      urls.push_back(request.url);
    }
    ++requests;
    // Set before the wait, so a test that sees it knows the request is inside send() and stays
    // there while hold is set.
    entered = true;
    while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Any address other than the version file fails as if nobody answered. A download that gets
    // past the gate therefore sends a request and ends with an error.
    if (request.url.find("/version.txt") == std::string::npos)
      throw vemora::net::HttpError(vemora::net::HttpError::Kind::kConnect, "Connection refused");
    return {200, "OK", {}, body, request.url};
  }
};

// 2026-12-01 at noon UTC: the same local date in every usual time zone.
vemora::UtcTime december_first() {
  return std::chrono::sys_days{std::chrono::year{2026} / 12 / 1} + std::chrono::hours(12);
}

// The member order matters: the folder, program root, clock and transport are in place before the
// constructor opens the window, and they are taken down after it.
struct Scene {
  QTemporaryDir dir;
  fs::path root{dir.path().toStdString()};
  vemora::ScopedProgramRoot program_root{root};
  vemora::ScopedClockOverride clock{december_first};
  std::shared_ptr<VersionTransport> transport = std::make_shared<VersionTransport>();
  vemora::net::ScopedTransportOverride use{transport};
  std::shared_ptr<ErrorBoxes> dialogs = std::make_shared<ErrorBoxes>();
  std::shared_ptr<RecordingProgram> program = std::make_shared<RecordingProgram>();
  std::unique_ptr<VemoraGui> gui;

  Scene() {
    // Set before the window is opened. The addresses are never really contacted while the fake
    // transport is in use.
    qputenv("VEMORA_UPDATE_INFO_URL", "http://127.0.0.1:9/version.txt");
    qputenv("VEMORA_UPDATE_PAGE_URL", "http://127.0.0.1:9/download");
    qputenv("VEMORA_MPC_URL", "http://127.0.0.1:9/mpc");
    open_window();
  }
  ~Scene() {
    // The window goes first, while its addresses and the overrides still stand; the overrides end
    // after this body, when the members are destroyed.
    gui.reset();
    qunsetenv("VEMORA_UPDATE_INFO_URL");
    qunsetenv("VEMORA_UPDATE_PAGE_URL");
    qunsetenv("VEMORA_MPC_URL");
  }
  void open_window() {
    gui = std::make_unique<VemoraGui>(std::vector<LayoutLocation>{{root / "layout.json", true}});
    // The spy is connected before show(), so a restore that finishes inside that call is not
    // missed. It is waited for only if it has not come yet.
    QSignalSpy restored(&gui->parts().context, &InspectorContext::layout_restored);
    gui->show();
    if (restored.isEmpty()) restored.wait(5000);
    gui->parts().context.set_dialogs(dialogs);
    gui->parts().update_check.set_default_program(program);
  }
  // Takes raw text so that a test can also write a state no reader accepts. The stream closes at
  // the end of the statement, so the file is complete before the next call.
  void write_state(const std::string& json) { std::ofstream(root / UPDATE_STATE_FILE_NAME) << json; }
  // Reads the file anew each time, so tests see what was really saved.
  ordered_json state() const { return _read_update_state(root / UPDATE_STATE_FILE_NAME).state; }
  void download(const QString& value) {
    gui->parts().input.number_entry()->setEditText(value);
    gui->parts().object_download._download_object_data();
  }
  // Joins all log files in whatever order the folder lists them, so search it for single messages
  // and do not rely on their order. It throws if there is no log folder.
  QString log_text() const {
    std::string text;
    for (const auto& entry : fs::directory_iterator(root / "logs")) {
      std::ifstream in(entry.path(), std::ios::binary);
      text += std::string(std::istreambuf_iterator<char>(in), {});
    }
    return QString::fromStdString(text);
  }
};

}  // namespace

class UpdateCheckWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void gate_refuses_download_and_run_with_the_dialog_and_the_page() {
    Scene s;
    // The stored flag says no update is required, but the gate works out the age again: 31 days in
    // October, 30 in November and 1 in December make 62.
    s.write_state(R"({"last_remote_date": "2026-09-30", "update_required": false})");
    s.download("433");
    // Not busy and no request: the download was refused before it started, not stopped on its way.
    QVERIFY(!s.gui->parts().context.busy());
    QCOMPARE(s.transport->requests.load(), 0);
    QCOMPARE(s.dialogs->shown.size(), size_t(1));
    QCOMPARE(s.dialogs->shown[0].first, QString("Update required"));
    QCOMPARE(s.dialogs->shown[0].second, update_required_text("en", "http://127.0.0.1:9/download"));
    QCOMPARE(s.program->opened, std::vector<QUrl>{QUrl("http://127.0.0.1:9/download")});
    QCOMPARE(s.state()["update_required"].get<bool>(), true);
    QCOMPARE(s.state()["update_age_days"].get<int>(), 62);

    // What the Run button and menu entry ask before they start anything.
    s.gui->parts().shell._set_ui_language("de");
    QVERIFY(s.gui->parts().update_check.gate_blocks());
    QCOMPARE(s.dialogs->shown.size(), size_t(2));
    QCOMPARE(s.dialogs->shown[1].first, QString("Update erforderlich"));
    // The page is opened with each refusal, not just the first one.
    QCOMPARE(s.program->opened.size(), size_t(2));
  }

  void gate_open_lets_download_and_run_through() {
    Scene s;
    // 59 days before the fixed date, so the gate stays open.
    s.write_state(R"({"last_remote_date": "2026-10-03", "update_required": false})");
    QVERIFY(!s.gui->parts().update_check.gate_blocks());
    s.download("433");
    QVERIFY(QTest::qWaitFor([&] { return s.transport->requests.load() > 0; }, 10000));
    // The download fails on the fake transport; waiting for its end keeps it from running on while
    // the scene is taken down.
    QVERIFY(QTest::qWaitFor([&] { return !s.gui->parts().context.busy(); }, 20000));
    // The failed download may show a box of its own, so just the title of the gate's box is ruled
    // out.
    QVERIFY(s.dialogs->shown.empty() || s.dialogs->shown[0].first != "Update required");
    QVERIFY(s.program->opened.empty());
  }

  void daily_check_runs_once_a_day_in_the_background() {
    Scene s;
    // Connected before the check starts, because the check finishes on its own time in the
    // background.
    QSignalSpy finished(&s.gui->parts().update_check, &UpdateCheck::check_finished);
    s.gui->parts().update_check._daily_update_check_if_due();
    QVERIFY(finished.wait(10000));
    const ordered_json state = s.state();
    QCOMPARE(state["last_checked_date"].get<std::string>(), std::string("2026-12-01"));
    QCOMPARE(state["update_required"].get<bool>(), true);
    QCOMPARE(state["update_page_url"].get<std::string>(), std::string("http://127.0.0.1:9/download"));
    QVERIFY(s.log_text().contains(
        "update_check: newer remote=2026-09-30 local=2026-07-12 age_days=62 required=True"));
    // The state now carries today's date as the last check, so this call must do nothing. The
    // short wait gives a wrongly started request time to be counted.
    s.gui->parts().update_check._daily_update_check_if_due();
    QTest::qWait(100);
    QCOMPARE(s.transport->requests.load(), 1);
  }

  void closing_the_window_during_a_check_leaves_the_check_its_file() {
    Scene s;
    s.transport->hold = true;
    s.gui->parts().update_check._daily_update_check_if_due();
    // Without this wait the window could be gone before the request began, and the test would not
    // cover a check under way.
    QVERIFY(QTest::qWaitFor([&] { return s.transport->entered.load(); }, 10000));
    // Destroys the window while the request is held; the check then has to finish without it and
    // still write its result.
    s.gui.reset();
    s.transport->hold = false;
    // The state file is replaced whole, so once it has the date it has the age too.
    QVERIFY(QTest::qWaitFor([&] { return s.state().contains("last_checked_date"); }, 10000));
    QCOMPARE(s.state()["update_age_days"].get<int>(), 62);
  }

  // Without an address of this start's own, the one the state file keeps is
  // opened only when it is a web address.
  void stored_download_page_opens_only_as_a_web_address() {
    struct Case {
      std::string page;
      bool opened;
    };
    for (const Case& c : std::vector<Case>{{"https://vemora.example.org/download", true},
                                           {"file:///usr/bin/xterm", false},
                                           {"javascript:alert(1)", false},
                                           {"/usr/bin/xterm", false}}) {
      Scene s;
      // The scene has just set this variable, and it would take the place of the stored page.
      qunsetenv("VEMORA_UPDATE_PAGE_URL");
      // No remote date is stored here; the flag alone is enough to block.
      s.write_state(ordered_json{{"update_required", true}, {"update_page_url", c.page}}.dump());
      QVERIFY(s.gui->parts().update_check.gate_blocks());
      QCOMPARE(s.dialogs->shown.size(), size_t(1));
      // The box names the stored address in every case, even where it is not opened.
      QCOMPARE(s.dialogs->shown[0].second, update_required_text("en", QString::fromStdString(c.page)));
      const QString refused =
          QString::fromStdString("update_page_open_refused: not an http or https address: " + c.page);
      if (c.opened) {
        QCOMPARE(s.program->opened, std::vector<QUrl>{QUrl(QString::fromStdString(c.page))});
        QVERIFY(!s.log_text().contains("update_page_open_refused"));
      } else {
        QVERIFY(s.program->opened.empty());
        QVERIFY2(s.log_text().contains(refused), c.page.c_str());
      }
    }
  }

  // A state file no reader can take whole (the window used to crash at every
  // start on it) goes aside; the check starts from an empty state.
  void deep_state_file_is_set_aside_and_the_check_starts_afresh() {
    Scene s;
    const fs::path path = s.root / UPDATE_STATE_FILE_NAME;
    // The brackets nest 200000 deep, far beyond the 512 levels the reader takes. The flag in front
    // of them would block if any part of the file were used.
    s.write_state(R"({"update_required": true, "x": )" + std::string(200000, '[') + std::string(200000, ']') + "}");
    QVERIFY(!s.gui->parts().update_check._update_required_blocking());
    QVERIFY(s.log_text().contains(QString::fromStdString("update_state_read_failed: " + path.string() +
                                                         " nests deeper than 512 levels; set aside as " +
                                                         path.string() + ".bad")));
    QVERIFY(fs::exists(path.string() + ".bad"));
    QSignalSpy finished(&s.gui->parts().update_check, &UpdateCheck::check_finished);
    s.gui->parts().update_check._daily_update_check_if_due();
    QVERIFY(finished.wait(10000));
    QCOMPARE(s.state()["last_checked_date"].get<std::string>(), std::string("2026-12-01"));
    // The new file is built from an empty state, so nothing of the old one is carried over.
    QVERIFY(!s.state().contains("x"));
  }

  // End to end: the real transport reads the simulator's version file, and the
  // block it leads to after the grace period refuses a download.
  void simulator_version_file_leads_to_the_block() {
    vemora::sim::testing::SimProcess sim({"--data", VEMORA_DEMO_DIR});
    const std::string base = "http://127.0.0.1:" + std::to_string(sim.port());
    httplib::Client admin("127.0.0.1", sim.port());
    auto put = admin.Put("/update/version.txt", "2026-09-30 Vemora 2026.09.30\n", "text/plain");
    // The result is empty when no answer came, so it is tested before its status is read.
    QVERIFY(put && put->status == 200);
    Scene s;
    // Declared after the scene, so it replaces the fake transport for the rest of the test and is
    // undone before the scene's own override ends.
    vemora::net::ScopedTransportOverride real(vemora::net::make_curl_transport());
    // Replaces the address the scene set; the check below finds the simulator only through it.
    qputenv("VEMORA_UPDATE_INFO_URL", QByteArray::fromStdString(base + "/update/version.txt"));
    QSignalSpy finished(&s.gui->parts().update_check, &UpdateCheck::check_finished);
    s.gui->parts().update_check._daily_update_check_if_due();
    QVERIFY(finished.wait(15000));
    QCOMPARE(s.state()["last_remote_line"].get<std::string>(), std::string("2026-09-30 Vemora 2026.09.30"));
    QCOMPARE(s.state()["update_required"].get<bool>(), true);
    // The single box is the gate's: the check has just stored a version 62 days old as required.
    s.download("433");
    QCOMPARE(s.dialogs->shown.size(), size_t(1));
    QCOMPARE(s.dialogs->shown[0].first, QString("Update required"));
  }
};

VEMORA_REGISTER_TEST(UpdateCheckWindowTest);
#include "update_check_test.moc"
