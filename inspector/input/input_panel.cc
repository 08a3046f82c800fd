// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/input/input_panel.h"

#include <filesystem>
#include <string_view>

#include <QComboBox>
#include <QPlainTextEdit>

#include "inspector/context/inspector_context.h"
#include "inspector/core/input/downloaded_input.h"
#include "inspector/core/input/input_source.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/input/chunked_fill.h"
#include "inspector/input/input_fields.h"
#include "inspector/input/input_text.h"

namespace vemora::inspector {
namespace {

// A file-system failure as "No such file or directory: /path".
std::string file_error_text(const std::filesystem::filesystem_error& error) {
  return error.code().message() + ": " + error.path1().string();
}

// Used before something is appended, so that the line break put between the parts is the only one:
// "a", two line breaks and "b" would otherwise leave an empty line in between. A text of nothing
// but white space becomes empty.
QString trimmed_end(QString text) {
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  return text;
}

}  // namespace

// Creates the fields, the text and the fill as children of the panel and passes their signals on
// as its own. The fill gets a reference to *text_, and members are initialised in the order the
// class declares them, so text_ has to be declared before fill_.
InputPanel::InputPanel(InspectorContext& context, QWidget* window)
    : QObject(window),
      context_(context),
      window_(window),
      fields_(new InputFields(context, this)),
      text_(new InputText(context, this)),
      fill_(new ChunkedFill(context, *text_, window, this)) {
  connect(fields_, &InputFields::download_requested, this, &InputPanel::download_requested);
  connect(fields_, &InputFields::browse_requested, this, &InputPanel::browse_requested);
  connect(fields_, &InputFields::load_requested, this, &InputPanel::load_requested);
  connect(text_, &InputText::edited, this, &InputPanel::edited);
  connect(text_, &InputText::key_released, this, &InputPanel::titles_changed);
  connect(text_, &InputText::settled, this, [this] {
    // Once none of the downloaded lines is left in the text, the discovered line and the object
    // page no longer speak of anything shown. One remaining line is enough to keep them.
    if (!object_lines_.empty() && !object_lines_.any_in(text_->text().toStdString())) forget_object();
    emit titles_changed();
    emit fit_wanted();
  });
  connect(text_, &InputText::pasted, this, [this] {
    // The notice and the report belong to the text before the paste. They are cleared before the
    // signal, so listeners that read them find them empty.
    ades_notice_.clear();
    ades_report_text_.clear();
    emit content_replaced();
  });
  connect(fill_, &ChunkedFill::chunk_inserted, this, &InputPanel::chunk_inserted);
  connect(fill_, &ChunkedFill::fill_finished, this, &InputPanel::fill_finished);
  connect(fill_, &ChunkedFill::status_text, this, &InputPanel::status_text);
  connect(fill_, &ChunkedFill::titles_changed, this, &InputPanel::titles_changed);
  connect(fill_, &ChunkedFill::fit_wanted, this, &InputPanel::fit_wanted);
  connect(&context_, &InspectorContext::language_changed, this, &InputPanel::relabel);
}

InputPanel::~InputPanel() = default;

std::string InputPanel::lang() const { return context_.language().toStdString(); }

QHBoxLayout* InputPanel::build_number_row(QWidget* bar) { return fields_->build_number_row(bar); }
QHBoxLayout* InputPanel::build_file_row(QWidget* bar) { return fields_->build_file_row(bar); }
void InputPanel::build_input_frame(QFrame* content) { text_->build(content); }

void InputPanel::relabel() {
  fields_->relabel();
  text_->relabel();
}

QString InputPanel::number_text() const { return fields_->number_text(); }
void InputPanel::set_number_text(const QString& text) { fields_->set_number_text(text); }
QString InputPanel::file_text() const { return fields_->file_text(); }
void InputPanel::set_file_text(const QString& text) { fields_->set_file_text(text); }
void InputPanel::set_run_active(bool active) { fields_->set_run_active(active); }

bool InputPanel::is_blank() const { return text_->is_blank(); }
QString InputPanel::input_text() const { return text_->text(); }
const InputOrigins& InputPanel::origins() const { return text_->origins(); }
int InputPanel::observation_count() const { return text_->observation_count(); }
int InputPanel::content_width_limit(int minimum) const { return text_->content_width_limit(minimum); }
bool InputPanel::filling() const { return fill_->filling(); }
LoadProgressWindow* InputPanel::progress_window() const { return fill_->progress_window(); }
QPlainTextEdit* InputPanel::text_view() const { return text_->view(); }
QComboBox* InputPanel::number_entry() const { return fields_->number_entry(); }
QComboBox* InputPanel::file_entry() const { return fields_->file_entry(); }
QPushButton* InputPanel::download_button() const { return fields_->download_button(); }
QPushButton* InputPanel::load_button() const { return fields_->load_button(); }

std::vector<std::string> InputPanel::input_lines() const {
  std::vector<std::string> out;
  const std::string text = text_->text().toStdString();
  // The text view takes precedence, and the file named in the file field is read only while the
  // view is blank. The qualified name is needed because the member is_blank() hides the free
  // function.
  if (!inspector::is_blank(text)) {
    for (std::string_view line : split_lines(text)) out.emplace_back(line);
    return out;
  }
  const std::string path = normalize_file_path_input(fields_->file_text().toStdString());
  // An internet address is not fetched here; it gives an empty list, just as an empty field does.
  if (path.empty() || is_explicit_internet_source(path)) return out;
  try {
    const std::string file_text = read_local_text_file(local_path_of(path));
    for (std::string_view line : split_lines(file_text)) out.emplace_back(line);
  } catch (const std::filesystem::filesystem_error& e) {
    // An unreadable file is logged and gives an empty list without a box. Exceptions of other
    // types pass on to the caller.
    context_._log(QString::fromStdString("collect lines: file not readable: " + file_error_text(e)));
  }
  return out;
}

void InputPanel::set_discovered_line(const QString& line) {
  discovered_line_ = line;
  emit discovered_line_changed(discovered_line_);
}

void InputPanel::forget_object() {
  // Looked up before the clearing, so a call with nothing to forget ends without a log line or a
  // signal. That lets callers such as _load_file_content call this without checking first.
  const bool had = !object_lines_.empty() || !source_page_.empty() || !discovered_line_.isEmpty();
  object_lines_.clear();
  source_page_.clear();
  if (!had) return;
  set_discovered_line(QString());
  context_._log("downloaded object lines gone: discovered line and object page forgotten");
  emit object_forgotten();
}

void InputPanel::set_ades_conversion(const QString& notice, const QString& report) {
  ades_notice_ = notice;
  ades_report_text_ = report;
}

void InputPanel::set_last_duplicates(std::vector<std::string> lines, std::vector<DuplicatePair> pairs) {
  last_duplicate_lines_ = std::move(lines);
  last_duplicate_pairs_ = std::move(pairs);
}

void InputPanel::remember_duplicates(std::vector<std::string> lines, std::vector<DuplicatePair> pairs,
                                     int hidden_count) {
  set_last_duplicates(std::move(lines), std::move(pairs));
  // The count is passed separately from the pairs, so duplicates can be remembered without
  // announcing any as hidden.
  if (hidden_count > 0) emit mpec_duplicates_hidden(hidden_count);
}

// ---------------------------------------------------------------- origins

void InputPanel::assign_origins(std::size_t lines, const QString& origin, const QString& label) {
  text_->origins().assign(lines, origin.toStdString(), label.toStdString(), lang());
}

void InputPanel::_set_input_origins_for_content(const std::string& content, const QString& origin,
                                                const QString& label) {
  text_->origins().set_for_content(content, origin.toStdString(), label.toStdString(), lang());
}

void InputPanel::_append_input_origins_for_content(const std::string& content, const QString& origin,
                                                   const QString& label) {
  text_->origins().append_for_content(content, origin.toStdString(), label.toStdString(), lang());
}

void InputPanel::cover_origins(const QString& fallback) { text_->cover_origins(fallback); }

QString InputPanel::_download_origin_label(const QString& origin, const QString& history_value,
                                           const QString& detail) const {
  return QString::fromStdString(
      download_origin_label(origin.toStdString(), history_value.toStdString(), detail.toStdString(), lang()));
}

// ---------------------------------------------------------------- loading

void InputPanel::_load_downloaded_content(const std::string& raw_content, const QString& discovered_line,
                                          const QString& history_kind, const QString& history_value,
                                          const QString& origin, const std::optional<std::vector<std::string>>& origins,
                                          const std::optional<std::vector<std::string>>& labels,
                                          const QString& origin_label, const std::string& page_content) {
  // A download replaces the whole input, so the conversion notice, the report and the line
  // identifiers of the earlier text go first.
  ades_notice_.clear();
  ades_report_text_.clear();
  ades_identifiers_.reset();
  InputOrigins given;
  if (origins) given.kinds = *origins;
  if (labels) given.labels = *labels;
  // The one preparation of downloaded text: rover lines out, repeats out, counted.
  PreparedDownload prepared = prepare_downloaded_content(raw_content, origins || labels ? &given : nullptr);
  last_duplicate_lines_ = prepared.removed;
  last_duplicate_pairs_.clear();
  // Only the removed rows are known here, not the rows they repeated, so the first half of each
  // pair stays empty.
  for (const std::string& removed : prepared.removed) last_duplicate_pairs_.emplace_back(std::string(), removed);
  if (!prepared.removed.empty()) {
    // The signal goes out for these two origins only, whereas the log line below is written for
    // every origin.
    if (origin == "mpec" || origin == "mpc_object") emit mpec_duplicates_hidden(static_cast<int>(prepared.removed.size()));
    context_._log(QString("download duplicate input rows removed: count=%1").arg(prepared.removed.size()));
  }
  if (!history_kind.isEmpty() && !history_value.isEmpty()) fields_->_add_history_value(history_kind, history_value);

  const std::string default_label = origin_label.isEmpty()
                                        ? _download_origin_label(origin, history_value, QString()).toStdString()
                                        : origin_label.toStdString();
  InputOrigins& kept = text_->origins();
  kept.clear();
  if (origins) {
    kept.kinds = given.kinds;
    // Kinds and labels are kept by position, one for each non-empty line. With 3 kinds given for 5
    // such lines, the last two get the origin of the download; with 2 lines, the third kind is
    // dropped.
    kept.kinds.resize(prepared.non_empty_lines, origin.toStdString());
    if (labels) kept.labels = given.labels;
    kept.labels.resize(prepared.non_empty_lines, default_label);
  } else {
    kept.kinds.assign(prepared.non_empty_lines, origin.toStdString());
    kept.labels.assign(prepared.non_empty_lines, default_label);
  }

  emit columns_changed();
  source_page_ = page_content;
  // An object download's discovery sentence and page, and an MPEC's
  // context, speak of these lines.
  object_lines_.remember(prepared.content);
  set_discovered_line(discovered_line);
  // A path left in the field would be what input_lines() reads as soon as the view is blank.
  fields_->set_file_text(QString());
  emit content_replaced();
  const int lines = static_cast<int>(prepared.lines);
  fill(
      std::move(prepared.content),
      [this, history_kind, history_value, lines] {
        context_._log(QString("download auto_run: source=%1 value=%2 lines=%3").arg(history_kind, history_value).arg(lines));
        emit run_wanted();
      },
      context_._t("input", "loading_download"));
}

void InputPanel::_append_downloaded_content(const std::string& raw_content, const QString& history_kind,
                                            const QString& history_value, const QString& origin,
                                            const QString& origin_label) {
  const std::string content = filter_rover_observation_content(raw_content).content;
  // If the rover filter leaves nothing, the method ends before the history, the origins or the
  // view are touched.
  if (inspector::is_blank(content)) return;
  if (!history_kind.isEmpty() && !history_value.isEmpty()) fields_->_add_history_value(history_kind, history_value);
  emit columns_changed();
  // Has to come before the new origins are appended. They are kept by position, so the lines
  // already in the view must have theirs before those of the new text follow behind.
  cover_origins("mpec");
  // The fill clears the view before its first chunk, so the present text has to go in again
  // together with the new one.
  const std::string combined = trimmed_end(text_->text()).toStdString() + "\n" + content;
  _append_input_origins_for_content(
      content, origin, origin_label.isEmpty() ? _download_origin_label(origin, history_value, QString()) : origin_label);
  emit content_replaced();
  const int lines = static_cast<int>(count_lines(combined));
  fill(
      combined,
      [this, history_kind, history_value, lines] {
        context_._log(
            QString("download append auto_run: source=%1 value=%2 lines=%3").arg(history_kind, history_value).arg(lines));
        emit run_wanted();
      },
      context_._t("input", "loading_appended"));
}

void InputPanel::_load_file_content(const QString& path, std::string content, bool appending,
                                    const QString& origin_label, std::size_t line_count, std::size_t non_empty,
                                    std::shared_ptr<const AdesLineIdentifiers> ades_identifiers) {
  // When both the present and the added text have identifiers, they are merged in a copy, because
  // the shared object is const and others may hold it. If only the appended file has some, they
  // are taken over; if it has none, the present ones stay. A file that replaces the input sets its
  // own, even if that is null.
  if (appending && ades_identifiers_ && ades_identifiers) {
    auto merged = std::make_shared<AdesLineIdentifiers>(*ades_identifiers_);
    merged->merge(*ades_identifiers);
    ades_identifiers_ = std::move(merged);
  } else if (!appending || ades_identifiers) {
    ades_identifiers_ = std::move(ades_identifiers);
  }
  if (!appending) {
    // The count is that of the non-empty lines, since blank lines have no origin of their own.
    assign_origins(non_empty, "file", origin_label);
    // The discovered line and the kept object page spoke of the downloaded
    // lines; a file that replaces them must neither show the one nor be
    // compared with the other.
    forget_object();
  }
  fields_->_add_history_value("file", path);
  emit content_replaced();
  emit columns_changed();
  if (appending) {
    const QString current = trimmed_end(text_->text());
    cover_origins("mpec");
    _append_input_origins_for_content(content, "appended_file", origin_label);
    // An empty view takes the file's text alone, so the input does not begin with an empty line.
    // The origins were appended above, while content still held only the new lines.
    content = current.isEmpty() ? content : current.toStdString() + "\n" + content;
  }
  // line_count speaks of the file alone. After appending, content holds the joined text and is
  // counted again: 10 lines in the view and 5 from the file give 15.
  const int lines = appending ? static_cast<int>(count_lines(content)) : static_cast<int>(line_count);
  context_._log(QString("file input insert starts: path=%1 lines=%2").arg(path).arg(lines));
  fill(
      std::move(content),
      [this, path, lines] {
        context_._log(QString("file input insert finished: path=%1 lines=%2").arg(path).arg(lines));
        // The fill runs its follow-up last, so this message comes after the fill's own message
        // about the loaded lines.
        emit status_text(context_._t("input", "file_loaded"));
        emit run_wanted();
      },
      context_._t("input", "loading_file"));
}

// Downloads and files both go in through here. A second call before the first has finished
// replaces the job along with its follow-up, so the earlier load no longer asks for a run.
void InputPanel::fill(std::string content, std::function<void()> follow_up, const QString& label) {
  fill_->start(std::move(content), std::move(follow_up), label);
}

// Hands the text straight to InputText without the chunked fill, so there is no progress window
// and no follow-up. The panel's own signals are left to announce_replaced().
void InputPanel::replace_input_text(const std::string& content, InputOrigins origins) {
  text_->replace(content, std::move(origins));
}

// Sends the signals that the fill and the load methods otherwise give, for text that was put in
// directly. It has to be called after the replacement, so that listeners read the new text.
void InputPanel::announce_replaced() {
  emit content_replaced();
  emit titles_changed();
  emit fit_wanted();
}

}  // namespace vemora::inspector
