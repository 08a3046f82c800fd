// SPDX-License-Identifier: BSD-3-Clause
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sources/mpc_loader.h"
#include "sources/neocp.h"
#include "sources/neocp_index.h"

// Every reader of an MPC, Project Pluto or mirror page, on any bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  (void)vemora::_looks_like_html(page);
  (void)vemora::_looks_like_obs80_text(page);
  (void)vemora::_extract_download_url(page, "https://www.minorplanetcenter.net/db_search/show_object?object_id=1");
  (void)vemora::_extract_obs80_lines_from_mpec_content(page);
  (void)vemora::_extract_mpec_issue_datetime(page);
  (void)vemora::_looks_like_mpec_reference(page);
  (void)vemora::looks_like_neocp_pcpp_candidate(page);
  // Taken from the page's own first bytes, so a search for it has a chance to match; a fixed name
  // would hardly ever occur in arbitrary input. A page under 12 bytes gives all it has, even none.
  const std::string key = vemora::_name_key(page.substr(0, 12));
  (void)vemora::_extract_obs80_lines(page, key);
  // The same page and key as in the direct search above, now by way of an index; the two results
  // are not compared.
  const auto index = vemora::FirstTokenIndex::build(page);
  (void)vemora::_extract_with_index(page, index, key);
  (void)vemora::_dedupe_lines({std::string(page)});
  (void)vemora::_candidate_obs80_from_line(page.substr(0, 4096));
  return 0;
}
