// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/mpec/mpec_context.h"

#include <algorithm>
#include <filesystem>

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "base/service_urls.h"
#include "inspector/context/default_program.h"
#include "inspector/context/inspector_context.h"
#include "inspector/context/screen_fit.h"
#include "inspector/core/context/features.h"
#include "inspector/core/input/download_errors.h"
#include "inspector/core/mpec/mpec_lines.h"
#include "inspector/core/reports/report_files.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/input/download_error_box.h"
#include "inspector/input/input_panel.h"
#include "sources/mpc_loader.h"
#include "sources/mpc_site.h"
#include "sources/sbx.h"

namespace vemora::inspector {
namespace {

// Holds the state of the current MPEC and carries it through download, append, status line and
// info window. _download_mpec() starts a job whose result finish_download() turns into a new
// state_ and new input text; _append_mpec_object_data() fetches the observations of the object in
// state_, and finish_append() settles duplicates before adding them. Both jobs set the shared busy
// flag before they start and clear it first in their callback, so one cannot begin during the
// other. Most changes of state_ end in changed(), which renews the status line and then tells
// listeners.
constexpr int REPORT_NOTICE_MS = 5000;
constexpr const char* INFO_BACKGROUND = "#ece9d8";

// Puts line breaks between lines only: "a" and "b" give "a\nb" with no break at the end, and an
// empty list gives an empty string.
std::string join_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

// The line counts shown for an append come from here, so blank lines do not raise them: three
// lines with one blank count as 2.
int non_empty(const std::vector<std::string>& lines) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return !is_blank(l); }));
}

QString text_of(const std::string& s) { return QString::fromStdString(s); }

// The object's addresses as the enrichment asks for them; the failure text
// when a site is not configured.
struct Address {
  // A built address leaves error empty and a failed one leaves url empty. With no object in the
  // context, both are empty.
  std::string url;
  std::string error;
};
// Catches the exception and keeps its text, so the info window can still open and show the reason
// in place of the address.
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
  connect(&context_, &InspectorContext::language_changed, this, [this] { _update_mpec_status_line(); });
  // Duplicates the input panel hides by itself are added to the same count as those found here
  // during an append.
  connect(&input_, &InputPanel::mpec_duplicates_hidden, this, [this](int count) { add_hidden_duplicates(count); });
  // Registered by name, so a caller such as the menu can run these through the shared context
  // without knowing this class.
  context_.register_feature(features::MPEC_LOAD_OBJECT_DATA, [this] { _append_mpec_object_data(); });
  context_.register_feature(features::MPEC_INFO, [this] { _show_mpec_info(); });
  context_.register_feature(features::MPEC_CLEAR_CONTEXT, [this] { _clear_mpec_context(); });
}

MpecContext::~MpecContext() = default;

void MpecContext::set_default_program(std::shared_ptr<DefaultProgram> program) {
  // A null program is ignored and the present one stays, because open_address() uses the pointer
  // without a check.
  if (program) default_program_ = std::move(program);
}

void MpecContext::set_table_rows(std::shared_ptr<const std::vector<WamoMatchRow>> rows) {
  // Null rows are allowed and give an empty group text. Only the status line is renewed, since
  // state_ itself has not changed.
  table_rows_ = std::move(rows);
  _update_mpec_status_line();
}

void MpecContext::changed() {
  _update_mpec_status_line();
  emit context_changed();
}

void MpecContext::reset(bool keep_issue_time) {
  // The issue time must be copied out before the next line replaces the whole state.
  const std::optional<UtcTime> issue_time = keep_issue_time ? state_.issue_time : std::nullopt;
  state_ = MpecContextState{};
  state_.issue_time = issue_time;
  // The input's duplicate list belongs to the state being dropped, so it is emptied along with it.
  input_.set_last_duplicates({}, {});
  changed();
}

void MpecContext::_clear_mpec_context() {
  reset(false);
  context_._log("MPEC context cleared");
  context_.save_layout();
}

void MpecContext::add_hidden_duplicates(int count) {
  // Zero or less returns early and sends no signals. Otherwise counts add up: 3 hidden by the
  // download and 2 by a later append show as 5.
  if (count <= 0) return;
  state_.hidden_duplicate_count += count;
  changed();
}

void MpecContext::adopt(MpecContextState state) {
  // Replaces the state as a whole: a field the caller left unset falls back to its default and
  // does not keep the earlier value.
  state_ = std::move(state);
  changed();
}

void MpecContext::set_extra_info(const QString& info) {
  state_.extra_info = info.toStdString();
  // Empty text is stored without a signal, and the status line is not renewed here as changed()
  // would do.
  if (!info.isEmpty()) emit context_changed();
}

// ------------------------------------------------------------------ texts

QString MpecContext::_mpec_object_group_status_text() const {
  if (!table_rows_) return {};
  return text_of(inspector::_mpec_object_group_status_text(*table_rows_, context_.language().toStdString()));
}

QString MpecContext::_mpec_status_text() const {
  // The table is only looked at when the line will show it.
  const QString groups = state_.active() ? _mpec_object_group_status_text() : QString();
  return text_of(inspector::_mpec_status_text(state_, groups.toStdString(), context_.language().toStdString()));
}

QString MpecContext::_format_mpec_issue_for_title() const {
  return text_of(inspector::_format_mpec_issue_for_title(state_.issue_time));
}

QString MpecContext::_format_mpec_object_for_title() const {
  return text_of(inspector::_format_mpec_object_for_title(state_.object_designation));
}

void MpecContext::_update_mpec_status_line() { emit status_text_changed(_mpec_status_text()); }

// ---------------------------------------------------------------- download

MpecEnrichment MpecContext::enrichment() const {
  // These values are gathered when the job is created, so the fetch works on copies and a later
  // change of language or setting does not reach it.
  return {context_.settings().enrich_mpec_object_info, context_.language().toStdString(),
          context_._t("labels", "discovery_pending").toStdString()};
}

void MpecContext::_download_mpec(const QString& value) {
  if (context_.busy()) return;
  // Asks only when both an object and an issue time are known. After an object download the
  // designation is gone, so no question comes up. Yes appends the object's data in place of
  // downloading the requested MPEC; any other answer goes on with the download.
  if (!state_.object_designation.empty() && state_.issue_time) {
    const QString designation = text_of(state_.object_designation);
    const DialogAnswer answer =
        context_.dialogs().ask_yes_no(window_, context_._t("mpec", "append_question_title"),
                                      context_.text("mpec", "append_question_text", {{"object", designation}}));
    if (answer == DialogAnswer::kYes) {
      _append_mpec_object_data();
      return;
    }
  }
  context_._log("MPEC download starts: value=" + value);
  context_.set_busy(true, context_.text("mpec", "loading", {{"value", value}}));
  context_.jobs().start<MpecDownloadResult>(
      this, [canonical = value.toStdString(), how = enrichment()] { return fetch_mpec(canonical, how); },
      [this, value](TaskOutcome<MpecDownloadResult> outcome) {
        context_.set_busy(false);
        if (outcome.error) {
          show_download_error(context_, window_, outcome.error, "MPC/MPEC");
          return;
        }
        finish_download(value, std::move(*outcome.value));
      });
}

void MpecContext::finish_download(const QString& value, MpecDownloadResult result) {
  for (const auto& line : result.log_lines) context_._log(text_of(line));
  const std::string content = join_lines(result.lines);
  // Checked before anything is changed, so a result without obs80 lines leaves the earlier context
  // and input text in place.
  if (!_looks_like_obs80_text(content)) {
    context_.dialogs().error(window_, context_._t("input", "no_data_found_title"),
                             context_._t("input", "no_obs80_in_download"));
    return;
  }
  const PreparedMpecContext& prepared = result.prepared;
  MpecContextState loaded;
  loaded.issue_time = result.issue_time;
  loaded.status_reference = prepared.status_reference;
  loaded.object_field = prepared.object_field;
  loaded.object_designation = prepared.object_designation;
  loaded.loaded_line_count = result.loaded_count;
  loaded.appended_line_count = result.appended_count;
  // Counts only the duplicates the fetch found. Those the input panel hides are added later
  // through add_hidden_duplicates().
  loaded.hidden_duplicate_count = static_cast<int>(result.duplicates.size());
  loaded.extra_info = prepared.extra_info;
  // Must come before the text is loaded: duplicates the input panel reports from then on are added
  // to the new state, where a later adopt() would overwrite their count.
  adopt(std::move(loaded));

  const QString label = text_of(prepared.label);
  input_.set_number_text(label);
  context_._log(QString("MPEC loaded: value=%1 lines=%2 appended=%3 duplicates=%4")
                    .arg(value)
                    .arg(result.loaded_count)
                    .arg(result.appended_count)
                    .arg(result.duplicates.size()));
  input_._load_downloaded_content(content, QString(), "number", label, "mpec", result.origins, result.labels);
  // The circular's own repeats, which the load just dropped, join the object
  // lines hidden before it in the duplicate report.
  std::vector<std::string> lines = std::move(result.duplicates);
  // Moved out only now, because the state and the log line above still needed the number of
  // duplicates.
  std::vector<DuplicatePair> pairs = std::move(result.pairs);
  for (const std::string& removed : input_.last_duplicate_lines()) {
    lines.push_back(removed);
    // The first half of the pair stays empty because the input panel's list gives only the removed
    // line, not the one it repeats.
    pairs.emplace_back(std::string(), removed);
  }
  // Replaces the input panel's own list, which is why the loop had to read it first. With 2
  // duplicates from the fetch and 1 from the panel, the list now holds 3 lines.
  input_.set_last_duplicates(std::move(lines), std::move(pairs));
}

// ------------------------------------------------------------------ append

void MpecContext::_append_mpec_object_data() {
  // Tested before the busy flag, so a request without an object gets its message even while a job
  // runs.
  if (state_.object_designation.empty()) {
    context_.dialogs().warning(window_, context_._t("dialogs", "no_data_title"), context_._t("mpec", "no_object"));
    return;
  }
  if (context_.busy()) return;
  const QString designation = text_of(state_.object_designation);
  context_._log("MPEC object data append requested: object=" + designation);
  context_.set_busy(true, context_.text("mpec", "loading_object_data", {{"object", designation}}));
  // The job and its callback each hold a copy of the designation, so neither reads state_ while
  // the fetch is running.
  context_.jobs().start<std::vector<std::string>>(
      this,
      [object = state_.object_designation] { return _load_lines_from_mpc(object, MPEC_OBJECT_DATA_TIMEOUT); },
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
  // Compares with the input text as it is now, after the download, so edits made in the meantime
  // count. If 4 of 10 fetched lines are already there, Yes appends 6 and hides 4, No appends all
  // 10, and Cancel changes nothing.
  const DuplicateSplit split = _split_duplicate_append_lines(lines, existing_input_lines(input_.input_text().toStdString()));
  if (!split.duplicates.empty()) {
    const QString count = QString::number(split.duplicates.size());
    const DialogAnswer answer = context_.dialogs().ask_yes_no_cancel(
        window_, context_._t("mpec", "duplicates_title"), context_.text("mpec", "duplicates_text", {{"count", count}}));
    if (answer == DialogAnswer::kCancel) return;
    if (answer == DialogAnswer::kYes) {
      lines = split.new_lines;
      // Stored before the report is offered, so the input panel already holds these duplicates if
      // the report window opens.
      input_.set_last_duplicates(split.duplicates, split.pairs);
      add_hidden_duplicates(static_cast<int>(split.duplicates.size()));
      context_._log(QString("MPEC append hidden duplicates: object=%1 duplicates=%2").arg(designation).arg(count));
      _offer_duplicate_append_report(split.duplicates, split.pairs);
      // When each fetched line was a duplicate, the append ends here, but the hidden count and the
      // report files remain.
      if (non_empty(lines) == 0) {
        context_.dialogs().information(window_, context_._t("labels", "mpec_load_object_data"),
                                       context_._t("mpec", "nothing_appended"));
        return;
      }
    }
  }
  const std::string text = join_lines(lines);
  if (!_looks_like_obs80_text(text)) {
    context_.dialogs().error(window_, context_._t("dialogs", "io_error_title"), text_of(std::string(MPC_NO_OBS80)));
    return;
  }
  // Raises the count by the non-blank lines left after the split, on top of earlier appends to the
  // same context.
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
  // With the setting off no question is asked and the window stays closed; the files are still
  // written and the notice appears.
  if (context_.settings().show_duplicate_report_automatically) {
    open = context_.dialogs().ask_yes_no(
               window_, context_._t("mpec", "open_duplicate_report_title"),
               context_.text("mpec", "open_duplicate_report_text", {{"count", QString::number(lines.size())}})) ==
           DialogAnswer::kYes;
  }
  // The files are written whether or not the window opens, so the report
  // can be found later in the reports folder.
  const std::string lang = context_.language().toStdString();
  const std::vector<DuplicatePair> report_pairs = _duplicate_report_pairs(lines, pairs);
  // Failures in here are only logged, so a report that cannot be written does not stop the append
  // that asked for it.
  try {
    const std::filesystem::path folder = reports_folder();
    for (const auto& [name, bytes] :
         {std::pair{DUPLICATE_REPORT_TXT, duplicate_report_txt_file(report_pairs, lang)},
          std::pair{DUPLICATE_REPORT_HTML, duplicate_report_html_file(report_pairs, lang)}}) {
      // Both files are built before the first is written. A write error comes back as text, so a
      // failure with one still lets the other be tried.
      const std::string error = write_report_file(folder / std::string(name), bytes);
      if (!error.empty()) context_._log(text_of("duplicate report write failed: " + error));
    }
  } catch (const std::exception& e) {
    context_._log(QString("duplicate report write failed: ") + e.what());
  }
  // If the report window was wanted but its feature did not run, the notice below appears as a
  // fall-back.
  if (open && context_.run_feature(features::DUPLICATE_REPORT)) return;
  context_._show_status_notice(context_._t("mpec", "duplicate_report_created"), REPORT_NOTICE_MS);
}

// --------------------------------------------------------------- info window

void MpecContext::open_address(const QString& address) {
  // An empty failure text means success. An empty address never reaches the program and gives a
  // message of its own.
  const QString failure = address.isEmpty() ? context_._t("mpec", "no_address") : default_program_->open(QUrl(address));
  if (!failure.isEmpty()) context_.dialogs().error(window_, context_._t("dialogs", "io_error_title"), failure);
}

void MpecContext::_show_mpec_info() {
  // An existing window is brought forward as it stands; its text is not rebuilt from the current
  // state.
  if (info_window_) {
    // Clears only the minimized flag, so a maximized window returns maximized.
    info_window_->setWindowState(info_window_->windowState() & ~Qt::WindowMinimized);
    info_window_->show();
    info_window_->raise();
    info_window_->activateWindow();
    return;
  }
  const MpecContextState& s = state_;
  const std::string lang = context_.language().toStdString();
  const Address mpc = s.object_designation.empty() ? Address{} : mpc_address(s.object_designation);
  const Address sbx = s.object_designation.empty() ? Address{} : sbx_address(s.object_designation);

  auto* info = new QWidget(window_, Qt::Window);
  // Closing the window, by OK or by its frame, deletes it together with its child widgets.
  info->setAttribute(Qt::WA_DeleteOnClose);
  info->setObjectName("mpec_info");
  info->setWindowTitle(context_._t("mpec", "info_title"));
  info->setMinimumSize(560, 260);
  resize_within_screen(*info, QSize(720, 360));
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
  // Where an address could not be built, the failure text takes its place.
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
    // The click handlers outlive this call, so they take copies. They keep opening the addresses
    // of the object shown in this window, even after state_ has moved on to another.
    const QString mpc_url = text_of(mpc.url), sbx_url = text_of(sbx.url);
    const QString mpc_error = text_of(mpc.error), sbx_error = text_of(sbx.error);
    connect(add_button("MPC"), &QPushButton::clicked, this, [this, mpc_url, mpc_error] {
      // Tested first because the address is empty in this case, and open_address() would then show
      // only the general text in place of the actual reason.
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
