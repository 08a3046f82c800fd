// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/loading/file_load.h"

#include <filesystem>
#include <fstream>

#include <QStringList>
#include <QWidget>

#include "base/program_root.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/input/download_errors.h"
#include "inspector/core/input/input_source.h"
#include "inspector/core/input/source_read.h"
#include "inspector/core/mpec/mpec_lines.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/input/download_error_box.h"
#include "inspector/input/input_fields.h"
#include "inspector/input/input_panel.h"
#include "inspector/mpec/mpec_context.h"
#include "inspector/run/run_control.h"
#include "sources/mpc_loader.h"

namespace vemora::inspector {
namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// The report of an ADES conversion goes to the reports folder as well.
void write_ades_report(InspectorContext& context, const QString& report) {
  const std::filesystem::path folder = program_root() / "reports";
  // The report is a by-product of the load: a failure to create the folder or write the file is
  // logged, and the load goes on.
  try {
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / "wamo_ades_conversion_report.txt", std::ios::binary | std::ios::trunc);
    out << report.toStdString() << '\n';
    // A stream reports a failed open or write through its state, not by an exception, and its
    // destructor would swallow an error. The explicit flush brings both cases to the handler
    // below.
    if (!out.flush()) throw std::runtime_error("cannot write " + (folder / "wamo_ades_conversion_report.txt").string());
  } catch (const std::exception& e) {
    context._log(QString("ADES report write failed: ") + e.what());
  }
}

}  // namespace

FileLoad::FileLoad(InspectorContext& context, InputPanel& input, MpecContext& mpec, RunControl& run, QWidget* window)
    : QObject(window), context_(context), input_(input), mpec_(mpec), run_(run), window_(window) {
  connect(&input_, &InputPanel::load_requested, this, &FileLoad::_load_file);
  connect(&input_, &InputPanel::browse_requested, this, &FileLoad::_browse_file);
}

void FileLoad::_browse_file() {
  if (context_.busy()) return;
  const QString path =
      context_.dialogs().open_file_name(window_, context_._t("labels", "file_browse"), context_._t("input", "file_filters"));
  // An empty path means the dialog was cancelled; the field and the history stay untouched.
  if (path.isEmpty()) return;
  // The field is filled before the load because _load_file takes its path from there, not from an
  // argument.
  input_.set_file_text(path);
  input_.fields()._add_history_value("file", path);
  _load_file();
}

// Checks the path and a running job or run here, reads and converts the source in a background
// job, and hands the result to finish(). The existing input text is not touched until
// put_into_input.
void FileLoad::_load_file() {
  if (context_.busy() || !input_.file_entry()) return;
  const QString path = q(normalize_file_path_input(input_.file_text().toStdString()));
  // Shows the normalised path in the field, so the user sees the source that is really read.
  input_.set_file_text(path);
  if (path.isEmpty()) {
    context_.dialogs().warning(window_, context_._t("dialogs", "no_file_title"), context_._t("dialogs", "no_file_text"));
    return;
  }
  if (run_.running()) {
    const DialogAnswer answer = context_.dialogs().ask_yes_no(window_, context_._t("input", "abort_run_title"),
                                                              context_._t("input", "abort_run_text"));
    // Anything but a clear yes keeps the run going and ends the load. After a yes, the run is
    // given up before the new read starts.
    if (answer != DialogAnswer::kYes) {
      context_._log("file load cancelled because WAMO run is still active");
      return;
    }
    emit abandon_run_wanted();
    context_._log("active WAMO run abandoned after user confirmation because a new file was loaded");
  }
  const QString reading = context_.text("input", "reading_source", {{"source", path}});
  emit status_text(reading);
  context_._log("input source load requested: source=" + path);
  // Set before the job starts: both entry points return while busy, so a second load cannot
  // overlap this one.
  context_.set_busy(true, reading);
  // Source and language are copied into the job, so it reads neither the field nor the context
  // while it works.
  context_.jobs().start<PreparedFile>(
      this, [source = path.toStdString(), lang = context_.language().toStdString()] { return prepare_file(source, lang); },
      [this, path](TaskOutcome<PreparedFile> outcome) {
        // Cleared before anything else, so the error branches and finish() alike leave the window
        // usable, and no dialog below opens in the busy state.
        context_.set_busy(false);
        if (outcome.error) {
          // An address the user entered gets the download error box; a local file gets a log line
          // and the unreadable-file message.
          if (is_explicit_internet_source(path.toStdString())) {
            show_download_error(context_, window_, outcome.error, context_._t("input", "internet_source"));
          } else {
            context_._log("file read failed: path=" + path + " error=" + q(error_representation(outcome.error)));
            context_.dialogs().error(window_, context_._t("input", "file_unreadable_title"), q(error_text(outcome.error)));
          }
          return;
        }
        // The value is taken out only here, once an error has been ruled out.
        finish(path, std::move(*outcome.value));
      });
}

void FileLoad::finish(const QString& path, PreparedFile prepared) {
  for (const auto& line : prepared.read.log_lines) context_._log(q(line));
  QString shown = path;
  // The read may have used another source than the one asked for. The field then follows it, and
  // so do the report, the log and the input below.
  if (prepared.read.effective_source != path.toStdString()) {
    shown = q(prepared.read.effective_source);
    input_.set_file_text(shown);
  }
  if (prepared.rover_dropped > 0)
    context_._log(QString("filtered rover observations: dropped=%1").arg(prepared.rover_dropped));
  // Clears the notice and report of the previous file, which a file without ADES records would
  // otherwise keep.
  input_.set_ades_conversion({}, {});
  const AdesConversion& ades = prepared.ades;
  if (ades.converted > 0) {
    const QString report =
        q(ades_conversion_report_text(shown.toStdString(), ades.converted, ades.notes, context_.language().toStdString()));
    input_.set_ades_conversion(context_.text("input", "ades_notice", {{"n", QString::number(ades.converted)}}), report);
    write_ades_report(context_, report);
    context_._log(QString("ADES file converted to obs80: path=%1 converted=%2").arg(shown).arg(ades.converted));
    QStringList warnings;
    // Blank notes are dropped and the rest share one dialog, so a file with many notes asks for
    // one click.
    for (const auto& note : ades.notes)
      if (!trim_text(note).empty()) warnings << q(note);
    if (!warnings.isEmpty())
      context_.dialogs().warning(window_, context_._t("input", "ades_warning_title"), warnings.join("\n"));
  }
  context_._log(QString("file read finished: path=%1 chars=%2 lines=%3").arg(shown).arg(prepared.chars).arg(prepared.lines));
  // ades refers into prepared, so its text is moved out last, after the report and the notes have
  // been used. The same field supplies the input whether or not a conversion took place.
  put_into_input(shown, std::move(prepared.ades.text), prepared.lines, prepared.non_empty,
                 std::move(prepared.ades_identifiers));
}

// Decides whether the new lines replace the input or join a loaded circular. Without an active
// circular they replace it unasked; otherwise yes appends, no replaces, and cancel returns with
// the input text and the circular's state unchanged.
void FileLoad::put_into_input(const QString& path, std::string content, std::size_t line_count, std::size_t non_empty,
                              std::shared_ptr<const AdesLineIdentifiers> ades_identifiers) {
  const MpecContextState mpec = mpec_.state();
  bool appending = false;
  QString origin_label = path;
  // A circular named in the number field counts even before its lines are here.
  const bool mpec_active = mpec.issue_time || !mpec.object_designation.empty() ||
                           _looks_like_mpec_reference(input_.number_text().toStdString());
  if (mpec_active) {
    const DialogAnswer answer = context_.dialogs().ask_yes_no_cancel(window_, context_._t("input", "mpec_load_title"),
                                                                     context_._t("input", "mpec_load_text"));
    if (answer == DialogAnswer::kCancel) return;
    appending = answer == DialogAnswer::kYes;
    const QString field = q(mpec.object_field);
    // Renaming makes sense only when the lines join the circular's, and it needs a known object
    // field to write into them.
    if (appending && !field.trimmed().isEmpty()) {
      // The question shows the designation, or the trimmed field if there is none. The rewrite
      // gets the field untrimmed, because obs80 records have fixed columns and the padding counts.
      const QString object = mpec.object_designation.empty() ? field.trimmed() : q(mpec.object_designation);
      const DialogAnswer rename = context_.dialogs().ask_yes_no(
          window_, context_._t("input", "one_object_title"), context_.text("input", "one_object_text", {{"object", object}}));
      if (rename == DialogAnswer::kYes) {
        content = _rewrite_obs80_object_field(content, field.toStdString());
        origin_label = context_.text("input", "renamed_origin", {{"path", path}, {"object", object}});
      }
    }
  }
  // On a replace the circular's lines leave the input, so its state goes too, before the new
  // content arrives; an append keeps it.
  if (!appending) mpec_.reset(false);
  input_._load_file_content(path, std::move(content), appending, origin_label, line_count, non_empty,
                            std::move(ades_identifiers));
}

}  // namespace vemora::inspector
