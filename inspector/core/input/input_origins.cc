// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/input/input_origins.h"

#include <array>

#include "inspector/core/text/text_lines.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

// The origins whose label is a text of the table ("origin_" + kind); any other shows as it is.
constexpr std::array<std::string_view, 7> LABELLED_ORIGINS{"manual", "file", "appended_file", "mpc",
                                                           "neocp", "mpec", "mpc_object"};

}  // namespace

std::string origin_label(std::string_view kind, std::string_view lang) {
  if (kind.empty()) return "-";
  // Only listed kinds are looked up, so an unknown kind never asks ui_text for a key built from
  // it.
  for (std::string_view labelled : LABELLED_ORIGINS)
    if (labelled == kind) return ui_text(lang, "input", "origin_" + std::string(kind));
  return std::string(kind);
}

std::string download_origin_label(std::string_view origin, std::string_view value, std::string_view detail,
                                  std::string_view lang) {
  // Trimming comes first so that a value of white space only counts as empty in every test below.
  const std::string v = trim_text(value);
  const std::string d = trim_text(detail);
  if (origin == "mpec") return v.empty() ? "MPEC" : v;
  // These two read German whatever the window's language, as they always did.
  if (origin == "mpc_object") {
    // The value wins over the detail; the detail only stands in when there is no value.
    const std::string target = v.empty() ? d : v;
    return target.empty() ? ui_text("de", "input", "download_mpc_object")
                          : ui_text("de", "input", "download_mpc_object_of", {{"target", target}});
  }
  if (origin == "neocp") {
    if (!v.empty() && !d.empty()) return ui_text("de", "input", "download_neocp_from", {{"value", v}, {"detail", d}});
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
  // Blank lines get no entry, which keeps the lists parallel to the non-empty lines: "a", a blank
  // line and "b" add two entries.
  const int count = count_non_empty_lines(content);
  const std::string text = label.empty() ? origin_label(origin, lang) : std::string(label);
  kinds.insert(kinds.end(), static_cast<std::size_t>(count), std::string(origin));
  labels.insert(labels.end(), static_cast<std::size_t>(count), text);
}

void InputOrigins::cover(std::size_t line_count, std::string_view fallback, std::string_view lang) {
  // Entries already there keep their values. With two entries and a line count of five, three
  // fallbacks are added; with a line count of one, the last entry is cut off.
  kinds.resize(line_count, std::string(fallback));
  labels.resize(line_count, origin_label(fallback, lang));
}

std::string input_origin_for_line(const InputOrigins& origins, std::optional<int> line_number, std::string_view lang) {
  // This test must precede the subtraction below, since zero or a negative number would turn into
  // a huge unsigned index.
  if (!line_number || *line_number < 1) return "-";
  const auto index = static_cast<std::size_t>(*line_number - 1);
  // An empty stored label falls through to the label of the kind. Each list is checked against its
  // own size, because both are public and nothing forces them to be equally long.
  if (index < origins.labels.size() && !origins.labels[index].empty()) return origins.labels[index];
  if (index < origins.kinds.size()) return origin_label(origins.kinds[index], lang);
  return "-";
}

}  // namespace vemora::inspector
