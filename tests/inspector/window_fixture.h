// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <nlohmann/json.hpp>

#include "inspector/context/default_program.h"
#include "inspector/context/dialogs.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/layout/layout_file.h"
#include "inspector/crossview/cross_view_marks.h"
#include "inspector/crossview/position_sync.h"
#include "inspector/help/help_windows.h"
#include "inspector/input/input_fields.h"
#include "inspector/input/input_panel.h"
#include "inspector/layout/window_layout.h"
#include "inspector/loading/file_load.h"
#include "inspector/loading/object_download.h"
#include "inspector/menu/main_menu.h"
#include "inspector/mpec/mpec_context.h"
#include "inspector/reports/reports.h"
#include "inspector/run/discoverer_check.h"
#include "inspector/run/original_output_window.h"
#include "inspector/run/run_control.h"
#include "inspector/settings/settings_commands.h"
#include "inspector/shell/window_shell.h"
#include "inspector/stations/station_views.h"
#include "inspector/table/column_layout.h"
#include "inspector/table/result_table.h"
#include "inspector/table/table_filter.h"
#include "inspector/table/table_footer.h"
#include "inspector/table/table_tooltips.h"
#include "inspector/timeline/timeline_window.h"
#include "inspector/titles/panel_titles.h"
#include "inspector/update/update_check.h"
#include "inspector/vemora_gui.h"
#include "inspector/workspace/floating_panel.h"
#include "inspector/workspace/workspace.h"
#include "tests/inspector/recording_dialogs.h"
#include "tests/sim/sim_process.h"

namespace vemora::inspector::testing {

// Sets a variable for one test and puts the earlier value back (or removes it).
class EnvScope {
 public:
  EnvScope(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvScope() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Opens nothing; records what it was asked to open and answers with `failure`
// (empty: opened).
class RecordingProgram : public DefaultProgram {
 public:
  std::vector<QUrl> opened;
  QString failure;
  QString open(const QUrl& url) override {
    opened.push_back(url);
    return failure;
  }
};

// The input as a run reads it (RunControl::read_input_from), with some
// answers of the test's own in its place.
struct StubbedRunInput : RunInput {
  const RunInput& real;
  std::optional<QString> notice;
  std::function<std::vector<std::string>()> lines;
  explicit StubbedRunInput(const RunInput& input) : real(input) {}
  bool is_blank() const override { return real.is_blank(); }
  QString input_text() const override { return real.input_text(); }
  std::vector<std::string> input_lines() const override { return lines ? lines() : real.input_lines(); }
  QString ades_notice() const override { return notice ? *notice : real.ades_notice(); }
};

// The simulator's own address, e.g. "http://127.0.0.1:41234".
inline std::string sim_base_url(const vemora::sim::testing::SimProcess& sim) {
  return "http://127.0.0.1:" + std::to_string(sim.port());
}

// Every address a window may ask, all on the simulator at `base`; the SBX
// service answers under `sbx_path`.
inline std::vector<std::pair<const char*, std::string>> sim_service_addresses(const std::string& base,
                                                                              const std::string& sbx_path = "") {
  return {{"VEMORA_WAMO_URL", base + "/api/wamo"},
          {"VEMORA_MPC_URL", base},
          {"VEMORA_MPC_ALT_URL", base + "/alt"},
          {"VEMORA_NEOCP_MIRROR_URL", base + "/neocp-mirror"},
          {"VEMORA_PROJECT_PLUTO_URL", base + "/projectpluto"},
          {"VEMORA_SBX_URL", base + sbx_path}};
}

// A choice of the response cache the user may have set in the shell must not
// reach a test's runs.
inline void clear_wamo_cache_variables() {
  for (const char* name : {"WAMO_CACHE_DB", "WAMO_ENABLE_CACHE", "WAMO_DISABLE_CACHE"}) ::unsetenv(name);
}

// The simulator's arguments for serving the demo data.
inline std::vector<std::string> demo_sim_args() { return {"--data", VEMORA_DEMO_DIR}; }

// Where nothing listens: a run that asks the MPC's site for the observatory
// list finds it unreachable at once, as on a machine without a network.
inline constexpr const char* NO_MPC_SITE_URL = "http://127.0.0.1:9";

// The simulator over `args` stands in for WAMO while this lives, so a run
// never leaves the machine; the MPC's site is not there.
struct SimWamo {
  vemora::sim::testing::SimProcess sim;
  EnvScope url;
  EnvScope site{"VEMORA_MPC_URL", NO_MPC_SITE_URL};
  explicit SimWamo(std::vector<std::string> args)
      : sim(std::move(args)), url("VEMORA_WAMO_URL", sim_base_url(sim) + "/api/wamo") {
    clear_wamo_cache_variables();
  }
};

// Builds a window on the layout file `file`, runs `prepare` on it (set fakes
// there that must be in place before the restore), shows it and waits until
// its layout is restored.
inline std::unique_ptr<VemoraGui> open_shown_window(const std::filesystem::path& file,
                                                    const std::function<void(VemoraGui&)>& prepare = {}) {
  auto gui = std::make_unique<VemoraGui>(std::vector<LayoutLocation>{{file, true}});
  if (prepare) prepare(*gui);
  QSignalSpy restored(&gui->parts().context, &InspectorContext::layout_restored);
  gui->show();
  // The restore runs on timers: a loaded machine stretches it, and a test
  // that went on meanwhile would meet its last steps (raising and activating
  // the window) in the middle of what it checks. No test goes on without it.
  const bool done = QTest::qWaitFor(
      [&] { return !restored.isEmpty() && !gui->parts().context.layout_restoring(); }, 60000);
  if (!done) qFatal("the window's layout was not restored within a minute");
  return gui;
}

// What the window has written to its log so far.
inline QString log_text(InspectorContext& context) {
  const std::optional<std::filesystem::path> path = context.log_file().path();
  if (!path) return {};
  std::ifstream in(*path, std::ios::binary);
  return QString::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
}

// The file "layout.json" in `dir`.
inline std::filesystem::path layout_file_in(const QTemporaryDir& dir) {
  return std::filesystem::path(dir.path().toStdString()) / "layout.json";
}

// A shown window on its own layout file in a fresh folder.
struct LayoutWindowOptions {
  std::filesystem::path layout_name = "layout.json";  // inside the folder
  nlohmann::json layout = nullptr;                      // the file's first content; none when null
  bool recording_dialogs = false;                       // in place before the restore ends
};
struct LayoutWindow {
  QTemporaryDir dir;
  std::filesystem::path file;
  std::unique_ptr<VemoraGui> gui;
  std::shared_ptr<RecordingDialogs> dialogs;  // null: the window's own boxes

  explicit LayoutWindow(LayoutWindowOptions options = {})
      : file(std::filesystem::path(dir.path().toStdString()) / options.layout_name) {
    if (!options.layout.is_null()) std::ofstream(file) << options.layout.dump();
    if (options.recording_dialogs) dialogs = std::make_shared<RecordingDialogs>();
    gui = open_shown_window(file, [&](VemoraGui& g) {
      if (dialogs) g.parts().context.set_dialogs(dialogs);
    });
  }
  // What the window last saved to its layout file.
  nlohmann::json saved() const { return read_layout_object(file).value_or(nlohmann::json()); }
};

// The demo object's observation lines, blank lines left out.
inline std::vector<std::string> demo_lines() {
  std::vector<std::string> lines;
  std::ifstream in(std::filesystem::path(VEMORA_DEMO_DIR) / "NEOs.jl_2024PT5.txt");
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// A shown window with its own layout file whose boxes the script answers.
struct DialogWindow {
  QTemporaryDir dir;
  std::unique_ptr<VemoraGui> gui;
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();

  DialogWindow() {
    gui = open_shown_window(layout_file_in(dir));
    gui->parts().context.set_dialogs(dialogs);
  }
  InputPanel& input() { return gui->parts().input; }
  InspectorContext& context() { return gui->parts().context; }
  QString text() { return input().text_view()->toPlainText(); }
};

}  // namespace vemora::inspector::testing
