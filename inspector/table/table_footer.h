// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

namespace vemora::inspector {

class InspectorContext;
class ResultTable;

// The line under the table, and its one owner: the discovered-object line of
// a download (or the "none" text), and once the table holds rows the data
// source of a NEOCP/PCCP load, the filter status and the colour legend. The
// discoverer check may borrow it to blink both discoverers in red. It wraps
// inside the table panel.
class TableFooter : public QObject {
  Q_OBJECT

 public:
  TableFooter(InspectorContext& context, const ResultTable& table, QWidget* frame, QObject* parent);
  ~TableFooter() override;

  QLabel* label() const { return label_; }
  // The width the line wraps at in a frame this wide: 16 pixels less, never below 180.
  static int wrap_width(int frame_width);

  void set_discovered_line(const QString& line);
  void set_extra_info(const QString& info) { extra_info_ = info; }
  // The table filter's part; empty when no filter is set.
  void set_filter_status(const QString& status) { filter_status_ = status; }
  const QString& filter_status() const { return filter_status_; }
  // Writes the line from its parts again.
  void refresh();
  // The result views were cleared.
  void results_cleared();
  void relabel();

  // The discoverer check's blink: its text in its style, and the hover text.
  void show_mismatch(const QString& text, const QString& style);
  void end_mismatch();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void set_text(const QString& text);

  InspectorContext& context_;
  const ResultTable& table_;
  QPointer<QWidget> frame_;
  QLabel* label_;
  QString discovered_line_;
  QString extra_info_;
  QString filter_status_;
  QString normal_style_;
};

}  // namespace vemora::inspector
