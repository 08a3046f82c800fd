// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/help/help_texts.h"

#include <array>

#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

// The texts live in the "help" section of the message tables (texts_help.cc):
// topic n of the help is "help_<n>_heading" and "help_<n>_body", of the FAQ
// "faq_<n>_...", step n of the flow diagram "flow_<n>_label" and "flow_<n>_text".
constexpr int HELP_TOPIC_COUNT = 10;
// Topics are asked for by number from 1 to this count, without gaps. A new topic needs both its
// texts in the message tables and a higher count here; otherwise it is not shown.
constexpr int FAQ_TOPIC_COUNT = 14;
// Entry i is the kind of step i + 1, so flow_2 and flow_5 are the decisions. The length of the
// array also sets how many steps the diagram has, so a step put in the middle moves the numbers of
// the later texts as well.
constexpr std::array<FlowStepKind, 9> FLOW_STEP_KINDS{
    FlowStepKind::step, FlowStepKind::decision, FlowStepKind::step, FlowStepKind::step, FlowStepKind::decision,
    FlowStepKind::step, FlowStepKind::step,     FlowStepKind::step, FlowStepKind::step,
};

std::string help_text(std::string_view lang, const std::string& key) { return ui_text(lang, "help", key); }

// Builds the keys from prefix and number: "faq" and n = 3 ask for "faq_3_heading" and
// "faq_3_body".
std::vector<HelpSection> topics(std::string_view lang, const std::string& prefix, int count) {
  std::vector<HelpSection> sections;
  for (int n = 1; n <= count; ++n) {
    const std::string topic = prefix + "_" + std::to_string(n);
    sections.push_back({help_text(lang, topic + "_heading"), help_text(lang, topic + "_body")});
  }
  return sections;
}

}  // namespace

std::vector<HelpSection> _help_sections(std::string_view lang) { return topics(lang, "help", HELP_TOPIC_COUNT); }

std::vector<HelpSection> _faq_sections(std::string_view lang) { return topics(lang, "faq", FAQ_TOPIC_COUNT); }

WinnerFlow _winner_flow_parts(std::string_view lang) {
  WinnerFlow flow;
  flow.title = help_text(lang, "flow_title");
  for (std::size_t i = 0; i < FLOW_STEP_KINDS.size(); ++i) {
    const std::string step = "flow_" + std::to_string(i + 1);
    flow.steps.push_back({help_text(lang, step + "_label"), help_text(lang, step + "_text"), FLOW_STEP_KINDS[i]});
  }
  return flow;
}

std::string quick_help_title(std::string_view lang) { return help_text(lang, "quick_help_title"); }

std::string quick_help_text(std::string_view lang) { return help_text(lang, "quick_help_text"); }

// The values are matched to the struct's fields by position. All are strings, so a changed order
// would still compile and put captions in the wrong places.
HelpWindowTexts help_window_texts(std::string_view lang) {
  return {help_text(lang, "window_search"), help_text(lang, "window_save_html"),
          help_text(lang, "window_open_in_browser"), help_text(lang, "window_close"),
          help_text(lang, "window_html_box_title")};
}

}  // namespace vemora::inspector
