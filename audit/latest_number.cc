// SPDX-License-Identifier: BSD-3-Clause
#include "audit/latest_number.h"

#include <array>
#include <exception>

#include "base/ascii_text.h"
#include "sources/mpc_discovery.h"
#include "sources/mpc_page_text.h"
#include "sources/mpc_site.h"

namespace vemora::audit {
namespace {

// Finds the highest numbered object by probing object pages and judging their text.
// find_latest_number picks the numbers; its default probe, object_exists, fetches a page, strips
// the tags and leaves the verdict to page_text_shows_object. The search relies on numbers existing
// without gaps, because one negative answer, even from a failed fetch, rules out everything above
// it. The phrases are looked up in lower-cased text and must be lower case themselves.
constexpr std::array<std::string_view, 6> MISSING_OBJECT_PHRASES = {"unknown object",     "no matching object",
                                                                    "object not found",   "no object found",
                                                                    "not a valid object", "could not find"};
constexpr std::array<std::string_view, 4> OBJECT_PAGE_WORDS = {"observations", "orbit", "discovery", "epoch"};

using ascii::is_digit;

// Looks for the number standing alone: 123 is found in "(123)" but not in "1234". A rejected hit
// moves the search on by one character, so a later match still counts.
bool contains_digit_run(std::string_view text, std::string_view digits) {
  for (std::size_t at = text.find(digits); at != std::string_view::npos; at = text.find(digits, at + 1)) {
    const bool digit_before = at > 0 && is_digit(text[at - 1]);
    const std::size_t end = at + digits.size();
    const bool digit_after = end < text.size() && is_digit(text[end]);
    if (!digit_before && !digit_after) return true;
  }
  return false;
}

void report(const ProgressFn& progress, const std::string& text) {
  if (progress) progress(text);
}

}  // namespace

bool page_text_shows_object(std::string_view page_text, std::int64_t number) {
  const std::string lower = ascii::lower(page_text);
  // A missing-object phrase decides first, since an error page may well repeat the requested
  // number.
  for (std::string_view phrase : MISSING_OBJECT_PHRASES) {
    if (lower.find(phrase) != std::string::npos) return false;
  }
  if (!contains_digit_run(page_text, std::to_string(number))) return false;
  for (std::string_view word : OBJECT_PAGE_WORDS) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

bool object_exists(std::int64_t number, std::chrono::seconds timeout) {
  std::string page;
  try {
    page = fetch_text(mpc_site_url(mpc_object_page_path(std::to_string(number))), timeout);
  } catch (const std::exception&) {
    return false;
  }
  return page_text_shows_object(strip_tags(page), number);
}

std::int64_t find_latest_number(std::chrono::seconds timeout, const ProgressFn& progress, const PauseFlag* pause,
                                const ExistsFn& exists) {
  std::int64_t low = 1;
  std::int64_t high = LATEST_SEARCH_START;
  // If the latest number is 1,500,000, then 1,000,000 exists and 2,000,000 does not, which leaves
  // that pair as the bracket.
  while (high < LATEST_SEARCH_CAP && exists(high, timeout)) {
    low = high;
    high = 2 * high;
    report(progress, "Suche oberes Ende: " + std::to_string(low) + " existiert, teste " + std::to_string(high));
    wait_if_paused(pause);
  }
  // Doubling goes from 16,000,000 to 32,000,000, which is cut back to the cap. The cap itself is
  // not probed, so the result stays below it.
  if (high >= LATEST_SEARCH_CAP) high = LATEST_SEARCH_CAP;
  // low exists and high is missing or the cap; the loop ends once they are neighbours. The initial
  // low of 1 is not probed, so 1 is also the answer when every probe fails.
  while (low + 1 < high) {
    const std::int64_t mid = (low + high) / 2;
    report(progress, "Suche letzte nummerierte MPC-Nummer: teste " + std::to_string(mid));
    wait_if_paused(pause);
    if (exists(mid, timeout)) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return low;
}

}  // namespace vemora::audit
