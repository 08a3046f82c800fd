// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/input/source_read.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "base/utf8.h"
#include "engine/formats/obs80.h"
#include "engine/run/ades_identifiers.h"
#include "inspector/core/input/downloaded_input.h"
#include "inspector/core/input/input_source.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/core/text/ui_texts.h"
#include "sources/mpc_loader.h"

namespace vemora::inspector {
namespace {

// Loads the text behind a typed source and makes it ready for the input. The read tries an
// explicit address directly; otherwise it tries the local file and then the addresses the value
// may stand for. The result passes through a fixed chain: pages without observations are refused,
// rover lines are dropped, ADES is converted, and lines and characters are counted. Failures leave
// as exceptions whose text is meant to be shown, and each step hands its result on in the
// PreparedFile.
constexpr std::chrono::milliseconds INPUT_SOURCE_TIMEOUT{60000};

// A file-system failure as "No such file or directory: /path".
std::string file_error_text(const std::filesystem::filesystem_error& error) {
  return error.code().message() + ": " + error.path1().string();
}

void refuse_page_without_observations(const SourceRead& read, const std::string& lang) {
  // Only downloads that look like HTML are checked; a local file passes whatever it holds, and a
  // single observation line lets a page through.
  if (!read.from_internet || !_looks_like_html(read.text)) return;
  for (std::string_view line : split_lines(read.text))
    if (is_likely_upload_obs80_line(line)) return;
  throw std::runtime_error(ui_text(lang, "input", "page_without_obs80", {{"source", read.effective_source}}));
}

// The records an ADES file names by obsID or trkSub are asked by them; the
// note that says so joins the conversion's notes.
void keep_ades_identifiers(std::string_view text, PreparedFile& prepared) {
  const AdesRequests requests = read_ades_requests(text);
  if (requests.identifiers.empty()) return;
  auto kept = std::make_shared<AdesLineIdentifiers>();
  kept->add(requests);
  for (const WamoIdentifier& identifier : requests.identifiers) {
    // Only identifiers without fallback lines are added to the text, each on a line of its own.
    if (!identifier.fallback_lines.empty()) continue;
    prepared.ades.text += '\n';
    prepared.ades.text += identifier.text;
  }
  for (const std::string& note : requests.notes)
    if (note.starts_with(ADES_IDENTIFIERS_NOTE_PREFIX)) prepared.ades.notes.push_back(note);
  if (!kept->empty()) prepared.ades_identifiers = std::move(kept);
}

}  // namespace

SourceRead _read_input_source_text(const std::string& source) {
  SourceRead read;
  if (is_explicit_internet_source(source)) {
    // An explicit address gets one try, and a failure of the fetch goes straight to the caller.
    read.text = _fetch_url_text(trim_text(source), INPUT_SOURCE_TIMEOUT);
    read.effective_source = source;
    read.from_internet = true;
    return read;
  }
  const std::vector<std::string> candidates = internet_source_candidates(source);
  try {
    // The local file comes first, so an existing file wins even when its name also reads like an
    // address.
    read.text = read_local_text_file(local_path_of(source));
    read.effective_source = source;
    return read;
  } catch (const std::filesystem::filesystem_error& file_error) {
    // The value cannot be an address either, so the file error is the whole story.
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
        // A failed address is noted and the next one tried; the failures are reported together
        // only when none has answered.
        failures.push_back(candidate + ": " + e.what());
      }
    }
    // German whatever the window's language, as it always was.
    std::string message = ui_text("de", "input", "source_unreadable");
    for (size_t i = 0; i < failures.size(); ++i) message += (i ? " | " : "") + failures[i];
    throw std::runtime_error(message);
  }
}

PreparedFile prepare_file(const std::string& source, const std::string& lang) {
  PreparedFile prepared;
  prepared.read = _read_input_source_text(source);
  refuse_page_without_observations(prepared.read, lang);
  RoverFilterResult filtered = filter_rover_observation_content(prepared.read.text);
  prepared.rover_dropped = filtered.dropped;
  prepared.ades = convert_ades_text_to_obs80(filtered.content);
  // This must run before the next line moves the filtered text away. It is skipped when nothing
  // was converted, as that line would replace any additions.
  if (prepared.ades.converted > 0 && may_name_ades_identifiers(filtered.content)) keep_ades_identifiers(filtered.content, prepared);
  if (prepared.ades.converted == 0) prepared.ades.text = std::move(filtered.content);
  // The raw text is no longer needed once the prepared text exists, and clearing it keeps the
  // result from carrying both.
  prepared.read.text.clear();
  // Counted last, so that identifier lines added above are included.
  const LineCounts counts = count_text_lines(prepared.ades.text);
  prepared.lines = counts.lines;
  prepared.non_empty = counts.non_empty;
  prepared.chars = utf8_length(prepared.ades.text);
  return prepared;
}

}  // namespace vemora::inspector
