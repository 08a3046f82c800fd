// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "inspector/core/context/settings.h"
#include "inspector/core/workspace/geometry.h"

namespace vemora::inspector {

inline constexpr const char* LAYOUT_MODE = "embedded_workspace";
inline constexpr int LAYOUT_VERSION = 2;
inline constexpr const char* LAYOUT_FILE_NAME = "vemora_gui_layout.json";
inline constexpr const char* HIDDEN_LAYOUT_FILE_NAME = ".vemora_gui_layout.json";

struct LayoutLocation {
  std::filesystem::path path;
  bool preferred = false;
};

// What the candidate locations are computed from; an absent folder skips its location.
struct LayoutLocationInputs {
  std::optional<std::filesystem::path> local_app_data;
  std::optional<std::filesystem::path> home;
  std::optional<std::filesystem::path> program_dir;
  std::optional<std::filesystem::path> working_dir;
};

std::vector<LayoutLocation> layout_file_locations(const LayoutLocationInputs& inputs);
LayoutLocationInputs current_layout_location_inputs();
// The executable's folder as a layout location, except for an installed
// program: its bin folder belongs to the system, not to one user.
std::optional<std::filesystem::path> layout_program_dir(const std::filesystem::path& exe_dir);

// Where the window's log lines about its layout file go.
using LayoutLog = std::function<void(const std::string&)>;

// A JSON object read from `path` (UTF-8, byte-order mark allowed); nothing
// for a missing, unreadable or invalid file or any other JSON value. Arrays
// and objects nested deeper than the JSON reader's limit are refused before
// parsing (`too_deep`).
struct LayoutRead {
  std::optional<nlohmann::json> data;
  bool too_deep = false;
};
LayoutRead read_layout_file(const std::filesystem::path& path);
// The same for the file's text, as read.
LayoutRead layout_from_text(std::string_view text);
std::optional<nlohmann::json> read_layout_object(const std::filesystem::path& path);

// The newest valid existing file; without one the first preferred location
// whose folder can be created, else the first creatable, else the first.
// A candidate nested too deep to read is set aside as "<name>.bad", with a
// log line, so that no later start meets it again.
std::filesystem::path resolve_layout_file(const std::vector<LayoutLocation>& locations, const LayoutLog& log = {});

struct PanelLayout {
  std::string key;
  std::optional<Rect> rect;
  bool visible = true;
};

// Everything the window writes, gathered by the window at save time.
struct LayoutSnapshot {
  std::string window_geometry_full;
  std::vector<PanelLayout> panels;
  int font_size = 8;
  std::vector<std::string> display_columns;
  std::map<std::string, int> column_widths;
  std::string ui_language = "en";
  InspectorSettings settings;
  Histories histories;
  std::string sort_column;
  std::map<std::string, bool> sort_direction;
};

// Keys in the order they are written.
nlohmann::ordered_json collect_layout(const LayoutSnapshot& snapshot);

// Compact JSON with sorted keys: equal layouts give equal keys, so the
// autosave can tell "nothing changed" without touching the disk.
std::string layout_key(const nlohmann::ordered_json& layout);

std::string layout_text(const nlohmann::ordered_json& layout);

// Writes to every location, creating folders. Each file is replaced only
// once its new text is complete; a location that fails keeps its old file
// and is named in `failures` ("cannot write {path}: {why}").
struct LayoutWrite {
  int written = 0;
  std::vector<std::string> failures;
};
LayoutWrite write_layout_everywhere(const std::vector<LayoutLocation>& locations, const nlohmann::ordered_json& layout);

// What a restore hands back to the window besides the settings it fills in.
struct RestoredLayout {
  std::optional<int> font_size;
  std::optional<std::string> ui_language;
  std::optional<std::string> window_geometry;
  std::optional<std::string> sort_column;
  std::map<std::string, bool> sort_direction;
};

// Takes over every value present with the right type, with the migrations of
// older files (cache and night-rule switches without a layout version, the
// old "standard_433" delay profile). `histories` go through the history rules.
RestoredLayout restore_layout_values(const nlohmann::json& data, InspectorSettings& settings, Histories& histories);

bool layout_is_complete(const nlohmann::json& data);

bool is_legacy_layout(const nlohmann::json& data);

}  // namespace vemora::inspector
