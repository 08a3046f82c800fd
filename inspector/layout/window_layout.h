// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "inspector/core/layout/layout_store.h"

class QMainWindow;

namespace vemora::inspector {

class InputPanel;
class InspectorContext;
class ResultTable;
class WindowShell;
class Workspace;

// The layout file of the window: what the window restores from it at start
// (the settings, histories, font, language, window and panel geometry, the
// table's columns and sort order) and what it writes back on every change,
// soon after a move or resize, and every 2 seconds when anything changed.
// Reading and writing the file itself is the core's (layout_file.h,
// layout_store.h); this class knows where each value lives in the window.
class WindowLayout : public QObject {
  Q_OBJECT

 public:
  WindowLayout(InspectorContext& context, QMainWindow& window, WindowShell& shell, Workspace& workspace,
               ResultTable& table, InputPanel& input, std::vector<LayoutLocation> locations);
  ~WindowLayout() override;

  const std::filesystem::path& layout_file() const { return store_.layout_file(); }
  void _resolve_layout_file() { store_.resolve(); }
  // Reads the file and applies it, the panels a moment later; the default
  // layout without a usable file. The context announces the end.
  void _restore_layout();
  nlohmann::ordered_json _collect_layout() const;
  void _save_layout();
  void _autosave_layout();
  // A save 250 ms from now, after the last of a run of moves.
  void schedule_save();
  // The window is closing: the timers stop and the layout is saved a last time.
  void close();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void apply_layout(int attempt);
  void apply_default_layout();
  void finish_layout_restore();
  void ensure_window_visible();
  void apply_window_geometry(const QString& geometry);
  QString clamp_geometry_to_screen(const QString& geometry, const QString& fallback) const;

  InspectorContext& context_;
  QMainWindow& window_;
  WindowShell& shell_;
  Workspace& workspace_;
  ResultTable& table_;
  InputPanel& input_;
  LayoutStore store_;
  std::optional<nlohmann::json> loaded_;
  bool closing_ = false;
  QTimer autosave_timer_;
  QTimer deferred_save_timer_;
};

}  // namespace vemora::inspector
