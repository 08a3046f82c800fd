// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inspector/core/workspace/geometry.h"

namespace vemora::inspector {

struct PanelDefinition {
  const char* key;
  const char* default_geometry;
  int min_w;
  int min_h;
  const char* title_label;
};

// The panel order used everywhere: input, WAMO output, table.
inline constexpr std::array<PanelDefinition, 3> PANEL_DEFINITIONS{{
    {"input_window", "640x360+12+12", 540, 320, "window_input"},
    {"wamo_result_window", "640x360+664+12", 540, 280, "window_result"},
    {"output_window", "1292x360+12+384", 620, 260, "window_output"},
}};

inline constexpr int WORKSPACE_MARGIN = 12;
inline constexpr int WORKSPACE_GAP = 12;
inline constexpr int MIN_WORKSPACE_WIDTH = 1120;
inline constexpr int MIN_WORKSPACE_HEIGHT = 620;
inline constexpr int MINIMIZED_PANEL_HEIGHT = 30;
inline constexpr int MAX_TOP_ROW_HEIGHT = 380;
inline constexpr int INPUT_MEASURE_LINE_LIMIT = 2000;

const PanelDefinition* find_panel_definition(std::string_view key);

struct Size {
  int w = 0;
  int h = 0;
  bool operator==(const Size&) const = default;
};

// Geometry of the three floating panels, free of widgets so the tiling and
// the panel operations can be checked arithmetically. The window mirrors every
// rectangle onto its panel frames after each operation.
class WorkspaceModel {
 public:
  WorkspaceModel();

  void set_viewport(int w, int h) { viewport_ = {w, h}; }
  Size available_size() const;

  // Panel rectangle read from a geometry text with the panel's fall-backs and
  // minimums; `legacy` lowers y for files of the older top-level-window layout.
  Rect parse_panel_geometry(std::string_view key, std::string_view geometry, bool legacy = false) const;
  void set_panel_rect(std::string_view key, int x, int y, int w, int h);
  void set_panel_geometry(std::string_view key, std::string_view geometry, bool legacy = false);

  // Tiles the panels; `input_content_width` is what the longest input line needs.
  void fit(int input_content_width);
  void set_input_content_width(int width) { input_content_width_ = width; }
  int input_content_width() const { return input_content_width_; }

  // Content size the workspace scrolls over.
  Size scroll_region() const;

  void show(std::string_view key);
  void close(std::string_view key);
  void minimize(std::string_view key);
  void maximize(std::string_view key);
  void restore(std::string_view key);
  // "[]": maximise a normal panel, restore a minimised or maximised one.
  void toggle_maximize(std::string_view key);
  void show_all();
  void arrange_evenly();

  bool begin_drag(std::string_view key, int pointer_x, int pointer_y);
  // True when a drag is running and the panel moved.
  bool drag_to(int pointer_x, int pointer_y);
  void end_drag();
  bool dragging() const { return drag_.has_value(); }

  std::optional<Rect> rect(std::string_view key) const;
  bool visible(std::string_view key) const;
  bool minimized(std::string_view key) const;
  bool maximized(std::string_view key) const;
  std::optional<Rect> restore_geometry(std::string_view key) const;

 private:
  struct PanelState {
    std::optional<Rect> rect;
    bool visible = true;
    bool minimized = false;
    bool maximized = false;
    std::optional<Rect> restore_rect;
  };
  struct Drag {
    std::string key;
    int pointer_x;
    int pointer_y;
    int start_x;
    int start_y;
  };

  PanelState& state(std::string_view key);
  const PanelState& state(std::string_view key) const;
  Rect maximized_rect() const;

  std::map<std::string, PanelState, std::less<>> panels_;
  Size viewport_{MIN_WORKSPACE_WIDTH, MIN_WORKSPACE_HEIGHT};
  int input_content_width_ = PANEL_DEFINITIONS[0].min_w;
  std::optional<Drag> drag_;
};

// Width the input panel needs: the widest line in pixels plus 72, at least
// `min_width`. Past 2000 lines only the first 2000 and the longest line by
// characters are measured, which keeps re-tiling cheap on huge inputs.
int input_content_width(const std::vector<std::string_view>& lines, const std::function<int(std::string_view)>& measure,
                        int min_width);

}  // namespace vemora::inspector
