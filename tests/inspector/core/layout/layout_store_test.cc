// SPDX-License-Identifier: BSD-3-Clause
#include <fstream>

#include <QTemporaryDir>
#include <QTest>

#include "inspector/core/layout/layout_store.h"
#include "tests/base/scoped_file_size_limit.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
namespace fs = std::filesystem;

// Each test builds its own LayoutStore on files below a fresh QTemporaryDir, so no test sees the
// files or the saved key of another.
class LayoutStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void autosave_does_nothing_while_the_layout_is_unchanged() {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    LayoutStore store({{base / "one" / "layout.json", true}, {base / "two" / "layout.json", false}});
    store.resolve();
    LayoutSnapshot s;
    QVERIFY(store.autosave(collect_layout(s)));
    QVERIFY(fs::exists(base / "one" / "layout.json"));
    QCOMPARE(store.last_saved_key(), layout_key(collect_layout(s)));

    // With the files gone, an unchanged layout must not write them again.
    fs::remove(base / "one" / "layout.json");
    // fs::remove returns false instead of throwing when the file is absent, so this line does not
    // depend on the first autosave having written it.
    fs::remove(base / "two" / "layout.json");
    // False here means that nothing was due: s is untouched, so its key still equals the last
    // saved one.
    QVERIFY(!store.autosave(collect_layout(s)));
    QVERIFY(!fs::exists(base / "one" / "layout.json"));
    QVERIFY(!fs::exists(base / "two" / "layout.json"));

    s.font_size = 9;
    QVERIFY(store.autosave(collect_layout(s)));
    QVERIFY(fs::exists(base / "one" / "layout.json"));
    QVERIFY(fs::exists(base / "two" / "layout.json"));
  }

  void failed_save_keeps_the_old_key_so_autosave_retries() {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    {
      std::ofstream(base / "blocker") << "x";
    }
    LayoutStore store({{base / "blocker" / "layout.json", true}});
    LayoutSnapshot s;
    QVERIFY(!store.save(collect_layout(s)));
    // Had the failed save kept its key, the next autosave would take the same layout for saved and
    // skip it.
    QCOMPARE(store.last_saved_key(), std::string());
    QVERIFY(!store.autosave(collect_layout(s)));
  }

  // Autosave retries every 2 seconds while the disk is full: the log names
  // each failing file once, and again only after it was written meanwhile.
  void write_failures_are_logged_once_per_spell() {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    std::vector<std::string> log;
    LayoutStore store({{base / "a" / "layout.json", true}}, [&log](const std::string& line) { log.push_back(line); });
    // "File too large" is the system's text for EFBIG, the error of a write beyond the file size
    // limit.
    const std::string failure = "layout: cannot write " + (base / "a" / "layout.json").string() + ": File too large";
    LayoutSnapshot s;
    {
      // The limit ends with this block, so the save after it can write the whole file.
      vemora::testing_support::ScopedFileSizeLimit full(512);
      QVERIFY(!store.save(collect_layout(s)));
      s.font_size = 9;
      QVERIFY(!store.autosave(collect_layout(s)));
    }
    QCOMPARE(log, std::vector<std::string>{failure});
    // This success ends the spell, so the next failure is logged a second time.
    QVERIFY(store.save(collect_layout(s)));
    {
      vemora::testing_support::ScopedFileSizeLimit full(512);
      s.font_size = 10;
      QVERIFY(!store.autosave(collect_layout(s)));
    }
    QCOMPARE(log, (std::vector<std::string>{failure, failure}));
  }

  void save_points_at_the_newest_written_file() {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    LayoutStore store({{base / "a" / "layout.json", true}, {base / "b" / "layout.json", false}});
    QVERIFY(store.save(collect_layout(LayoutSnapshot{})));
    // One save writes both files, so either may count as the newest.
    QVERIFY(store.layout_file() == base / "a" / "layout.json" || store.layout_file() == base / "b" / "layout.json");
    QVERIFY(read_layout_object(store.layout_file()));
  }
};

VEMORA_REGISTER_TEST(LayoutStoreTest);
#include "layout_store_test.moc"
