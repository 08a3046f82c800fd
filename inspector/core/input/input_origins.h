// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemora::inspector {

// Where each non-empty line of the input came from: two lists parallel to
// those lines, the origin kind ("manual", "file", "mpc", ...) and its label.
struct InputOrigins {
  std::vector<std::string> kinds;
  std::vector<std::string> labels;

  void clear() {
    kinds.clear();
    labels.clear();
  }
  // `count` lines of `origin` with `label` (the origin's own label when empty).
  void assign(std::size_t count, std::string_view origin, std::string_view label, std::string_view lang);
  // Every non-empty line of `content` gets `origin` with `label` (the origin's
  // own label when empty).
  void set_for_content(std::string_view content, std::string_view origin, std::string_view label, std::string_view lang);
  void append_for_content(std::string_view content, std::string_view origin, std::string_view label,
                          std::string_view lang);
  // Both lists padded with `fallback` (and its label) or cut to `line_count`.
  void cover(std::size_t line_count, std::string_view fallback, std::string_view lang);
};

// "manual" -> "manual"/"manuell", "mpc" -> "MPC", ...; unknown kinds as
// themselves, an empty kind as "-".
std::string origin_label(std::string_view kind, std::string_view lang);

// The label of downloaded lines from `origin`, for the history value and a detail.
std::string download_origin_label(std::string_view origin, std::string_view value, std::string_view detail,
                                  std::string_view lang);

// The label shown for a table row whose input line is `line_number` (1-based
// over the non-empty input lines): its stored label, else its kind's label.
std::string input_origin_for_line(const InputOrigins& origins, std::optional<int> line_number, std::string_view lang);

}  // namespace vemora::inspector
