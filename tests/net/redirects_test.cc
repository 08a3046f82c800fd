// SPDX-License-Identifier: BSD-3-Clause
#include "net/redirects.h"

#include <gtest/gtest.h>

namespace vemora::net {
namespace {

// Runs a table of redirect answers through redirect_step and compares the chosen step with the
// expected one. Rows are filled by position, so the order of the fields must match the table.
struct StepCase {
  const char* name;
  long status;
  const char* from;
  // The redirect's target; the empty string stands for an answer without a location and must stop.
  const char* to;
  bool has_body;
  RedirectStep step;
};

// A body changes the outcome for 301, 302 and 303: a 303 gives kFollowAsGet without one but kStop
// with one, while 307 and 308 are followed with it.
TEST(RedirectStep, NeverWithoutTheBodyNeverDownToHttp) {
  const char* plain = "http://wamo.example/api/wamo";
  const char* moved = "http://127.0.0.1:8081/api/wamo";
  const char* secure = "https://data.example/api/wamo";
  // The upper-case HTTPS rows fail if schemes are compared case-sensitively.
  const StepCase cases[] = {
      {"301_get_followed", 301, plain, moved, false, RedirectStep::kFollow},
      {"302_get_followed", 302, plain, moved, false, RedirectStep::kFollow},
      {"303_get_followed_as_get", 303, plain, moved, false, RedirectStep::kFollowAsGet},
      {"301_with_body_stops", 301, plain, moved, true, RedirectStep::kStop},
      {"302_with_body_stops", 302, plain, moved, true, RedirectStep::kStop},
      {"303_with_body_stops", 303, plain, moved, true, RedirectStep::kStop},
      {"307_with_body_followed", 307, plain, moved, true, RedirectStep::kFollow},
      {"308_with_body_followed", 308, plain, moved, true, RedirectStep::kFollow},
      {"http_up_to_https", 301, plain, secure, false, RedirectStep::kFollow},
      {"https_to_https", 308, secure, "HTTPS://other.example/x", true, RedirectStep::kFollow},
      {"https_down_to_http_get", 301, secure, plain, false, RedirectStep::kStop},
      {"https_down_to_http_307", 307, secure, plain, true, RedirectStep::kStop},
      {"https_upper_case_down", 302, "HTTPS://data.example/", "http://data.example/", false, RedirectStep::kStop},
      {"other_scheme", 302, plain, "ftp://files.example/obs.txt", false, RedirectStep::kStop},
      {"file_scheme", 307, plain, "file:///etc/passwd", true, RedirectStep::kStop},
      {"no_location", 301, plain, "", false, RedirectStep::kStop},
      {"not_a_redirect", 300, plain, moved, false, RedirectStep::kStop},
      {"not_modified", 304, plain, moved, false, RedirectStep::kStop},
  };
  // EXPECT_EQ lets later rows run after a mismatch; the name tells which row failed.
  for (const auto& c : cases) {
    EXPECT_EQ(redirect_step(c.status, c.from, c.to, c.has_body), c.step) << c.name;
  }
}

}  // namespace
}  // namespace vemora::net
