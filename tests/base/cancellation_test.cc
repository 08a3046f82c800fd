// SPDX-License-Identifier: BSD-3-Clause
#include "base/cancellation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "base/time.h"

namespace vemora {
namespace {

// Checks that a cancel flag is seen by the thread that installed it through ScopedCancelFlag, and
// that setting it cuts a sleep short. Scopes nest: the innermost flag decides the answer, and
// leaving a scope brings the outer one back. The flag itself is shared between threads, while its
// installation is per thread.
TEST(Cancellation, TheFlagBelongsToTheThreadThatSetItUp) {
  EXPECT_FALSE(cancellation_requested());
  auto flag = std::make_shared<CancelFlag>();
  {
    ScopedCancelFlag scope(flag);
    EXPECT_FALSE(cancellation_requested());
    flag->cancel();
    EXPECT_TRUE(cancellation_requested());
    EXPECT_FALSE(std::async(std::launch::async, [] { return cancellation_requested(); }).get());
    {
      ScopedCancelFlag inner(std::make_shared<CancelFlag>());
      EXPECT_FALSE(cancellation_requested());
    }
    EXPECT_TRUE(cancellation_requested());
  }
  EXPECT_FALSE(cancellation_requested());
}

TEST(Cancellation, ACalledOffThreadStopsSleeping) {
  auto flag = std::make_shared<CancelFlag>();
  std::promise<void> sleeping;
  auto slept = std::async(std::launch::async, [flag, &sleeping] {
    ScopedCancelFlag scope(flag);
    // Signals after the flag is installed, so the cancel cannot come before the scope exists.
    sleeping.set_value();
    const auto start = std::chrono::steady_clock::now();
    sleep_for(std::chrono::seconds(60));
    return std::chrono::steady_clock::now() - start;
  });
  sleeping.get_future().wait();
  flag->cancel();
  // The bound of 30 lies far below the 60 seconds asked for, which leaves room for a slow machine.
  EXPECT_LT(slept.get(), std::chrono::seconds(30));

  // Without a flag, or with one never set, a sleep lasts its time.
  const auto start = std::chrono::steady_clock::now();
  ScopedCancelFlag scope(std::make_shared<CancelFlag>());
  sleep_for(std::chrono::milliseconds(120));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(120));
}

}  // namespace
}  // namespace vemora
