// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/input/input_panel.h"

#include <fstream>
#include <string_view>

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "base/program_root.h"
#include "base/utf8.h"
#include "engine/formats/ades.h"
#include "engine/formats/obs80.h"
#include "inspector/core/context/background_jobs.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/context/settings.h"
#include "inspector/core/input/chunked_fill.h"
#include "inspector/core/input/download_errors.h"
#include "inspector/core/input/duplicate_key.h"
#include "inspector/core/input/input_source.h"
#include "inspector/core/mpec/mpec_lines.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/core/workspace/workspace_model.h"
#include "inspector/input/load_progress_window.h"
#include "sources/mpc_loader.h"

namespace vemora::inspector {
namespace {

constexpr std::chrono::milliseconds INPUT_SOURCE_TIMEOUT{60000};

QPushButton* bar_button(QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setAutoDefault(false);
  return button;
}

void fill_history_combo(QComboBox* combo, const std::vector<std::string>& items) {
  if (!combo) return;
  const QString current = combo->currentText();
  combo->clear();
  for (const auto& item : items) combo->addItem(QString::fromStdString(item));
  combo->setEditText(current);
}

// The input text; a paste is reported so its lines can be marked "manual".
class InputTextEdit : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  std::function<void()> on_paste;

 protected:
  void insertFromMimeData(const QMimeData* source) override {
    QPlainTextEdit::insertFromMimeData(source);
    if (on_paste) on_paste();
  }
};

// A file-system failure as "No such file or directory: /path".
std::string file_error_text(const std::filesystem::filesystem_error& error) {
  return error.code().message() + ": " + error.path1().string();
}

std::vector<std::string>* history_of(Histories& histories, const QString& kind) {
  if (kind == "number") return &histories.number;
  if (kind == "file") return &histories.file;
  if (kind == "mpec") return &histories.mpec;
  return nullptr;
}

int history_limit(const InspectorSettings& settings, const QString& kind) {
  if (kind == "number") return settings.number_history_limit;
  if (kind == "file") return settings.file_history_limit;
  return settings.mpec_history_limit;
}

}  // namespace

InputPanel::InputPanel(InspectorContext& context, QWidget* window) : QObject(window), context_(context), window_(window) {
  input_change_timer_.setSingleShot(true);
  input_change_timer_.setInterval(150);
  connect(&input_change_timer_, &QTimer::timeout, this, [this] {
    context_.update_panel_titles();
    context_.refit_workspace(true);
  });
  connect(&context_, &InspectorContext::busy_changed, this, [this] { update_controls(); });
  connect(&context_, &InspectorContext::run_active_changed, this, [this] { update_controls(); });
  connect(&context_, &InspectorContext::language_changed, this, [this] {
    if (!discovered_line_.isEmpty()) _set_discovered_line_text();
  });
}

InputPanel::~InputPanel() {
  ++fill_generation_;
  close_progress_window();
  if (input_text_) {
    disconnect(input_text_, nullptr, this, nullptr);
    input_text_->removeEventFilter(this);
    input_text_->viewport()->removeEventFilter(this);
    static_cast<InputTextEdit*>(input_text_)->on_paste = nullptr;
  }
  for (QComboBox* combo : {number_entry_, file_entry_})
    if (combo && combo->lineEdit()) combo->lineEdit()->removeEventFilter(this);
}

std::string InputPanel::lang() const { return context_.language().toStdString(); }

QHBoxLayout* InputPanel::build_number_row(QWidget* bar) {
  auto* row = new QHBoxLayout;
  number_label_ = new QLabel(bar);
  number_entry_ = new QComboBox(bar);
  number_entry_->setEditable(true);
  number_entry_->setMinimumContentsLength(22);
  number_entry_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  number_entry_->setInsertPolicy(QComboBox::NoInsert);
  number_entry_->lineEdit()->installEventFilter(this);
  number_download_ = bar_button(bar);
  row->addWidget(number_label_);
  row->addWidget(number_entry_);
  row->addWidget(number_download_);
  row->addStretch(1);
  connect(number_download_, &QPushButton::clicked, this, [this] { emit download_requested(); });
  context_.register_widget(number_label_, "number_label");
  context_.register_widget(number_entry_, "number_entry");
  context_.register_widget(number_download_, "number_download");
  return row;
}

QHBoxLayout* InputPanel::build_file_row(QWidget* bar) {
  auto* row = new QHBoxLayout;
  file_label_ = new QLabel(bar);
  file_entry_ = new QComboBox(bar);
  file_entry_->setEditable(true);
  file_entry_->setInsertPolicy(QComboBox::NoInsert);
  file_entry_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  file_entry_->lineEdit()->installEventFilter(this);
  file_browse_ = bar_button(bar);
  file_load_ = bar_button(bar);
  row->addWidget(file_label_);
  row->addWidget(file_entry_, 1);
  row->addWidget(file_browse_);
  row->addWidget(file_load_);
  connect(file_browse_, &QPushButton::clicked, this, [this] { _browse_file(); });
  connect(file_load_, &QPushButton::clicked, this, [this] { _load_file(); });
  context_.register_widget(file_label_, "file_label");
  context_.register_widget(file_entry_, "file_entry");
  context_.register_widget(file_browse_, "file_browse");
  context_.register_widget(file_load_, "file_load");
  update_controls();
  return row;
}

void InputPanel::build_input_frame(QFrame* content) {
  auto* outer = new QVBoxLayout(content);
  outer->setContentsMargins(4, 4, 4, 4);
  input_frame_ = new QGroupBox(content);
  auto* layout = new QVBoxLayout(input_frame_);
  input_hint_ = new QLabel(input_frame_);
  auto* text = new InputTextEdit(input_frame_);
  text->on_paste = [this] { on_pasted(); };
  input_text_ = text;
  input_text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  input_text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  input_text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  input_text_->installEventFilter(this);
  input_text_->viewport()->installEventFilter(this);
  layout->addWidget(input_hint_);
  layout->addWidget(input_text_, 1);
  outer->addWidget(input_frame_);
  connect(input_text_, &QPlainTextEdit::textChanged, this, [this] { observation_count_cache_.reset(); });
  connect(input_text_, &QPlainTextEdit::textChanged, this, [this] { on_text_changed(); });
  context_.register_widget(input_hint_, "input_hint");
  context_.register_widget(input_frame_, "input_frame");
  context_.register_widget(input_text_, "input_text");
}

void InputPanel::relabel() {
  if (!number_label_ || !input_frame_) return;
  number_label_->setText(context_._t("labels", "number"));
  number_download_->setText(context_._t("labels", "number_download"));
  file_label_->setText(context_._t("labels", "file"));
  file_browse_->setText(context_._t("labels", "file_browse"));
  file_load_->setText(context_._t("labels", "file_load"));
  input_hint_->setText(context_._t("labels", "file_hint"));
  input_frame_->setTitle(context_._t("labels", "input_frame"));
}

void InputPanel::update_controls() {
  const bool busy = context_.busy();
  for (QWidget* w : std::initializer_list<QWidget*>{number_entry_, file_entry_, file_browse_, file_load_})
    if (w) w->setEnabled(!busy);
  if (number_download_) number_download_->setEnabled(!busy && !context_.run_active());
}

// ---------------------------------------------------------------- histories

QString InputPanel::_clean_history_entry(const QString& kind, const QString& value) const {
  return text_of(clean_history_entry(kind.toStdString(), value.toStdString(), lang()));
}

QString InputPanel::_canonical_mpec_history_value(const QString& value) {
  return QString::fromStdString(canonical_mpec_history_value(value.toStdString()));
}

std::vector<std::string> InputPanel::_history_values(const QString& kind) const {
  auto* list = history_of(const_cast<Histories&>(context_.histories()), kind);
  return list ? *list : std::vector<std::string>{};
}

void InputPanel::_add_history_value(const QString& kind, const QString& value, bool save) {
  auto* list = history_of(context_.histories(), kind);
  if (!list) return;
  const std::string cleaned = clean_history_entry(kind.toStdString(), value.toStdString(), lang());
  if (cleaned.empty()) return;
  _set_history_values(kind, add_history_entry(kind.toStdString(), *list, cleaned, 0, lang()), save);
}

void InputPanel::_set_history_values(const QString& kind, const std::vector<std::string>& values, bool save) {
  auto* list = history_of(context_.histories(), kind);
  if (!list) return;
  *list = clean_history_list(kind.toStdString(), values, history_limit(context_.settings(), kind), lang());
  _update_history_widgets();
  if (save && !context_.layout_restoring()) context_.save_layout();
}

bool InputPanel::_delete_history_entry(const QString& kind) {
  QComboBox* field = kind == "number" ? number_entry_ : file_entry_;
  auto* list = history_of(context_.histories(), kind);
  if (!field || !list) return false;
  const std::string value = clean_history_entry(kind.toStdString(), field->currentText().toStdString(), lang());
  auto it = std::find(list->begin(), list->end(), value);
  if (value.empty() || it == list->end()) return false;
  list->erase(it);
  _update_history_widgets();
  context_.save_layout();
  field->setEditText(QString());
  const QString label = kind == "number"
                            ? context_.tr2("number/designation history", "Nummern-/Bezeichnungsverlauf")
                            : context_.tr2("file history", "Dateiverlauf");
  context_._show_status_notice(context_.tr2("%1: entry deleted", "%1: Eintrag gelöscht").arg(label));
  return true;
}

void InputPanel::_update_history_widgets() {
  fill_history_combo(number_entry_, context_.histories().number);
  fill_history_combo(file_entry_, context_.histories().file);
}

bool InputPanel::eventFilter(QObject* watched, QEvent* event) {
  const bool number_field = number_entry_ && watched == number_entry_->lineEdit();
  const bool file_field = file_entry_ && watched == file_entry_->lineEdit();
  if ((number_field || file_field) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & Qt::ControlModifier) && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)) {
      _delete_history_entry(number_field ? "number" : "file");
      return true;
    }
  }
  if (input_text_ && watched == input_text_ && event->type() == QEvent::KeyRelease) {
    context_.update_panel_titles();
    emit context_.input_cursor_line_changed(input_text_->textCursor().blockNumber() + 1);
  }
  if (input_text_ && watched == input_text_->viewport() && event->type() == QEvent::MouseButtonRelease)
    emit context_.input_cursor_line_changed(input_text_->textCursor().blockNumber() + 1);
  return QObject::eventFilter(watched, event);
}

// ------------------------------------------------------------------ origins

void InputPanel::_set_input_origins_for_content(const std::string& content, const QString& origin,
                                                const QString& label) {
  origins_.set_for_content(content, origin.toStdString(), label.toStdString(), lang());
}

void InputPanel::_append_input_origins_for_content(const std::string& content, const QString& origin,
                                                   const QString& label) {
  origins_.append_for_content(content, origin.toStdString(), label.toStdString(), lang());
}

void InputPanel::_ensure_existing_origins(const QString& fallback_origin) {
  const int lines = input_text_ ? count_non_empty_lines(input_text_->toPlainText().toStdString()) : 0;
  origins_.cover(static_cast<size_t>(lines), fallback_origin.toStdString(), lang());
}

QString InputPanel::_origin_label(const QString& origin) const { return text_of(origin_label(origin.toStdString(), lang())); }

QString InputPanel::_download_origin_label(const QString& origin, const QString& history_value,
                                           const QString& detail) const {
  return text_of(download_origin_label(origin.toStdString(), history_value.toStdString(), detail.toStdString(), lang()));
}

QString InputPanel::_input_origin_for_row_index(std::optional<int> input_line_number) const {
  return text_of(input_origin_for_line(origins_, input_line_number, lang()));
}

// ------------------------------------------------------------------- errors

QString InputPanel::_format_download_exception(std::exception_ptr error, const QString& source) const {
  return text_of(vemora::inspector::_format_download_exception(error, source.toStdString(), lang()));
}

void InputPanel::_show_download_exception(std::exception_ptr error, const QString& source) {
  context_._log("download error: source=" + source + " error=" + text_of(error_representation(error)));
  show_download_error_text(_format_download_exception(error, source));
}

void InputPanel::show_download_error_text(const QString& text) {
  context_.dialogs().error(window_, context_.tr2("Download error", "Downloadfehler"), text);
}

// --------------------------------------------------------------- the footer

void InputPanel::set_discovered_line(const QString& line) {
  discovered_line_ = line;
  _set_discovered_line_text();
}

void InputPanel::_set_discovered_line_text() {
  context_.set_footer_text(text_of(footer_line_text(
      discovered_line_.toStdString(), context_._t("labels", "no_discovered_line").toStdString(),
      context_.table_row_count(), context_.mpec_extra_info().toStdString(),
      context_.table_filter_status().toStdString(), lang())));
}

// ------------------------------------------------------------- reading input

SourceRead InputPanel::_read_input_source_text(const std::string& source) {
  SourceRead read;
  if (is_explicit_internet_source(source)) {
    read.text = _fetch_url_text(trim_text(source), INPUT_SOURCE_TIMEOUT);
    read.effective_source = source;
    read.from_internet = true;
    return read;
  }
  const std::vector<std::string> candidates = internet_source_candidates(source);
  try {
    read.text = read_local_text_file(local_path_of(source));
    read.effective_source = source;
    return read;
  } catch (const std::filesystem::filesystem_error& file_error) {
    if (candidates.empty()) throw std::runtime_error(file_error_text(file_error));
    std::vector<std::string> failures;
    for (const std::string& candidate : candidates) {
      read.log_lines.push_back("schemaless internet source fallback: local failed=" + file_error_text(file_error) +
                               "; trying=" + candidate);
      try {
        read.text = _fetch_url_text(candidate, INPUT_SOURCE_TIMEOUT);
        read.effective_source = candidate;
        read.from_internet = true;
        return read;
      } catch (const std::exception& e) {
        failures.push_back(candidate + ": " + e.what());
      }
    }
    std::string message = "Lokale Datei nicht gefunden und Internetquelle nicht lesbar. ";
    for (size_t i = 0; i < failures.size(); ++i) message += (i ? " | " : "") + failures[i];
    throw std::runtime_error(message);
  }
}

namespace {

// Everything of a file load that may take long, done on a worker thread.
struct PreparedFile {
  SourceRead read;
  int rover_dropped = 0;
  AdesConversion ades;
  // Of the final text: counting 100,000 lines is work for the worker too.
  std::size_t lines = 0;
  std::size_t non_empty = 0;
  std::size_t chars = 0;
};

std::size_t characters(const std::string& text) { return utf8_length(text); }

// An address that answers with a web page holding no observation line would
// fill the input with markup; it is refused instead.
void refuse_page_without_observations(const SourceRead& read, const std::string& lang) {
  if (!read.from_internet || !_looks_like_html(read.text)) return;
  for (std::string_view line : split_lines(read.text))
    if (is_likely_upload_obs80_line(line)) return;
  throw std::runtime_error((lang == "de" ? "Die Adresse lieferte eine Webseite ohne obs80-Zeilen: "
                                        : "The address answered with a web page without obs80 lines: ") +
                           read.effective_source);
}

PreparedFile prepare_file(const std::string& path, const std::string& lang) {
  PreparedFile prepared;
  prepared.read = InputPanel::_read_input_source_text(path);
  refuse_page_without_observations(prepared.read, lang);
  RoverFilterResult filtered = filter_rover_observation_content(prepared.read.text);
  prepared.rover_dropped = filtered.dropped;
  prepared.ades = convert_ades_text_to_obs80(filtered.content);
  if (prepared.ades.converted == 0) prepared.ades.text = std::move(filtered.content);
  prepared.read.text.clear();
  prepared.lines = count_lines(prepared.ades.text);
  prepared.non_empty = static_cast<std::size_t>(count_non_empty_lines(prepared.ades.text));
  prepared.chars = utf8_length(prepared.ades.text);
  return prepared;
}

}  // namespace

void InputPanel::_browse_file() {
  if (context_.busy()) return;
  const QString path = context_.dialogs().open_file_name(
      window_, context_._t("labels", "file_browse"),
      context_.tr2("Text files (*.txt *.obs *.psv *.xml);;All files (*)",
                   "Textdateien (*.txt *.obs *.psv *.xml);;Alle Dateien (*)"));
  if (path.isEmpty()) return;
  file_entry_->setEditText(path);
  _add_history_value("file", path);
  _load_file();
}

void InputPanel::_load_file() {
  if (context_.busy() || !file_entry_) return;
  const QString path = text_of(normalize_file_path_input(file_entry_->currentText().toStdString()));
  file_entry_->setEditText(path);
  if (path.isEmpty()) {
    context_.dialogs().warning(window_, context_._t("dialogs", "no_file_title"), context_._t("dialogs", "no_file_text"));
    return;
  }
  if (context_.run_active()) {
    const DialogAnswer answer = context_.dialogs().ask_yes_no(
        window_, context_.tr2("Abort running processing?", "Laufende Verarbeitung abbrechen?"),
        context_.tr2("WAMO is still processing data.\n\nDiscard the running processing and load the new file?",
                     "WAMO verarbeitet noch Daten.\n\nSoll die laufende Verarbeitung verworfen und die neue Datei "
                     "geladen werden?"));
    if (answer != DialogAnswer::kYes) {
      context_._log("file load cancelled because WAMO run is still active");
      return;
    }
    context_.abandon_run();
    context_._log("active WAMO run abandoned after user confirmation because a new file was loaded");
  }
  context_._set_run_status(context_.tr2("Reading input source: %1", "Eingabequelle wird gelesen: %1").arg(path));
  context_._log("input source load requested: source=" + path);
  context_.set_busy(true, context_.tr2("Reading input source: %1", "Eingabequelle wird gelesen: %1").arg(path));
  const std::string source = path.toStdString();
  context_.jobs().start<PreparedFile>(
      this, [source, lang = lang()] { return prepare_file(source, lang); },
      [this, path](TaskOutcome<PreparedFile> outcome) {
        context_.set_busy(false);
        if (outcome.error) {
          if (is_explicit_internet_source(path.toStdString())) {
            _show_download_exception(outcome.error, context_.tr2("internet source", "Internetquelle"));
          } else {
            context_._log("file read failed: path=" + path + " error=" + text_of(error_representation(outcome.error)));
            context_.dialogs().error(window_, "Datei kann nicht gelesen werden", text_of(error_text(outcome.error)));
          }
          return;
        }
        PreparedFile& prepared = *outcome.value;
        for (const auto& line : prepared.read.log_lines) context_._log(text_of(line));
        QString shown = path;
        if (prepared.read.effective_source != path.toStdString()) {
          shown = text_of(prepared.read.effective_source);
          file_entry_->setEditText(shown);
        }
        if (prepared.rover_dropped > 0)
          context_._log(QString("filtered rover observations: dropped=%1").arg(prepared.rover_dropped));
        ades_notice_.clear();
        ades_report_text_.clear();
        const AdesConversion& ades = prepared.ades;
        if (ades.converted > 0) {
          ades_notice_ = context_.tr2("ADES -> obs80: %1 rows", "ADES -> obs80: %1 Zeilen").arg(ades.converted);
          ades_report_text_ = text_of(ades_conversion_report_text(shown.toStdString(), ades.converted, ades.notes, lang()));
          const std::filesystem::path folder = program_root() / "reports";
          try {
            std::filesystem::create_directories(folder);
            std::ofstream out(folder / "wamo_ades_conversion_report.txt", std::ios::binary | std::ios::trunc);
            out << ades_report_text_.toStdString() << '\n';
            if (!out.flush()) throw std::runtime_error("cannot write " + (folder / "wamo_ades_conversion_report.txt").string());
          } catch (const std::exception& e) {
            context_._log(QString("ADES report write failed: ") + e.what());
          }
          context_._log(QString("ADES file converted to obs80: path=%1 converted=%2").arg(shown).arg(ades.converted));
          QStringList warnings;
          for (const auto& note : ades.notes)
            if (!trim_text(note).empty()) warnings << text_of(note);
          if (!warnings.isEmpty())
            context_.dialogs().warning(window_, context_.tr2("ADES to obs80", "ADES nach obs80"), warnings.join("\n"));
        }
        prepared.read.text = std::move(prepared.ades.text);
        finish_file_load(shown, std::move(prepared.read), {prepared.lines, prepared.non_empty, prepared.chars});
      });
}

void InputPanel::finish_file_load(const QString& path, SourceRead read, TextCounts counts) {
  std::string content = std::move(read.text);
  const int line_count = static_cast<int>(counts.lines);
  context_._log(QString("file read finished: path=%1 chars=%2 lines=%3").arg(path).arg(counts.chars).arg(line_count));

  const MpecContextInfo mpec = context_.mpec_context_info();
  bool appending = false;
  QString origin_label = path;
  // A circular named in the number field counts even before its lines are here.
  const bool mpec_active = mpec.issue_time || !mpec.object_designation.isEmpty() ||
                           _looks_like_mpec_reference(number_entry_->currentText().toStdString());
  if (mpec_active) {
    const DialogAnswer answer = context_.dialogs().ask_yes_no_cancel(
        window_, context_.tr2("Load file into MPEC context?", "Datei zu MPEC laden?"),
        context_.tr2("An MPEC context is active.\n\nYes: append this file to the existing MPEC data.\nNo: load this "
                     "file as a new input and clear the MPEC context.\nCancel: do not load anything.",
                     "Es ist ein MPEC-Kontext aktiv.\n\nJa: Datei zusätzlich zu den vorhandenen MPEC-Daten laden.\n"
                     "Nein: Datei als neue Eingabe laden und MPEC-Kontext löschen.\nAbbrechen: nichts laden."));
    if (answer == DialogAnswer::kCancel) return;
    appending = answer == DialogAnswer::kYes;
    const QString field = mpec.object_field;
    if (appending && !field.trimmed().isEmpty()) {
      const QString object = mpec.object_designation.isEmpty() ? field.trimmed() : mpec.object_designation;
      const DialogAnswer rename = context_.dialogs().ask_yes_no(
          window_, context_.tr2("Treat as one object?", "Als ein Objekt betrachten?"),
          context_.tr2("Should all data be treated as one object?\n\nYes: appended obs80 lines are renamed to " + object +
                           ".\nNo: keep the original object designations from the file.",
                       "Sollen alle Daten wie ein Objekt betrachtet werden?\n\nJa: zugeladene obs80-Zeilen werden auf " +
                           object + " umbenannt.\nNein: die Originalbezeichnungen der Datei bleiben unverändert."));
      if (rename == DialogAnswer::kYes) {
        content = _rewrite_obs80_object_field(content, field.toStdString());
        origin_label = path + ", Objekt " + object;
      }
    }
  }
  if (!appending) {
    context_.clear_mpec_context(false);
    origins_.assign(counts.non_empty, "file", origin_label.toStdString(), lang());
    // The kept object page named the discoverer of the downloaded lines; a
    // file that replaces them must not be compared with it.
    context_.set_mpc_page_content({});
  }
  _add_history_value("file", path);
  context_._clear_result_outputs();
  context_.reapply_column_layout();
  if (appending) {
    QString current = input_text_->toPlainText();
    while (!current.isEmpty() && current.back().isSpace()) current.chop(1);
    _ensure_existing_origins("mpec");
    _append_input_origins_for_content(content, "appended_file", origin_label);
    content = current.isEmpty() ? content : current.toStdString() + "\n" + content;
  }
  const int lines = appending ? static_cast<int>(count_lines(content)) : line_count;
  context_._log(QString("file input insert starts: path=%1 lines=%2").arg(path).arg(lines));
  _replace_input_text_chunked(
      std::move(content),
      [this, path, lines] {
        context_._log(QString("file input insert finished: path=%1 lines=%2").arg(path).arg(lines));
        context_._set_run_status(context_.tr2("File loaded; WAMO starts automatically.",
                                              "Datei geladen; WAMO startet automatisch."));
        context_.start_query_soon();
      },
      context_.tr2("Loading file into input window", "Datei wird ins Eingabefenster geladen"));
}

void InputPanel::_load_downloaded_content(const std::string& raw_content, const QString& discovered_line,
                                          const QString& history_kind, const QString& history_value,
                                          const QString& origin, const std::optional<std::vector<std::string>>& origins,
                                          const std::optional<std::vector<std::string>>& labels,
                                          const QString& origin_label, const std::string& page_content) {
  ades_notice_.clear();
  ades_report_text_.clear();
  const std::string filtered = filter_rover_observation_content(raw_content).content;
  InputOrigins given;
  if (origins) given.kinds = *origins;
  if (labels) given.labels = *labels;
  DedupeResult deduped = _dedupe_input_content(filtered, origins || labels ? &given : nullptr);
  last_duplicate_lines_ = deduped.removed;
  last_duplicate_pairs_.clear();
  for (const std::string& removed : deduped.removed) last_duplicate_pairs_.emplace_back(std::string(), removed);
  if (!deduped.removed.empty()) {
    if (origin == "mpec" || origin == "mpc_object") emit mpec_duplicates_hidden(static_cast<int>(deduped.removed.size()));
    context_._log(QString("download duplicate input rows removed: count=%1").arg(deduped.removed.size()));
  }
  const std::string& content = deduped.content;
  if (!history_kind.isEmpty() && !history_value.isEmpty()) _add_history_value(history_kind, history_value);

  const std::string default_label =
      origin_label.isEmpty() ? _download_origin_label(origin, history_value, QString()).toStdString()
                             : origin_label.toStdString();
  const size_t count = static_cast<size_t>(count_non_empty_lines(content));
  origins_.clear();
  if (origins) {
    origins_.kinds = given.kinds;
    origins_.kinds.resize(count, origin.toStdString());
    if (labels) {
      origins_.labels = given.labels;
    }
    origins_.labels.resize(count, default_label);
  } else {
    origins_.kinds.assign(count, origin.toStdString());
    origins_.labels.assign(count, default_label);
  }

  context_.reapply_column_layout();
  discovered_line_ = discovered_line;
  context_.set_mpc_page_content(page_content);
  _set_discovered_line_text();
  file_entry_->setEditText(QString());
  context_._clear_result_outputs();
  const int lines = static_cast<int>(count_lines(content));
  _replace_input_text_chunked(
      content,
      [this, history_kind, history_value, lines] {
        context_._log(QString("download auto_run: source=%1 value=%2 lines=%3").arg(history_kind, history_value).arg(lines));
        context_.start_query_soon();
      },
      context_.tr2("Loading download into input window", "Download wird ins Eingabefenster geladen"));
}

void InputPanel::_append_downloaded_content(const std::string& raw_content, const QString& history_kind,
                                            const QString& history_value, const QString& origin,
                                            const QString& origin_label) {
  const std::string content = filter_rover_observation_content(raw_content).content;
  if (is_blank(content)) return;
  if (!history_kind.isEmpty() && !history_value.isEmpty()) _add_history_value(history_kind, history_value);
  context_.reapply_column_layout();
  _ensure_existing_origins("mpec");
  QString current = input_text_->toPlainText();
  while (!current.isEmpty() && current.back().isSpace()) current.chop(1);
  const std::string combined = current.toStdString() + "\n" + content;
  _append_input_origins_for_content(
      content, origin, origin_label.isEmpty() ? _download_origin_label(origin, history_value, QString()) : origin_label);
  context_._clear_result_outputs();
  const int lines = static_cast<int>(count_lines(combined));
  _replace_input_text_chunked(
      combined,
      [this, history_kind, history_value, lines] {
        context_._log(
            QString("download append auto_run: source=%1 value=%2 lines=%3").arg(history_kind, history_value).arg(lines));
        context_.start_query_soon();
      },
      context_.tr2("Loading appended data into input window", "Ergänzte Daten werden ins Eingabefenster geladen"));
}

void InputPanel::set_last_duplicates(std::vector<std::string> lines, std::vector<DuplicatePair> pairs) {
  last_duplicate_lines_ = std::move(lines);
  last_duplicate_pairs_ = std::move(pairs);
}

std::vector<std::string> InputPanel::_collect_lines() const {
  std::vector<std::string> out;
  const std::string text = input_text_ ? input_text_->toPlainText().toStdString() : std::string();
  if (!is_blank(text)) {
    for (std::string_view line : split_lines(text)) out.emplace_back(line);
    return out;
  }
  const std::string path = file_entry_ ? normalize_file_path_input(file_entry_->currentText().toStdString()) : "";
  if (path.empty() || is_explicit_internet_source(path)) return out;
  try {
    const std::string file_text = read_local_text_file(local_path_of(path));
    for (std::string_view line : split_lines(file_text)) out.emplace_back(line);
  } catch (const std::filesystem::filesystem_error& e) {
    context_._log(QString::fromStdString("collect lines: file not readable: " + file_error_text(e)));
  }
  return out;
}

// ------------------------------------------------------------ chunked filling

void InputPanel::_replace_input_text_chunked(std::string content, std::function<void()> follow_up,
                                             const QString& label) {
  const unsigned generation = ++fill_generation_;
  // A fill cut short by this one hands back the mark it found.
  if (fill_.active && fill_.begun) programmatic_update_ = fill_.previous_mark;
  close_progress_window();
  fill_ = FillJob{};
  fill_.active = true;
  fill_.content = std::move(content);
  fill_.total = count_lines(fill_.content);
  fill_.title = label.isEmpty() ? context_.tr2("Loading input", "Eingabe wird geladen") : label;
  fill_.follow_up = std::move(follow_up);
  const int total = static_cast<int>(fill_.total);
  context_._log(QString("fast input load scheduled: lines=%1 chars=%2").arg(total).arg(characters(fill_.content)));
  const bool show_window = shows_progress_window(total, context_.settings().input_progress_threshold);

  QTimer::singleShot(1, this, [this, generation, total, show_window] {
    if (generation != fill_generation_) return;
    context_._log(QString("fast input load begin: lines=%1").arg(total));
    context_._set_run_status(
        context_.tr2("%1: showing %2 rows.", "%1: %2 Zeilen werden angezeigt.").arg(fill_.title).arg(total));
    fill_.begun = true;
    fill_.previous_mark = programmatic_update_;
    programmatic_update_ = true;
    close_progress_window();
    if (show_window) {
      progress_window_ = new LoadProgressWindow(window_, fill_.title, total);
      progress_window_->show();
    }
    input_text_->clear();
    insert_next_chunk(generation);
  });
}

void InputPanel::insert_next_chunk(unsigned generation) {
  if (generation != fill_generation_ || !input_text_) return;
  const int total = static_cast<int>(fill_.total);
  const size_t limit = static_cast<size_t>(chunk_line_limit(total));
  const std::string_view content(fill_.content);
  QElapsedTimer clock;
  clock.start();
  QTextCursor cursor(input_text_->document());
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  // Lines go in batches: one insert per line would cost more than the lines.
  constexpr size_t BATCH = 200;
  size_t inserted = 0;
  while (fill_.done < fill_.total && inserted < limit) {
    const size_t begin = fill_.offset;
    size_t count = 0;
    while (count < BATCH && inserted + count < limit && fill_.done + count < fill_.total) {
      const size_t end = line_end_after(content, fill_.offset);
      if (!is_blank(content.substr(fill_.offset, end - fill_.offset))) ++fill_.non_empty;
      fill_.offset = end;
      ++count;
    }
    cursor.insertText(QString::fromUtf8(content.data() + begin, static_cast<qsizetype>(fill_.offset - begin)));
    fill_.done += count;
    inserted += count;
    if (clock.elapsed() >= CHUNK_TIME_LIMIT_MS) break;
  }
  cursor.endEditBlock();
  if (progress_window_) progress_window_->update_progress(static_cast<int>(fill_.done), total, fill_.title);
  emit chunk_inserted(static_cast<int>(fill_.done), total);
  if (fill_.done < fill_.total) {
    QTimer::singleShot(1, this, [this, generation] { insert_next_chunk(generation); });
    return;
  }
  finish_fill(generation);
}

void InputPanel::finish_fill(unsigned generation) {
  const int total = static_cast<int>(fill_.total);
  input_text_->document()->setModified(false);
  line_count_override_ = fill_.non_empty;
  // The text just filled is at hand as bytes; measuring it there spares the
  // re-tiling a copy of the whole document.
  content_width_cache_ = measure_content_width(fill_.content);
  programmatic_update_ = fill_.previous_mark;
  fill_.active = false;
  if (progress_window_) {
    progress_window_->update_progress(total, total, fill_.title);
    QPointer<LoadProgressWindow> window = progress_window_;
    QTimer::singleShot(250, this, [this, window, generation] {
      if (window) window->close();
      if (generation == fill_generation_) progress_window_ = nullptr;
    });
  }
  context_.update_panel_titles();
  context_._set_run_status(
      context_.tr2("%1: %2 rows loaded; fitting windows.", "%1: %2 Zeilen geladen; passe Fenster an.")
          .arg(fill_.title)
          .arg(total));
  context_._log(QString("fast input load inserted all lines: lines=%1").arg(total));
  context_.refit_workspace(true);
  context_.save_layout();
  context_._log(QString("fast input load fit done: lines=%1").arg(total));
  fill_.content.clear();
  auto follow_up = std::move(fill_.follow_up);
  fill_.follow_up = nullptr;
  emit fill_finished(total);
  if (follow_up) follow_up();
}

LoadProgressWindow* InputPanel::progress_window() const { return progress_window_; }

void InputPanel::close_progress_window() {
  if (progress_window_) progress_window_->close();
  progress_window_ = nullptr;
}

// ------------------------------------------------------------------ editing

void InputPanel::on_text_changed() {
  if (!programmatic_update_) content_width_cache_.reset();
  if (!input_text_->document()->isModified()) return;
  input_text_->document()->setModified(false);
  if (programmatic_update_) return;
  line_count_override_.reset();
  if (context_.has_results()) {
    context_._clear_result_outputs();
  } else {
    context_.update_panel_titles();
  }
  input_change_timer_.start();
}

void InputPanel::on_pasted() {
  QTimer::singleShot(1, this, [this] {
    line_count_override_.reset();
    ades_notice_.clear();
    ades_report_text_.clear();
    _set_input_origins_for_content(input_text_->toPlainText().toStdString(), "manual", QString());
    context_._clear_result_outputs();
    context_.update_panel_titles();
    context_.refit_workspace(true);
  });
}

void InputPanel::remember_duplicates(std::vector<std::string> lines, std::vector<DuplicatePair> pairs,
                                     int hidden_count) {
  set_last_duplicates(std::move(lines), std::move(pairs));
  if (hidden_count > 0) emit mpec_duplicates_hidden(hidden_count);
}

void InputPanel::replace_input_text(const std::string& content, InputOrigins origins) {
  const bool previous_mark = programmatic_update_;
  programmatic_update_ = true;
  input_text_->setPlainText(text_of(content));
  programmatic_update_ = previous_mark;
  line_count_override_.reset();
  content_width_cache_.reset();
  origins_ = std::move(origins);
}

int InputPanel::observation_count() const {
  if (line_count_override_) return *line_count_override_;
  if (!input_text_) return 0;
  // The panel titles ask on every progress tick of a run; a large text is
  // counted once per change, not copied each time.
  if (!observation_count_cache_)
    observation_count_cache_ = count_non_empty_lines(input_text_->toPlainText().toStdString());
  return *observation_count_cache_;
}

int InputPanel::content_width_limit(int minimum) const {
  if (!input_text_) return minimum;
  if (!content_width_cache_ || content_width_cache_->font != input_text_->font())
    content_width_cache_ = measure_content_width(input_text_->toPlainText().toStdString());
  return std::max(minimum, content_width_cache_->width);
}

InputPanel::ContentWidth InputPanel::measure_content_width(const std::string& text) const {
  ContentWidth cached{0, input_text_->font()};
  if (is_blank(text)) return cached;
  const std::vector<std::string_view> lines = split_lines(text);
  const QFontMetrics metrics(cached.font);
  cached.width = input_content_width(
      lines,
      [&](std::string_view line) {
        return metrics.horizontalAdvance(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
      },
      0);
  return cached;
}

}  // namespace vemora::inspector
