// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <map>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "inspector/core/workspace/workspace_model.h"

class QFrame;
class QPoint;
class QScrollArea;
class QWidget;

namespace vemora::inspector {

class FloatingPanel;
class InspectorContext;

// What the workspace asks of the input panel when it tiles: the width its
// longest line needs.
class ContentWidthSource {
 public:
  virtual ~ContentWidthSource() = default;
  virtual int content_width_limit(int minimum) const = 0;
};

// The floating-panel workspace: a scrolled canvas holding the input, WAMO
// output and table panels, their tiling to the viewport, minimising,
// maximising, closing, dragging and the arrangements of the Window menu.
// The geometry is the WorkspaceModel's; the panels mirror it after every
// operation.
class Workspace : public QObject {
  Q_OBJECT

 public:
  Workspace(InspectorContext& context, QWidget* parent);
  ~Workspace() override;

  QScrollArea* area() const { return area_; }
  // The frame a concern builds its panel's content in.
  QFrame* content(const QString& key) const;
  FloatingPanel* panel(const QString& key) const;
  const WorkspaceModel& model() const { return model_; }
  void set_content_width_source(const ContentWidthSource* source) { width_source_ = source; }

  void set_panel_geometry(const QString& key, const QString& geometry, bool legacy_screen_position = false);
  void set_panel_title(const QString& key, const QString& title);
  // The panel's caption in the current language.
  QString panel_base_title(const QString& key) const;

  void _show_floating_window(const QString& key, bool fit = true);
  void _close_floating_window(const QString& key);
  void _minimize_floating_window(const QString& key);
  void _toggle_maximize_floating_window(const QString& key);
  void _restore_panel_from_control(const QString& key);
  void _show_all_floating_windows();
  void _arrange_floating_windows_evenly();
  void _fit_workspace_to_viewport(bool save_layout = false);
  void _update_workspace_scrollregion();
  void _scroll_workspace_to_panel(const QString& key);

 signals:
  // The panels moved in a way worth saving a little later.
  void save_soon_wanted();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void create_panel(const QString& key, const QString& geometry);
  void sync_panels();
  int input_content_width_limit() const;
  void apply_fonts();
  void begin_drag(const QString& key, const QPoint& global);
  void drag(const QPoint& global);
  void end_drag();

  InspectorContext& context_;
  WorkspaceModel model_;
  QScrollArea* area_ = nullptr;
  QWidget* canvas_ = nullptr;
  std::map<QString, FloatingPanel*> panels_;
  const ContentWidthSource* width_source_ = nullptr;
};

}  // namespace vemora::inspector
