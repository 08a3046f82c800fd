// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include <QAction>
#include <QString>
#include <QWidget>

#include "engine/rows/match_row.h"
#include "timeline/timeline_model.h"
#include "timeline/timeline_texts.h"

class QPainter;

namespace vemora::inspector {

class Dialogs;

// The discovery timeline drawn with QPainter from the same model as the
// command line's SVG, with every object's decisive window magnified and its
// submission delays per station. The owner hands it the run's rows, the
// table's object filter and the language; hovering a mark (in the overview
// or in the magnified window) asks the owner for the row's tooltip text,
// clicking one reports the row's index, and the picture can be saved as PNG
// or, through the command line's renderer, as SVG.
class TimelineView : public QWidget {
  Q_OBJECT

 public:
  // The tooltip text of a row, by its position in the rows given.
  using TooltipText = std::function<QString(std::size_t row_index)>;

  explicit TimelineView(QWidget* parent = nullptr);

  void set_rows(std::vector<WamoMatchRow> rows);
  // A key as the table's object filter holds it (the designation case-folded);
  // empty shows every object.
  void set_object_filter(const QString& object_key);
  // The language of every text in the picture and of its hover texts.
  void set_language(timeline::Language language);
  void set_tooltip_text(TooltipText tooltip_text);
  // Where "Save as PNG/SVG" asks for the file name and reports a failed
  // save; without it, the window's own dialogs with nobody to answer for them.
  void set_dialogs(std::function<Dialogs&()> dialogs);

  const timeline::Timeline& model() const { return timeline_; }
  // The row whose mark lies under a point of the widget, if any.
  std::optional<std::size_t> row_at(QPointF point) const;
  // What hovering over the point shows; empty away from every mark.
  QString tooltip_at(QPointF point) const;

  // The whole picture, not only what is scrolled into view. Both return
  // false when the file cannot be written.
  bool save_png(const QString& path) const;
  bool save_svg(const QString& path) const;

  // "Save as PNG" / "Save as SVG", in the context menu; the owner may
  // retitle them for the interface language.
  QAction* save_png_action() const { return save_png_action_; }
  QAction* save_svg_action() const { return save_svg_action_; }

  QSize sizeHint() const override;

 signals:
  void row_clicked(int row_index);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void rebuild();
  void paint(QPainter& painter) const;
  void ask_and_save_png();
  void ask_and_save_svg();

  std::vector<WamoMatchRow> rows_;
  QString object_key_;
  timeline::Language language_ = timeline::Language::english;
  TooltipText tooltip_text_;
  std::function<Dialogs&()> dialogs_;
  timeline::Timeline timeline_;
  QAction* save_png_action_ = nullptr;
  QAction* save_svg_action_ = nullptr;
};

}  // namespace vemora::inspector
