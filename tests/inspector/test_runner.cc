// SPDX-License-Identifier: BSD-3-Clause
#include "tests/inspector/test_runner.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "tests/inspector/test_registry.h"

namespace vemora::inspector::testing {

std::vector<TestClass>& registry() {
  static std::vector<TestClass> classes;
  return classes;
}

namespace {

// QtTest's watchdog thread reads the environment (its time-out variable)
// whenever a test function starts, while tests set their own variables from
// the main thread. glibc's setenv grows the environment array with realloc,
// which may free the array the watchdog is reading: a rare crash in getenv.
// Adding and removing enough placeholders once leaves the array room to
// spare, so later additions shrink or keep it in place and never move it.
void reserve_environment_room() {
  constexpr int ROOM = 128;
  for (int i = 0; i < ROOM; ++i) ::setenv(("VEMORA_TEST_ENV_ROOM_" + std::to_string(i)).c_str(), "", 1);
  for (int i = 0; i < ROOM; ++i) ::unsetenv(("VEMORA_TEST_ENV_ROOM_" + std::to_string(i)).c_str());
}

}  // namespace

bool enter_sandbox() {
  reserve_environment_room();
  // Lives until the process ends: tests may write there until the last moment.
  static QTemporaryDir sandbox;
  if (!sandbox.isValid()) return false;
  const QByteArray root = sandbox.path().toUtf8();
  for (const char* sub : {"home", "config", "data", "cache", "runtime", "root", "cwd"}) QDir(sandbox.path()).mkdir(sub);
  qputenv("HOME", root + "/home");
  qputenv("XDG_CONFIG_HOME", root + "/config");
  qputenv("XDG_DATA_HOME", root + "/data");
  qputenv("XDG_CACHE_HOME", root + "/cache");
  qputenv("XDG_RUNTIME_DIR", root + "/runtime");
  qputenv("VEMORA_ROOT", root + "/root");
  qunsetenv("LOCALAPPDATA");
  // Qt insists on a private runtime folder and warns about any other.
  QFile::setPermissions(sandbox.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QDir::setCurrent(sandbox.path() + "/cwd");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}

int run_registered_tests(int argc, char** argv) {
  std::string only;
  std::vector<char*> args{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (i == 1 && argv[i][0] != '-') {
      only = argv[i];
    } else {
      args.push_back(argv[i]);
    }
  }
  int failures = 0;
  bool ran = false;
  for (const auto& test : registry()) {
    if (!only.empty() && test.name != only) continue;
    ran = true;
    auto object = test.make();
    failures += QTest::qExec(object.get(), static_cast<int>(args.size()), args.data());
  }
  if (!ran) {
    std::fprintf(stderr, "no test class named %s\n", only.c_str());
    return 2;
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace vemora::inspector::testing
