// SPDX-License-Identifier: BSD-3-Clause
#include <fstream>
#include <mutex>
#include <random>

#include <QTemporaryDir>
#include <QTest>

#include "inspector/core/update/update_check.h"
#include "net/http.h"
#include "tests/base/scoped_file_size_limit.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// Checks the update check from the downloaded bytes to the decision to block the program, without
// a network. A FakeTransport answers the request, CheckRun runs the check in a temporary folder
// and reads back the state file it left, and update_gate turns that state and a day into a
// decision. The day is always passed in, so ages do not depend on the clock. Expected results rest
// on this build's date, 2026-07-12, and have to move with it.
class FakeTransport : public vemora::net::HttpTransport {
 public:
  vemora::net::HttpResponse response{200, "OK", {}, "", ""};
  bool fail = false;
  // Keeps a copy of each request, including those that then fail, so a test can check the address
  // and limits or that nothing was sent.
  std::vector<vemora::net::HttpRequest> requests;

  vemora::net::HttpResponse send(const vemora::net::HttpRequest& request) override {
    // Guards the list while requests are being sent. The tests read it without the lock, after the
    // check has returned.
    std::lock_guard lock(mutex_);
    requests.push_back(request);
    if (fail) throw vemora::net::HttpError(vemora::net::HttpError::Kind::kConnect, "Could not connect to server");
    return response;
  }

 private:
  std::mutex mutex_;
};

// Wraps the date so that it compares directly with an optional result. An impossible date would
// give an optional holding an invalid QDate, which is not equal to nullopt, so the tables write
// std::nullopt for those.
std::optional<QDate> d(int y, int m, int day) { return QDate(y, m, day); }

// Reads in binary mode so that comparisons see the exact bytes of the file, line ends included.
std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One check with `body` as the version information on `today`, starting from `state`.
struct CheckRun {
  // Must be declared before root, which is initialised from its path. The folder and its state
  // file last as long as the CheckRun, so a second run starts from what the first one wrote.
  QTemporaryDir dir;
  fs::path root{dir.path().toStdString()};
  // Shared with the transport override in run(), so a test can change the answer between runs
  // through this pointer.
  std::shared_ptr<FakeTransport> fake = std::make_shared<FakeTransport>();
  // Collects lines over all runs of this object; it is not cleared between them.
  QStringList log;

  // Passing std::nullopt as the address stands for a build with no update address. The returned
  // state comes from the file, not from memory, so the tests cover writing and reading as well.
  ordered_json run(const QDate& today, const std::optional<std::string>& url = "http://127.0.0.1:9/version.txt") {
    // The override has to exist before the check starts, since the check finds its transport by
    // itself and takes none as an argument.
    vemora::net::ScopedTransportOverride over(fake);
    _run_update_check(root, today, url, "http://127.0.0.1:9/download", [this](const QString& l) { log << l; });
    return _read_update_state(_update_state_path(root)).state;
  }
};

}  // namespace

class UpdateCheckTest : public QObject {
  Q_OBJECT

 private slots:
  // A date counts only when no letter, digit or underscore touches it, so v:20261224; is read and
  // v20260930 is not. Dots and dashes may be mixed, slashes are refused.
  void parses_dates_as_whole_words() {
    struct Case {
      const char* text;
      std::optional<QDate> expected;
    };
    // The first match decides even when it is impossible: 2026-02-30 then 2026-03-01 gives
    // nothing. The form with separators goes before the compact one wherever they stand, so build
    // 20261101, page 2026-13-01 also gives nothing.
    const std::vector<Case> cases = {
        {"2026-09-30 Vemora 2026.09.30", d(2026, 9, 30)},
        {"2026.07-20", d(2026, 7, 20)},
        {"version 2026.08.01 released", d(2026, 8, 1)},
        {"20260712", d(2026, 7, 12)},
        {"v:20261224;", d(2026, 12, 24)},
        {"2026-02-30", std::nullopt},
        {"2026-02-30 then 2026-03-01", std::nullopt},
        {"20260230", std::nullopt},
        {"x2026-09-30", std::nullopt},
        {"2026-09-301", std::nullopt},
        {"v20260930", std::nullopt},
        {"202609301", std::nullopt},
        {"2026_09_30", std::nullopt},
        {"1999-09-30", std::nullopt},
        {"2026/09/30", std::nullopt},
        {"", std::nullopt},
        {"Vemora 2026-10-01 (20261101)", d(2026, 10, 1)},
        {"build 20261101, page 2026-13-01", std::nullopt},
    };
    for (const Case& c : cases) {
      QCOMPARE(_parse_update_date(QString::fromUtf8(c.text)), c.expected);
    }
  }

  void reads_only_the_first_non_blank_line_of_the_first_bytes() {
    struct Case {
      std::string bytes;
      QString line;
      std::optional<QDate> date;
    };
    const std::vector<Case> cases = {
        {"\n  \r\n\t2026-09-30 Vemora  \nold 2025-01-01\n", "2026-09-30 Vemora", d(2026, 9, 30)},
        {"\xEF\xBB\xBF" "20260712\n", "20260712", d(2026, 7, 12)},
        {"Vemora\n2026-09-30\n", "Vemora", std::nullopt},
        {"\xFF\xFE 2026-09-30\r", QString::fromUtf8("\xEF\xBF\xBD\xEF\xBF\xBD 2026-09-30"), d(2026, 9, 30)},
        {std::string(20000, ' ') + "2026-09-30", "", std::nullopt},
        {std::string(19995, ' ') + "2026-09-30", "2026-", std::nullopt},
        {"", "", std::nullopt},
        {std::string("2026-09-30\0x", 12), QString::fromUtf8("2026-09-30\0x", 12), d(2026, 9, 30)},
    };
    for (const Case& c : cases) {
      const UpdateInfo info = update_info_from_bytes(c.bytes);
      QCOMPARE(info.first_line, c.line);
      QCOMPARE(info.date, c.date);
    }
  }

  void garbage_never_hurts() {
    // The fixed seed gives the same byte strings on every run, so a failure can be repeated.
    std::mt19937 random(20260712);
    const std::string alphabet = "2026-.\n\r \xEF\xBB\xBF\xFF\x80\xC3" "01234_az\t";
    for (int round = 0; round < 3000; ++round) {
      std::string bytes(random() % 64, '\0');
      // Odd rounds draw from characters that occur in dates, line ends and broken UTF-8, which
      // come close to real input far more often than the purely random bytes of the even rounds.
      for (char& c : bytes) c = round % 2 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
      const UpdateInfo info = update_info_from_bytes(bytes);
      QVERIFY(!info.first_line.contains('\n'));
      if (info.date) QVERIFY(info.date->isValid());
    }
    // Fifty million bytes without a line end still give a line of 20000 characters, so the size of
    // the input does not carry over into the state.
    QVERIFY(update_info_from_bytes(std::string(50'000'000, 'x')).first_line.size() == 20000);
  }

  // The check's state transitions, with the version information and the day fixed.
  void check_records_the_published_version() {
    struct Case {
      const char* name;
      std::string body;
      QDate today;
      bool required;
      // Days from the published date to today, not from the day the newer version was first seen.
      // From 2026-09-30 to 2026-12-01 that is 62, and a date still in the future gives 0 instead
      // of a negative number.
      int age;
      QString remote_date;
      QString first_seen;  // empty: absent
      QString log;
    };
    const std::vector<Case> cases = {
        {"outdated for 62 days", "2026-09-30 Vemora 2026.09.30\n", QDate(2026, 12, 1), true, 62, "2026-09-30",
         "2026-12-01", "update_check: newer remote=2026-09-30 local=2026-07-12 age_days=62 required=True"},
        {"newer for 15 days", "2026-09-30 Vemora 2026.09.30\n", QDate(2026, 10, 15), false, 15, "2026-09-30",
         "2026-10-15", "update_check: newer remote=2026-09-30 local=2026-07-12 age_days=15 required=False"},
        {"newer in the future", "2026-09-30\n", QDate(2026, 9, 1), false, 0, "2026-09-30", "2026-09-01",
         "update_check: newer remote=2026-09-30 local=2026-07-12 age_days=0 required=False"},
        {"this build", "20260712\n", QDate(2026, 12, 1), false, 0, "2026-07-12", "",
         "update_check: ok remote=2026-07-12 local=2026-07-12"},
        {"impossible date", "2026-02-30\n", QDate(2026, 12, 1), false, 0, "", "",
         "update_check: ok remote=none local=2026-07-12"},
    };
    for (const Case& c : cases) {
      // A new CheckRun for each case gives an empty folder, so no state carries over from the case
      // before.
      CheckRun check;
      check.fake->response.body = c.body;
      const ordered_json state = check.run(c.today);
      QVERIFY2(check.fake->requests.size() == 1, c.name);
      QCOMPARE(check.fake->requests[0].url, std::string("http://127.0.0.1:9/version.txt"));
      QCOMPARE(check.fake->requests[0].max_body_bytes, UPDATE_INFO_MAX_BYTES);
      QCOMPARE(check.fake->requests[0].total_timeout, UPDATE_INFO_TIMEOUT);
      QCOMPARE(state["last_checked_date"].get<std::string>(), c.today.toString(Qt::ISODate).toStdString());
      QCOMPARE(state["update_required"].get<bool>(), c.required);
      QCOMPARE(state["update_age_days"].get<int>(), c.age);
      // The key is present even when no date was found, and then holds an empty string.
      QCOMPARE(QString::fromStdString(state["last_remote_date"].get<std::string>()), c.remote_date);
      QCOMPARE(state["local_version"].get<std::string>(), std::string("2026.07.12"));
      QCOMPARE(state["local_version_date"].get<std::string>(), std::string("2026-07-12"));
      // The day of first sight and the download page are stored only while the published version
      // is newer than this build.
      if (c.first_seen.isEmpty()) {
        QVERIFY2(!state.contains("newer_first_seen_date"), c.name);
        QVERIFY2(!state.contains("update_page_url"), c.name);
      } else {
        QCOMPARE(QString::fromStdString(state["newer_first_seen_date"].get<std::string>()), c.first_seen);
        QCOMPARE(state["update_page_url"].get<std::string>(), std::string("http://127.0.0.1:9/download"));
      }
      QCOMPARE(check.log, QStringList{c.log});
      // The gate has to agree with the flag the check just stored when both look at the same day.
      QCOMPARE(update_gate(state, c.today).block, c.required);
    }
  }

  // The second run keeps 2026-10-15 as the day of first sight while the age grows to 16, because
  // the age counts from the published date. Once the published date equals the build's own, the
  // key is removed.
  void first_seen_is_kept_and_removed_once_no_longer_newer() {
    CheckRun check;
    check.fake->response.body = "2026-09-30\n";
    check.run(QDate(2026, 10, 15));
    ordered_json state = check.run(QDate(2026, 10, 16));
    QCOMPARE(state["newer_first_seen_date"].get<std::string>(), std::string("2026-10-15"));
    QCOMPARE(state["update_age_days"].get<int>(), 16);
    check.fake->response.body = "20260712\n";
    state = check.run(QDate(2026, 10, 17));
    QVERIFY(!state.contains("newer_first_seen_date"));
  }

  void failed_check_records_its_error_and_keeps_other_keys() {
    CheckRun check;
    {
      // The stream is a temporary, so the file is closed at the end of this statement and complete
      // before the check reads it.
      std::ofstream(_update_state_path(check.root))
          << R"({"last_remote_date": "2026-09-30", "update_required": true, "custom": [1, 2], "update_age_days": 62})";
    }
    check.fake->fail = true;
    ordered_json state = check.run(QDate(2026, 12, 2));
    QCOMPARE(state["last_checked_date"].get<std::string>(), std::string("2026-12-02"));
    QCOMPARE(state["last_error"].get<std::string>(), std::string("Could not connect to server"));
    // A failed check clears the flag but leaves the last known remote date and age alone. That
    // stored date is what lets the gate below decide without a connection.
    QCOMPARE(state["update_required"].get<bool>(), false);
    QVERIFY(state["custom"] == ordered_json::parse("[1, 2]"));
    QCOMPARE(state["update_age_days"].get<int>(), 62);
    QCOMPARE(check.log, QStringList{"update_check_failed: Could not connect to server"});
    // The gate sets the block again from the stored date.
    const UpdateGateDecision gate = update_gate(state, QDate(2026, 12, 2));
    QVERIFY(gate.block);
    QVERIFY(gate.state_changed);
    // Counted afresh for 2026-12-02, one day more than the stored 62.
    QCOMPARE(gate.state["update_age_days"].get<int>(), 63);

    check.fake->fail = false;
    // The body carries a later date to show that the text of an error page is not taken as version
    // information.
    check.fake->response = {404, "Not Found", {}, "<html>2027-01-01</html>", ""};
    state = check.run(QDate(2026, 12, 3));
    QCOMPARE(state["last_error"].get<std::string>(), std::string("HTTP Error 404: Not Found"));
    check.fake->response = {200, "OK", {}, "20260712", ""};
    state = check.run(QDate(2026, 12, 4));
    // A successful check does not remove last_error, so the key tells of the latest failure and
    // not whether the latest check failed.
    QCOMPARE(state["last_error"].get<std::string>(), std::string("HTTP Error 404: Not Found"));
    // The fresh answer replaced the stored remote date with the build's own date, so nothing is
    // overdue any more.
    QVERIFY(!update_gate(state, QDate(2026, 12, 4)).block);
  }

  void without_an_address_nothing_is_fetched_or_written() {
    CheckRun check;
    check.run(QDate(2026, 12, 1), std::nullopt);
    QVERIFY(check.fake->requests.empty());
    QVERIFY(!fs::exists(_update_state_path(check.root)));
    QCOMPARE(check.log, QStringList{update_check_off_log_line()});
  }

  // A last_checked_date that is not a string, like the number 20261201, counts as no date, and the
  // check is due. A failed check also uses up its day, so an unreachable server is not asked again
  // until the next one.
  void one_check_per_day() {
    const QDate today(2026, 12, 1);
    QVERIFY(update_check_due(ordered_json::object(), today));
    QVERIFY(update_check_due(ordered_json{{"last_checked_date", "2026-11-30"}}, today));
    QVERIFY(update_check_due(ordered_json{{"last_checked_date", 20261201}}, today));
    QVERIFY(!update_check_due(ordered_json{{"last_checked_date", "2026-12-01"}}, today));
    CheckRun check;
    check.fake->fail = true;
    const ordered_json state = check.run(today);
    QVERIFY(!update_check_due(state, today));
  }

  void gate_decisions() {
    struct Case {
      // JSON text of the stored state; it also serves as the failure message, which identifies the
      // case.
      const char* state;
      bool block;
      // Whether the gate altered the state it returns. It does so when it sets the block from the
      // stored date, not when the flag was already true.
      bool changed;
    };
    const QDate today(2026, 12, 1);
    // The limit of 60 days is inclusive: 2026-10-02 is 60 days before 2026-12-01 and blocks,
    // 2026-10-03 is 59 and does not. A stored flag blocks by itself if it is a real true, even
    // beside an old date, while the string yes is ignored. Without the flag the date must be later
    // than the build's, so 2026-07-12 does not block, and the whole string must be a date, so one
    // with a time added does not count.
    const std::vector<Case> cases = {
        {R"({})", false, false},
        {R"({"update_required": true, "last_remote_date": "2026-01-01"})", true, false},
        {R"({"update_required": "yes"})", false, false},
        {R"({"last_remote_date": "2026-10-02"})", true, true},
        {R"({"last_remote_date": "2026-10-03"})", false, false},
        {R"({"last_remote_date": "2026-07-12"})", false, false},
        {R"({"last_remote_date": "2026-02-30"})", false, false},
        {R"({"last_remote_date": ""})", false, false},
        {R"({"last_remote_date": 5})", false, false},
        {R"({"last_remote_date": "2026-10-02T00:00"})", false, false},
    };
    for (const Case& c : cases) {
      const UpdateGateDecision gate = update_gate(ordered_json::parse(c.state), today);
      QVERIFY2(gate.block == c.block, c.state);
      QVERIFY2(gate.state_changed == c.changed, c.state);
      if (c.changed) {
        QCOMPARE(gate.state["update_required"].get<bool>(), true);
        QCOMPARE(gate.state["update_age_days"].get<int>(), 60);
      }
    }
  }

  void state_file_reads_as_empty_when_unusable() {
    QTemporaryDir dir;
    const fs::path path = _update_state_path(dir.path().toStdString());
    QCOMPARE(path.filename().string(), std::string("wamo_update_state.json"));
    struct Case {
      std::string content;
      // True where an error text is expected. Content that does not parse is reported, while valid
      // JSON that is not an object is quietly read as empty.
      bool logged;
    };
    const std::vector<Case> cases = {
        {R"({"update_required": tr)", true}, {"[1, 2]", false}, {"\"text\"", false}, {"", true}, {"\xFF\xFE{}", true}};
    for (const Case& c : cases) {
      {
        std::ofstream(path, std::ios::binary) << c.content;
      }
      const UpdateStateRead read = _read_update_state(path);
      QVERIFY(read.state == ordered_json::object());
      QCOMPARE(!read.error.isEmpty(), c.logged);
    }
    fs::remove(path);
    // A missing file is the normal state before the first check and is not an error.
    QVERIFY(_read_update_state(path).error.isEmpty());
  }

  void state_file_is_written_whole_with_two_space_indentation() {
    QTemporaryDir dir;
    // The folder does not exist yet; the write has to create it.
    const fs::path path = fs::path(dir.path().toStdString()) / "new folder" / "wamo_update_state.json";
    ordered_json state{{"last_remote_line", "Größe 2026-09-30"}, {"update_required", false}};
    QVERIFY(_write_update_state(path, state).isEmpty());
    // Pins the exact bytes: keys in the order they were inserted, umlauts as plain UTF-8 without
    // escapes, and a line end at the close.
    QCOMPARE(read_all(path), std::string("{\n  \"last_remote_line\": \"Größe 2026-09-30\",\n  \"update_required\": false\n}\n"));
    QVERIFY(_read_update_state(path).state == state);
    // The state file now stands where a folder would be needed, so the write must fail and return
    // an error text.
    QVERIFY(!_write_update_state(path / "below_a_file", state).isEmpty());
  }

  void deep_state_file_is_set_aside_and_reads_as_empty() {
    QTemporaryDir dir;
    const fs::path path = _update_state_path(dir.path().toStdString());
    // 200000 open braces go far beyond the 512 levels allowed, so the reader has to stop at its
    // limit instead of following the nesting down.
    const std::string deep = R"({"update_required": true, "x": )" + std::string(200000, '{') + "}";
    {
      std::ofstream(path, std::ios::binary) << deep;
    }
    const UpdateStateRead read = _read_update_state(path);
    QVERIFY(read.state == ordered_json::object());
    QCOMPARE(read.error, QString::fromStdString(path.string() + " nests deeper than 512 levels; set aside as " +
                                                path.string() + ".bad"));
    QVERIFY(!fs::exists(path));
    // The content is kept byte for byte under the new name, so it can still be examined. With the
    // original name free, the next read finds no file and reports nothing.
    QCOMPARE(read_all(path.string() + ".bad"), deep);
    QVERIFY(_read_update_state(path).error.isEmpty());
  }

  void failed_write_keeps_the_old_state_and_names_the_file() {
    QTemporaryDir dir;
    const fs::path path = _update_state_path(dir.path().toStdString());
    const std::string old = "{\n  \"update_required\": true\n}\n";
    {
      std::ofstream(path, std::ios::binary) << old;
    }
    // The 2000 characters alone exceed the limit of 1024 bytes set below, so the write is certain
    // to run into it.
    ordered_json state{{"last_remote_line", std::string(2000, 'x')}, {"update_required", false}};
    // Declared outside the block so that the limit ends before the comparisons and the message can
    // still be checked.
    QString error;
    {
      vemora::testing_support::ScopedFileSizeLimit full(1024);
      error = _write_update_state(path, state);
    }
    QCOMPARE(error, QString::fromStdString("cannot write " + path.string() + ": File too large"));
    QCOMPARE(read_all(path), old);
    // One entry in the folder means that the failed write left no partial file beside the old
    // state.
    QCOMPARE(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1L);
  }

  // An address opens only with the scheme http or https, in either case, and a host. Blanks around
  // it are ignored. http:/download has the right scheme but no host and is refused, as are local
  // paths and schemes that would start another program.
  void only_web_addresses_open_as_the_download_page_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://vemora.example.org/download" << true;
    QTest::newRow("http with port and query") << "http://127.0.0.1:8080/dl?v=2026" << true;
    QTest::newRow("scheme in capitals") << "HTTPS://Example.org/" << true;
    QTest::newRow("blanks around") << "  https://example.org/dl \n" << true;
    QTest::newRow("local file") << "file:///usr/bin/xterm" << false;
    QTest::newRow("file with host") << "file://host/share/setup.exe" << false;
    QTest::newRow("program path") << "/usr/bin/xterm" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("ftp") << "ftp://example.org/vemora.tar.gz" << false;
    QTest::newRow("mail") << "mailto:someone@example.org" << false;
    QTest::newRow("other program's scheme") << "steam://run/1" << false;
    QTest::newRow("no host") << "http:/download" << false;
    QTest::newRow("nothing") << "" << false;
  }
  void only_web_addresses_open_as_the_download_page() {
    QFETCH(QString, url);
    QFETCH(bool, opened);
    QCOMPARE(is_openable_update_page(url), opened);
  }

  void dialog_texts_in_both_languages() {
    QCOMPARE(update_required_title("en"), QString("Update required"));
    QCOMPARE(update_required_title("de"), QString("Update erforderlich"));
    // The 60 days in this text match the limit checked in gate_decisions, so the two have to
    // change together.
    QCOMPARE(update_required_text("en", "https://x.test/dl"),
             QString("This Vemora version has been outdated for at least 60 days.\n\nPlease install the current "
                     "version before continuing.\n\nDownload: https://x.test/dl"));
    QCOMPARE(update_required_text("de", "https://x.test/dl"),
             QString::fromUtf8("Diese Vemora-Version ist seit mindestens 60 Tagen nicht mehr aktuell.\n\nBitte "
                               "installieren Sie die aktuelle Version, bevor Sie weiterarbeiten.\n\nDownload: "
                               "https://x.test/dl"));
  }
};

VEMORA_REGISTER_TEST(UpdateCheckTest);
#include "update_check_test.moc"
