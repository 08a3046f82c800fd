// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/reports/duplicate_report.h"

#include <fmt/format.h>

#include <map>

#include "base/html_escape.h"
#include "base/utf8.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

// Builds the texts of the duplicate report: the message boxes around it and the report itself as
// plain text and as HTML. Every label comes from the "reports" group of the UI texts in the
// requested language. _duplicate_report_pairs first settles which existing line stands beside each
// hidden one, and both file builders then number the pairs from 1 in the order given. Nothing here
// touches the disk; the results are plain strings.
std::string text(std::string_view lang, const char* key, const std::map<std::string, std::string>& values = {}) {
  return ui_text(lang, "reports", key, values);
}

}  // namespace

MessageText no_input_rows_message(std::string_view lang) {
  return {text(lang, "no_input_rows_title"), text(lang, "no_input_rows_text")};
}

MessageText no_duplicate_rows_message(std::string_view lang) {
  return {text(lang, "no_duplicates_title"), text(lang, "no_duplicates_text")};
}

MessageText duplicates_removed_message(std::size_t removed, std::string_view lang) {
  return {text(lang, "duplicates_removed_title"), text(lang, "duplicates_removed_text", {{"n", std::to_string(removed)}})};
}

std::string duplicate_report_menu_title(std::string_view lang) { return text(lang, "duplicate_report_menu_title"); }

MessageText no_duplicate_report_message(std::string_view report_path, std::string_view lang) {
  // The box reuses the menu entry's title, so a change to that text shows in both places.
  return {duplicate_report_menu_title(lang), text(lang, "no_duplicate_report", {{"path", std::string(report_path)}})};
}

std::string duplicate_report_title(std::string_view lang) { return text(lang, "duplicate_report_title"); }

std::string duplicate_report_explanation(std::string_view lang) { return text(lang, "duplicate_report_explanation"); }

std::vector<DuplicatePair> _duplicate_report_pairs(const std::vector<std::string>& duplicate_lines,
                                                   const std::vector<DuplicatePair>& remembered) {
  // Pairs match their lines by count alone, not by content. With 3 duplicate lines and 2
  // remembered pairs, none of the remembered pairs is used, and all 3 lines appear with an empty
  // existing side.
  if (remembered.size() == duplicate_lines.size()) return remembered;
  std::vector<DuplicatePair> pairs;
  pairs.reserve(duplicate_lines.size());
  for (const auto& line : duplicate_lines) pairs.emplace_back(std::string(), line);
  return pairs;
}

std::string _duplicate_report_text(const std::vector<DuplicatePair>& pairs, std::string_view lang) {
  const std::string title = duplicate_report_title(lang);
  // The underline counts characters, not bytes: "Été" takes 5 bytes in UTF-8 but gets 3 equal
  // signs.
  std::string report =
      title + "\n" + std::string(utf8_length(title), '=') + "\n\n" + duplicate_report_explanation(lang) + "\n";
  std::size_t number = 0;
  for (const auto& [existing, hidden] : pairs) {
    ++number;
    // The leading line feed leaves a blank line before each entry. The number fills 5 columns plus
    // 2 blanks, so the 7 blanks before the second label put it under the first.
    report += fmt::format("\n{:>5}  {}    {}\n       {} {}\n", number, text(lang, "duplicate_existing"), existing,
                          text(lang, "duplicate_hidden"), hidden);
  }
  return report;
}

std::string duplicate_report_txt_file(const std::vector<DuplicatePair>& pairs, std::string_view lang) {
  return _duplicate_report_text(pairs, lang) + "\n";
}

std::string duplicate_report_html_file(const std::vector<DuplicatePair>& pairs, std::string_view lang) {
  // Escaped once here, as the same string goes into both the title element and the heading.
  const std::string title = html_escape(duplicate_report_title(lang));
  std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                     "</title><style>body{font-family:'Segoe UI',Arial,sans-serif;}"
                     "pre{font-family:Consolas,'Courier New',monospace;white-space:pre;margin:0;}</style></head>"
                     "<body><h1>" +
                     title + "</h1><p>" + html_escape(duplicate_report_explanation(lang)) +
                     "</p><table><tr><th>#</th><th>" + text(lang, "duplicate_existing") + "</th><th>" +
                     text(lang, "duplicate_hidden") + "</th></tr>";
  std::size_t number = 0;
  for (const auto& [existing, hidden] : pairs) {
    ++number;
    // The report lines are input text, so they are escaped before they enter the markup. The pre
    // elements keep runs of blanks, which fixed-column lines need to stay aligned.
    html += fmt::format("\n<tr><td>{}</td><td><pre>{}</pre></td><td><pre>{}</pre></td></tr>", number,
                        html_escape(existing), html_escape(hidden));
  }
  html += "\n</table></body></html>\n";
  return html;
}

}  // namespace vemora::inspector
