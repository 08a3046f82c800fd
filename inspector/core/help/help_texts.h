// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemora::inspector {

// A heading and a plain-text body: lines starting with "- " are list items,
// empty lines separate paragraphs.
struct HelpSection {
  std::string heading;
  std::string body;
};

enum class FlowStepKind { step, decision };

struct FlowStep {
  std::string label;
  std::string text;
  FlowStepKind kind = FlowStepKind::step;
};

struct WinnerFlow {
  std::string title;
  std::vector<FlowStep> steps;
};

// The comprehensive help and the FAQ of the given language ("de", else English).
std::vector<HelpSection> _help_sections(std::string_view lang);
std::vector<HelpSection> _faq_sections(std::string_view lang);
WinnerFlow _winner_flow_parts(std::string_view lang);

// The quick-help box of the Help menu.
std::string quick_help_title(std::string_view lang);
std::string quick_help_text(std::string_view lang);

// Captions of the help, FAQ and original-output windows.
struct HelpWindowTexts {
  std::string search;
  std::string save_html;
  std::string open_in_browser;
  std::string close;
  // Title of the box that names the written page.
  std::string html_box_title;
};
HelpWindowTexts help_window_texts(std::string_view lang);

}  // namespace vemora::inspector
