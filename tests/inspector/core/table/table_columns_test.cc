// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include <nlohmann/json.hpp>

#include "inspector/core/table/table_columns.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using nlohmann::json;

namespace {

// The columns a file written before the identifier columns showed by default,
// and the widths it stored: one for each of the first twenty.
std::vector<std::string> former_defaults() {
  std::vector<std::string> ids;
  // This relies on the table order: a column inserted among the first twenty would change what
  // counts as a former default.
  for (std::size_t i = 0; i < 20; ++i) {
    const std::string id = TABLE_COLUMNS[i].id;
    if (id != "object_marker" && id != "mpec_diff" && id != "object") ids.push_back(id);
  }
  return ids;
}
// The keys of this object stand for the columns a file knew, so n sets the age of the simulated
// file. It must not exceed the size of TABLE_COLUMNS.
json widths_of_the_first(std::size_t n) {
  json widths = json::object();
  for (std::size_t i = 0; i < n; ++i) widths[TABLE_COLUMNS[i].id] = TABLE_COLUMNS[i].width;
  return widths;
}

}  // namespace

class TableColumnsTest : public QObject {
  Q_OBJECT

 private slots:
  void columns_a_file_did_not_know_join_a_default_choice_only() {
    const std::vector<std::string> added{"status_category", "identifier", "identifier_kind", "obs_id", "changed"};
    std::vector<std::string> with_added = former_defaults();
    // New columns are expected at the end and in this order, because the comparison is between
    // JSON arrays.
    with_added.insert(with_added.end(), added.begin(), added.end());
    std::vector<std::string> picked{"observation_utc", "submission_utc", "observation_night", "delta",
                                    "is_discovery",    "discovery_margin", "reason"};
    std::vector<std::string> picked_and_asked = picked;
    picked_and_asked.push_back("identifier");
    struct Case {
      const char* name;
      std::vector<std::string> shown;
      json widths;
      std::vector<std::string> expected;
    };
    // The same shown list gives different results depending on the widths. The former defaults
    // with 20 widths gain five columns, but with a width for each column they stay as they are,
    // since a missing column was then hidden on purpose. A null widths value proves nothing about
    // the file, so nothing is added.
    const std::vector<Case> cases{
        {"a file of the former defaults shows the new columns", former_defaults(), widths_of_the_first(20), with_added},
        {"a choice of its own stays", picked, widths_of_the_first(20), picked},
        {"a file that knew them and hid them keeps them hidden", former_defaults(),
         widths_of_the_first(TABLE_COLUMNS.size()), former_defaults()},
        {"a file that knew them keeps the one it shows", picked_and_asked, widths_of_the_first(TABLE_COLUMNS.size()),
         picked_and_asked},
        {"without widths nothing is known", former_defaults(), nullptr, former_defaults()},
    };
    for (const auto& c : cases)
      QVERIFY2(migrate_display_columns(c.shown, c.widths) == json(c.expected), c.name);
  }
};

VEMORA_REGISTER_TEST(TableColumnsTest);
#include "table_columns_test.moc"
