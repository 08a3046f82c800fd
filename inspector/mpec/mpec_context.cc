// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/mpec/mpec_context.h"

#include <algorithm>
#include <filesystem>

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "base/service_urls.h"
#include "inspector/core/context/background_jobs.h"
#include "inspector/context/default_program.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/input/download_errors.h"
#include "inspector/core/mpec/mpec_lines.h"
#include "inspector/core/reports/report_files.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/core/text/ui_texts.h"
#include "inspector/input/input_panel.h"
#include "sources/mpc_loader.h"
#include "sources/mpc_site.h"
#include "sources/sbx.h"

namespace vemora::inspector {
namespace {

constexpr std::chrono::milliseconds MPEC_TIMEOUT{20000};
constexpr std::chrono::milliseconds OBJECT_DATA_TIMEOUT{30000};
constexpr std::chrono::milliseconds ENRICHMENT_TIMEOUT{8000};
constexpr int REPORT_NOTICE_MS = 5000;
constexpr const char* INFO_BACKGROUND = "#ece9d8";

std::string join_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

int non_empty(const std::vector<std::string>& lines) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return !is_blank(l); }));
}

QString text_of(const std::string& s) { return QString::fromStdString(s); }

// The object's addresses as the enrichment asks for them; the failure text
// when a site is not configured.
struct Address {
  std::string url;
  std::string error;
};
Address mpc_address(const std::string& designation) {
  try {
    return {mpc_site_url(mpc_object_page_path(designation)), {}};
  } catch (const std::exception& e) {
    return {{}, e.what()};
  }
}
Address sbx_address(const std::string& designation) {
  try {
    return {sbx_object_url(designation), {}};
  } catch (const std::exception& e) {
    return {{}, e.what()};
  }
}

}  // namespace

MpecContext::MpecContext(InspectorContext& context, InputPanel& input, QWidget* window)
    : QObject(window), context_(context), input_(input), window_(window),
      default_program_(std::make_shared<DefaultProgram>()) {
  context_.mpec_context_info = [this] {
    const MpecContextState s = state();
    MpecContextInfo info;
    info.active = s.active();
    info.object_designation = text_of(s.object_designation);
    info.object_field = text_of(s.object_field);
    info.issue_time = s.issue_time;
    return info;
  };
  connect(&context_, &InspectorContext::mpec_context_clear_requested, this,
          [this](bool keep_issue_time) { reset(keep_issue_time); });
  connect(&context_, &InspectorContext::language_changed, this, [this] { _update_mpec_status_line(); });
  // The window sets every font after announcing the new size; fit afterwards.
  connect(&context_, &InspectorContext::font_changed, this,
          [this] { QTimer::singleShot(0, this, [this] { _fit_mpec_status_line(); }); });
  connect(&input_, &InputPanel::mpec_duplicates_hidden, this, [this](int count) { add_hidden_duplicates(count); });
  context_.register_feature("mpec_load_object_data", [this] { _append_mpec_object_data(); });
  context_.register_feature("mpec_info", [this] { _show_mpec_info(); });
  context_.register_feature("mpec_clear_context", [this] { _clear_mpec_context(); });
}

MpecContext::~MpecContext() = default;

void MpecContext::attach_status_label(QLabel* label) {
  status_label_ = label;
  // Long texts shrink or wrap; they must never widen the window.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  label->installEventFilter(this);
  _update_mpec_status_line();
}

void MpecContext::set_default_program(std::shared_ptr<DefaultProgram> program) {
  if (program) default_program_ = std::move(program);
}

bool MpecContext::eventFilter(QObject* watched, QEvent* event) {
  if (watched == status_label_ && event->type() == QEvent::Resize) _fit_mpec_status_line();
  return QObject::eventFilter(watched, event);
}

MpecContextState MpecContext::state() const {
  MpecContextState s = state_;
  s.extra_info = context_.mpec_extra_info().toStdString();
  return s;
}

void MpecContext::changed() {
  _update_mpec_status_line();
  context_.notify_mpec_context_changed();
}

void MpecContext::reset(bool keep_issue_time) {
  const std::optional<UtcTime> issue_time = keep_issue_time ? state_.issue_time : std::nullopt;
  state_ = MpecContextState{};
  state_.issue_time = issue_time;
  context_.set_mpec_extra_info(QString());
  input_.set_last_duplicates({}, {});
  changed();
}

void MpecContext::_clear_mpec_context() {
  reset(false);
  context_._log("MPEC context cleared");
  context_.update_panel_titles();
  context_.reapply_column_layout();
  context_.save_layout();
}

void MpecContext::add_hidden_duplicates(int count) {
  if (count <= 0) return;
  state_.hidden_duplicate_count += count;
  changed();
}

// ------------------------------------------------------------------ texts

QString MpecContext::_mpec_object_group_status_text() const {
  const auto rows = table_rows ? table_rows() : nullptr;
  if (!rows) return {};
  return text_of(inspector::_mpec_object_group_status_text(*rows, context_.language().toStdString()));
}

QString MpecContext::_mpec_status_text() const {
  const MpecContextState s = state();
  // The table is only looked at when the line will show it.
  const QString groups = s.active() ? _mpec_object_group_status_text() : QString();
  return text_of(inspector::_mpec_status_text(s, groups.toStdString(), context_.language().toStdString()));
}

QString MpecContext::_format_mpec_issue_for_title() const {
  return text_of(inspector::_format_mpec_issue_for_title(state_.issue_time));
}

QString MpecContext::_format_mpec_object_for_title() const {
  return text_of(inspector::_format_mpec_object_for_title(state_.object_designation));
}

void MpecContext::_update_mpec_status_line() { emit status_text_changed(_mpec_status_text()); }

void MpecContext::_fit_mpec_status_line() {
  if (!status_label_) return;
  const QString text = status_label_->text();
  std::optional<int> window_width;
  if (window_ && window_->width() > 0) window_width = window_->width();
  const int available = mpec_status_available_width(status_label_->width(), window_width);
  const QFont base = context_.text_font();
  const MpecStatusFit fit = inspector::_fit_mpec_status_line(context_.font_size(), available, [&](int size) {
    QFont font = base;
    font.setPointSize(size);
    return std::optional<int>(QFontMetrics(font).horizontalAdvance(text));
  });
  QFont font = base;
  font.setPointSize(fit.point_size);
  if (status_label_->font() != font) status_label_->setFont(font);
  if (status_label_->wordWrap() != fit.wrap) status_label_->setWordWrap(fit.wrap);
}

// ---------------------------------------------------------------- download

MpecEnrichment MpecContext::enrichment() const {
  return {context_.settings().enrich_mpec_object_info, context_.language().toStdString(),
          context_._t("labels", "discovery_pending").toStdString()};
}

std::string MpecContext::_fetch_mpec_extra_info(const std::string& designation, const MpecEnrichment& enrichment,
                                                std::vector<std::string>& log_lines) {
  if (!enrichment.enabled || designation.empty()) return {};
  std::vector<std::string> parts;
  try {
    const std::string page = _fetch_url_text(mpc_site_url(mpc_object_page_path(designation)), ENRICHMENT_TIMEOUT);
    std::string part = mpec_mpc_enrichment_part(page, enrichment.pending_text, enrichment.lang);
    if (!part.empty()) parts.push_back(std::move(part));
  } catch (const std::exception& e) {
    log_lines.push_back("MPEC enrichment MPC failed for " + designation + ": " + e.what());
  }
  try {
    const std::string page = _fetch_url_text(sbx_object_url(designation), ENRICHMENT_TIMEOUT);
    std::string part = mpec_sbx_enrichment_part(page, enrichment.lang);
    if (!part.empty()) parts.push_back(std::move(part));
  } catch (const std::exception& e) {
    log_lines.push_back("MPEC enrichment SBX failed for " + designation + ": " + e.what());
  }
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : " | ") + part;
  return joined;
}

PreparedMpecContext MpecContext::_prepare_mpec_context_from_lines(const std::string& history_value,
                                                                  const std::vector<std::string>& lines,
                                                                  const MpecEnrichment& enrichment,
                                                                  std::vector<std::string>& log_lines) {
  PreparedMpecContext prepared;
  prepared.status_reference = history_value;
  prepared.object_field = _obs80_object_field_from_lines(lines);
  prepared.object_designation = _guess_mpec_object_designation(lines);
  prepared.extra_info = _fetch_mpec_extra_info(prepared.object_designation, enrichment, log_lines);
  prepared.label = mpec_label(history_value, prepared.object_designation, enrichment.lang);
  return prepared;
}

MpecDownloadResult MpecContext::fetch_mpec(const std::string& value, const MpecEnrichment& enrichment) {
  MpecDownloadResult result;
  MpecLines circular = _load_lines_from_mpec_with_issue(value, MPEC_TIMEOUT);
  result.issue_time = circular.issued;
  result.prepared = _prepare_mpec_context_from_lines(value, circular.lines, enrichment, result.log_lines);
  result.lines = circular.lines;
  for (const std::string& line : circular.lines) {
    if (is_blank(line)) continue;
    result.origins.push_back("mpec");
    result.labels.push_back(value);
  }
  result.loaded_count = static_cast<int>(result.origins.size());

  const std::string& designation = result.prepared.object_designation;
  if (designation.empty()) return result;
  try {
    const std::vector<std::string> object_lines = _load_lines_from_mpc(designation, OBJECT_DATA_TIMEOUT);
    std::vector<std::string> existing;
    for (const std::string& line : circular.lines)
      if (!is_blank(line)) existing.push_back(line);
    DuplicateSplit split = _split_duplicate_append_lines(object_lines, existing);
    const std::string label = mpec_object_data_label(designation);
    for (std::string& line : split.new_lines) {
      if (is_blank(line)) continue;
      result.lines.push_back(std::move(line));
      result.origins.push_back("mpc_object");
      result.labels.push_back(label);
      ++result.appended_count;
    }
    result.duplicates = std::move(split.duplicates);
    result.pairs = std::move(split.pairs);
    if (!result.duplicates.empty())
      result.log_lines.push_back("MPEC auto append hidden duplicates: object=" + designation +
                                 " duplicates=" + std::to_string(result.duplicates.size()));
  } catch (const std::exception& e) {
    result.log_lines.push_back("MPEC auto append object data failed: object=" + designation + " error=" + e.what());
  }
  return result;
}

void MpecContext::_download_mpec(const QString& value) {
  if (context_.busy()) return;
  if (!state_.object_designation.empty() && state_.issue_time) {
    const QString designation = text_of(state_.object_designation);
    const DialogAnswer answer = context_.dialogs().ask_yes_no(
        window_, context_.tr2("Append MPEC object data?", "MPEC-Objektdaten nachladen?"),
        context_.tr2("An MPEC context is already active: " + designation +
                         ".\n\nYes: append all MPC observations for this object.\nNo: reload the MPEC.",
                     "Es ist bereits ein MPEC-Kontext aktiv: " + designation +
                         ".\n\nJa: alle MPC-Beobachtungen dieses Objekts zum MPEC anhängen.\nNein: MPEC erneut laden."));
    if (answer == DialogAnswer::kYes) {
      _append_mpec_object_data();
      return;
    }
  }
  context_._log("MPEC download starts: value=" + value);
  context_.set_busy(true, context_.tr2("Loading %1 ...", "%1 wird geladen ...").arg(value));
  const std::string canonical = value.toStdString();
  const MpecEnrichment how = enrichment();
  context_.jobs().start<MpecDownloadResult>(
      this, [canonical, how] { return fetch_mpec(canonical, how); },
      [this, value](TaskOutcome<MpecDownloadResult> outcome) {
        context_.set_busy(false);
        if (outcome.error) {
          input_._show_download_exception(outcome.error, "MPC/MPEC");
          return;
        }
        finish_download(value, std::move(*outcome.value));
      });
}

void MpecContext::finish_download(const QString& value, MpecDownloadResult result) {
  for (const auto& line : result.log_lines) context_._log(text_of(line));
  const std::string content = join_lines(result.lines);
  if (!_looks_like_obs80_text(content)) {
    context_.dialogs().error(window_, context_.tr2("No data found", "Keine Daten gefunden"),
                             context_.tr2("The download did not return any obs80 observations.",
                                          "Der Download hat keine obs80-Beobachtungen geliefert."));
    return;
  }
  const PreparedMpecContext& prepared = result.prepared;
  state_ = MpecContextState{};
  state_.issue_time = result.issue_time;
  state_.status_reference = prepared.status_reference;
  state_.object_field = prepared.object_field;
  state_.object_designation = prepared.object_designation;
  state_.loaded_line_count = result.loaded_count;
  state_.appended_line_count = result.appended_count;
  state_.hidden_duplicate_count = static_cast<int>(result.duplicates.size());
  context_.set_mpec_extra_info(text_of(prepared.extra_info));
  changed();

  const QString label = text_of(prepared.label);
  input_.number_entry()->setEditText(label);
  context_._log(QString("MPEC loaded: value=%1 lines=%2 appended=%3 duplicates=%4")
                    .arg(value)
                    .arg(result.loaded_count)
                    .arg(result.appended_count)
                    .arg(result.duplicates.size()));
  input_._load_downloaded_content(content, QString(), "number", label, "mpec", result.origins, result.labels);
  // The circular's own repeats, which the load just dropped, join the object
  // lines hidden before it in the duplicate report.
  std::vector<std::string> lines = std::move(result.duplicates);
  std::vector<DuplicatePair> pairs = std::move(result.pairs);
  for (const std::string& removed : input_.last_duplicate_lines()) {
    lines.push_back(removed);
    pairs.emplace_back(std::string(), removed);
  }
  input_.set_last_duplicates(std::move(lines), std::move(pairs));
}

// ------------------------------------------------------------------ append

void MpecContext::_append_mpec_object_data() {
  if (state_.object_designation.empty()) {
    context_.dialogs().warning(window_, context_._t("dialogs", "no_data_title"),
                               context_.tr2("No MPEC object detected. Please load an MPEC first.",
                                            "Kein MPEC-Objekt erkannt. Bitte zuerst ein MPEC laden."));
    return;
  }
  if (context_.busy()) return;
  const QString designation = text_of(state_.object_designation);
  context_._log("MPEC object data append requested: object=" + designation);
  context_.set_busy(true, context_.tr2("Loading MPC object data for %1 ...", "MPC-Objektdaten zu %1 werden geladen ...")
                              .arg(designation));
  const std::string object = state_.object_designation;
  context_.jobs().start<std::vector<std::string>>(
      this, [object] { return _load_lines_from_mpc(object, OBJECT_DATA_TIMEOUT); },
      [this, designation](TaskOutcome<std::vector<std::string>> outcome) {
        context_.set_busy(false);
        if (outcome.error) {
          context_._log("MPEC object data append failed: object=" + designation + " error=" +
                        text_of(error_representation(outcome.error)));
          context_.dialogs().error(window_, context_._t("dialogs", "io_error_title"), text_of(error_text(outcome.error)));
          return;
        }
        finish_append(designation, std::move(*outcome.value));
      });
}

void MpecContext::finish_append(const QString& designation, std::vector<std::string> lines) {
  const DuplicateSplit split =
      _split_duplicate_append_lines(lines, existing_input_lines(input_.input_text()->toPlainText().toStdString()));
  if (!split.duplicates.empty()) {
    const QString count = QString::number(split.duplicates.size());
    const DialogAnswer answer = context_.dialogs().ask_yes_no_cancel(
        window_, context_.tr2("Duplicates found", "Dubletten gefunden"),
        context_.tr2("While appending MPC object data, " + count +
                         " rows were detected that are already present in the input.\n\nYes: hide duplicates and "
                         "append only new rows.\nNo: append all rows anyway.\nCancel: append nothing.",
                     "Beim Anhängen der MPC-Objektdaten wurden " + count +
                         " Zeilen erkannt, die bereits in der Eingabe stehen.\n\nJa: Dubletten ausblenden und nur neue "
                         "Zeilen anhängen.\nNein: alle Zeilen trotzdem anhängen.\nAbbrechen: nichts anhängen."));
    if (answer == DialogAnswer::kCancel) return;
    if (answer == DialogAnswer::kYes) {
      lines = split.new_lines;
      input_.set_last_duplicates(split.duplicates, split.pairs);
      add_hidden_duplicates(static_cast<int>(split.duplicates.size()));
      context_._log(QString("MPEC append hidden duplicates: object=%1 duplicates=%2").arg(designation).arg(count));
      _offer_duplicate_append_report(split.duplicates, split.pairs);
      if (non_empty(lines) == 0) {
        context_.dialogs().information(
            window_, context_._t("labels", "mpec_load_object_data"),
            context_.tr2("All loaded MPC object rows are already present; nothing was appended.",
                         "Alle geladenen MPC-Objektdaten sind bereits vorhanden; es wurde nichts angehängt."));
        return;
      }
    }
  }
  const std::string text = join_lines(lines);
  if (!_looks_like_obs80_text(text)) {
    context_.dialogs().error(window_, context_._t("dialogs", "io_error_title"), text_of(std::string(MPC_NO_OBS80)));
    return;
  }
  state_.appended_line_count += non_empty(lines);
  changed();
  context_._log(QString("MPEC object data appended: object=%1 lines=%2").arg(designation).arg(non_empty(lines)));
  input_._append_downloaded_content(text, "number", designation, "mpc_object",
                                    text_of(mpec_object_data_label(designation.toStdString())));
}

void MpecContext::_offer_duplicate_append_report(const std::vector<std::string>& lines,
                                                 const std::vector<DuplicatePair>& pairs) {
  if (lines.empty()) return;
  bool open = false;
  if (context_.settings().show_duplicate_report_automatically) {
    open = context_.dialogs().ask_yes_no(
               window_, context_.tr2("Open duplicate report?", "Dublettenbericht öffnen?"),
               QString::number(lines.size()) +
                   context_.tr2(" duplicate rows were hidden.\n\nOpen an HTML list of these rows?",
                                " Dubletten wurden ausgeblendet.\n\nSoll eine HTML-Liste dieser Zeilen geöffnet werden?")) ==
           DialogAnswer::kYes;
  }
  // The files are written whether or not the window opens, so the report
  // can be found later in the reports folder.
  const std::string lang = context_.language().toStdString();
  const std::vector<DuplicatePair> report_pairs = _duplicate_report_pairs(lines, pairs);
  try {
    const std::filesystem::path folder = reports_folder();
    for (const auto& [name, bytes] :
         {std::pair{DUPLICATE_REPORT_TXT, duplicate_report_txt_file(report_pairs, lang)},
          std::pair{DUPLICATE_REPORT_HTML, duplicate_report_html_file(report_pairs, lang)}}) {
      const std::string error = write_report_file(folder / std::string(name), bytes);
      if (!error.empty()) context_._log(text_of("duplicate report write failed: " + error));
    }
  } catch (const std::exception& e) {
    context_._log(QString("duplicate report write failed: ") + e.what());
  }
  if (open && context_.run_feature("duplicate_report")) return;
  context_._show_status_notice(
      context_.tr2("Duplicate report created: Window -> Duplicate report",
                   "Dublettenbericht erstellt: Fenster -> Dublettenbericht"),
      REPORT_NOTICE_MS);
}

// --------------------------------------------------------------- info window

void MpecContext::open_address(const QString& address) {
  const QString failure = address.isEmpty() ? context_.tr2("No address.", "Keine Adresse.")
                                            : default_program_->open(QUrl(address));
  if (!failure.isEmpty()) context_.dialogs().error(window_, context_._t("dialogs", "io_error_title"), failure);
}

void MpecContext::_show_mpec_info() {
  if (info_window_) {
    info_window_->setWindowState(info_window_->windowState() & ~Qt::WindowMinimized);
    info_window_->show();
    info_window_->raise();
    info_window_->activateWindow();
    return;
  }
  const MpecContextState s = state();
  const std::string lang = context_.language().toStdString();
  const Address mpc = s.object_designation.empty() ? Address{} : mpc_address(s.object_designation);
  const Address sbx = s.object_designation.empty() ? Address{} : sbx_address(s.object_designation);

  auto* info = new QWidget(window_, Qt::Window);
  info->setAttribute(Qt::WA_DeleteOnClose);
  info->setObjectName("mpec_info");
  info->setWindowTitle(context_.tr2("MPEC info", "MPEC-Info"));
  info->resize(720, 360);
  info->setMinimumSize(560, 260);
  info->setAutoFillBackground(true);
  QPalette palette = info->palette();
  palette.setColor(QPalette::Window, QColor(INFO_BACKGROUND));
  info->setPalette(palette);

  auto* layout = new QVBoxLayout(info);
  auto* text = new QPlainTextEdit(info);
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text->setFont(context_.text_font());
  text->setPlainText(text_of(mpec_info_text(s, mpc.url.empty() ? mpc.error : mpc.url,
                                            sbx.url.empty() ? sbx.error : sbx.url, lang)));
  layout->addWidget(text, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto add_button = [&](const QString& label) {
    auto* button = new QPushButton(label, info);
    button->setAutoDefault(false);
    button->setFont(context_.text_font());
    buttons->addWidget(button);
    return button;
  };
  if (!s.object_designation.empty()) {
    const QString mpc_url = text_of(mpc.url), sbx_url = text_of(sbx.url);
    const QString mpc_error = text_of(mpc.error), sbx_error = text_of(sbx.error);
    connect(add_button("MPC"), &QPushButton::clicked, this, [this, mpc_url, mpc_error] {
      if (!mpc_error.isEmpty()) {
        context_.dialogs().error(window_, context_._t("dialogs", "io_error_title"), mpc_error);
        return;
      }
      open_address(mpc_url);
    });
    connect(add_button("SBX"), &QPushButton::clicked, this, [this, sbx_url, sbx_error] {
      if (!sbx_error.isEmpty()) {
        context_.dialogs().error(window_, context_._t("dialogs", "io_error_title"), sbx_error);
        return;
      }
      open_address(sbx_url);
    });
  }
  QPushButton* ok = add_button("OK");
  connect(ok, &QPushButton::clicked, info, &QWidget::close);
  layout->addLayout(buttons);
  info_window_ = info;
  info->show();
}

}  // namespace vemora::inspector
