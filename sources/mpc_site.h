// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The observatory list's path lives with its reader in the engine.
#include "engine/stations/observatory_codes.h"

namespace vemora {

// Paths on the MPC web site. Each is appended to the one configured base
// address (Service::kMpc); nothing else about the site is assumed here.
inline constexpr std::string_view MPC_OBJECT_PAGE_PATH = "/db_search/show_object?utf8=%E2%9C%93&object_id=";
inline constexpr std::string_view MPC_MPEC_PATH = "/mpec/";
inline constexpr std::string_view MPC_OBSERVATION_SCRIPT_PATH = "/cgi-bin/showobsorbs.cgi?Obj=";

// The largest answer a text fetch takes, counted compressed and inflated.
// The longest observation file of one object is a few megabytes; a
// download of many objects' observations may be far larger, so the bound is
// wide, there only to stop an answer that inflates to gigabytes. Past it the
// fetch fails with net::HttpError.
inline constexpr std::size_t TEXT_PAGE_MAX_BYTES = std::size_t{1} << 30;

// The site answered, but not with a page (an HTTP error status).
class MpcPageError : public std::runtime_error {
 public:
  MpcPageError(long status, const std::string& message) : std::runtime_error(message), status_(status) {}
  long status() const { return status_; }

 private:
  long status_;
};

struct MpcPage {
  long status = 0;
  std::string text;  // UTF-8
  std::string url;   // after redirects
};

// The configured base address plus the path; throws ServiceNotConfigured.
std::string mpc_site_url(std::string_view path_and_query);

std::string mpc_object_page_path(std::string_view object);
// "/mpec/{first three characters}/{code}{extension}", extension ".html" or ".txt".
std::string mpc_mpec_path(std::string_view packed_code, std::string_view extension);
std::string mpc_observation_script_path(std::string_view object_name);

// One GET of url through the process-wide transport, any status returned,
// the body (at most TEXT_PAGE_MAX_BYTES) decoded by its declared charset. Every text fetch of the sources
// goes through here; callers add their headers, retries and error texts.
// Throws net::HttpError when no answer came.
MpcPage get_text_page(const std::string& url, std::chrono::milliseconds timeout,
                      const std::vector<std::pair<std::string, std::string>>& headers = {}, bool allow_ftp = false);

// One GET through the process-wide transport, any status returned. Throws
// net::HttpError when no answer came and ServiceNotConfigured.
MpcPage get_mpc_page(std::string_view path_and_query, std::chrono::milliseconds timeout);

// As get_mpc_page, but a status outside 200-299 throws MpcPageError with
// "MPC site answered HTTP {status} for {url}".
std::string fetch_mpc_text(std::string_view path_and_query, std::chrono::milliseconds timeout);

// Every byte except the unreserved ones (letters, digits, "-._~") as %XX.
std::string percent_encode(std::string_view text);

// Bytes in the named character set to UTF-8 (net::decode_text): an empty or
// unknown name means UTF-8, bytes that do not decode become U+FFFD.
std::string decode_text(std::string_view bytes, std::string_view charset);

// Numeric references and every HTML5 named one (net::decode_html_entities).
// Anything that is not a known reference, such as a bare "&", stays as it is.
std::string decode_html_entities(std::string_view text);

}  // namespace vemora
