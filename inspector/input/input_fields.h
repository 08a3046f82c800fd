// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "inspector/core/context/settings.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace vemora::inspector {

class InspectorContext;

// The number and the file row of the control bar with their histories:
// what the user types there, the entries remembered per kind ("number",
// "file", "mpec"), and Ctrl+Delete, which forgets the shown entry. The
// buttons only announce themselves; the concerns that download and load
// answer them.
class InputFields : public QObject {
  Q_OBJECT

 public:
  InputFields(InspectorContext& context, QObject* parent);
  ~InputFields() override;

  QHBoxLayout* build_number_row(QWidget* bar);
  QHBoxLayout* build_file_row(QWidget* bar);
  void relabel();
  // Nothing can be typed or loaded during a transfer, nothing downloaded during a run.
  void set_run_active(bool active);

  QString number_text() const;
  void set_number_text(const QString& text);
  QString file_text() const;
  void set_file_text(const QString& text);

  // Histories, kept in the layout file.
  Histories& histories() { return histories_; }
  const Histories& histories() const { return histories_; }
  void _add_history_value(const QString& kind, const QString& value, bool save = true);
  void _set_history_values(const QString& kind, const std::vector<std::string>& values, bool save = true);
  bool _delete_history_entry(const QString& kind);
  QString _clean_history_entry(const QString& kind, const QString& value) const;
  static QString _canonical_mpec_history_value(const QString& value);
  void _update_history_widgets();

  // The widgets, for tests.
  QComboBox* number_entry() const { return number_entry_; }
  QComboBox* file_entry() const { return file_entry_; }
  QPushButton* download_button() const { return number_download_; }
  QPushButton* load_button() const { return file_load_; }

 signals:
  void download_requested();
  void browse_requested();
  void load_requested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void update_controls();
  void fit_number_field();
  std::string lang() const;

  InspectorContext& context_;
  Histories histories_;
  bool run_active_ = false;
  QLabel* number_label_ = nullptr;
  QComboBox* number_entry_ = nullptr;
  QPushButton* number_download_ = nullptr;
  QLabel* file_label_ = nullptr;
  QComboBox* file_entry_ = nullptr;
  QPushButton* file_browse_ = nullptr;
  QPushButton* file_load_ = nullptr;
};

}  // namespace vemora::inspector
