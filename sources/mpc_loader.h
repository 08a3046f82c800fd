// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"

namespace vemora {

inline constexpr std::chrono::milliseconds MPC_LOADER_TIMEOUT{20000};
inline constexpr int MPC_DOWNLOAD_MAX_DEPTH = 3;

inline constexpr std::string_view MPC_UNKNOWN_OBJECT = "MPC_UNKNOWN_OBJECT";
inline constexpr std::string_view MPC_NO_OBS80 = "MPC_NO_OBS80";
inline constexpr std::string_view OBJECT_IDENTIFIER_REQUIRED = "Object identifier is required.";

// The MPC has nothing usable for the reference; the message is one of
// MPC_UNKNOWN_OBJECT and MPC_NO_OBS80, which callers compare exactly.
class MpcLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MpecLines {
  std::vector<std::string> lines;
  std::optional<UtcTime> issued;
};

std::string _normalize_object_identifier(std::string_view value);

// One GET with no headers of its own; the body decoded with the declared
// charset (UTF-8 when none). Throws net::HttpError, and MpcPageError for a
// status outside 200-299.
std::string _fetch_url_text(const std::string& url, std::chrono::milliseconds timeout = MPC_LOADER_TIMEOUT);

bool _looks_like_html(std::string_view content);
bool _looks_like_obs80_text(std::string_view content);
bool _has_unknown_object(std::string_view content);

// The observation download of an object page, resolved against its address.
std::optional<std::string> _extract_download_url(std::string_view page_html, std::string_view page_url);
// Follows download links through at most max(1, max_depth) pages.
std::string _resolve_download_content(const std::string& url, std::chrono::milliseconds timeout = MPC_LOADER_TIMEOUT,
                                      int max_depth = MPC_DOWNLOAD_MAX_DEPTH);

// Throws std::invalid_argument (empty identifier), MpcLoadError, and
// transport errors unchanged.
std::vector<std::string> _load_lines_from_mpc(std::string_view value,
                                              std::chrono::milliseconds timeout = MPC_LOADER_TIMEOUT);

bool _looks_like_mpec_reference(std::string_view value);
std::vector<std::string> _mpec_url_candidates(std::string_view value);
std::string _html_to_preserved_text(std::string_view content);
bool _looks_like_obs80_line(std::string_view line);
std::vector<std::string> _extract_obs80_lines_from_mpec_content(std::string_view content);
std::optional<UtcTime> _extract_mpec_issue_datetime(std::string_view content);

// Never throws transport errors: total failure is MpcLoadError MPC_NO_OBS80.
MpecLines _load_lines_from_mpec_with_issue(std::string_view value,
                                           std::chrono::milliseconds timeout = MPC_LOADER_TIMEOUT);
std::vector<std::string> _load_lines_from_mpec(std::string_view value,
                                               std::chrono::milliseconds timeout = MPC_LOADER_TIMEOUT);

}  // namespace vemora
