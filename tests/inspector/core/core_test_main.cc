// SPDX-License-Identifier: BSD-3-Clause
#include <QGuiApplication>

#include "tests/inspector/test_runner.h"

// The core needs fonts and text layout at most, never a widget; that keeps
// this program small enough for the sanitizer pass.
int main(int argc, char** argv) {
  if (!vemora::inspector::testing::enter_sandbox()) return 2;
  QGuiApplication app(argc, argv);
  return vemora::inspector::testing::run_registered_tests(argc, argv);
}
