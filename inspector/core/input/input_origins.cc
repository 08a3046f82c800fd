// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/input/input_origins.h"

#include <array>

#include "inspector/core/text/text_lines.h"

namespace vemora::inspector {
namespace {

struct OriginText {
  std::string_view kind;
  std::string_view en;
  std::string_view de;
};

constexpr std::array<OriginText, 7> ORIGIN_TEXTS{{
    {"manual", "manual", "manuell"},
    {"file", "file", "Datei"},
    {"appended_file", "appended", "zugeladen"},
    {"mpc", "MPC", "MPC"},
    {"neocp", "neocp", "neocp"},
    {"mpec", "MPEC", "MPEC"},
    {"mpc_object", "MPC object", "MPC-Objekt"},
}};

}  // namespace

std::string origin_label(std::string_view kind, std::string_view lang) {
  if (kind.empty()) return "-";
  for (const auto& text : ORIGIN_TEXTS)
    if (text.kind == kind) return std::string(lang == "de" ? text.de : text.en);
  return std::string(kind);
}

std::string download_origin_label(std::string_view origin, std::string_view value, std::string_view detail,
                                  std::string_view lang) {
  const std::string v = trim_text(value);
  const std::string d = trim_text(detail);
  if (origin == "mpec") return v.empty() ? "MPEC" : v;
  if (origin == "mpc_object") {
    const std::string target = v.empty() ? d : v;
    return target.empty() ? "MPC-Objektdaten" : "MPC-Objektdaten zu " + target;
  }
  if (origin == "neocp") {
    if (!v.empty() && !d.empty()) return v + " aus " + d;
    if (!v.empty()) return v;
    return d.empty() ? "NEOCP/PCP" : d;
  }
  if (origin == "mpc") return v.empty() ? "MPC" : v;
  if (!v.empty()) return v;
  if (!d.empty()) return d;
  return origin_label(origin, lang);
}

void InputOrigins::assign(std::size_t count, std::string_view origin, std::string_view label, std::string_view lang) {
  clear();
  kinds.assign(count, std::string(origin));
  labels.assign(count, label.empty() ? origin_label(origin, lang) : std::string(label));
}

void InputOrigins::set_for_content(std::string_view content, std::string_view origin, std::string_view label,
                                   std::string_view lang) {
  clear();
  append_for_content(content, origin, label, lang);
}

void InputOrigins::append_for_content(std::string_view content, std::string_view origin, std::string_view label,
                                      std::string_view lang) {
  const int count = count_non_empty_lines(content);
  const std::string text = label.empty() ? origin_label(origin, lang) : std::string(label);
  kinds.insert(kinds.end(), static_cast<std::size_t>(count), std::string(origin));
  labels.insert(labels.end(), static_cast<std::size_t>(count), text);
}

void InputOrigins::cover(std::size_t line_count, std::string_view fallback, std::string_view lang) {
  kinds.resize(line_count, std::string(fallback));
  labels.resize(line_count, origin_label(fallback, lang));
}

std::string input_origin_for_line(const InputOrigins& origins, std::optional<int> line_number, std::string_view lang) {
  if (!line_number || *line_number < 1) return "-";
  const auto index = static_cast<std::size_t>(*line_number - 1);
  if (index < origins.labels.size() && !origins.labels[index].empty()) return origins.labels[index];
  if (index < origins.kinds.size()) return origin_label(origins.kinds[index], lang);
  return "-";
}

}  // namespace vemora::inspector
