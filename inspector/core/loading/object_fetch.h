// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <vector>

namespace vemora::inspector {

// What the transfers of one object download found.
struct ObjectDownloadResult {
  bool unknown = false;
  bool candidate = false;
  std::string page;
  std::string discovered_line;  // empty: the "pending" text
  std::string content;
  std::string origin = "mpc";
  std::string origin_label;
  std::string mpec_extra_info;
  bool keep_page = true;
  std::string pending_error;  // a failed link download, already formatted
  std::vector<std::string> log_lines;
};

// The transfers of the Download button for `value` (a normalised number or
// name): the MPC object page, the observation download it links to, the
// page itself when it is the observations, and for a NEOCP/PCCP candidate
// the confirmation pages' loader. Runs on a worker thread; throws on
// failures other than the link download.
ObjectDownloadResult fetch_object(const std::string& value, const std::string& lang);

}  // namespace vemora::inspector
