// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/loading/object_fetch.h"

#include <string_view>

#include "inspector/core/input/download_errors.h"
#include "inspector/core/input/input_origins.h"
#include "inspector/core/input/object_page_text.h"
#include "sources/mpc_loader.h"
#include "sources/mpc_site.h"
#include "sources/neocp.h"

namespace vemora::inspector {
namespace {

// Fills one result from up to three sources in turn: the text behind the page's download link, the
// page itself and, for a candidate, the NEOCP/PCP loader. The second and third are used only while
// the content is still empty. A failed link download is noted in the result and the search goes
// on, while an exception from the page transfer reaches the caller.
std::string join(const std::vector<std::string>& items, std::string_view glue) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? std::string(glue) : std::string()) + items[i];
  return out;
}

}  // namespace

ObjectDownloadResult fetch_object(const std::string& value, const std::string& lang) {
  ObjectDownloadResult result;
  const std::string page_url = mpc_site_url(mpc_object_page_path(value));
  result.page = _fetch_url_text(page_url, MPC_LOADER_TIMEOUT);
  result.candidate = looks_like_neocp_pcpp_candidate(value);
  result.unknown = _has_unknown_object(result.page);
  // An unknown object ends the search here unless the value looks like a candidate, which the
  // NEOCP/PCP loader may still find.
  if (result.unknown && !result.candidate) return result;
  if (!result.unknown) result.discovered_line = _extract_discovered_object_line(result.page);

  if (auto link = _extract_download_url(result.page, page_url)) {
    try {
      std::string followed = _resolve_download_content(*link, MPC_LOADER_TIMEOUT);
      // Text that does not look like observations is dropped, so the content stays empty and the
      // next source gets its turn.
      if (_looks_like_obs80_text(followed)) result.content = std::move(followed);
    } catch (const std::exception& e) {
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
        result.discovered_line = "NEOCP/PCP " + value;
        result.origin = "neocp";
        result.origin_label = download_origin_label("neocp", value, sources, lang);
        result.mpec_extra_info = "NEOCP/PCP: " + sources;
        result.keep_page = false;
      }
    } catch (const NeocpNotFound& e) {
      // Only this exception is absorbed: the content stays empty, and other failures of the loader
      // reach the caller.
      result.log_lines.push_back("NEOCP/PCP fallback not found: object=" + value + " error=" + e.what());
    }
  }
  return result;
}

}  // namespace vemora::inspector
