// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/mpec/mpec_fetch.h"

#include <chrono>

#include "inspector/core/mpec/mpec_lines.h"
#include "inspector/core/text/text_lines.h"
#include "sources/mpc_loader.h"
#include "sources/mpc_site.h"
#include "sources/sbx.h"

namespace vemora::inspector {
namespace {

// Loads a circular, describes its object and appends that object's further observations.
// fetch_mpec gets the lines first, because the designation guessed from them drives both the
// enrichment and the object download. Failures in these two later steps become log lines and leave
// the circular usable, while a failure to load the circular itself reaches the caller. Lines,
// origins and labels grow together in the result, with blank lines counted only among the lines.
constexpr std::chrono::milliseconds MPEC_TIMEOUT{20000};
// Given to each of the two enrichment requests separately, not to both together.
constexpr std::chrono::milliseconds ENRICHMENT_TIMEOUT{8000};

}  // namespace

std::string _fetch_mpec_extra_info(const std::string& designation, const MpecEnrichment& enrichment,
                                                std::vector<std::string>& log_lines) {
  // Without a designation there is no object page to ask for, so no request is made.
  if (!enrichment.enabled || designation.empty()) return {};
  std::vector<std::string> parts;
  // Each source has its own try block, so a failure of one still leaves the other's part in the
  // result.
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
  // The separator goes only between parts: "a" and "b" give "a | b", and a single "a" stays "a".
  for (const std::string& part : parts) joined += (joined.empty() ? "" : " | ") + part;
  return joined;
}

PreparedMpecContext _prepare_mpec_context_from_lines(const std::string& history_value,
                                                                  const std::vector<std::string>& lines,
                                                                  const MpecEnrichment& enrichment,
                                                                  std::vector<std::string>& log_lines) {
  PreparedMpecContext prepared;
  prepared.status_reference = history_value;
  prepared.object_field = _obs80_object_field_from_lines(lines);
  prepared.object_designation = _guess_mpec_object_designation(lines);
  // Needs the designation set just above; if that is empty, the extra info is empty too.
  prepared.extra_info = _fetch_mpec_extra_info(prepared.object_designation, enrichment, log_lines);
  prepared.label = mpec_label(history_value, prepared.object_designation, enrichment.lang);
  return prepared;
}

MpecDownloadResult fetch_mpec(const std::string& value, const MpecEnrichment& enrichment) {
  MpecDownloadResult result;
  MpecLines circular = _load_lines_from_mpec_with_issue(value, MPEC_TIMEOUT);
  result.issue_time = circular.issued;
  result.prepared = _prepare_mpec_context_from_lines(value, circular.lines, enrichment, result.log_lines);
  result.lines = circular.lines;
  // Origins and labels skip blank lines but result.lines keeps them. Lines "A", "", "B" give three
  // lines, two origins and a loaded_count of 2, so origin 1 belongs to "B", not to lines[1].
  for (const std::string& line : circular.lines) {
    if (is_blank(line)) continue;
    result.origins.push_back("mpec");
    result.labels.push_back(value);
  }
  // Taken before object data is appended, so it counts the circular's own lines only; the others
  // go into appended_count.
  result.loaded_count = static_cast<int>(result.origins.size());

  const std::string& designation = result.prepared.object_designation;
  if (designation.empty()) return result;
  try {
    const std::vector<std::string> object_lines = _load_lines_from_mpc(designation, MPEC_OBJECT_DATA_TIMEOUT);
    // Only the circular's non-blank lines take part in the duplicate comparison.
    std::vector<std::string> existing;
    for (const std::string& line : circular.lines)
      if (!is_blank(line)) existing.push_back(line);
    DuplicateSplit split = _split_duplicate_append_lines(object_lines, existing);
    const std::string label = mpec_object_data_label(designation);
    for (std::string& line : split.new_lines) {
      // Skipped here as well, so each appended line has exactly one origin and one label.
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
    // If the object download throws, nothing has been appended yet, and the circular is returned
    // as loaded.
    result.log_lines.push_back("MPEC auto append object data failed: object=" + designation + " error=" + e.what());
  }
  return result;
}

}  // namespace vemora::inspector
