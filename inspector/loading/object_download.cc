// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/loading/object_download.h"

#include <QWidget>

#include "inspector/context/inspector_context.h"
#include "inspector/core/input/object_page_text.h"
#include "inspector/core/mpec/mpec_lines.h"
#include "inspector/input/download_error_box.h"
#include "inspector/input/input_fields.h"
#include "inspector/input/input_panel.h"
#include "inspector/mpec/mpec_context.h"
#include "inspector/update/update_check.h"
#include "sources/mpc_loader.h"

namespace vemora::inspector {

// Turns a request from the number field into observation text in the input panel. A request first
// passes the busy and update checks and then goes one of two ways: an MPEC reference is handed to
// the MPEC context, and other text becomes an object number that a background job fetches. The
// job's result reaches finish(), which either reports why there is nothing to load or clears the
// MPEC context and loads the content.
ObjectDownload::ObjectDownload(InspectorContext& context, InputPanel& input, MpecContext& mpec, UpdateCheck& update,
                               QWidget* window)
    : QObject(window), context_(context), input_(input), mpec_(mpec), update_(update), window_(window) {
  connect(&input_, &InputPanel::download_requested, this, &ObjectDownload::_download_object_data);
}

void ObjectDownload::_download_object_data() {
  if (context_.busy() || update_.gate_blocks()) return;
  const QString cleaned = input_.fields()._clean_history_entry("number", input_.number_text());
  input_.set_number_text(cleaned);
  if (_looks_like_mpec_reference(cleaned.toStdString())) {
    const QString canonical = InputFields::_canonical_mpec_history_value(cleaned);
    context_._log("MPEC download requested: value=" + canonical);
    mpec_._download_mpec(canonical);
    return;
  }
  const QString number = QString::fromStdString(_normalize_number(cleaned.toStdString()));
  if (number.isEmpty()) {
    context_.dialogs().warning(window_, context_._t("dialogs", "no_data_title"), context_._t("dialogs", "no_data_text"));
    return;
  }
  // Drops the previous MPEC's object but keeps its issue time while the fetch runs. finish()
  // clears the issue time too, but only once usable content has arrived.
  mpec_.reset(true);
  context_._log("object download requested: object=" + number);
  // The busy flag makes the check at the top turn down a second request. The callback clears it
  // before looking at the outcome, so a failed job does not leave it set.
  context_.set_busy(true, context_.text("input", "downloading_object", {{"object", number}}));
  context_.jobs().start<ObjectDownloadResult>(
      this, [value = number.toStdString(), lang = context_.language().toStdString()] { return fetch_object(value, lang); },
      [this, number](TaskOutcome<ObjectDownloadResult> outcome) {
        context_.set_busy(false);
        if (outcome.error) {
          show_download_error(context_, window_, outcome.error, "MPC/MPEC");
          return;
        }
        finish(number, std::move(*outcome.value));
      });
}

void ObjectDownload::finish(const QString& number, ObjectDownloadResult result) {
  for (const auto& line : result.log_lines) context_._log(QString::fromStdString(line));
  const QString pending = context_._t("labels", "discovery_pending");
  // An unknown object that is a candidate passes on to the content check below, where it gets the
  // NEOCP message instead.
  if (result.unknown && !result.candidate) {
    context_.dialogs().warning(window_, context_._t("dialogs", "unknown_object_title"),
                               context_.text("dialogs", "unknown_object_text", {{"identifier", number}}));
    input_.set_discovered_line(pending);
    return;
  }
  if (result.content.empty() || !_looks_like_obs80_text(result.content)) {
    // An error kept from an earlier step of the fetch says more than the general no-data texts, so
    // it is shown first.
    if (!result.pending_error.empty()) {
      context_._log("download error: source=MPC-Download error=" + QString::fromStdString(result.pending_error));
      show_download_error_text(context_, window_, QString::fromStdString(result.pending_error));
    } else {
      context_.dialogs().error(window_, context_._t("input", "no_data_found_title"),
                               result.candidate ? context_.text("input", "no_neocp_observations", {{"object", number}})
                                                : context_._t("input", "no_obs80_in_download"));
    }
    return;
  }
  mpec_.reset(false);
  // Must follow the reset, which replaces the whole MPEC state and would wipe this text.
  mpec_.set_extra_info(QString::fromStdString(result.mpec_extra_info));
  const QString discovered = result.discovered_line.empty() ? pending : QString::fromStdString(result.discovered_line);
  input_._load_downloaded_content(result.content, discovered, "number", number, QString::fromStdString(result.origin),
                                  std::nullopt, std::nullopt, QString::fromStdString(result.origin_label),
                                  result.keep_page ? result.page : std::string());
}

}  // namespace vemora::inspector
