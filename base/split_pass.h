// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>

namespace vemora {

// From this many items on, a pass is worth a second thread.
inline constexpr std::size_t SPLIT_PASS_MIN_ITEMS = 8192;

// Calls work(i) for each i < count; the upper half runs on a helper thread
// when there are enough items. report(n) is called on this thread for
// n = 1..count in order: next to work(n - 1) (before it when report_first)
// where this thread does the work, after the helper's half is done
// otherwise. work(i) must touch nothing another i touches.
template <class Work, class Report>
void split_pass(std::size_t count, bool report_first, const Work& work, const Report& report) {
  auto own_part = [&](std::size_t end) {
    for (std::size_t i = 0; i < end; ++i) {
      if (report_first) report(i + 1);
      work(i);
      if (!report_first) report(i + 1);
    }
  };
  if (count < SPLIT_PASS_MIN_ITEMS) {
    own_part(count);
    return;
  }
  const std::size_t half = count / 2;
  std::exception_ptr helper_failure;
  std::thread helper;
  try {
    helper = std::thread([&] {
      try {
        for (std::size_t i = half; i < count; ++i) work(i);
      } catch (...) {
        helper_failure = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    own_part(count);  // no thread to be had: all of it here
    return;
  }
  try {
    own_part(half);
  } catch (...) {
    helper.join();
    throw;
  }
  helper.join();
  if (helper_failure) std::rethrow_exception(helper_failure);
  for (std::size_t i = half; i < count; ++i) report(i + 1);
}

template <class Work>
void split_pass(std::size_t count, const Work& work) {
  split_pass(count, true, work, [](std::size_t) {});
}

}  // namespace vemora
