// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/http.h"
#include "sources/observatory_codes.h"

namespace vemora {

// The MPC and SBX answer some clients differently; these requests look like a browser's.
const net::HeaderList& HTTP_HEADERS();

// A page request answered with a status outside 200-299.
class HttpStatusError : public std::runtime_error {
 public:
  HttpStatusError(long status, const std::string& message) : std::runtime_error(message), status_(status) {}
  long status() const { return status_; }

 private:
  long status_;
};

// GET through the process-wide transport, body decoded with the declared
// charset (UTF-8 otherwise). Throws net::HttpError and HttpStatusError
// ("HTTP {status} for {url}").
std::string fetch_text(const std::string& url, std::chrono::milliseconds timeout);

struct FetchResult {
  std::string text;
  std::string error;  // the last attempt's message; empty on success
};

FetchResult fetch_mpc_text_with_retry(const std::string& url, std::chrono::milliseconds timeout, int retries = 2,
                                      std::chrono::milliseconds wait = std::chrono::seconds(10));

// The discovery lines of an MPC object page; each field empty when not found.
struct MpcDiscovery {
  std::string discoverer;
  std::string site;
  std::string date;
  std::string circumstances;
  std::string by;
  std::string designation;
};

MpcDiscovery parse_mpc_discovery(std::string_view page_html);

bool plausible_sbx_object(std::string_view value);
std::string extract_designation_from_mpc_text(std::string_view text);

using CsvRow = std::map<std::string, std::string, std::less<>>;

// A result table written by the command-line program; a missing file gives no
// rows, an unreadable one throws std::runtime_error.
std::vector<CsvRow> read_wamo_rows(const std::filesystem::path& csv_path);

// Observatory names from the cache (no refresh, 20 s); empty on any failure.
ObservatoryCodes load_station_names();

// The run's future-date warning line as the command-line program printed it, or empty.
std::string extract_future_observation_warning(std::string_view output_text);

}  // namespace vemora
