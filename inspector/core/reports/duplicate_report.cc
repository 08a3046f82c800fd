// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/reports/duplicate_report.h"

#include <fmt/format.h>

#include <unordered_map>

#include "base/html_escape.h"
#include "base/utf8.h"
#include "inspector/core/input/duplicate_key.h"
#include "inspector/core/text/text_lines.h"

namespace vemora::inspector {

std::vector<std::string> existing_input_lines(std::string_view input_text) {
  std::vector<std::string> lines;
  for (std::string_view line : split_lines(input_text))
    if (!is_blank(line)) lines.emplace_back(line);
  return lines;
}

DuplicateSplit _split_duplicate_append_lines(const std::vector<std::string>& lines,
                                             const std::vector<std::string>& existing_lines) {
  std::unordered_map<std::string, std::string> first_line_of_key;
  for (const auto& line : existing_lines) {
    std::string key = _obs80_duplicate_key(line);
    if (!key.empty()) first_line_of_key.try_emplace(std::move(key), line);
  }
  DuplicateSplit split;
  for (const auto& line : lines) {
    std::string key = _obs80_duplicate_key(line);
    if (!key.empty()) {
      auto it = first_line_of_key.find(key);
      if (it != first_line_of_key.end()) {
        split.duplicates.push_back(line);
        split.pairs.emplace_back(it->second, line);
        continue;
      }
      first_line_of_key.emplace(std::move(key), line);
    }
    split.new_lines.push_back(line);
  }
  return split;
}

DuplicateRemoval _remove_duplicate_input_lines(std::string_view input_text, const InputOrigins& origins,
                                               std::string_view lang) {
  InputOrigins covered = origins;
  covered.cover(static_cast<std::size_t>(count_non_empty_lines(input_text)), "manual", lang);
  DedupeResult deduped = _dedupe_input_content(input_text, &covered);

  DuplicateRemoval removal;
  const auto remaining = split_lines(deduped.content);
  for (std::size_t i = 0; i < remaining.size(); ++i) {
    if (i > 0) removal.content += '\n';
    removal.content += remaining[i];
  }
  removal.removed = std::move(deduped.removed);
  for (const auto& line : removal.removed) removal.pairs.emplace_back(std::string(), line);
  removal.origins = std::move(covered);
  return removal;
}

MessageText no_input_rows_message(std::string_view lang) {
  if (lang == "de") return {"Keine Daten", "Keine Eingabezeilen vorhanden."};
  return {"No input", "No input rows available."};
}

MessageText no_duplicate_rows_message(std::string_view lang) {
  if (lang == "de") return {"Dubletten", "Keine doppelten Eingabezeilen gefunden."};
  return {"Duplicates", "No duplicate input rows found."};
}

MessageText duplicates_removed_message(std::size_t removed, std::string_view lang) {
  if (lang == "de")
    return {"Dubletten entfernt",
            fmt::format("{} doppelte Eingabezeilen entfernt. Die jeweils obere/erste Zeile blieb stehen.", removed)};
  return {"Duplicates removed",
          fmt::format("Removed {} duplicate input rows. The upper/first row was kept.", removed)};
}

std::string duplicate_report_menu_title(std::string_view lang) {
  return lang == "de" ? "Dublettenbericht anzeigen" : "Show duplicate report";
}

MessageText no_duplicate_report_message(std::string_view report_path, std::string_view lang) {
  if (lang == "de")
    return {duplicate_report_menu_title(lang),
            fmt::format("Noch kein Dublettenbericht vorhanden.\n\nDer Bericht wird beim Ausblenden von Dubletten "
                        "erzeugt und liegt dann hier:\n{}",
                        report_path)};
  return {duplicate_report_menu_title(lang),
          fmt::format("No duplicate report exists yet.\n\nThe report is created when duplicates are hidden and will "
                      "be stored here:\n{}",
                      report_path)};
}

std::string duplicate_report_title(std::string_view lang) {
  return lang == "de" ? "Ausgeblendete Dubletten" : "Hidden duplicate rows";
}

std::string duplicate_report_explanation(std::string_view lang) {
  if (lang == "de")
    return "Dubletten werden nach Beobachtungszeit, Koordinaten, Helligkeit/Band und Stationscode erkannt. Interne "
           "MPC-Kennungen nach dem Magnitude-Band und vor der Station werden dabei ignoriert.";
  return "Duplicates are matched by observation time, coordinates, magnitude/band, and station code. Internal MPC "
         "identifiers after the magnitude band and before the station are ignored.";
}

std::vector<DuplicatePair> _duplicate_report_pairs(const std::vector<std::string>& duplicate_lines,
                                                   const std::vector<DuplicatePair>& remembered) {
  if (remembered.size() == duplicate_lines.size()) return remembered;
  std::vector<DuplicatePair> pairs;
  pairs.reserve(duplicate_lines.size());
  for (const auto& line : duplicate_lines) pairs.emplace_back(std::string(), line);
  return pairs;
}

std::string _duplicate_report_text(const std::vector<DuplicatePair>& pairs, std::string_view lang) {
  const std::string title = duplicate_report_title(lang);
  std::string text = title + "\n" + std::string(utf8_length(title), '=') + "\n\n" + duplicate_report_explanation(lang) + "\n";
  std::size_t number = 0;
  for (const auto& [existing, hidden] : pairs) {
    ++number;
    text += fmt::format("\n{:>5}  vorhanden    {}\n       ausgeblendet {}\n", number, existing, hidden);
  }
  return text;
}

std::string duplicate_report_txt_file(const std::vector<DuplicatePair>& pairs, std::string_view lang) {
  return _duplicate_report_text(pairs, lang) + "\n";
}

std::string duplicate_report_html_file(const std::vector<DuplicatePair>& pairs, std::string_view lang) {
  const std::string title = html_escape(duplicate_report_title(lang));
  std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                     "</title><style>body{font-family:'Segoe UI',Arial,sans-serif;}"
                     "pre{font-family:Consolas,'Courier New',monospace;white-space:pre;margin:0;}</style></head>"
                     "<body><h1>" +
                     title + "</h1><p>" + html_escape(duplicate_report_explanation(lang)) +
                     "</p><table><tr><th>#</th><th>vorhanden</th><th>ausgeblendet</th></tr>";
  std::size_t number = 0;
  for (const auto& [existing, hidden] : pairs) {
    ++number;
    html += fmt::format("\n<tr><td>{}</td><td><pre>{}</pre></td><td><pre>{}</pre></td></tr>", number,
                        html_escape(existing), html_escape(hidden));
  }
  html += "\n</table></body></html>\n";
  return html;
}

}  // namespace vemora::inspector
