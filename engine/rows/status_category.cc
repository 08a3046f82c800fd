// SPDX-License-Identifier: BSD-3-Clause
#include "engine/rows/status_category.h"

#include <array>
#include <optional>
#include <utility>

#include "base/ascii_text.h"

namespace vemora {
namespace {

using ascii::is_alnum;

// The sentence without the echoed line and "(obsID)" in front of it: the
// archived line may hold "NEOCP" in its reference columns.
std::string_view statement_of(std::string_view sentence) {
  // Tries each "(" in turn until the text up to the next ")" is exactly 25 ASCII letters or
  // digits. A short group such as "(K24A01B)" is passed over, and a sentence without a fitting
  // group is returned whole.
  for (std::size_t open = sentence.find('('); open != std::string_view::npos; open = sentence.find('(', open + 1)) {
    const std::size_t close = sentence.find(')', open);
    // With no ")" after this "(", no later "(" can have one either.
    if (close == std::string_view::npos) break;
    const std::string_view inside = sentence.substr(open + 1, close - open - 1);
    bool obsid_like = inside.size() == 25;
    for (char c : inside) obsid_like = obsid_like && is_alnum(c);
    if (obsid_like) return sentence.substr(close + 1);
  }
  return sentence;
}

// Finds word only where no letter or digit touches it, so "published" is not found in
// "unpublished". Case counts: callers pass lowered text.
bool contains_word(std::string_view text, std::string_view word) {
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const bool start = at == 0 || !is_alnum(text[at - 1]);
    const bool end = at + word.size() == text.size() || !is_alnum(text[at + word.size()]);
    if (start && end) return true;
  }
  return false;
}

// "... is in the '<queue>' processing queue": the queue's name, if the form fits.
std::optional<std::string> queue_of(std::string_view statement, std::string_view low) {
  const std::size_t at = low.find("' processing queue");
  if (at == std::string_view::npos) return std::nullopt;
  // The offset found in low is used in statement, so both must have the same length; statement
  // keeps the name's own case. With the closing quote at 0, rfind can only find that same quote,
  // and the open >= at test turns it away.
  const std::size_t open = statement.rfind('\'', at == 0 ? 0 : at - 1);
  if (open == std::string_view::npos || open >= at) return std::nullopt;
  return std::string(statement.substr(open + 1, at - open - 1));
}

// Words are written in lower case because they are compared with lowered text; unused slots stay
// empty and are skipped.
struct KeyWords {
  std::string_view category;
  std::array<std::string_view, 3> words;  // any of them, as whole words
};

// Checked in this order; the first rule with a word in the statement wins.
constexpr KeyWords KEY_WORDS[] = {
    {STATUS_PUBLISHED, {"and published in", "", ""}},
    {STATUS_PENDING, {"publication is pending", "not yet published", ""}},
    {STATUS_NEAR_DUPLICATE, {"near-duplicate", "near duplicate", ""}},
    {STATUS_DELETED, {"deleted", "", ""}},
    {STATUS_REJECTED, {"rejected", "not a minor planet", "artificial"}},
    {STATUS_NEOCP, {"neocp", "pccp", ""}},
    {STATUS_ITF, {"itf", "isolated tracklet", ""}},
    {STATUS_UNIDENTIFIED, {"unidentified", "not been identified", "isolated observation"}},
    {STATUS_PENDING, {"pending", "", ""}},
    {STATUS_PUBLISHED, {"published", "", ""}},
};

struct Letter {
  std::string_view letter;
  std::string_view category;
};
constexpr Letter LETTERS[] = {{"P", STATUS_PUBLISHED}, {"p", STATUS_PENDING}, {"I", STATUS_ITF}};

}  // namespace

StatusReading read_wamo_status(std::string_view source, std::string_view status_letter, std::string_view sentence) {
  if (source == "error") return {STATUS_ERROR, {}};
  if (source == "malformed") return {STATUS_MALFORMED, {}};
  if (source == "not_found") return {STATUS_NOT_FOUND, {}};
  const std::string_view statement = statement_of(sentence);
  const std::string low = ascii::lower(statement);
  // Tested before the key words, so that a queue whose name holds "neocp" still gives "queued".
  if (auto queue = queue_of(statement, low)) return {STATUS_QUEUED, std::move(*queue)};
  // Table order settles overlaps: "not yet published" matches a pending rule before the bare
  // "published" near the end can claim it.
  for (const KeyWords& rule : KEY_WORDS) {
    for (std::string_view word : rule.words) {
      if (!word.empty() && contains_word(low, word)) return {rule.category, {}};
    }
  }
  // Reached only when no word matched. The comparison keeps case, since "P" and "p" mean different
  // states.
  for (const Letter& letter : LETTERS) {
    if (status_letter == letter.letter) return {letter.category, {}};
  }
  return {STATUS_OTHER, {}};
}

StatusReading status_of_row(const WamoMatchRow& row) {
  const std::string& sentence = row.status_decoded.empty() ? row.raw_status_decoded : row.status_decoded;
  return read_wamo_status(row.source, row.status, sentence);
}

// Both fields are overwritten on each call, so a row that is no longer queued loses its old queue
// name.
void apply_status_category(WamoMatchRow& row) {
  StatusReading reading = status_of_row(row);
  row.status_category = std::string(reading.category);
  row.queue_name = std::move(reading.queue);
}

}  // namespace vemora
