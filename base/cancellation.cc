// SPDX-License-Identifier: BSD-3-Clause
#include "base/cancellation.h"

#include <utility>

namespace vemora {
namespace {

// Keeps one current flag per thread; each scope swaps its own in and puts the previous one back,
// so nested scopes must end in reverse order.
thread_local std::shared_ptr<const CancelFlag> current_flag;

}  // namespace

ScopedCancelFlag::ScopedCancelFlag(std::shared_ptr<const CancelFlag> flag)
    : previous_(std::exchange(current_flag, std::move(flag))) {}

ScopedCancelFlag::~ScopedCancelFlag() { current_flag = std::move(previous_); }

bool cancellation_requested() { return current_flag && current_flag->cancelled(); }

}  // namespace vemora
