// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/workspace/workspace.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "inspector/context/inspector_context.h"
#include "inspector/core/context/fonts.h"
#include "inspector/workspace/floating_panel.h"

namespace vemora::inspector {
namespace {

// Keeps the visible panels in step with a WorkspaceModel that holds their rectangles and states.
// An operation changes the model first and then calls sync_panels, which copies geometry,
// visibility and stacking to the widgets and sizes the canvas. Measurements flow the other way:
// the viewport's size and the input panel's content width are handed to the model before it fits
// or restores. Changes made through the panels' controls are saved at once, a drag when it ends,
// and a viewport resize only asks for a later save by signal. The model takes std::string keys
// where the widgets use QString, hence this conversion.
std::string key_of(const QString& key) { return key.toStdString(); }

}  // namespace

Workspace::Workspace(InspectorContext& context, QWidget* parent) : QObject(parent), context_(context) {
  area_ = new QScrollArea(parent);
  area_->setObjectName("workspace");
  // The canvas gets its size from the model's scroll region; a resizable widget would be stretched
  // to the viewport by the scroll area instead.
  area_->setWidgetResizable(false);
  area_->setFrameStyle(QFrame::Box | QFrame::Plain);
  QPalette border = area_->palette();
  border.setColor(QPalette::WindowText, QColor("#808080"));
  area_->setPalette(border);
  // With both bars permanently shown, a growing canvas cannot make one appear, which would shrink
  // the viewport and set off another fit through eventFilter.
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area_->horizontalScrollBar()->setSingleStep(10);
  area_->verticalScrollBar()->setSingleStep(10);
  // Created without a parent because setWidget passes ownership to the scroll area; the panels are
  // the canvas's children and go with it.
  canvas_ = new QWidget;
  canvas_->setObjectName("workspace_canvas");
  canvas_->setAutoFillBackground(true);
  canvas_->setPalette(QApplication::palette());
  canvas_->resize(MIN_WORKSPACE_WIDTH, MIN_WORKSPACE_HEIGHT);
  area_->setWidget(canvas_);
  area_->viewport()->installEventFilter(this);
  // The panels must exist before the next two calls, which walk over them to set fonts and
  // geometry.
  for (const auto& panel_def : PANEL_DEFINITIONS) create_panel(panel_def.key, panel_def.default_geometry);
  apply_fonts();
  sync_panels();
  connect(&context_, &InspectorContext::font_changed, this, &Workspace::apply_fonts);
}

Workspace::~Workspace() {
  if (area_) area_->viewport()->removeEventFilter(this);
}

// The key must be one of PANEL_DEFINITIONS, since its definition is used unchecked. The geometry
// goes to the model alone and reaches the widget at the next sync_panels. The lambdas copy the key
// because they outlive the argument; moving and ending a drag need none, as the model knows which
// panel begin_drag named.
void Workspace::create_panel(const QString& key, const QString& geometry) {
  const PanelDefinition* panel_def = find_panel_definition(key_of(key));
  auto* p = new FloatingPanel(key, context_._t("labels", panel_def->title_label), canvas_);
  panels_[key] = p;
  connect(p, &FloatingPanel::minimize_requested, this, [this, key] { _minimize_floating_window(key); });
  connect(p, &FloatingPanel::maximize_requested, this, [this, key] { _toggle_maximize_floating_window(key); });
  connect(p, &FloatingPanel::close_requested, this, [this, key] { _close_floating_window(key); });
  connect(p, &FloatingPanel::drag_started, this, [this, key](QPoint g) { begin_drag(key, g); });
  connect(p, &FloatingPanel::drag_moved, this, [this](QPoint g) { drag(g); });
  connect(p, &FloatingPanel::drag_finished, this, [this] { end_drag(); });
  model_.set_panel_geometry(key_of(key), geometry.toStdString());
}

FloatingPanel* Workspace::panel(const QString& key) const {
  auto it = panels_.find(key);
  return it == panels_.end() ? nullptr : it->second;
}

QFrame* Workspace::content(const QString& key) const {
  FloatingPanel* p = panel(key);
  return p ? p->content() : nullptr;
}

void Workspace::apply_fonts() {
  QFont button_font = context_.text_font();
  button_font.setPointSize(panel_button_font_size(context_.font_size()));
  for (auto& [key, p] : panels_) p->set_font_size(context_.bold_font(), button_font);
}

// The resize is observed, not consumed. While a layout is being restored the fit still runs, but
// without asking for a save.
bool Workspace::eventFilter(QObject* watched, QEvent* event) {
  if (area_ && watched == area_->viewport() && event->type() == QEvent::Resize)
    _fit_workspace_to_viewport(!context_.layout_restoring());
  return QObject::eventFilter(watched, event);
}

void Workspace::sync_panels() {
  for (const auto& panel_def : PANEL_DEFINITIONS) {
    FloatingPanel* p = panel(panel_def.key);
    if (!p) continue;
    auto rect = model_.rect(panel_def.key);
    // A panel for which the model has no rectangle is hidden and keeps its last geometry.
    const bool show = rect && model_.visible(panel_def.key);
    if (rect) p->setGeometry(rect->x, rect->y, rect->w, rect->h);
    p->setVisible(show);
  }
  // A maximised panel lies over the others.
  for (const auto& panel_def : PANEL_DEFINITIONS)
    if (model_.maximized(panel_def.key) && panel(panel_def.key)) panel(panel_def.key)->raise();
  _update_workspace_scrollregion();
}

void Workspace::_update_workspace_scrollregion() {
  if (!canvas_) return;
  Size region = model_.scroll_region();
  canvas_->resize(region.w, region.h);
}

// The first panel definition supplies the minimum, so the order of that table matters here. Until
// a source is set, the minimum itself is the answer.
int Workspace::input_content_width_limit() const {
  const int minimum = PANEL_DEFINITIONS[0].min_w;
  return width_source_ ? width_source_->content_width_limit(minimum) : minimum;
}

void Workspace::_fit_workspace_to_viewport(bool save_layout) {
  if (!area_) return;
  const QSize view = area_->viewport()->size();
  model_.set_viewport(view.width(), view.height());
  model_.fit(input_content_width_limit());
  sync_panels();
  // Resizing a window by hand brings many of these events, so the save is requested by signal
  // rather than written each time.
  if (save_layout && !context_.layout_restoring()) emit save_soon_wanted();
}

// Scroll bars clamp to their range: with a maximum of 400, a panel at x = 900 scrolls to 400.
// Callers therefore sync the panels first, so that the canvas already has its new size.
void Workspace::_scroll_workspace_to_panel(const QString& key) {
  auto rect = model_.rect(key_of(key));
  if (!rect || !area_) return;
  area_->horizontalScrollBar()->setValue(rect->x);
  area_->verticalScrollBar()->setValue(rect->y);
}

void Workspace::set_panel_geometry(const QString& key, const QString& geometry, bool legacy) {
  model_.set_panel_geometry(key_of(key), geometry.toStdString(), legacy);
  sync_panels();
}

// Unlike closing, minimising and maximising, showing a panel does not save the layout.
void Workspace::_show_floating_window(const QString& key, bool fit) {
  model_.show(key_of(key));
  if (fit) {
    _fit_workspace_to_viewport(false);
  } else {
    sync_panels();
  }
  _scroll_workspace_to_panel(key);
}

void Workspace::_close_floating_window(const QString& key) {
  model_.close(key_of(key));
  sync_panels();
  context_.save_layout();
}

void Workspace::_minimize_floating_window(const QString& key) {
  model_.minimize(key_of(key));
  sync_panels();
  context_.save_layout();
}

void Workspace::_toggle_maximize_floating_window(const QString& key) {
  // The same button leads back from both states, so a minimised panel is restored first and takes
  // another click to be maximised.
  const bool restore = model_.minimized(key_of(key)) || model_.maximized(key_of(key));
  if (restore) {
    _restore_panel_from_control(key);
    return;
  }
  model_.maximize(key_of(key));
  sync_panels();
  _scroll_workspace_to_panel(key);
  context_.save_layout();
}

void Workspace::_restore_panel_from_control(const QString& key) {
  if (area_) {
    const QSize view = area_->viewport()->size();
    model_.set_viewport(view.width(), view.height());
  }
  // The model gets the current viewport and input width before restoring, as no fit follows here
  // to supply them.
  model_.set_input_content_width(input_content_width_limit());
  model_.restore(key_of(key));
  sync_panels();
  context_.save_layout();
}

void Workspace::_show_all_floating_windows() {
  // show_all runs ahead of the fit, so it needs the input width beforehand. Saving after the fit
  // stores the geometry that is on screen.
  model_.set_input_content_width(input_content_width_limit());
  model_.show_all();
  _fit_workspace_to_viewport(false);
  context_.save_layout();
  if (area_) {
    area_->horizontalScrollBar()->setValue(0);
    area_->verticalScrollBar()->setValue(0);
  }
}

void Workspace::_arrange_floating_windows_evenly() {
  model_.arrange_evenly();
  _fit_workspace_to_viewport(false);
  context_.save_layout();
  if (area_) {
    area_->horizontalScrollBar()->setValue(0);
    area_->verticalScrollBar()->setValue(0);
  }
}

void Workspace::begin_drag(const QString& key, const QPoint& global) {
  // The panel is raised only if the model accepts the drag. After a refusal the panel still sends
  // its move and finish signals, which drag and end_drag drop by asking the model.
  if (model_.begin_drag(key_of(key), global.x(), global.y()) && panel(key)) panel(key)->raise();
}

void Workspace::drag(const QPoint& global) {
  if (!model_.drag_to(global.x(), global.y())) return;
  sync_panels();
}

void Workspace::end_drag() {
  if (!model_.dragging()) return;
  model_.end_drag();
  // The canvas is resized before the save, to take in the panel's final position.
  _update_workspace_scrollregion();
  context_.save_layout();
}

QString Workspace::panel_base_title(const QString& key) const {
  const PanelDefinition* panel_def = find_panel_definition(key_of(key));
  return panel_def ? context_._t("labels", panel_def->title_label) : key;
}

void Workspace::set_panel_title(const QString& key, const QString& title) {
  if (FloatingPanel* p = panel(key)) p->set_title(title);
}

}  // namespace vemora::inspector
