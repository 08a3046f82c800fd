// SPDX-License-Identifier: BSD-3-Clause
#include <httplib.h>

#include <fstream>
#include <thread>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "base/program_root.h"
#include "engine/formats/ades.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/layout/layout_file.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/input/input_panel.h"
#include "inspector/loading/file_load.h"
#include "inspector/loading/object_download.h"
#include "inspector/mpec/mpec_context.h"
#include "inspector/vemora_gui.h"
#include "net/http.h"
#include "inspector/shell/window_shell.h"
#include "inspector/table/result_table.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"
#include "tests/sim/sim_process.h"

using namespace vemora::inspector;
namespace fs = std::filesystem;
using vemora::sim::testing::SimProcess;
using vemora::inspector::testing::DialogWindow;

namespace {

// Runs file loads and object downloads through the real window and checks the input text, the
// origin of its lines, the histories and the boxes shown. Window fills a field, starts the
// transfer and waits: for run_wanted when the load should succeed, or for the end of the busy
// state when it should end in a box. LoadingTest keeps one simulator process for its tests and
// publishes its addresses through environment variables before the first window opens.
// RoutingTransport stands between window and simulator where a test needs a made-up host name.
struct Window : DialogWindow {
  // Origins cover the non-empty input lines, one kind for each, which is why the tests compare
  // this list with a count of such lines.
  std::vector<std::string> kinds() { return input().origins().kinds; }

  // Loads the file field and waits for the run the load asks for.
  bool load(const QString& value, int timeout_ms = 20000) {
    // A fresh spy for each call keeps a run requested by an earlier load from counting. A load
    // that ends in a box sends no signal, so the wait then runs into its timeout and returns
    // false; use settle() for those.
    QSignalSpy started(&input(), &InputPanel::run_wanted);
    input().file_entry()->setEditText(value);
    gui->parts().file_load._load_file();
    return started.wait(timeout_ms);
  }
  // Waits until no transfer is going on (for loads that end in a box).
  bool settle(int timeout_ms = 20000) {
    // Runs the event loop briefly before the first look at busy(), because qWaitFor returns at
    // once when its condition already holds. A true result says that the transfer is over, not
    // that it succeeded.
    QTest::qWait(20);
    return QTest::qWaitFor([&] { return !context().busy(); }, timeout_ms);
  }
  // The counterpart of load() for the number field. True means that the download filled the input
  // and asked for a run; an unknown object or a failed transfer gives false after the timeout.
  bool download(const QString& value, int timeout_ms = 30000) {
    QSignalSpy started(&input(), &InputPanel::run_wanted);
    input().number_entry()->setEditText(value);
    gui->parts().object_download._download_object_data();
    return started.wait(timeout_ms);
  }
  // Text as an MPEC download gives it, waiting for the run it asks for.
  bool load_download(const std::string& content) {
    QSignalSpy started(&input(), &InputPanel::run_wanted);
    // Hands the text straight to the input panel, with no transfer. The signal has to come after
    // this call returns, since wait() does not count earlier emissions. The lines get the kind
    // "mpec", which the append test builds on.
    input()._load_downloaded_content(content, "D.", "mpec", "MPEC 2014-R71", "mpec");
    return started.wait(20000);
  }
  // Recognises the footer by its dynamic property "empty". isValid() holds as soon as the property
  // is set, whatever its value, so the label is found with or without text. An empty result can
  // therefore mean an empty footer or no such label.
  QString footer() {
    for (QLabel* label : gui->findChildren<QLabel*>())
      if (label->property("empty").isValid()) return label->text();
    return {};
  }
};

// The build supplies this folder. The simulator serves its data from here and the tests read their
// expected text from the same place, so both sides change together.
std::string demo_dir() { return VEMORA_DEMO_DIR; }

// Lets two texts be compared without regard to blank lines or a final newline. The views from
// split_lines are copied into strings, so the result does not depend on the argument staying
// alive.
std::vector<std::string> non_empty_lines(const std::string& text) {
  std::vector<std::string> out;
  for (std::string_view line : split_lines(text))
    if (!is_blank(line)) out.emplace_back(line);
  return out;
}

// Binary mode keeps line endings as they are in the file, which the exact comparisons need. A file
// that cannot be opened gives an empty string, not an error.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces a file of the same name. The unnamed stream is closed when the statement ends, so a
// load started on the next line sees the whole text.
void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Same object as in obs_lines() but another time, 31.13007104 against 31.12719204, so the two
// lines are different observations. It has no newline; callers add one.
const std::string SECOND_LINE = "     K24P05T ZC2024 07 31.13007104 55 31.238-63 13 26.69         19.14oW~8edSM22";

// Repeats one and the same line, each copy ending in a newline. A test that needs differing
// observations adds SECOND_LINE; a count of zero gives an empty string.
std::string obs_lines(int count) {
  const std::string line = "     K24P05T ZC2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~8edSM22\n";
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

// Addresses of one made-up host reach the simulator over plain HTTP; HTTPS is
// refused, as by a server without TLS. Every request is recorded.
class RoutingTransport : public vemora::net::HttpTransport {
 public:
  explicit RoutingTransport(int port) : port_(port) {}
  std::vector<std::string> urls;
  vemora::net::HttpResponse send(const vemora::net::HttpRequest& request) override {
    // Recorded before the host is checked, so refused attempts are in the list as well and the
    // tests can read off the order in which addresses were tried.
    urls.push_back(request.url);
    const std::string host = "http://obs.example.test";
    if (request.url.rfind(host, 0) != 0)
      throw vemora::net::HttpError(vemora::net::HttpError::Kind::kConnect, "Connection refused");
    vemora::net::HttpRequest local = request;
    local.url = "http://127.0.0.1:" + std::to_string(port_) + request.url.substr(host.size());
    return real_->send(local);
  }

 private:
  int port_;
  std::shared_ptr<vemora::net::HttpTransport> real_ = vemora::net::make_curl_transport();
};

}  // namespace

class LoadingTest : public QObject {
  Q_OBJECT

  std::unique_ptr<SimProcess> sim_;
  // Shared by the whole class and not emptied between tests, so each test that writes here uses a
  // file name of its own.
  QTemporaryDir files_;

 private slots:
  // Qt Test calls this once before the first test. The addresses have to be in the environment
  // before a window is opened, or its requests would not go to the simulator.
  void initTestCase() {
    sim_ = std::make_unique<SimProcess>(std::vector<std::string>{"--data", demo_dir(), "--latest-number", "1000"});
    for (const auto& [name, value] : testing::sim_service_addresses(testing::sim_base_url(*sim_), "/sbx"))
      qputenv(name, QByteArray::fromStdString(value));
  }
  // Called once after the last test, so the simulator serves the whole class and is not started
  // again for each test.
  void cleanupTestCase() { sim_.reset(); }

  void local_file_becomes_the_input_and_asks_for_a_run() {
    Window w;
    const fs::path file = fs::path(files_.path().toStdString()) / "obs.txt";
    const std::string content = read_file(std::string(VEMORA_TEST_DATA_DIR) + "/obs80/NEOs.jl_2024PT5.txt");
    write_file(file, content);
    // Quotes and surrounding blanks, as in a pasted path, are taken off: the next check expects
    // the bare path in the field, and the history gets that form too.
    QVERIFY(w.load(QString::fromStdString(" \"" + file.string() + "\" ")));
    QCOMPARE(w.input().file_entry()->currentText(), QString::fromStdString(file.string()));
    QCOMPARE(w.text().toStdString(), content);
    const size_t lines = non_empty_lines(content).size();
    QCOMPARE(w.kinds(), std::vector<std::string>(lines, "file"));
    QCOMPARE(w.input().origins().labels.front(), file.string());
    QCOMPARE(w.input().fields().histories().file.front(), file.string());
    // input_lines() counts blank lines as well, so it is compared with the plain split. The
    // origins and observation_count() are compared with the number of non-empty lines.
    QCOMPARE(w.input().input_lines().size(), split_lines(content).size());
    QCOMPARE(w.input().observation_count(), static_cast<int>(lines));
    QVERIFY(w.dialogs->shown.empty());
  }

  void unreadable_files_leave_the_input_alone() {
    Window w;
    w.input().text_view()->setPlainText("keep me");
    // After C++ escaping the field holds two backslashes at each place. They are reduced to one
    // before the file is looked up, so both the field and the message show the short form.
    w.input().file_entry()->setEditText("C:\\\\data\\\\obs.txt");
    w.gui->parts().file_load._load_file();
    QVERIFY(w.settle());
    QCOMPARE(w.input().file_entry()->currentText(), QString("C:\\data\\obs.txt"));
    QCOMPARE(w.dialogs->shown.size(), size_t(1));
    QCOMPARE(w.dialogs->shown[0].title, QString("Datei kann nicht gelesen werden"));
    QCOMPARE(w.dialogs->shown[0].text, QString("No such file or directory: C:\\data\\obs.txt"));
    QCOMPARE(w.text(), QString("keep me"));

    // A field with nothing but blanks counts as no file at all. This box appears before
    // _load_file() returns, so there is no wait here.
    w.input().file_entry()->setEditText("  ");
    w.gui->parts().file_load._load_file();
    QCOMPARE(w.dialogs->shown.back().title, QString("File missing"));
  }

  void ades_file_is_converted_with_notice_and_report() {
    Window w;
    const std::string path = std::string(VEMORA_TEST_DATA_DIR) + "/ades/pairs/2023MQ5.psv";
    // The expected text comes from the engine's own converter, so the test checks that the window
    // passes the result on unchanged. The check for converted rows keeps a sample without any from
    // making the comparison pointless.
    const vemora::AdesConversion expected = vemora::convert_ades_text_to_obs80(read_file(path));
    QVERIFY(expected.converted > 0);
    QVERIFY(w.load(QString::fromStdString(path)));
    QCOMPARE(w.text().toStdString(), expected.text);
    QCOMPARE(w.input().ades_notice(), QString("ADES -> obs80: %1 rows").arg(expected.converted));
    const fs::path report = vemora::program_root() / "reports" / "wamo_ades_conversion_report.txt";
    // The report on disk is the text held by the panel plus a final newline. It is written below
    // the program's root, not in the test's temporary folder.
    QCOMPARE(read_file(report), w.input().ades_report_text().toStdString() + "\n");
    QVERIFY(w.input().ades_report_text().startsWith("ADES conversion report\n"));
    const bool warned = std::any_of(w.dialogs->shown.begin(), w.dialogs->shown.end(),
                                    [](const auto& s) { return s.title == "ADES to obs80"; });
    // The box has to appear exactly when the converter left notes, so its absence is checked as
    // well. The search goes by title because other boxes may have been shown in between.
    QCOMPARE(warned, !expected.notes.empty());
  }

  // The ADES text itself becomes the input here, byte for byte, and the panel keeps neither a
  // notice nor a report of a conversion.
  void ades_file_without_usable_rows_loads_unchanged() {
    Window w;
    const std::string path = std::string(VEMORA_TEST_DATA_DIR) + "/inspector/ades_without_usable_rows.psv";
    QVERIFY(w.load(QString::fromStdString(path)));
    QCOMPARE(w.text().toStdString(), read_file(path));
    QVERIFY(w.input().ades_notice().isEmpty());
    QVERIFY(w.input().ades_report_text().isEmpty());
    // The load starts a run, which finds no obs80 line; nothing else is said.
    QTRY_VERIFY_WITH_TIMEOUT(!w.dialogs->shown.empty(), 2000);
    QCOMPARE(w.dialogs->shown.size(), size_t(1));
    QCOMPARE(w.dialogs->shown[0].text, QString("Please enter at least one obs80 line."));
  }

  void schemaless_address_is_tried_with_https_then_http() {
    Window w;
    // The test keeps its own shared pointer, so it can read and clear the recorded addresses while
    // the override is using the transport.
    auto routing = std::make_shared<RoutingTransport>(sim_->port());
    vemora::net::ScopedTransportOverride use(routing);
    QVERIFY(w.load("obs.example.test/tmp2/2024_PT5.txt"));
    QCOMPARE(routing->urls, (std::vector<std::string>{"https://obs.example.test/tmp2/2024_PT5.txt",
                                                       "http://obs.example.test/tmp2/2024_PT5.txt"}));
    // The field takes over the address that worked, including the scheme found by trying, in place
    // of the text typed.
    QCOMPARE(w.input().file_entry()->currentText(), QString("http://obs.example.test/tmp2/2024_PT5.txt"));
    QCOMPARE(non_empty_lines(w.text().toStdString()),
             non_empty_lines(read_file(demo_dir() + "/NEOs.jl_2024PT5.txt")));

    routing->urls.clear();
    // A host name that begins with "ftp." gets one more attempt, and it comes first: ftp, then
    // https, then http. The transport refuses all three, so no run follows and settle() does the
    // waiting.
    w.input().file_entry()->setEditText("ftp.example.test/none.txt");
    w.gui->parts().file_load._load_file();
    QVERIFY(w.settle());
    // The first load started a run, whose WAMO requests go through the same transport.
    std::erase_if(routing->urls, [](const std::string& url) { return url.find("/api/wamo") != std::string::npos; });
    QCOMPARE(routing->urls, (std::vector<std::string>{"ftp://ftp.example.test/none.txt",
                                                       "https://ftp.example.test/none.txt",
                                                       "http://ftp.example.test/none.txt"}));
    QVERIFY(w.dialogs->shown.back().text.startsWith(
        "Lokale Datei nicht gefunden und Internetquelle nicht lesbar. ftp://ftp.example.test/none.txt: Connection refused | "));
  }

  void failing_address_shows_the_download_error() {
    Window w;
    w.input().text_view()->setPlainText("keep me");
    // An address with a scheme is used as it stands, and the message names that one address
    // together with the HTTP status.
    const QString url = QString("http://127.0.0.1:%1/tmp2/no_such_object.txt").arg(sim_->port());
    w.input().file_entry()->setEditText(url);
    w.gui->parts().file_load._load_file();
    QVERIFY(w.settle());
    QCOMPARE(w.dialogs->shown.size(), size_t(1));
    QCOMPARE(w.dialogs->shown[0].title, QString("Download error"));
    QCOMPARE(w.dialogs->shown[0].text, "MPC site answered HTTP 404 for " + url);
    QCOMPARE(w.text(), QString("keep me"));

    // Here the server does answer, but with a web page that has no obs80 lines. That is a download
    // error too, and the text typed earlier has to survive it.
    const QString page = QString("http://127.0.0.1:%1/db_search/show_object?object_id=2024_PT5").arg(sim_->port());
    w.input().file_entry()->setEditText(page);
    w.gui->parts().file_load._load_file();
    QVERIFY(w.settle());
    QCOMPARE(w.dialogs->shown.back().title, QString("Download error"));
    QCOMPARE(w.dialogs->shown.back().text, "The address answered with a web page without obs80 lines: " + page);
    QCOMPARE(w.text(), QString("keep me"));
  }

  void download_of_an_object_fills_lines_origins_and_footer() {
    Window w;
    // Extra blanks around and inside the designation are reduced, so " 2024   PT5 " appears as
    // "2024 PT5" in the labels and the history.
    QVERIFY(w.download(" 2024   PT5 "));
    QCOMPARE(non_empty_lines(w.text().toStdString()), non_empty_lines(read_file(demo_dir() + "/NEOs.jl_2024PT5.txt")));
    // Needed before the next comparison: that one builds a list as long as kinds() itself, so an
    // empty list would equal it and prove nothing.
    QVERIFY(!w.kinds().empty());
    QCOMPARE(w.kinds(), std::vector<std::string>(w.kinds().size(), "mpc"));
    QCOMPARE(w.input().origins().labels.front(), std::string("2024 PT5"));
    QCOMPARE(w.input().discovered_line(), QString("Discovered at Sutherland on 2024-08-07 by ATLAS-South Africa."));
    QCOMPARE(w.footer(), w.input().discovered_line());
    QVERIFY(w.input().source_page().find("Sutherland") != std::string::npos);
    QCOMPARE(w.input().fields().histories().number.front(), std::string("2024 PT5"));
    QVERIFY(w.input().file_entry()->currentText().isEmpty());
    QVERIFY(w.dialogs->shown.empty());

    // A file loaded after it replaces the lines; the page of 2024 PT5 no
    // longer speaks for them.
    const fs::path file = fs::path(files_.path().toStdString()) / "other.txt";
    write_file(file, read_file(std::string(VEMORA_TEST_DATA_DIR) + "/obs80/NEOs.jl_2024PT5.txt"));
    QVERIFY(w.load(QString::fromStdString(file.string())));
    QVERIFY(w.input().source_page().empty());
  }

  void numbers_lose_their_leading_zeros() {
    Window w;
    // The history and the labels carry "433", while the lines keep the five-digit "00433" in which
    // the observations are delivered.
    QVERIFY(w.download("000433"));
    QCOMPARE(w.input().fields().histories().number.front(), std::string("433"));
    QCOMPARE(non_empty_lines(w.text().toStdString()).size(), size_t(13));
    QVERIFY(w.text().startsWith("00433"));
    QCOMPARE(w.input().origins().labels.front(), std::string("433"));
  }

  void unknown_object_warns_and_keeps_the_input() {
    Window w;
    w.input().text_view()->setPlainText("keep me");
    w.input().number_entry()->setEditText("2099 ZZ9");
    w.gui->parts().object_download._download_object_data();
    QVERIFY(w.settle());
    QCOMPARE(w.dialogs->shown.size(), size_t(1));
    QCOMPARE(w.dialogs->shown[0].kind, QString("warning"));
    QCOMPARE(w.dialogs->shown[0].title, QString("Unknown object"));
    QCOMPARE(w.dialogs->shown[0].text, QString("MPC reported unknown object: 2099 ZZ9"));
    // The footer changes even though the download brought nothing, whereas the input text below
    // stays as it was.
    QCOMPARE(w.footer(), QString("Unnumbered object - discovery circumstances pending"));
    QCOMPARE(w.text(), QString("keep me"));

    // A field of blanks is turned down before a transfer starts, so the box is there as soon as
    // the call returns.
    w.input().number_entry()->setEditText("   ");
    w.gui->parts().object_download._download_object_data();
    QCOMPARE(w.dialogs->shown.back().title, QString("No input"));
  }

  void candidate_falls_back_to_the_neocp_loader() {
    Window w;
    // No object page answers for this name, so the lines come from the NEOCP loader and carry the
    // kind "neocp". The source page stays empty and the MPEC context gets the "NEOCP/PCP: " text.
    QVERIFY(w.download("WSAE9A6"));
    QVERIFY(!w.kinds().empty());
    QCOMPARE(w.kinds(), std::vector<std::string>(w.kinds().size(), "neocp"));
    QVERIFY(QString::fromStdString(w.input().origins().labels.front()).startsWith("WSAE9A6 aus "));
    QCOMPARE(w.input().discovered_line(), QString("NEOCP/PCP WSAE9A6"));
    QVERIFY(QString::fromStdString(w.gui->parts().mpec.state().extra_info).startsWith("NEOCP/PCP: "));
    QVERIFY(w.input().source_page().empty());
    // Each line must name the candidate, so that no observation of another object has slipped in
    // with them.
    for (const auto& line : non_empty_lines(w.text().toStdString())) QVERIFY(line.find("WSAE9A6") != std::string::npos);
  }

  void failing_link_is_shown_only_without_other_obs80() {
    // An object page of our own whose download link answers HTTP 500; with
    // obs80 lines on the page itself the failure stays in the log.
    httplib::Server server;
    // The handler reads this by reference on the server's thread, so the test can swap the page
    // without registering a new handler. Change it only between downloads, never while a request
    // for the page is open.
    std::string page_body;
    server.Get("/db_search/show_object", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content(page_body, "text/html");
    });
    server.Get("/tmp2/x.txt", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("broken", "text/plain");
    });
    // The run after the download reads the stations' longitudes here too.
    server.Get("/iau/lists/ObsCodes.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(read_file(demo_dir() + "/mpc/site/iau/lists/ObsCodes.html"), "text/html");
    });
    // Binding comes before the thread starts, because the port has to be known for the address put
    // into the environment.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    const QByteArray previous = qgetenv("VEMORA_MPC_URL");
    qputenv("VEMORA_MPC_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(port));
    // A failing QVERIFY returns from the test at once, so the cleanup sits in a destructor. stop()
    // must come before join(), which waits for the listening loop to end, and a std::thread
    // destroyed without a join would terminate the program.
    struct Stop {
      httplib::Server& server;
      std::thread& thread;
      QByteArray previous;
      ~Stop() {
        qputenv("VEMORA_MPC_URL", previous);
        server.stop();
        thread.join();
      }
    } stop{server, thread, previous};
    {
      // The window lives in an inner block, so it is gone before the server stops and the old
      // address returns.
      Window w;
      page_body = "<html><body><a href=\"/tmp2/x.txt\">Download observations</a></body></html>";
      w.input().number_entry()->setEditText("1999 XY1");
      w.gui->parts().object_download._download_object_data();
      QVERIFY(w.settle());
      QCOMPARE(w.dialogs->shown.size(), size_t(1));
      QCOMPARE(w.dialogs->shown[0].title, QString("Download error"));
      QCOMPARE(w.dialogs->shown[0].text, QString("MPC site answered HTTP 500 for http://127.0.0.1:%1/tmp2/x.txt").arg(port));

      page_body = obs_lines(1) + SECOND_LINE + "\n<a href='/tmp2/x.txt'>Download</a>\n";
      QVERIFY(w.download("1999 XY1"));
      // Still the one box from the first download: the link fails again, but the page brought
      // obs80 lines of its own. The page has two such lines and the line with the link, and three
      // non-empty lines arrive.
      QCOMPARE(w.dialogs->shown.size(), size_t(1));
      QCOMPARE(non_empty_lines(w.text().toStdString()).size(), size_t(3));

      // With neither a link nor obs80 lines no transfer has failed, so the user gets "No data
      // found" and not a download error.
      page_body = "<html><body>nothing</body></html>";
      w.input().number_entry()->setEditText("1999 XY1");
      w.gui->parts().object_download._download_object_data();
      QVERIFY(w.settle());
      QCOMPARE(w.dialogs->shown.back().title, QString("No data found"));
      QCOMPARE(w.dialogs->shown.back().text, QString("The download did not return any obs80 observations."));
    }
  }

  void loading_while_a_run_is_active_asks_first() {
    Window w;
    const fs::path file = fs::path(files_.path().toStdString()) / "two.txt";
    write_file(file, obs_lines(2));
    // Marks a run as active without starting one, so the question comes up reliably and does not
    // depend on how long a real run takes.
    w.gui->parts().run._set_query_running(true);
    QSignalSpy abandoned(&w.gui->parts().file_load, &FileLoad::abandon_run_wanted);
    w.dialogs->answers = {DialogAnswer::kNo};
    w.input().file_entry()->setEditText(QString::fromStdString(file.string()));
    w.gui->parts().file_load._load_file();
    QCOMPARE(w.dialogs->shown.back().title, QString("Abort running processing?"));
    QVERIFY(!w.context().busy());
    QCOMPARE(abandoned.size(), 0);
    // The single queued answer has been used up by the refusal. This second attempt goes through,
    // and it asks once for the active run to be given up.
    QVERIFY(w.load(QString::fromStdString(file.string())));
    QCOMPARE(abandoned.size(), 1);
  }

  void file_into_an_active_mpec_context_is_appended_and_renamed() {
    Window w;
    QVERIFY(w.load_download(obs_lines(1)));
    MpecContextState mpec;
    mpec.object_designation = "2014 RA";
    // Twelve characters, five blanks and the packed designation, that replace the start of the
    // appended line: "     K99Z99Z  C2024" becomes "     K14R00A  C2024".
    mpec.object_field = "     K14R00A";
    w.gui->parts().mpec.adopt(mpec);
    const fs::path file = fs::path(files_.path().toStdString()) / "append.txt";
    write_file(file, "     K99Z99Z  C2024 07 31.13007104 55 31.238-63 13 26.69         19.14oW~8edSM22\n");
    // Two questions come up in this load, and yes to both gives a line that is appended and also
    // renamed.
    w.dialogs->answers = {DialogAnswer::kYes, DialogAnswer::kYes};
    QVERIFY(w.load(QString::fromStdString(file.string())));
    const std::vector<std::string> lines = non_empty_lines(w.text().toStdString());
    QCOMPARE(lines.size(), size_t(2));
    QVERIFY(lines[1].rfind("     K14R00A  C2024", 0) == 0);
    QCOMPARE(w.kinds(), (std::vector<std::string>{"mpec", "appended_file"}));
    QCOMPARE(w.input().origins().labels[1], file.string() + ", Objekt 2014 RA");

    // Cancelling leaves the input with its two lines and asks for no run, hence settle() in place
    // of load().
    w.dialogs->answers = {DialogAnswer::kCancel};
    w.input().file_entry()->setEditText(QString::fromStdString(file.string()));
    w.gui->parts().file_load._load_file();
    QVERIFY(w.settle());
    QCOMPARE(non_empty_lines(w.text().toStdString()).size(), size_t(2));
  }

  void transfer_keeps_the_window_painting_and_shows_it_is_busy() {
    Window w;
    // Holds back one answer of the mpc service by 1.5 seconds, which gives the ticker time to show
    // whether the event loop keeps running.
    sim_->set_fault({{"kind", "delay"}, {"delay_ms", 1500}, {"service", "mpc"}, {"count", 1}});
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    QSignalSpy started(&w.input(), &InputPanel::run_wanted);
    w.input().number_entry()->setEditText("2024 PT5");
    w.gui->parts().object_download._download_object_data();
    // Checked with no event loop in between: the busy state, the disabled buttons and the cursor
    // must be set before _download_object_data() returns.
    QVERIFY(w.context().busy());
    QVERIFY(!w.input().download_button()->isEnabled());
    QVERIFY(!w.input().load_button()->isEnabled());
    QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor);
    QVERIFY(started.wait(20000));
    // A 10 ms timer could fire about 150 times in 1.5 seconds. Asking for more than 50 leaves room
    // for a slow machine and still fails if the transfer blocks the window.
    QVERIFY2(ticks > 50, qPrintable(QString("timer ran %1 times during the transfer").arg(ticks)));
    QVERIFY(!w.context().busy());
    // The filled input starts a run, which holds the button until it ends.
    QTRY_VERIFY_WITH_TIMEOUT(!w.gui->parts().run.running(), 30000);
    QVERIFY(w.input().download_button()->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
  }

  void select_puts_the_file_into_the_field_and_loads_it() {
    Window w;
    const fs::path file = fs::path(files_.path().toStdString()) / "chosen.txt";
    write_file(file, obs_lines(1) + SECOND_LINE + "\n");
    w.dialogs->file_to_choose = QString::fromStdString(file.string());
    QSignalSpy started(&w.input(), &InputPanel::run_wanted);
    w.gui->parts().file_load._browse_file();
    QVERIFY(started.wait(20000));
    QCOMPARE(w.dialogs->shown.front().kind, QString("file_dialog"));
    QCOMPARE(w.input().file_entry()->currentText(), QString::fromStdString(file.string()));
    QCOMPARE(w.input().fields().histories().file.front(), file.string());

    // With the input emptied a run reads the file named in the field.
    w.input().text_view()->clear();
    QCOMPARE(w.input().input_lines().size(), size_t(2));
    QVERIFY(w.load(QString::fromStdString("file://" + file.string())));
    QCOMPARE(non_empty_lines(w.text().toStdString()).size(), size_t(2));
  }

  // The English window's file dialog named its first filter in German; every
  // file dialog of the window names its filters in the window's language.
  void file_dialog_filters_follow_the_language() {
    Window w;
    struct Case {
      QString lang;
      QString open;
      QString csv;
    };
    // English comes a second time to show that the filters also change back after the switch to
    // German.
    const std::vector<Case> cases{
        {"en", "Text files (*.txt *.obs *.psv *.xml);;All files (*)", "CSV (*.csv);;All files (*.*)"},
        {"de", "Textdateien (*.txt *.obs *.psv *.xml);;Alle Dateien (*)", "CSV (*.csv);;Alle Dateien (*.*)"},
        {"en", "Text files (*.txt *.obs *.psv *.xml);;All files (*)", "CSV (*.csv);;All files (*.*)"},
    };
    for (const Case& c : cases) {
      w.gui->parts().shell._set_ui_language(c.lang, false);
      w.gui->parts().file_load._browse_file();
      QCOMPARE(w.dialogs->shown.back().kind, QString("file_dialog"));
      QCOMPARE(w.dialogs->last_filters, c.open);
      // The chosen name is not used; the call is made for the filters that the recording dialogs
      // note down.
      w.gui->parts().table.save_file_name(&w.gui->parts().window, "wamo_results_table.csv");
      QCOMPARE(w.dialogs->shown.back().kind, QString("save_dialog"));
      QCOMPARE(w.dialogs->last_filters, c.csv);
    }
  }
};

VEMORA_REGISTER_TEST(LoadingTest);
#include "loading_test.moc"
