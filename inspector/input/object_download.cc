// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/input/object_download.h"

#include <QComboBox>
#include <QWidget>

#include "base/service_urls.h"
#include "inspector/core/context/background_jobs.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/input/download_errors.h"
#include "inspector/core/input/object_page_text.h"
#include "inspector/core/text/ui_texts.h"
#include "inspector/input/input_panel.h"
#include "sources/mpc_loader.h"
#include "sources/mpc_site.h"
#include "sources/neocp.h"

namespace vemora::inspector {
namespace {

// The glue goes before each item except the first: "a" and "b" with ", " give "a, b". An empty
// list gives an empty string.
std::string join(const std::vector<std::string>& items, std::string_view glue) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? std::string(glue) : std::string()) + items[i];
  return out;
}

}  // namespace

ObjectDownload::ObjectDownload(InspectorContext& context, InputPanel& input, QWidget* window)
    : QObject(window), context_(context), input_(input), window_(window) {
  connect(&input_, &InputPanel::download_requested, this, [this] { _download_object_data(); });
}

// Tries the sources in turn until one gives content: the page's download link, the page itself,
// then NEOCP/PCP for a candidate. It touches no widget or context, so messages travel in the
// result for finish to log or show. An exception from fetching the page is not caught here.
ObjectDownloadResult ObjectDownload::fetch_object(const std::string& value, const std::string& lang) {
  ObjectDownloadResult result;
  const std::string page_url = mpc_site_url(mpc_object_page_path(value));
  result.page = _fetch_url_text(page_url, MPC_LOADER_TIMEOUT);
  result.candidate = looks_like_neocp_pcpp_candidate(value);
  result.unknown = _has_unknown_object(result.page);
  // An unknown object ends the search unless the value looks like a NEOCP/PCP candidate, which the
  // last source may still know.
  if (result.unknown && !result.candidate) return result;
  if (!result.unknown) result.discovered_line = _extract_discovered_object_line(result.page);

  if (auto link = _extract_download_url(result.page, page_url)) {
    try {
      std::string followed = _resolve_download_content(*link, MPC_LOADER_TIMEOUT);
      // Text that is not obs80 is dropped without an error; content stays empty and the page
      // itself is tried next.
      if (_looks_like_obs80_text(followed)) result.content = std::move(followed);
    } catch (const std::exception& e) {
      // Kept, not thrown, because a later source may still succeed; finish shows it just when no
      // usable content was found.
      result.pending_error = _format_download_exception(e, "MPC-Download", lang);
      result.log_lines.push_back("MPC download-link error: url=" + *link + " error=" + error_representation(e));
    }
  }
  if (result.content.empty() && _looks_like_obs80_text(result.page)) result.content = result.page;

  if (result.content.empty() && result.candidate) {
    try {
      NeocpLoadResult neocp = load_neocp_pcpp_lines(value, NEOCP_TIMEOUT);
      if (!neocp.lines.empty()) {
        const std::string sources = join(neocp.sources, ", ");
        result.content = join(neocp.lines, "\n");
        // From here the result describes the NEOCP/PCP source instead of the object page, so that
        // page is not passed on with the lines.
        result.discovered_line = "NEOCP/PCP " + value;
        result.origin = "neocp";
        result.origin_label = download_origin_label("neocp", value, sources, lang);
        result.mpec_extra_info = "NEOCP/PCP: " + sources;
        result.keep_page = false;
      }
    } catch (const NeocpNotFound& e) {
      // Not being found leaves content empty, and finish reports that. Other exceptions from the
      // loader are not caught here.
      result.log_lines.push_back("NEOCP/PCP fallback not found: object=" + value + " error=" + e.what());
    }
  }
  return result;
}

void ObjectDownload::_download_object_data() {
  if (context_.busy() || context_.update_gate_blocks()) return;
  QComboBox* field = input_.number_entry();
  const QString cleaned = input_._clean_history_entry("number", field->currentText());
  field->setEditText(cleaned);
  // Tested before the value is normalized as an object number, since a reference takes another
  // path: the signal hands it on and no job starts here.
  if (_looks_like_mpec_reference(cleaned.toStdString())) {
    const QString canonical = InputPanel::_canonical_mpec_history_value(cleaned);
    context_._log("MPEC download requested: value=" + canonical);
    emit mpec_download_requested(canonical);
    return;
  }
  const QString number = QString::fromStdString(_normalize_number(cleaned.toStdString()));
  if (number.isEmpty()) {
    context_.dialogs().warning(window_, context_._t("dialogs", "no_data_title"), context_._t("dialogs", "no_data_text"));
    return;
  }
  context_.clear_mpec_context(true);
  context_._log("object download requested: object=" + number);
  context_.set_busy(true, context_.tr2("Downloading %1 from the MPC ...", "%1 wird vom MPC geladen ...").arg(number));
  const std::string value = number.toStdString();
  const std::string lang = context_.language().toStdString();
  // The job works on copies of the strings and reads neither the field nor the context while it
  // runs.
  context_.jobs().start<ObjectDownloadResult>(
      this, [value, lang] { return fetch_object(value, lang); },
      [this, number](TaskOutcome<ObjectDownloadResult> outcome) {
        // Released before the outcome is looked at, so a failed download does not leave the next
        // request turned away by the busy test.
        context_.set_busy(false);
        if (outcome.error) {
          input_._show_download_exception(outcome.error, "MPC/MPEC");
          return;
        }
        finish(number, std::move(*outcome.value));
      });
}

void ObjectDownload::finish(const QString& number, ObjectDownloadResult result) {
  // Logged before the returns below, so the link and fallback errors are recorded for failed
  // downloads too.
  for (const auto& line : result.log_lines) context_._log(QString::fromStdString(line));
  const QString pending = context_._t("labels", "discovery_pending");
  // The same condition as the early return in fetch_object, so there is no content to look at.
  if (result.unknown && !result.candidate) {
    context_.dialogs().warning(window_, context_._t("dialogs", "unknown_object_title"),
                               fill_placeholders(context_._t("dialogs", "unknown_object_text"), {{"identifier", number}}));
    input_.set_discovered_line(pending);
    return;
  }
  // The text is tested again because fetch_object takes the NEOCP/PCP lines without this test.
  if (result.content.empty() || !_looks_like_obs80_text(result.content)) {
    // A failed download link says more than the general message, so it is shown first if there was
    // one.
    if (!result.pending_error.empty()) {
      context_._log("download error: source=MPC-Download error=" + QString::fromStdString(result.pending_error));
      input_.show_download_error_text(QString::fromStdString(result.pending_error));
    } else {
      context_.dialogs().error(
          window_, context_.tr2("No data found", "Keine Daten gefunden"),
          result.candidate
              ? context_.tr2("No NEOCP/PCP observations found for %1.", "Keine NEOCP/PCP-Beobachtungen für %1 gefunden.")
                    .arg(number)
              : context_.tr2("The download did not return any obs80 observations.",
                             "Der Download hat keine obs80-Beobachtungen geliefert."));
    }
    return;
  }
  // The failures above have returned by now, so they leave the input text and the MPEC context as
  // they were after the request.
  context_.clear_mpec_context(false);
  context_.set_mpec_extra_info(QString::fromStdString(result.mpec_extra_info));
  if (!result.mpec_extra_info.empty()) context_.notify_mpec_context_changed();
  const QString discovered =
      result.discovered_line.empty() ? pending : QString::fromStdString(result.discovered_line);
  // The page goes along only if the lines belong to it; for NEOCP/PCP an empty string takes its
  // place.
  input_._load_downloaded_content(result.content, discovered, "number", number, QString::fromStdString(result.origin),
                                  std::nullopt, std::nullopt, QString::fromStdString(result.origin_label),
                                  result.keep_page ? result.page : std::string());
}

}  // namespace vemora::inspector
