// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/input/object_page_text.h"

#include <algorithm>
#include <vector>

#include "base/ascii_text.h"
#include "inspector/core/text/text_lines.h"

namespace vemora::inspector {
namespace {

// Bytes of multi-byte characters count as letters: "é" before "Discovered"
// is part of a word.
bool is_word_byte(char c) { return ascii::is_alnum(c) || static_cast<unsigned char>(c) >= 0x80; }

std::vector<std::string_view> sentences_of(std::string_view text) {
  std::vector<std::string_view> sentences;
  size_t start = 0;
  // Starts at 1 because each step looks back one character. The punctuation stays with its
  // sentence and the blank after it belongs to neither.
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == ' ' && (text[i - 1] == '.' || text[i - 1] == '!' || text[i - 1] == '?')) {
      sentences.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // The rest after the last break is always added, so a text without punctuation comes back as one
  // sentence.
  sentences.push_back(text.substr(start));
  return sentences;
}

}  // namespace

std::string _normalize_number(std::string_view value) {
  std::string text = collapse_white_space(value);
  // Only pure digits are shortened: "00433" becomes "433" and "000" becomes "0", while "K07A" is
  // returned as it is.
  if (text.empty() || !std::all_of(text.begin(), text.end(), ascii::is_digit)) return text;
  const size_t first = text.find_first_not_of('0');
  return first == std::string::npos ? "0" : text.substr(first);
}

std::string _parse_html_tooltip_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_tag = false;
  for (char c : text) {
    if (in_tag) {
      if (c == '>') {
        in_tag = false;
        // The blank keeps words apart that only a tag divided: "a<br>b" becomes "a b".
        out += ' ';
      }
    } else if (c == '<') {
      in_tag = true;
    } else {
      out += c;
    }
  }
  return collapse_white_space(out);
}

std::string _extract_discovered_object_line(std::string_view page) {
  const std::string text = _parse_html_tooltip_text(page);
  if (text.empty()) return {};
  for (std::string_view sentence : sentences_of(text)) {
    if (sentence.rfind("Discovered ", 0) == 0 || sentence.rfind("discovered ", 0) == 0) return std::string(sentence);
  }
  // Lowering ASCII letters keeps every byte in its place, so positions found here are valid in the
  // original text too.
  const std::string lowered = ascii::lower(text);
  if (lowered.find("discovered") == std::string::npos) return {};
  for (size_t pos = lowered.find("discovered"); pos != std::string::npos; pos = lowered.find("discovered", pos + 1)) {
    // Skips hits inside a longer word, such as "rediscovered".
    if (pos > 0 && is_word_byte(text[pos - 1])) continue;
    size_t end = pos;
    auto sentence_ends = [&](std::size_t at) {
      // A period ends the sentence only before white space or at the end of the text, so the one
      // in "0.5" does not.
      return text[at] == '.' && (at + 1 == text.size() || ascii::is_space(text[at + 1]));
    };
    while (end < text.size() && !sentence_ends(end)) ++end;
    std::string sentence = trim_text(std::string_view(text).substr(pos, end - pos));
    if (sentence.empty()) continue;
    // The cut above stops short of the period, so it is put back here.
    if (sentence.back() != '.') sentence += '.';
    return sentence;
  }
  // Reached only when every hit was glued to a preceding word; a capital letter is then taken as
  // the start.
  if (size_t pos = text.find("Discovered"); pos != std::string::npos) {
    const size_t stop = text.find('.', pos);
    if (stop != std::string::npos) return text.substr(pos, stop - pos + 1);
  }
  return {};
}

}  // namespace vemora::inspector
