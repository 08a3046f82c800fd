// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "inspector/core/input/ades_line_identifiers.h"
#include "inspector/core/input/duplicate_lines.h"
#include "inspector/core/input/input_origins.h"
#include "inspector/core/input/object_lines.h"
#include "inspector/input/run_input.h"
#include "inspector/workspace/workspace.h"

class QComboBox;
class QFrame;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace vemora::inspector {

class ChunkedFill;
class InputFields;
class InputText;
class InspectorContext;
class LoadProgressWindow;

// The input concern: the number and file fields with their histories, the
// input text with the origin of each line, and what came with the text: the
// discovered-object line and the object page of a download, the ADES notice
// of a converted file, and the duplicate lines hidden or removed last. Other
// concerns read and change it only through the narrow interface below and
// hear from it through its signals; the loaders put text in through
// _load_downloaded_content, _append_downloaded_content and fill.
class InputPanel : public QObject, public RunInput, public ContentWidthSource {
  Q_OBJECT

 public:
  InputPanel(InspectorContext& context, QWidget* window);
  ~InputPanel() override;

  // The rows of the control bar and the input panel's content; the window
  // places them.
  QHBoxLayout* build_number_row(QWidget* bar);
  QHBoxLayout* build_file_row(QWidget* bar);
  void build_input_frame(QFrame* content);
  void relabel();

  // The fields.
  QString number_text() const;
  void set_number_text(const QString& text);
  QString file_text() const;
  void set_file_text(const QString& text);
  InputFields& fields() const { return *fields_; }
  // Downloading waits while a run is going on.
  void set_run_active(bool active);

  // The input text.
  bool is_blank() const override;
  QString input_text() const override;
  std::vector<std::string> input_lines() const override;
  QString ades_notice() const override { return ades_notice_; }
  std::shared_ptr<const AdesLineIdentifiers> ades_identifiers() const override { return ades_identifiers_; }
  const InputOrigins& origins() const;
  // Non-empty input lines, or the count a chunked load left until the user edits.
  int observation_count() const;
  // The width the input panel needs for its longest line, at least `minimum`.
  int content_width_limit(int minimum) const override;

  // What came with the text.
  const QString& discovered_line() const { return discovered_line_; }
  void set_discovered_line(const QString& line);
  // The object page of the last MPC download. Like the discovered line, it
  // goes with the object's lines: when a file replaces them, or when the
  // user's edits leave none of them in the input.
  const std::string& source_page() const { return source_page_; }
  const QString& ades_report_text() const { return ades_report_text_; }
  void set_ades_conversion(const QString& notice, const QString& report);
  const std::vector<std::string>& last_duplicate_lines() const { return last_duplicate_lines_; }
  // For each last duplicate line, the line it repeats; empty when not known.
  const std::vector<DuplicatePair>& last_duplicate_pairs() const { return last_duplicate_pairs_; }
  void set_last_duplicates(std::vector<std::string> lines, std::vector<DuplicatePair> pairs);
  // The lines hidden or removed most recently, for the duplicate report;
  // `hidden_count` goes to the MPEC status line's count.
  void remember_duplicates(std::vector<std::string> lines, std::vector<DuplicatePair> pairs, int hidden_count);

  // Putting text in. A download replaces the input (rover lines and repeats
  // dropped) or is appended to it; both then ask for a run.
  void _load_downloaded_content(const std::string& content, const QString& discovered_line,
                                const QString& history_kind, const QString& history_value,
                                const QString& origin = "mpc",
                                const std::optional<std::vector<std::string>>& origins = std::nullopt,
                                const std::optional<std::vector<std::string>>& labels = std::nullopt,
                                const QString& origin_label = QString(), const std::string& page_content = {});
  void _append_downloaded_content(const std::string& content, const QString& history_kind,
                                  const QString& history_value, const QString& origin,
                                  const QString& origin_label = QString());
  // A file's text, read and converted already: it replaces the input, or it
  // is appended to it with `origin_label` as the origin of its lines; the
  // identifiers of its ADES records replace or join those of the input.
  void _load_file_content(const QString& path, std::string content, bool appending, const QString& origin_label,
                          std::size_t lines, std::size_t non_empty,
                          std::shared_ptr<const AdesLineIdentifiers> ades_identifiers = nullptr);
  // Chunked, with a progress window for a large text; `follow_up` runs when it is in.
  void fill(std::string content, std::function<void()> follow_up = {}, const QString& label = QString());
  // Replaces the input text as the program does, not the user: nothing is
  // cleared and no run starts on its own.
  void replace_input_text(const std::string& content, InputOrigins origins);
  // After such a replacement: the results are stale, the titles and the panel's width follow.
  void announce_replaced();
  // The origins of the lines of `content`, for the whole text or for what is appended.
  void _set_input_origins_for_content(const std::string& content, const QString& origin, const QString& label);
  void _append_input_origins_for_content(const std::string& content, const QString& origin, const QString& label);
  QString _download_origin_label(const QString& origin, const QString& history_value, const QString& detail) const;
  bool filling() const;
  LoadProgressWindow* progress_window() const;

  // The widgets, for the marks and the position sync, and for tests.
  QPlainTextEdit* text_view() const;
  QComboBox* number_entry() const;
  QComboBox* file_entry() const;
  QPushButton* download_button() const;
  QPushButton* load_button() const;

 signals:
  void download_requested();
  void browse_requested();
  void load_requested();
  // The user changed the text.
  void edited();
  // The program replaced the text, or the user pasted: the results are stale.
  void content_replaced();
  // A load changes what the table's columns may show.
  void columns_changed();
  // A load has put its text in and asks for a run.
  void run_wanted();
  // What the WAMO output view shows while text goes in.
  void status_text(const QString& text);
  void titles_changed();
  // The longest line may need another panel width.
  void fit_wanted();
  void discovered_line_changed(const QString& line);
  // The downloaded object's lines are gone from the input, and with them the
  // discovered line and the object page; what else speaks of it goes too.
  void object_forgotten();
  // A download for the MPEC context dropped this many repeated lines.
  void mpec_duplicates_hidden(int count);
  // A chunked fill has put `done` of its `total` lines into the input text.
  void chunk_inserted(int done, int total);
  // A chunked fill has put its last line into the input text.
  void fill_finished(int lines);

 private:
  std::string lang() const;
  void assign_origins(std::size_t lines, const QString& origin, const QString& label);
  void cover_origins(const QString& fallback);
  void forget_object();

  InspectorContext& context_;
  QWidget* window_;
  InputFields* fields_;
  InputText* text_;
  ChunkedFill* fill_;
  QString discovered_line_;
  std::string source_page_;
  ObjectLines object_lines_;
  QString ades_notice_;
  QString ades_report_text_;
  std::shared_ptr<const AdesLineIdentifiers> ades_identifiers_;
  std::vector<std::string> last_duplicate_lines_;
  std::vector<DuplicatePair> last_duplicate_pairs_;
};

}  // namespace vemora::inspector
