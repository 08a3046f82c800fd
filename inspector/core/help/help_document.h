// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "inspector/core/help/help_texts.h"

namespace vemora::inspector {

inline constexpr const char* HELP_HTML_FILE = "wamo_help.html";
inline constexpr const char* FAQ_HTML_FILE = "wamo_faq.html";

// How one line of the help and FAQ windows is drawn.
enum class HelpLineStyle { heading, body, bullet, empty, separator, flow_heading, flow_step, flow_decision };

struct HelpViewLine {
  HelpLineStyle style = HelpLineStyle::empty;
  std::string text;
  bool operator==(const HelpViewLine&) const = default;
};

// The lines of a help or FAQ window: each section's heading, its body lines
// (a "- " item becomes "  * " and the item), an empty line; with a flow
// diagram then a separator, its title and one "{label}: {text}" line per step.
std::vector<HelpViewLine> help_view_lines(const std::vector<HelpSection>& sections, const WinnerFlow* flow);

// The body as the page shows it: runs of plain lines joined into paragraphs,
// runs of "- " lines into lists; an empty line ends either.
struct BodyBlock {
  enum class Kind { paragraph, list };
  Kind kind = Kind::paragraph;
  std::vector<std::string> items;  // a paragraph holds one
  bool operator==(const BodyBlock&) const = default;
};
std::vector<BodyBlock> section_body_blocks(std::string_view body);

std::string _section_body_html(std::string_view body);
std::string _winner_flow_html(const WinnerFlow& flow);
std::string _sections_html(const std::vector<HelpSection>& sections, const WinnerFlow* flow);
// The whole page: language, title, header, the sections inside the main area.
std::string help_page_html(std::string_view lang, std::string_view title, const std::vector<HelpSection>& sections,
                           const WinnerFlow* flow);

// Writes the page into the reports folder of the program root under a
// temporary name and renames it into place. The error text is empty on success.
struct WrittenPage {
  std::filesystem::path path;
  std::string error;
};
WrittenPage write_help_page(std::string_view file_name, std::string_view html);

// Every occurrence of `needle` in `text`, ignoring case; each search goes on
// after the end of the previous match. Pairs of (start, length) in the
// string's own units, as a text document counts its positions.
std::vector<std::pair<int, int>> find_occurrences(const QString& text, const QString& needle);

}  // namespace vemora::inspector
