// SPDX-License-Identifier: BSD-3-Clause
#include <httplib.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "base/program_root.h"
#include "inspector/context/default_program.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/input/input_panel.h"
#include "inspector/loading/file_load.h"
#include "inspector/loading/object_download.h"
#include "inspector/mpec/mpec_context.h"
#include "inspector/run/run_control.h"
#include "inspector/vemora_gui.h"
#include "inspector/workspace/floating_panel.h"
#include "net/http.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"
#include "tests/sim/sim_process.h"

using namespace vemora::inspector;
namespace fs = std::filesystem;
using vemora::inspector::testing::DialogWindow;
using vemora::inspector::testing::RecordingProgram;
using vemora::sim::testing::SimProcess;

namespace {

// A circular about 2024 PT5 holding four of the object's twelve MPC lines and
// one of them twice, one about a numbered object, one with all twelve lines
// and one without observations.
const QString MPEC_P99 = "MPEC 2024-P99";
const QString MPEC_P98 = "MPEC 2024-P98";
const QString MPEC_R71 = "MPEC 2014-R71";
const QString MPEC_NO_LINES = "MPEC 2030-Y02";
// The text the number entry shows after the load. Handing it back to Download asks for the
// circular that is already active.
const QString P99_LABEL = "MPEC 2024-P99 | Object: 2024 PT5";
// Before the run; once the table holds its rows, the object group status follows.
const QString P99_STATUS =
    "MPEC: MPEC 2024-P99 | Object: 2024 PT5 | Issue: 2024-08-09 13:57 UT | MPC: loaded | SBX: loaded | MPEC rows: 5 | "
    "appended: 8 | duplicates hidden: 5";

// The simulator serves this directory and object_lines() reads it, so the served data and the
// expected lines come from the same files.
std::string data_dir() { return std::string(VEMORA_TEST_DATA_DIR) + "/inspector/mpec_sim"; }

// Copies each line into a string of its own, so the result outlives the text. Blank lines are
// dropped, so line breaks at the end do not change the counts.
std::vector<std::string> non_empty_lines(const QString& text) {
  std::vector<std::string> out;
  const std::string s = text.toStdString();
  for (std::string_view line : split_lines(s))
    if (!is_blank(line)) out.emplace_back(line);
  return out;
}

// The date becomes a day count first and the time of day is added to it: utc(2024, 8, 9, 13, 57)
// is 13 h 57 min after midnight UTC on 2024-08-09.
vemora::UtcTime utc(int y, unsigned mo, unsigned d, int h, int mi) {
  using namespace std::chrono;
  return vemora::UtcTime{sys_days{year{y} / month{mo} / day{d}}} + hours{h} + minutes{mi};
}

// A loopback port nobody listens on: bound once, then released.
int dead_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port asked for is 0 and the system picks a free one; getsockname() then reads
  // back which one it was.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  // getsockname() takes the buffer size from here and writes the address length back, so it must
  // be set before the call.
  socklen_t size = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
  ::close(fd);
  // The socket structure holds the port in network byte order, while the URLs need the plain
  // number.
  return ntohs(addr.sin_port);
}

// Passes every request on and remembers its address.
class RecordingTransport : public vemora::net::HttpTransport {
 public:
  // The lock covers only the list. It is released before the request goes out, so a slow answer
  // does not hold up other requests or a count.
  vemora::net::HttpResponse send(const vemora::net::HttpRequest& request) override {
    {
      std::lock_guard lock(mutex_);
      urls_.push_back(request.url);
    }
    return real_->send(request);
  }
  // Matches by plain substring and counts a request once, however often the part occurs in its
  // address. Requests sent before the call are included, as nothing empties the list.
  int count_containing(const std::string& part) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(urls_.begin(), urls_.end(),
                                          [&](const std::string& url) { return url.find(part) != std::string::npos; }));
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> urls_;
  // Calls are forwarded to a transport created for this object, not to the one currently
  // installed, which during a test is this recorder itself.
  std::shared_ptr<vemora::net::HttpTransport> real_ = vemora::net::make_curl_transport();
};

// Adds the MPEC view of the window to the fixture: it presses Download through the same parts as
// the program, waits for the outcome and reads the visible results. Use download() where a run
// follows, and download_and_settle() where the load ends in a dialog, since then there may be no
// run to wait for.
struct Window : DialogWindow {
  MpecContext& mpec() { return gui->parts().mpec; }
  // Returns a copy, so a state taken before an action does not show what the action changed; call
  // it again.
  MpecContextState state() { return mpec().state(); }
  // Gives an empty text when there is no label, so a comparison fails instead of dereferencing
  // null.
  QString status_line() { return status_label() ? status_label()->text() : QString(); }
  QString input_title() {
    return static_cast<FloatingPanel*>(gui->parts().workspace.panel("input_window"))->title_label()->text();
  }
  // Finds the status line by its frame, as the first label with a Panel shape. Another label with
  // that frame elsewhere in the window could be picked instead.
  QLabel* status_label() {
    for (QLabel* label : gui->findChildren<QLabel*>())
      if (label->frameShape() == QFrame::Panel) return label;
    return nullptr;
  }

  // Presses Download for `value` and waits for the run the load asks for to end.
  bool download(const QString& value, int timeout_ms = 60000) {
    input().number_entry()->setEditText(value);
    return run_after([&] { gui->parts().object_download._download_object_data(); }, timeout_ms);
  }
  // wait() counts only signals that arrive after it has started, so the run has to end through the
  // event loop. A run_finished sent inside action() itself would leave this waiting until the
  // timeout.
  bool run_after(const std::function<void()>& action, int timeout_ms = 60000) {
    QSignalSpy finished(&gui->parts().run, &RunControl::run_finished);
    action();
    return finished.wait(timeout_ms);
  }
  // Presses Download for a value whose load ends in a box or a question.
  bool download_and_settle(const QString& value) {
    input().number_entry()->setEditText(value);
    gui->parts().object_download._download_object_data();
    return settle();
  }
  bool settle(int timeout_ms = 30000) {
    // busy() is also false before the work begins. Running the event loop briefly lets queued work
    // start, so the first poll does not take "not started" for "done".
    QTest::qWait(20);
    return QTest::qWaitFor([&] { return !context().busy(); }, timeout_ms);
  }
  std::string log() {
    // Without a log file the result is an empty string, and searches for a message in it then fail
    // as ordinary checks.
    auto path = context().log_file().path();
    return path ? vemora::sim::testing::read_text(*path) : std::string();
  }
};

// Sets environment variables and puts the old values back.
class ScopedEnv {
 public:
  // The name is kept as a pointer and used again in the destructor, so it must outlive this
  // object; string literals do.
  void set(const char* name, const std::string& value) {
    saved_.emplace_back(name, qgetenv(name));
    qputenv(name, QByteArray::fromStdString(value));
  }
  ~ScopedEnv() {
    // Goes backwards so that a variable set twice ends with its oldest value: from 1 to 2 to 3
    // saves 1 and 2, and putting back 2 and then 1 leaves 1.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) qputenv(it->first, it->second);
  }

 private:
  std::vector<std::pair<const char*, QByteArray>> saved_;
};

}  // namespace

// Loads circulars from a simulator through a real window and checks the context, input text, line
// origins, dialogs and status line. One simulator serves the whole class, while each test builds
// its own Window, so contexts do not carry over but the simulator's request counts do.
class MpecContextTest : public QObject {
  Q_OBJECT

  std::unique_ptr<SimProcess> sim_;
  // Has no slash at the end; the paths added to it bring their own. Empty until initTestCase() has
  // run.
  std::string base_;

  // Returns the twelve lines in file order, which the tests rely on when they pick one by index.
  std::vector<std::string> object_lines() const { return vemora::sim::testing::read_lines(data_dir() + "/2024_PT5.txt"); }
  int sim_requests(const std::string& service) const {
    const auto stats = sim_->admin_get("/admin/stats");
    const auto& services = stats["services"];
    // A service nobody has asked yet may be absent from the statistics and counts as 0. The check
    // must come first, because reading a missing key of a constant JSON object is undefined.
    return services.contains(service) ? services[service]["requests"].get<int>() : 0;
  }

 private slots:
  void initTestCase() {
    sim_ = std::make_unique<SimProcess>(std::vector<std::string>{"--data", data_dir()});
    // The port is known only once the process exists, so the simulator has to start before any
    // address is built.
    base_ = "http://127.0.0.1:" + std::to_string(sim_->port());
    // Every site address points to the simulator. The alternative MPC host has a path of its own,
    // so one test can cut off the main host and still get the circular.
    for (auto [name, value] : std::vector<std::pair<const char*, std::string>>{
             {"VEMORA_WAMO_URL", base_ + "/api/wamo"},
             {"VEMORA_MPC_URL", base_},
             {"VEMORA_MPC_ALT_URL", base_ + "/alt"},
             {"VEMORA_SBX_URL", base_}})
      qputenv(name, QByteArray::fromStdString(value));
  }
  void cleanupTestCase() { sim_.reset(); }

  void circular_with_object_data_builds_the_context() {
    Window w;
    QSignalSpy changed(&w.mpec(), &MpecContext::context_changed);
    QVERIFY(w.download(MPEC_P99));
    QVERIFY(w.dialogs->shown.empty());
    QVERIFY(!changed.isEmpty());

    const MpecContextState s = w.state();
    QCOMPARE(s.status_reference, std::string("MPEC 2024-P99"));
    QCOMPARE(s.object_designation, std::string("2024 PT5"));
    // The object field is the first twelve columns of a line: five for a number, blank here, and
    // seven for the packed designation, where K24P05T stands for 2024 PT5.
    QCOMPARE(s.object_field, std::string("     K24P05T"));
    QCOMPARE(s.issue_time, std::optional(utc(2024, 8, 9, 13, 57)));
    // Five circular lines, one a repeat; eight of the twelve object lines are
    // new, four repeat the circular.
    QCOMPARE(s.loaded_line_count, 5);
    QCOMPARE(s.appended_line_count, 8);
    // Four object lines that repeat the circular plus the circular's own repeat make 5. The input
    // keeps 4 + 8 = 12 lines.
    QCOMPARE(s.hidden_duplicate_count, 5);
    QCOMPARE(s.extra_info, std::string("MPC: Discovered at Sutherland on 2024-08-07 by ATLAS-South Africa. | SBX: loaded"));
    QVERIFY(s.active());
    QCOMPARE(s.object_designation, std::string("2024 PT5"));

    // The bare number that was typed has been replaced by the label with the object, and the
    // history holds the same label.
    QCOMPARE(w.input().number_entry()->currentText(), P99_LABEL);
    QCOMPARE(QString::fromStdString(w.input().fields().histories().number.front()), P99_LABEL);
    std::vector<std::string> lines = non_empty_lines(w.text());
    std::vector<std::string> expected = object_lines();
    QCOMPARE(lines.size(), expected.size());
    QCOMPARE(lines.front(), expected[5]);  // the circular's lines come first
    // Sorting comes after the check of the first line because it destroys the order. From here on
    // only the content counts: the same lines, each equally often.
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(lines, expected);
    // Origins run parallel to the lines left in the input: four from the circular, then resize()
    // fills up to twelve with eight from the object data.
    std::vector<std::string> kinds(4, "mpec");
    kinds.resize(12, "mpc_object");
    QCOMPARE(w.input().origins().kinds, kinds);
    QCOMPARE(w.input().origins().labels.front(), std::string("MPEC 2024-P99"));
    QCOMPARE(w.input().origins().labels.back(), std::string("MPC-Objektdaten zu 2024 PT5"));

    // The report lists the object lines with the circular lines they repeat,
    // then the circular's own repeat.
    QCOMPARE(w.input().last_duplicate_lines().size(), size_t(5));
    // Read from the file again, since the list above has been sorted and its index 5 is now
    // another line.
    const std::string repeated = object_lines()[5];
    QCOMPARE(w.input().last_duplicate_pairs().front(), DuplicatePair(repeated, repeated));
    // The circular's own repeat involves no object line, so the first half of its pair is empty.
    QCOMPARE(w.input().last_duplicate_pairs().back(), DuplicatePair("", repeated));

    // The table holds the rows of one object.
    QCOMPARE(w.status_line(), P99_STATUS + " | MPEC/MPC as 1 object");
    QVERIFY(w.input_title().endsWith(" - Object: 2024 PT5 - Issue: 2024-08-09 13:57 UT"));
    QCOMPARE(w.mpec()._format_mpec_issue_for_title(), QString("2024-08-09 13:57 UT"));
    QCOMPARE(w.mpec()._format_mpec_object_for_title(), QString("2024 PT5"));
  }

  void loading_the_same_circular_again_asks_to_append() {
    Window w;
    QVERIFY(w.download(MPEC_P99));
    const QString loaded = w.text();

    // Cancel at the duplicate question: nothing changes.
    w.dialogs->answers = {DialogAnswer::kYes, DialogAnswer::kCancel};
    // The answers are used in the order of the questions: Yes to appending, Cancel at the
    // duplicates. No run follows a cancel, hence the wait for idle.
    QVERIFY(w.download_and_settle(P99_LABEL));
    QCOMPARE(w.dialogs->shown.size(), size_t(2));
    QCOMPARE(w.dialogs->shown[0].title, QString("Append MPEC object data?"));
    QCOMPARE(w.dialogs->shown[0].text,
             QString("An MPEC context is already active: 2024 PT5.\n\nYes: append all MPC observations for this "
                     "object.\nNo: reload the MPEC."));
    QCOMPARE(w.dialogs->shown[1].title, QString("Duplicates found"));
    QCOMPARE(w.dialogs->shown[1].text,
             QString("While appending MPC object data, 12 rows were detected that are already present in the "
                     "input.\n\nYes: hide duplicates and append only new rows.\nNo: append all rows anyway.\nCancel: "
                     "append nothing."));
    QCOMPARE(w.text(), loaded);
    // The 12 duplicates found are not added to the count when the question is cancelled.
    QCOMPARE(w.state().hidden_duplicate_count, 5);

    // Hiding them leaves nothing to append; the report files are written.
    const fs::path report = vemora::program_root() / "reports" / "wamo_duplicate_append_report.txt";
    // A report left by an earlier step would satisfy the check below; removing it shows that this
    // append writes one. A file that is not there is no error.
    fs::remove(report);
    w.dialogs->shown.clear();
    w.dialogs->answers = {DialogAnswer::kYes, DialogAnswer::kYes};
    QVERIFY(w.download_and_settle(P99_LABEL));
    QCOMPARE(w.dialogs->shown.size(), size_t(3));
    QCOMPARE(w.dialogs->shown[2].kind, QString("information"));
    QCOMPARE(w.dialogs->shown[2].title, QString("Append MPC object data for MPEC"));
    QCOMPARE(w.dialogs->shown[2].text, QString("All loaded MPC object rows are already present; nothing was appended."));
    QCOMPARE(w.text(), loaded);
    // The count adds up over the appends, 5 + 12 = 17, whereas the list of duplicate lines holds
    // only the 12 of the latest one.
    QCOMPARE(w.state().hidden_duplicate_count, 17);
    QCOMPARE(w.state().appended_line_count, 8);
    QCOMPARE(w.input().last_duplicate_lines().size(), size_t(12));
    QVERIFY(fs::exists(report));
    QVERIFY(vemora::sim::testing::read_text(report).find("ausgeblendet") != std::string::npos);
    QCOMPARE(w.status_line(), QString("Duplicate report created: Window -> Duplicate report"));

    // Appending them anyway adds all twelve.
    w.dialogs->shown.clear();
    w.dialogs->answers = {DialogAnswer::kYes, DialogAnswer::kNo};
    QVERIFY(w.download(P99_LABEL));
    QCOMPARE(non_empty_lines(w.text()).size(), size_t(24));
    // The 8 lines of the first load plus all 12 appended now; the input likewise grows from 12 to
    // 24.
    QCOMPARE(w.state().appended_line_count, 20);
    QCOMPARE(w.input().origins().kinds.back(), std::string("mpc_object"));
    QCOMPARE(w.input().origins().kinds.size(), size_t(24));

    // No: the circular is loaded afresh and the counts start again.
    w.dialogs->answers = {DialogAnswer::kNo};
    QVERIFY(w.download(P99_LABEL));
    QCOMPARE(w.text(), loaded);
    QCOMPARE(w.state().appended_line_count, 8);
    QCOMPARE(w.state().hidden_duplicate_count, 5);
  }

  void object_data_all_in_the_circular_are_hidden() {
    Window w;
    QVERIFY(w.download(MPEC_P98));
    QCOMPARE(w.state().loaded_line_count, 12);
    QCOMPARE(w.state().appended_line_count, 0);
    QCOMPARE(w.state().hidden_duplicate_count, 12);
    // With nothing appended, the status line leaves out the "appended" part instead of showing a
    // zero.
    QVERIFY(w.status_line().endsWith("MPEC rows: 12 | duplicates hidden: 12 | MPEC/MPC as 1 object"));
    QCOMPARE(w.input().origins().kinds, std::vector<std::string>(12, "mpec"));
  }

  void clearing_resets_the_context() {
    Window w;
    for (const char* feature : {"mpec_load_object_data", "mpec_info", "mpec_clear_context"})
      QVERIFY(w.context().has_feature(feature));
    QCOMPARE(w.status_line(), QString("MPEC: no active MPEC context"));
    QVERIFY(w.download(MPEC_P99));
    // Clearing drops what is known about the circular but not the observations, so the text is
    // compared with this copy afterwards.
    const QString text = w.text();
    QSignalSpy changed(&w.mpec(), &MpecContext::context_changed);
    QVERIFY(w.context().run_feature("mpec_clear_context"));
    QVERIFY(!changed.isEmpty());
    QVERIFY(!w.state().active());
    QVERIFY(!w.state().active());
    QVERIFY(!w.state().issue_time);
    QVERIFY(QString::fromStdString(w.gui->parts().mpec.state().extra_info).isEmpty());
    QVERIFY(w.input().last_duplicate_lines().empty());
    QCOMPARE(w.status_line(), QString("MPEC: no active MPEC context"));
    QCOMPARE(w.text(), text);

    // Nothing left to append to.
    QVERIFY(w.context().run_feature("mpec_load_object_data"));
    QCOMPARE(w.dialogs->shown.back().kind, QString("warning"));
    QCOMPARE(w.dialogs->shown.back().title, QString("No input"));
    QCOMPARE(w.dialogs->shown.back().text, QString("No MPEC object detected. Please load an MPEC first."));
  }

  void enrichment_off_asks_neither_site() {
    Window w;
    w.context().settings().enrich_mpec_object_info = false;
    auto transport = std::make_shared<RecordingTransport>();
    // Installed before the download so that each request of this test passes the recorder; it
    // stays until the test ends.
    vemora::net::ScopedTransportOverride use(transport);
    // Earlier tests used the same simulator, so its counts are set to zero before they are
    // compared with exact numbers.
    QVERIFY(sim_->admin_post("/admin/reset", nlohmann::json::object()));
    QVERIFY(w.download(MPEC_P99));
    QCOMPARE(sim_requests("sbx"), 0);
    QCOMPARE(transport->count_containing("/object/"), 0);
    // The one object page is the object data's.
    QCOMPARE(transport->count_containing("/db_search/show_object"), 1);
    // The setting governs only the extra information; the object's observations are still fetched
    // and appended.
    QCOMPARE(w.state().appended_line_count, 8);
    QVERIFY(w.state().extra_info.empty());
    QVERIFY(!w.status_line().contains("MPC: loaded"));
    QVERIFY(!w.status_line().contains("SBX: loaded"));

    w.context().settings().enrich_mpec_object_info = true;
    w.dialogs->answers = {DialogAnswer::kNo};
    QVERIFY(w.download(P99_LABEL));
    QCOMPARE(sim_requests("sbx"), 1);
    // The recorder still holds the first request. The second load adds two, one for the object
    // information and one for the object data: 1 + 2 = 3.
    QCOMPARE(transport->count_containing("/db_search/show_object"), 3);
    QCOMPARE(w.status_line(), P99_STATUS + " | MPEC/MPC as 1 object");
  }

  void numbered_object_circular_has_no_object() {
    Window w;
    auto transport = std::make_shared<RecordingTransport>();
    vemora::net::ScopedTransportOverride use(transport);
    QVERIFY(w.download(MPEC_R71));
    const MpecContextState s = w.state();
    QVERIFY(s.object_designation.empty());
    // A numbered object fills the first five columns and leaves the other seven blank. No
    // designation results, so there are no object lines to append.
    QCOMPARE(s.object_field, std::string("99942       "));
    QCOMPARE(s.issue_time, std::optional(utc(2014, 9, 10, 13, 57)));
    QCOMPARE(s.loaded_line_count, 24);
    QCOMPARE(s.appended_line_count, 0);
    QCOMPARE(transport->count_containing("/db_search/show_object"), 0);
    QCOMPARE(transport->count_containing("/object/"), 0);
    QCOMPARE(w.input().number_entry()->currentText(), MPEC_R71);
    QCOMPARE(w.input().origins().kinds, std::vector<std::string>(24, "mpec"));
    QCOMPARE(w.status_line(), QString("MPEC: MPEC 2014-R71 | Issue: 2014-09-10 13:57 UT | MPEC rows: 24"));
    QVERIFY(w.mpec()._format_mpec_object_for_title().isEmpty());

    // Without an object there is nothing to ask: Download reloads the circular.
    QVERIFY(w.download(MPEC_R71));
    QVERIFY(w.dialogs->shown.empty());
    QVERIFY(w.context().run_feature("mpec_load_object_data"));
    QCOMPARE(w.dialogs->shown.back().text, QString("No MPEC object detected. Please load an MPEC first."));
  }

  void file_appended_to_the_circular_takes_its_object_field() {
    Window w;
    QVERIFY(w.download(MPEC_R71));
    QTemporaryDir files;
    const std::string path = files.path().toStdString() + "/more.txt";
    const std::vector<std::string> lines = object_lines();
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the load reads it.
    std::ofstream(path, std::ios::binary) << lines[0] << "\n" << lines[1] << "\n";
    w.dialogs->answers = {DialogAnswer::kYes, DialogAnswer::kYes};
    QVERIFY(w.run_after([&] {
      w.input().file_entry()->setEditText(QString::fromStdString(path));
      w.gui->parts().file_load._load_file();
    }));
    QCOMPARE(w.dialogs->shown.size(), size_t(2));
    QCOMPARE(w.dialogs->shown[0].title, QString("Load file into MPEC context?"));
    QVERIFY(w.dialogs->shown[1].text.contains("appended obs80 lines are renamed to 99942."));
    const std::vector<std::string> input = non_empty_lines(w.text());
    QCOMPARE(input.size(), size_t(26));
    // The twelve columns of the object field are replaced and everything from index 12 on is kept,
    // so the line keeps its length and its columns.
    QCOMPARE(input[24], "99942       " + lines[0].substr(12));
    QCOMPARE(input[25], "99942       " + lines[1].substr(12));
    QCOMPARE(w.input().origins().kinds.back(), std::string("appended_file"));
    QCOMPARE(w.input().origins().labels.back(), path + ", Objekt 99942");
    QCOMPARE(w.state().loaded_line_count, 24);  // the context stays
  }

  void circular_without_observations_fails() {
    Window w;
    // Gives the failed load something to destroy; the same text must still be there afterwards.
    w.input().text_view()->setPlainText("keep me");
    QVERIFY(w.download_and_settle(MPEC_NO_LINES));
    QCOMPARE(w.dialogs->shown.size(), size_t(1));
    QCOMPARE(w.dialogs->shown[0].title, QString("Download error"));
    QCOMPARE(w.dialogs->shown[0].text, QString("MPC_NO_OBS80"));
    QCOMPARE(w.text(), QString("keep me"));
    QVERIFY(!w.state().active());
  }

  void unreachable_sites_are_logged_and_skipped() {
    Window w;
    // The circular still comes from the alternative host.
    ScopedEnv env;
    // Only these two addresses lead nowhere. The object data and both lookups fail, while the
    // alternative address set in initTestCase() still delivers the circular. The old values return
    // when env goes out of scope.
    env.set("VEMORA_MPC_URL", "http://127.0.0.1:" + std::to_string(dead_port()));
    env.set("VEMORA_SBX_URL", "http://127.0.0.1:" + std::to_string(dead_port()));
    QVERIFY(w.download(MPEC_P99));
    // These failures go to the log alone; a dialog would interrupt a load that still has a usable
    // circular.
    QVERIFY(w.dialogs->shown.empty());
    const MpecContextState s = w.state();
    QCOMPARE(s.object_designation, std::string("2024 PT5"));
    QCOMPARE(s.loaded_line_count, 5);
    QCOMPARE(s.appended_line_count, 0);
    QVERIFY(s.extra_info.empty());
    // Five lines less the circular's own repeat, which is hidden even without object data.
    QCOMPARE(w.input().origins().kinds, std::vector<std::string>(4, "mpec"));
    const std::string log = w.log();
    QVERIFY(log.find("MPEC enrichment MPC failed for 2024 PT5: ") != std::string::npos);
    QVERIFY(log.find("MPEC enrichment SBX failed for 2024 PT5: ") != std::string::npos);
    QVERIFY(log.find("MPEC auto append object data failed: object=2024 PT5 error=") != std::string::npos);
    QCOMPARE(w.status_line(),
             QString("MPEC: MPEC 2024-P99 | Object: 2024 PT5 | Issue: 2024-08-09 13:57 UT | MPEC rows: 5 | "
                     "duplicates hidden: 1 | MPEC/MPC as 1 object"));
  }

  void status_line_fits_large_fonts_and_lends_itself_to_notices() {
    Window w;
    QVERIFY(w.download(MPEC_P99));
    const QString status = P99_STATUS + " | MPEC/MPC as 1 object";
    w.gui->parts().shell._set_font(14, false);
    QLabel* label = w.status_label();
    QVERIFY(label);
    // The line is laid out again through the event loop, so the check is repeated until it holds.
    QTRY_COMPARE(label->text(), status);
    QFont ten = w.context().text_font();
    ten.setPointSize(10);
    // The width is measured with the fonts of this machine: the status at 10 points plus 200
    // pixels to spare. A fixed width would make the expected size depend on the installed fonts.
    w.gui->resize(QFontMetrics(ten).horizontalAdvance(status) + 200, w.gui->height());
    QTRY_COMPARE(label->font().pointSize(), 10);
    QVERIFY(!label->wordWrap());

    // A notice borrows the line; one too long even at size 8 wraps at 8.
    const QString notice = QString("Notice ").repeated(60);
    w.context()._show_status_notice(notice, 500);
    QCOMPARE(label->text(), notice);
    QCOMPARE(label->font().pointSize(), 8);
    QVERIFY(label->wordWrap());
    // The notice was given 500 ms; the longer limit leaves room for a slow machine. The status
    // must then come back with its own size and without wrapping.
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), status, 3000);
    QCOMPARE(label->font().pointSize(), 10);
    QVERIFY(!label->wordWrap());
  }

  void info_window_shows_the_context_and_opens_addresses() {
    Window w;
    auto program = std::make_shared<RecordingProgram>();
    // Set before any button is pressed, so that the addresses are recorded instead of opening a
    // browser.
    w.mpec().set_default_program(program);
    QVERIFY(w.download(MPEC_P99));
    QVERIFY(w.context().run_feature("mpec_info"));
    QWidget* info = w.mpec().info_window();
    QVERIFY(info);
    QCOMPARE(info->windowTitle(), QString("MPEC info"));
    QCOMPARE(info->size(), QSize(720, 360));
    QCOMPARE(info->minimumSize(), QSize(560, 260));
    // The expected addresses are percent-encoded: the space in the designation becomes %20, and
    // the check mark becomes its three UTF-8 bytes.
    const QString mpc_url = QString::fromStdString(base_) + "/db_search/show_object?utf8=%E2%9C%93&object_id=2024%20PT5";
    const QString sbx_url = QString::fromStdString(base_) + "/object/2024%20PT5";
    QCOMPARE(info->findChild<QPlainTextEdit*>()->toPlainText(),
             "MPEC info\n\nObject: 2024 PT5\nIssue: 2024-08-09 13:57 UT\nExtra data: MPC: Discovered at Sutherland on "
             "2024-08-07 by ATLAS-South Africa. | SBX: loaded\n\nMPC: " +
                 mpc_url + "\nSBX: " + sbx_url);
    std::map<QString, QPushButton*> buttons;
    // Keyed by caption, so buttons with the same text would collapse into one entry; the expected
    // three are MPC, SBX and OK.
    for (QPushButton* b : info->findChildren<QPushButton*>()) buttons[b->text()] = b;
    QCOMPARE(buttons.size(), size_t(3));
    buttons["MPC"]->click();
    buttons["SBX"]->click();
    QCOMPARE(program->opened, (std::vector<QUrl>{QUrl(mpc_url), QUrl(sbx_url)}));
    program->failure = "no browser";
    buttons["SBX"]->click();
    QCOMPARE(w.dialogs->shown.back().title, QString("Input error"));
    QCOMPARE(w.dialogs->shown.back().text, QString("no browser"));

    // Asked again, the open window comes to the front.
    QVERIFY(w.context().run_feature("mpec_info"));
    QCOMPARE(w.mpec().info_window(), info);
    buttons["OK"]->click();
    // The window goes away only once the event loop runs. After this, info and the pointers in
    // buttons must not be used.
    QTRY_VERIFY(w.mpec().info_window() == nullptr);

    // Without an object: only OK.
    w.context().run_feature("mpec_clear_context");
    w.context().run_feature("mpec_info");
    QVERIFY(w.mpec().info_window());
    QCOMPARE(w.mpec().info_window()->findChildren<QPushButton*>().size(), qsizetype(1));
    // Missing values appear as dashes, and the address lines are left out along with their
    // buttons.
    QCOMPARE(w.mpec().info_window()->findChild<QPlainTextEdit*>()->toPlainText(),
             QString("MPEC info\n\nObject: -\nIssue: -\nExtra data: -"));
  }
};

// The class with Q_OBJECT is defined in a source file, so the generated moc code has to be
// included after it, at the end.
VEMORA_REGISTER_TEST(MpecContextTest);
#include "mpec_context_test.moc"
