#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "tests/inspector/test_registry.h"

namespace vemora::inspector::testing {

std::vector<TestClass>& registry() {
  static std::vector<TestClass> classes;
  return classes;
}

}  // namespace vemora::inspector::testing

// Usage: inspector_tests [ClassName] [QtTest options]. HOME, the XDG folders
// and the program root point into a fresh temporary folder, so nothing a test
// writes can reach the user's files or the source tree.
int main(int argc, char** argv) {
  QTemporaryDir sandbox;
  if (!sandbox.isValid()) return 2;
  const QByteArray root = sandbox.path().toUtf8();
  for (const char* sub : {"home", "config", "data", "cache", "runtime", "root", "cwd"}) QDir(sandbox.path()).mkdir(sub);
  qputenv("HOME", root + "/home");
  qputenv("XDG_CONFIG_HOME", root + "/config");
  qputenv("XDG_DATA_HOME", root + "/data");
  qputenv("XDG_CACHE_HOME", root + "/cache");
  qputenv("XDG_RUNTIME_DIR", root + "/runtime");
  qputenv("VEMORA_ROOT", root + "/root");
  qunsetenv("LOCALAPPDATA");
  QDir::setCurrent(sandbox.path() + "/cwd");

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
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
  for (const auto& test : vemora::inspector::testing::registry()) {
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
