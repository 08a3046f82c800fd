#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

namespace vemora::audit::testing {

// The test classes of the program, each run on its own or all in turn.
struct WindowTestClass {
  std::string name;
  std::function<std::unique_ptr<QObject>()> make;
};

std::vector<WindowTestClass>& window_test_classes();

struct AddWindowTestClass {
  AddWindowTestClass(std::string name, std::function<std::unique_ptr<QObject>()> make) {
    window_test_classes().push_back({std::move(name), std::move(make)});
  }
};

}  // namespace vemora::audit::testing

#define VEMORA_AUDIT_WINDOW_TEST(Class)                                   \
  static ::vemora::audit::testing::AddWindowTestClass add_##Class{#Class, \
                                                                  [] { return std::make_unique<Class>(); }}
