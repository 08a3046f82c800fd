// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vemora {

inline constexpr int NEOCP_CACHE_VERSION = 1;
inline constexpr std::string_view USER_AGENT = "Vemora/2026";
inline constexpr std::chrono::milliseconds NEOCP_TIMEOUT{30000};
// The largest answer taken from a source, counted compressed and inflated:
// the mirror's obs.all, the largest of them, runs to tens of megabytes at
// most, a page of one object to kilobytes. Past it the source fails as one
// that does not answer, and its cached copy serves.
inline constexpr std::size_t NEOCP_SOURCE_MAX_BYTES = std::size_t{256} << 20;

inline constexpr std::string_view SOURCE_MPC_SHOWOBSORBS = "MPC showobsorbs";
inline constexpr std::string_view SOURCE_KORVEL_OBS_ALL = "korvel obs.all";
inline constexpr std::string_view SOURCE_PROJECT_PLUTO = "Project Pluto NEOCP archive";
inline constexpr std::string_view SOURCE_KORVEL_POSITIONS = "korvel positions.txt";

struct NeocpLoadResult {
  std::string name;
  std::vector<std::string> lines;    // each exactly 80 characters
  std::vector<std::string> sources;  // labels of the sources that gave lines
  bool from_cache = false;
};

// "NEOCP/PCP name is empty" or "No NEOCP/PCP observations found for {name}".
class NeocpNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool looks_like_neocp_pcpp_candidate(std::string_view value);

// Gathers the candidate's lines from the four sources (each failure silent),
// else from the object cache. Throws NeocpNotFound, and filesystem errors when
// the object cache cannot be written.
NeocpLoadResult load_neocp_pcpp_lines(std::string_view name, std::chrono::milliseconds timeout = NEOCP_TIMEOUT);

// program root / cache / neocp_pcpp
std::filesystem::path neocp_cache_dir();
// Letters, digits, "_", "." and "-" kept, every other run one "_", at most 80
// characters, "object" when empty: never holds a path separator.
std::string _safe_name(std::string_view name);

std::string _name_key(std::string_view name);
std::vector<std::string> _line_name_candidates(std::string_view line);
bool _line_matches_name(std::string_view line, std::string_view name_key);
std::vector<std::string> _filter_lines_for_name(const std::vector<std::string>& lines, std::string_view name_key);

bool _looks_like_obs80(std::string_view line);
std::optional<std::string> _candidate_obs80_from_line(std::string_view line);
std::vector<std::string> _extract_obs80_lines(std::string_view page, std::string_view name_key);
// The obs80 lines of the name in a large source, through its first-token index.
class FirstTokenIndex;
std::vector<std::string> _extract_with_index(std::string_view text, const FirstTokenIndex& index,
                                             std::string_view name_key);
std::vector<std::string> _dedupe_lines(const std::vector<std::string>& lines);
std::vector<std::string> _uploadable_lines(const std::vector<std::string>& lines);

// The text cut or blank-padded to `width` characters.
std::string _fit_width(std::string_view text, std::size_t width);

}  // namespace vemora
