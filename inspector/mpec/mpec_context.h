// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "engine/rows/match_row.h"
#include "inspector/core/mpec/mpec_fetch.h"
#include "inspector/core/mpec/mpec_status.h"
#include "inspector/core/reports/duplicate_report.h"

class QWidget;

namespace vemora::inspector {

class DefaultProgram;
class InputPanel;
class InspectorContext;

// The MPEC context concern: the Download button's MPEC branch, the context
// of the loaded circular with its counts and extra data, appending the
// object's MPC data, clearing, the text of the MPEC status line and the MPEC
// info window. Others read the context through state() and hear of every
// change through context_changed().
class MpecContext : public QObject {
  Q_OBJECT

 public:
  MpecContext(InspectorContext& context, InputPanel& input, QWidget* window);
  ~MpecContext() override;

  void set_default_program(std::shared_ptr<DefaultProgram> program);
  // The table's rows, for the object group status; none until a table exists.
  void set_table_rows(std::shared_ptr<const std::vector<WamoMatchRow>> rows);

  // The MPEC branch of the Download button, for the canonical MPEC value.
  void _download_mpec(const QString& canonical_value);
  void _append_mpec_object_data();
  void _offer_duplicate_append_report(const std::vector<std::string>& lines, const std::vector<DuplicatePair>& pairs);
  // The menu's clearing; the layout is saved.
  void _clear_mpec_context();
  // Resets the fields (the issue time only when asked) without the follow-up steps.
  void reset(bool keep_issue_time);
  // Lines a download dropped as duplicates of one another.
  void add_hidden_duplicates(int count);
  // What the download of a NEOCP/PCCP object found besides its lines.
  void set_extra_info(const QString& info);
  // Takes over a whole context, as a download makes it.
  void adopt(MpecContextState state);

  const MpecContextState& state() const { return state_; }
  QString _mpec_status_text() const;
  QString _mpec_object_group_status_text() const;
  void _update_mpec_status_line();
  QString _format_mpec_issue_for_title() const;
  QString _format_mpec_object_for_title() const;
  void _show_mpec_info();
  QWidget* info_window() const { return info_window_; }

 signals:
  // Loaded, appended, cleared, or its extra data came.
  void context_changed();
  // The status line's text; the window shows it unless a notice borrows the line.
  void status_text_changed(const QString& text);

 private:
  void finish_download(const QString& value, MpecDownloadResult result);
  void finish_append(const QString& designation, std::vector<std::string> lines);
  void changed();
  MpecEnrichment enrichment() const;
  void open_address(const QString& address);

  InspectorContext& context_;
  InputPanel& input_;
  QWidget* window_;
  MpecContextState state_;
  std::shared_ptr<const std::vector<WamoMatchRow>> table_rows_;
  QPointer<QWidget> info_window_;
  std::shared_ptr<DefaultProgram> default_program_;
};

}  // namespace vemora::inspector
