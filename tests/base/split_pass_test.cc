// SPDX-License-Identifier: BSD-3-Clause
#include "base/split_pass.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vemora {
namespace {

// Checks that split_pass visits each item exactly once, reports progress in order on the calling
// thread, and passes on a failure from either half. Item work may run on two threads at once, so
// the visit counts are atomic. The reports vector needs no lock, because the reports must come
// from one thread.
TEST(SplitPass, EveryItemOnceAndEveryReportInOrder) {
  // Covers the empty pass, both sides of the splitting threshold, and an odd count that does not
  // halve evenly.
  for (std::size_t count : {std::size_t{0}, std::size_t{5}, SPLIT_PASS_MIN_ITEMS - 1, SPLIT_PASS_MIN_ITEMS,
                            std::size_t{20001}}) {
    for (bool report_first : {true, false}) {
      std::vector<std::atomic<int>> visits(count);
      std::vector<std::size_t> reports;
      const auto reporter = std::this_thread::get_id();
      split_pass(
          count, report_first, [&](std::size_t i) { ++visits[i]; },
          [&](std::size_t n) {
            EXPECT_EQ(std::this_thread::get_id(), reporter);
            // Where this thread works, the report sits next to its item.
            if (n <= count / 2 || count < SPLIT_PASS_MIN_ITEMS) {
              // Report n belongs to item n - 1. With 20001 items, reports 1 to 10000 are compared
              // with their item's visit count: 0 when reporting first, otherwise 1.
              EXPECT_EQ(visits[n - 1].load(), report_first ? 0 : 1) << count << " " << n;
            }
            reports.push_back(n);
          });
      std::vector<std::size_t> expected;
      for (std::size_t n = 1; n <= count; ++n) expected.push_back(n);
      EXPECT_EQ(reports, expected) << count;
      for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(visits[i].load(), 1) << count << " " << i;
    }
  }
}

TEST(SplitPass, AFailureInEitherHalfReachesTheCallerAfterBothStop) {
  const std::size_t count = 2 * SPLIT_PASS_MIN_ITEMS;
  // One failing item near each end, so that each half throws once.
  for (std::size_t failing : {std::size_t{3}, count - 3}) {
    std::atomic<std::size_t> done{0};
    EXPECT_THROW(split_pass(count,
                            [&](std::size_t i) {
                              if (i == failing) throw std::runtime_error("item failed");
                              ++done;
                            }),
                 std::runtime_error)
        << failing;
    // Nothing runs on after the call has returned.
    const std::size_t seen = done.load();
    // Gives a thread that was still running time to raise the count and be noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(done.load(), seen);
  }
}

}  // namespace
}  // namespace vemora
