// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "inspector/core/table/table_columns.h"
#include "tests/inspector/window_fixture.h"

namespace vemora::inspector::testing {

// A window against the simulator's demo data, with its own program root (an
// empty cache) and boxes the test answers.
struct IdentifierWindow {
  QTemporaryDir dir;
  vemora::sim::testing::SimProcess sim;
  EnvScope url;
  EnvScope site;
  EnvScope root;
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
  std::unique_ptr<VemoraGui> gui;

  IdentifierWindow()
      : sim(demo_sim_args()),
        url("VEMORA_WAMO_URL", sim_base_url(sim) + "/api/wamo"),
        site("VEMORA_MPC_URL", sim_base_url(sim)),
        root("VEMORA_ROOT", dir.path().toStdString()) {
    clear_wamo_cache_variables();
    gui = open_shown_window(std::filesystem::path(dir.path().toStdString()) / "layout.json");
    gui->parts().context.set_dialogs(dialogs);
  }
  InputPanel& input() { return gui->parts().input; }
  ResultTable& table() { return gui->parts().table; }

  // Pastes `text` over the whole input, as the user does, and runs.
  bool paste_and_run(const std::string& text) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
    input().text_view()->selectAll();
    QSignalSpy pasted(&input(), &InputPanel::content_replaced);
    input().text_view()->paste();
    if (!pasted.wait(5000)) return false;
    QSignalSpy finished(&gui->parts().run, &RunControl::run_finished);
    gui->parts().run._start_query();
    return finished.wait(60000);
  }
  // Runs the input as it stands.
  bool run() {
    QSignalSpy finished(&gui->parts().run, &RunControl::run_finished);
    gui->parts().run._start_query();
    return finished.wait(60000);
  }
  // Loads a file through the file field; its load starts the run.
  bool load_and_run(const std::filesystem::path& path) {
    QSignalSpy finished(&gui->parts().run, &RunControl::run_finished);
    input().file_entry()->setEditText(QString::fromStdString(path.string()));
    gui->parts().file_load._load_file();
    return finished.wait(60000);
  }
  // One column of the table's rows, as the table shows them.
  std::vector<std::string> column(const char* id) {
    std::vector<std::string> out;
    const ResultTableModel& model = table().model();
    for (int r = 0; r < model.rowCount(); ++r)
      out.push_back(model.data(model.index(r, table_column_index(id))).toString().toStdString());
    return out;
  }
  // How many rows show each value of a column.
  std::map<std::string, int> counted(const char* id) {
    std::map<std::string, int> out;
    for (const auto& value : column(id)) ++out[value];
    return out;
  }
  std::vector<QString> warnings() const {
    std::vector<QString> out;
    for (const auto& box : dialogs->shown)
      if (box.kind == "warning") out.push_back(box.text);
    return out;
  }
};

}  // namespace vemora::inspector::testing
