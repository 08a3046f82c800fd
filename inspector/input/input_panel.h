// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "inspector/core/input/input_origins.h"
#include "inspector/core/reports/duplicate_report.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace vemora::inspector {

class InspectorContext;
class LoadProgressWindow;

// What reading the file field gave, before the window decides what to do with it.
struct SourceRead {
  std::string text;
  std::string effective_source;
  bool from_internet = false;
  std::vector<std::string> log_lines;
};

// The input concern: the number and file fields with their histories, the
// input text with the origin of each line, reading files and addresses, and
// every step that puts text into the input (chunked, with a progress window)
// and then asks for a run.
class InputPanel : public QObject {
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

  // Loading.
  void _load_file();
  void _browse_file();
  void _load_downloaded_content(const std::string& content, const QString& discovered_line,
                                const QString& history_kind, const QString& history_value,
                                const QString& origin = "mpc",
                                const std::optional<std::vector<std::string>>& origins = std::nullopt,
                                const std::optional<std::vector<std::string>>& labels = std::nullopt,
                                const QString& origin_label = QString(), const std::string& page_content = {});
  void _append_downloaded_content(const std::string& content, const QString& history_kind,
                                  const QString& history_value, const QString& origin,
                                  const QString& origin_label = QString());
  void _replace_input_text_chunked(std::string content, std::function<void()> follow_up = {},
                                   const QString& label = QString());
  // The lines a run sends: the input text, else the file named in the file field.
  std::vector<std::string> _collect_lines() const;

  // Reads a file or an address of the file field; runs on a worker thread.
  static SourceRead _read_input_source_text(const std::string& source);

  // Histories.
  void _add_history_value(const QString& kind, const QString& value, bool save = true);
  void _set_history_values(const QString& kind, const std::vector<std::string>& values, bool save = true);
  std::vector<std::string> _history_values(const QString& kind) const;
  bool _delete_history_entry(const QString& kind);
  QString _clean_history_entry(const QString& kind, const QString& value) const;
  static QString _canonical_mpec_history_value(const QString& value);
  void _update_history_widgets();

  // Origins.
  const InputOrigins& origins() const { return origins_; }
  void _set_input_origins_for_content(const std::string& content, const QString& origin, const QString& label);
  void _append_input_origins_for_content(const std::string& content, const QString& origin, const QString& label);
  void _ensure_existing_origins(const QString& fallback_origin);
  QString _origin_label(const QString& origin) const;
  QString _download_origin_label(const QString& origin, const QString& history_value, const QString& detail) const;
  QString _input_origin_for_row_index(std::optional<int> input_line_number) const;

  // Errors of downloads and address reads.
  QString _format_download_exception(std::exception_ptr error, const QString& source = "Download") const;
  void _show_download_exception(std::exception_ptr error, const QString& source = "Download");
  // The box for an error already formatted.
  void show_download_error_text(const QString& text);

  // The footer line under the table.
  void _set_discovered_line_text();
  void set_discovered_line(const QString& line);
  const QString& discovered_line() const { return discovered_line_; }

  // Non-empty input lines, or the count a chunked load left until the user edits.
  int observation_count() const;
  // The width the input panel needs for its longest line, at least `minimum`.
  int content_width_limit(int minimum) const;
  const QString& ades_notice() const { return ades_notice_; }
  const QString& ades_report_text() const { return ades_report_text_; }
  const std::vector<std::string>& last_duplicate_lines() const { return last_duplicate_lines_; }
  // For each last duplicate line, the line it repeats; empty when not known.
  const std::vector<DuplicatePair>& last_duplicate_pairs() const { return last_duplicate_pairs_; }
  void set_last_duplicates(std::vector<std::string> lines, std::vector<DuplicatePair> pairs);
  // The lines hidden or removed most recently, for the duplicate report;
  // `hidden_count` goes to the MPEC status line's count.
  void remember_duplicates(std::vector<std::string> lines, std::vector<DuplicatePair> pairs, int hidden_count);
  // Replaces the input text as the program does, not the user: nothing is
  // cleared and no run starts on its own.
  void replace_input_text(const std::string& content, InputOrigins origins);
  bool filling() const { return fill_.active; }
  LoadProgressWindow* progress_window() const;

  QPlainTextEdit* input_text() const { return input_text_; }
  QComboBox* number_entry() const { return number_entry_; }
  QComboBox* file_entry() const { return file_entry_; }
  QPushButton* download_button() const { return number_download_; }
  QPushButton* load_button() const { return file_load_; }

 signals:
  void download_requested();
  // A chunked fill has put `done` of its `total` lines into the input text.
  void chunk_inserted(int done, int total);
  // A chunked fill has put its last line into the input text.
  void fill_finished(int lines);
  // A download for the MPEC context dropped this many repeated lines.
  void mpec_duplicates_hidden(int count);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct FillJob {
    bool active = false;
    std::string content;
    size_t total = 0;     // lines
    size_t done = 0;      // lines inserted
    size_t offset = 0;    // where the next line starts
    QString title;
    std::function<void()> follow_up;
    bool begun = false;
    bool previous_mark = false;
    int non_empty = 0;
  };

  struct ContentWidth {
    int width = 0;
    QFont font;
  };
  ContentWidth measure_content_width(const std::string& text) const;
  struct TextCounts {
    std::size_t lines = 0;
    std::size_t non_empty = 0;
    std::size_t chars = 0;
  };
  void finish_file_load(const QString& path, SourceRead read, TextCounts counts);
  void insert_next_chunk(unsigned generation);
  void finish_fill(unsigned generation);
  void close_progress_window();
  void on_text_changed();
  void on_pasted();
  void update_controls();
  QString text_of(const std::string& s) const { return QString::fromStdString(s); }
  std::string lang() const;

  InspectorContext& context_;
  QWidget* window_;
  QTimer input_change_timer_;

  InputOrigins origins_;
  std::optional<int> line_count_override_;
  mutable std::optional<int> observation_count_cache_;
  bool programmatic_update_ = false;
  QString discovered_line_;
  QString ades_notice_;
  QString ades_report_text_;
  std::vector<std::string> last_duplicate_lines_;
  std::vector<DuplicatePair> last_duplicate_pairs_;
  FillJob fill_;
  unsigned fill_generation_ = 0;
  QPointer<LoadProgressWindow> progress_window_;
  mutable std::optional<ContentWidth> content_width_cache_;

  QLabel* number_label_ = nullptr;
  QComboBox* number_entry_ = nullptr;
  QPushButton* number_download_ = nullptr;
  QLabel* file_label_ = nullptr;
  QComboBox* file_entry_ = nullptr;
  QPushButton* file_browse_ = nullptr;
  QPushButton* file_load_ = nullptr;
  QGroupBox* input_frame_ = nullptr;
  QLabel* input_hint_ = nullptr;
  QPlainTextEdit* input_text_ = nullptr;
};

}  // namespace vemora::inspector
