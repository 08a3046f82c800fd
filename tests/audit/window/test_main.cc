#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "tests/audit/window/window_tests.h"

namespace vemora::audit::testing {

std::vector<WindowTestClass>& window_test_classes() {
  static std::vector<WindowTestClass> classes;
  return classes;
}

}  // namespace vemora::audit::testing

// Usage: audit_window_tests [ClassName] [QtTest options]. HOME, the XDG
// folders, the working folder and the program root (where the audit writes
// its reports) point into a fresh temporary folder; no service address is
// set, so only a test that starts the simulator reaches anything.
int main(int argc, char** argv) {
  QTemporaryDir sandbox;
  if (!sandbox.isValid()) return 2;
  const QByteArray base = sandbox.path().toUtf8();
  const QDir dir(sandbox.path());
  for (const char* sub : {"home", "config", "data", "cache", "root", "cwd"}) dir.mkdir(sub);
  dir.mkdir("runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("HOME", base + "/home");
  qputenv("XDG_CONFIG_HOME", base + "/config");
  qputenv("XDG_DATA_HOME", base + "/data");
  qputenv("XDG_CACHE_HOME", base + "/cache");
  qputenv("XDG_RUNTIME_DIR", base + "/runtime");
  qputenv("VEMORA_ROOT", base + "/root");
  for (const char* name : {"VEMORA_WAMO_URL", "VEMORA_MPC_URL", "VEMORA_MPC_ALT_URL", "VEMORA_SBX_URL",
                           "VEMORA_NEOCP_MIRROR_URL", "VEMORA_PROJECT_PLUTO_URL", "WAMO_CACHE_DB", "WAMO_ENABLE_CACHE",
                           "WAMO_DISABLE_CACHE", "LOCALAPPDATA"}) {
    qunsetenv(name);
  }
  QDir::setCurrent(dir.filePath("cwd"));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  QApplication app(argc, argv);
  const bool one_class = argc > 1 && argv[1][0] != '-';
  const std::string only = one_class ? argv[1] : "";
  std::vector<char*> qtest_args{argv[0]};
  for (int i = one_class ? 2 : 1; i < argc; ++i) qtest_args.push_back(argv[i]);

  int failed = 0;
  bool found = false;
  for (const auto& test_class : vemora::audit::testing::window_test_classes()) {
    if (one_class && test_class.name != only) continue;
    found = true;
    const auto object = test_class.make();
    failed += QTest::qExec(object.get(), static_cast<int>(qtest_args.size()), qtest_args.data());
  }
  if (!found) {
    std::fprintf(stderr, "audit_window_tests: no test class %s\n", only.c_str());
    return 2;
  }
  return failed == 0 ? 0 : 1;
}
