// SPDX-License-Identifier: BSD-3-Clause
#include "cmdline/option_suggestion.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vemora::cmdline {
namespace {

// Tables of typed words and expected answers drive two functions. nearest_option picks one name
// out of NAMES or returns an empty string, and edit_distance gives the number of single edits
// between two words. NAMES holds options that share beginnings, so the cases cover both a
// beginning that settles on one name and one that does not.
const std::vector<std::string> NAMES = {"--input-file", "--number",     "--output",      "--table-output",
                                        "--rows-json",  "--json-summary", "--batch-size", "--timeout",
                                        "--no-cache",   "--cache-only",  "--cache-info",  "--quiet"};

// An empty expected text means that no suggestion may be made.
struct SuggestionCase {
  std::string typed;
  std::string expected;
};

TEST(NearestOption, NamesTheOptionATypoMeant) {
  const SuggestionCase cases[] = {
      {"--inptu-file", "--input-file"},         // two neighbours swapped
      {"--input-fil", "--input-file"},          // begins one option only
      {"--ouptut", "--output"},
      {"--batchsize", "--batch-size"},          // a dash left out
      {"--batch-sise=4", "--batch-size"},       // the value is not part of the name
      {"-quiet", "--quiet"},                    // one dash
      {"--json", "--json-summary"},
      {"--rows", "--rows-json"},
      {"--cache", ""},                          // begins three options, near none
      {"--fast", ""},
      {"--x", ""},
      {"--", ""},
      {"--timeoutt", "--timeout"},
  };
  // The typed word is printed on failure because the loop goes on and one test covers the whole
  // table.
  for (const auto& c : cases) EXPECT_EQ(nearest_option(c.typed, NAMES), c.expected) << c.typed;
}

TEST(NearestOption, NoNamesNoSuggestion) { EXPECT_EQ(nearest_option("--input", {}), ""); }

struct DistanceCase {
  std::string a;
  std::string b;
  std::size_t distance;
};

// A swap of two neighbours costs one edit: "ouptut" becomes "output" by swapping p and t, where
// replacements alone would need two. "kitten" to "sitting" takes three: k to s, e to i, and an
// added g.
TEST(EditDistance, CountsInsertionsDeletionsReplacementsAndSwaps) {
  const DistanceCase cases[] = {
      {"", "", 0},           {"abc", "", 3},        {"", "abc", 3},           {"output", "output", 0},
      {"ouptut", "output", 1}, {"inptu", "input", 1}, {"batchsize", "batch-size", 1},
      {"kitten", "sitting", 3}, {"ab", "ba", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(edit_distance(c.a, c.b), c.distance) << c.a << " / " << c.b;
    // The distance must not depend on which word comes first.
    EXPECT_EQ(edit_distance(c.b, c.a), c.distance) << c.b << " / " << c.a;
  }
}

}  // namespace
}  // namespace vemora::cmdline
