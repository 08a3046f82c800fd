// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "engine/rows/match_row.h"
#include "inspector/core/mpec/mpec_status.h"
#include "inspector/core/reports/duplicate_report.h"

class QLabel;
class QWidget;

namespace vemora::inspector {

class DefaultProgram;
class InputPanel;
class InspectorContext;

// What preparing the context from a circular's lines gives.
struct PreparedMpecContext {
  std::string status_reference;
  std::string object_field;
  std::string object_designation;
  std::string extra_info;
  std::string label;  // the number-field entry
};

// What the transfers of one MPEC download found; gathered on a worker thread.
struct MpecDownloadResult {
  std::optional<UtcTime> issue_time;
  PreparedMpecContext prepared;
  std::vector<std::string> lines;  // the circular's lines, then the new object lines
  std::vector<std::string> origins;
  std::vector<std::string> labels;
  int loaded_count = 0;
  int appended_count = 0;
  std::vector<std::string> duplicates;  // object lines already in the circular
  std::vector<DuplicatePair> pairs;
  std::vector<std::string> log_lines;
};

// How the enrichment runs; read on the user-interface thread and handed to the worker.
struct MpecEnrichment {
  bool enabled = true;
  std::string lang = "en";
  std::string pending_text;  // the "discovery pending" text, which is no discovery sentence
};

// The MPEC context concern: the Download button's MPEC branch, the context of
// the loaded circular with its counts, appending the object's MPC data,
// clearing, the status line text and its fitting, and the MPEC info window.
class MpecContext : public QObject {
  Q_OBJECT

 public:
  MpecContext(InspectorContext& context, InputPanel& input, QWidget* window);
  ~MpecContext() override;

  // The line under the control bar; the window owns it and shows notices on it.
  void attach_status_label(QLabel* label);
  // The table's rows, for the object group status; none until a table exists.
  std::function<std::shared_ptr<const std::vector<WamoMatchRow>>()> table_rows;
  void set_default_program(std::shared_ptr<DefaultProgram> program);

  // The MPEC branch of the Download button, for the canonical MPEC value.
  void _download_mpec(const QString& canonical_value);
  void _append_mpec_object_data();
  void _offer_duplicate_append_report(const std::vector<std::string>& lines, const std::vector<DuplicatePair>& pairs);
  // The menu's clearing: the titles, the table columns and the layout follow.
  void _clear_mpec_context();
  // Resets the fields (the issue time only when asked) without the follow-up steps.
  void reset(bool keep_issue_time);
  // Lines a download dropped as duplicates of one another.
  void add_hidden_duplicates(int count);

  MpecContextState state() const;
  QString _mpec_status_text() const;
  QString _mpec_object_group_status_text() const;
  void _update_mpec_status_line();
  void _fit_mpec_status_line();
  QString _format_mpec_issue_for_title() const;
  QString _format_mpec_object_for_title() const;
  void _show_mpec_info();
  QWidget* info_window() const { return info_window_; }

  // The transfers of one MPEC download (steps 3 to 6): the circular, the
  // enrichment and the object's MPC data. Runs on a worker thread; throws
  // when the circular cannot be loaded.
  static MpecDownloadResult fetch_mpec(const std::string& canonical_value, const MpecEnrichment& enrichment);
  static PreparedMpecContext _prepare_mpec_context_from_lines(const std::string& history_value,
                                                              const std::vector<std::string>& lines,
                                                              const MpecEnrichment& enrichment,
                                                              std::vector<std::string>& log_lines);
  // Empty unless enrichment is on and there is a designation; failures are logged and skipped.
  static std::string _fetch_mpec_extra_info(const std::string& designation, const MpecEnrichment& enrichment,
                                            std::vector<std::string>& log_lines);

 signals:
  // The status line's text changed; the window shows it unless a notice borrows the line.
  void status_text_changed(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void finish_download(const QString& value, MpecDownloadResult result);
  void finish_append(const QString& designation, std::vector<std::string> lines);
  void changed();
  MpecEnrichment enrichment() const;
  void open_address(const QString& address);

  InspectorContext& context_;
  InputPanel& input_;
  QWidget* window_;
  MpecContextState state_;  // extra_info lives in the shared context
  QPointer<QLabel> status_label_;
  QPointer<QWidget> info_window_;
  std::shared_ptr<DefaultProgram> default_program_;
};

}  // namespace vemora::inspector
