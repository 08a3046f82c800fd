// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/help/help_document.h"

#include "base/ascii_text.h"
#include "base/html_escape.h"
#include "inspector/core/reports/report_files.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

// Turns help sections and an optional flow diagram into two forms: styled lines for a window and
// an HTML page. Both read a body through body_lines and is_item, but the window keeps each body
// line apart while the page first groups them with section_body_blocks. A null flow leaves the
// diagram out of either form. Writing a finished page to disk and finding search hits in a text
// stand on their own and share no state with the rest.
constexpr int FLOW_SEPARATOR_WIDTH = 96;

std::string_view trim(std::string_view s) { return ascii::trim_any_of(s, " \t\r\n"); }

// Cuts the body at each newline and trims each piece, which also drops a carriage return. A final
// newline adds no extra line: "a\n\nb\n" gives "a", "" and "b". The views point into `body`, which
// must outlive them.
std::vector<std::string_view> body_lines(std::string_view body) {
  std::vector<std::string_view> lines;
  while (!body.empty()) {
    const auto end = body.find('\n');
    lines.push_back(trim(body.substr(0, end)));
    // Without this break, npos + 1 would wrap to 0, nothing would be removed and the loop would
    // never end.
    if (end == std::string_view::npos) break;
    body.remove_prefix(end + 1);
  }
  return lines;
}

// Expects a trimmed line. A dash with nothing after it has lost its blank by then and counts as
// plain text.
bool is_item(std::string_view line) { return line.starts_with("- "); }

// The page's look; the window's look follows the same colours.
constexpr const char* PAGE_STYLE =
    "body{font-family:'Segoe UI',Arial,sans-serif;margin:0;background:#f3efe2;color:#151515;}"
    "header{background:#102a63;color:#fff;padding:22px 30px;}"
    "h1{font-size:28px;margin:0;}"
    "main{padding:24px 30px 42px;max-width:1120px;}"
    "section{background:#fff;border:1px solid #d0c8ad;border-radius:10px;padding:18px 20px;margin-bottom:18px;"
    "box-shadow:0 2px 8px rgba(0,0,0,.08);}"
    "h2{color:#102a63;margin-top:0;}"
    "p,li{line-height:1.48;}"
    "hr{border:0;border-top:2px solid #b9ad8d;margin:26px 0;}"
    ".flow{display:grid;gap:10px;}"
    ".step{border-left:6px solid #102a63;background:#f8fbff;padding:10px 12px;border-radius:6px;}"
    ".step.decision{border-left-color:#cc7a00;background:#fff8e8;}";

}  // namespace

std::vector<HelpViewLine> help_view_lines(const std::vector<HelpSection>& sections, const WinnerFlow* flow) {
  std::vector<HelpViewLine> lines;
  for (const HelpSection& section : sections) {
    lines.push_back({HelpLineStyle::heading, section.heading});
    for (std::string_view line : body_lines(section.body)) {
      if (line.empty()) {
        lines.push_back({HelpLineStyle::empty, {}});
      } else if (is_item(line)) {
        lines.push_back({HelpLineStyle::bullet, "  * " + std::string(line.substr(2))});
      } else {
        lines.push_back({HelpLineStyle::body, std::string(line)});
      }
    }
    lines.push_back({HelpLineStyle::empty, {}});
  }
  if (flow) {
    // The last section has already left an empty line, so two empty lines stand before the
    // separator when there are sections.
    lines.push_back({HelpLineStyle::empty, {}});
    lines.push_back({HelpLineStyle::separator, std::string(FLOW_SEPARATOR_WIDTH, '-')});
    lines.push_back({HelpLineStyle::empty, {}});
    lines.push_back({HelpLineStyle::flow_heading, flow->title});
    for (const FlowStep& step : flow->steps) {
      lines.push_back({step.kind == FlowStepKind::decision ? HelpLineStyle::flow_decision : HelpLineStyle::flow_step,
                       step.label + ": " + step.text});
    }
  }
  return lines;
}

// Groups lines by kind with a small state machine. "one\ntwo\n- a\n- b" gives a paragraph holding
// "one two" and a list holding "a" and "b"; an empty line between "one" and "two" would give two
// paragraphs.
std::vector<BodyBlock> section_body_blocks(std::string_view body) {
  std::vector<BodyBlock> blocks;
  bool open = false;  // whether the last block still takes lines
  for (std::string_view line : body_lines(body)) {
    if (line.empty()) {
      open = false;
      continue;
    }
    const BodyBlock::Kind kind = is_item(line) ? BodyBlock::Kind::list : BodyBlock::Kind::paragraph;
    // `open` is tested first because blocks.back() must not be called while there are no blocks
    // yet. A change between plain and item lines starts a new block even without an empty line.
    if (!open || blocks.back().kind != kind) {
      blocks.push_back({kind, {}});
      open = true;
    }
    BodyBlock& block = blocks.back();
    if (kind == BodyBlock::Kind::list) {
      block.items.emplace_back(trim(line.substr(2)));
    } else if (block.items.empty()) {
      block.items.emplace_back(line);
    } else {
      block.items.front() += ' ';
      block.items.front() += line;
    }
  }
  return blocks;
}

std::string _section_body_html(std::string_view body) {
  std::string html;
  for (const BodyBlock& block : section_body_blocks(body)) {
    if (block.kind == BodyBlock::Kind::paragraph) {
      // front() always exists here: section_body_blocks puts an item into a block in the same pass
      // that creates it.
      html += "<p>" + html_escape(block.items.front()) + "</p>\n";
      continue;
    }
    html += "<ul>\n";
    for (const std::string& item : block.items) html += "<li>" + html_escape(item) + "</li>\n";
    html += "</ul>\n";
  }
  return html;
}

// Label and text are escaped separately, so the bold tags around the label stay markup while the
// message texts cannot add any.
std::string _winner_flow_html(const WinnerFlow& flow) {
  std::string html = "<section>\n<h2>" + html_escape(flow.title) + "</h2>\n<div class=\"flow\">\n";
  for (const FlowStep& step : flow.steps) {
    html += step.kind == FlowStepKind::decision ? "<div class=\"step decision\">" : "<div class=\"step\">";
    html += "<b>" + html_escape(step.label) + ":</b> " + html_escape(step.text) + "</div>\n";
  }
  html += "</div>\n</section>\n";
  return html;
}

std::string _sections_html(const std::vector<HelpSection>& sections, const WinnerFlow* flow) {
  std::string html;
  for (const HelpSection& section : sections)
    html += "<section>\n<h2>" + html_escape(section.heading) + "</h2>\n" + _section_body_html(section.body) +
            "</section>\n";
  if (flow) html += "<hr>\n" + _winner_flow_html(*flow);
  return html;
}

std::string help_page_html(std::string_view lang, std::string_view title, const std::vector<HelpSection>& sections,
                           const WinnerFlow* flow) {
  const std::string escaped_title = html_escape(title);
  return "<!DOCTYPE html>\n<html lang=\"" + std::string(text_language(lang)) +
         "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + escaped_title + "</title>\n<style>" + PAGE_STYLE +
         "</style>\n</head>\n<body>\n<header><h1>" + escaped_title + "</h1></header>\n<main>\n" +
         _sections_html(sections, flow) + "</main>\n</body>\n</html>\n";
}

WrittenPage write_help_page(std::string_view file_name, std::string_view html) {
  WrittenPage page;
  // Finding the folder can throw a filesystem error. It is turned into the error text, and the
  // path then stays empty.
  try {
    page.path = reports_folder() / std::string(file_name);
  } catch (const std::filesystem::filesystem_error& error) {
    page.error = error.what();
    return page;
  }
  // The path is kept even when writing fails, so callers must look at `error` to know whether the
  // page was written.
  page.error = write_report_file(page.path, html);
  return page;
}

std::vector<std::pair<int, int>> find_occurrences(const QString& text, const QString& needle) {
  std::vector<std::pair<int, int>> found;
  // An empty needle matches at every position and would not move `from` forward, so the loop below
  // would not end.
  if (needle.isEmpty()) return found;
  qsizetype from = 0;
  while (true) {
    const qsizetype at = text.indexOf(needle, from, Qt::CaseInsensitive);
    if (at < 0) break;
    found.emplace_back(static_cast<int>(at), static_cast<int>(needle.size()));
    // Going on after the match keeps hits from overlapping: "aa" in "aaaa" is found at 0 and 2,
    // not at 1.
    from = at + needle.size();
  }
  return found;
}

}  // namespace vemora::inspector
