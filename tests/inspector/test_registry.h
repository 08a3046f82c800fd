// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

namespace vemora::inspector::testing {

// Collects test classes before main runs: each registration object appends a name and a factory to
// one shared list.
struct TestClass {
  std::string name;
  // Called when the class's turn comes, so no test object is built before the application exists.
  std::function<std::unique_ptr<QObject>()> make;
};

std::vector<TestClass>& registry();

struct Register {
  Register(std::string name, std::function<std::unique_ptr<QObject>()> make) {
    registry().push_back({std::move(name), std::move(make)});
  }
};

}  // namespace vemora::inspector::testing

#define VEMORA_REGISTER_TEST(Class)                                      \
  static ::vemora::inspector::testing::Register register_##Class{#Class, \
                                                                  [] { return std::make_unique<Class>(); }}
