// SPDX-License-Identifier: BSD-3-Clause
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <QTemporaryDir>
#include <QTest>

#include "inspector/core/context/single_instance_lock.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
namespace fs = std::filesystem;

namespace {

// Runs `body` in a child process and returns its exit code.
template <typename F>
int in_child(F body) {
  // The child starts as a copy of the test process. It leaves through _exit, which skips exit
  // handlers and the flushing of copied stdio buffers, so it cannot repeat the parent's output or
  // cleanup.
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which no exit code can equal because those range from 0 to
  // 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Checks the lock between objects of one process and between processes, where in_child supplies
// the second process.
class SingleInstanceLockTest : public QObject {
  Q_OBJECT

 private slots:
  void second_holder_is_refused_until_release() {
    QTemporaryDir dir;
    // The "run" folder does not exist yet, so acquire() has to create it.
    const fs::path file = fs::path(dir.path().toStdString()) / "run" / "vemora.lock";
    SingleInstanceLock first;
    QVERIFY(first.acquire(file));
    QVERIFY(first.held());
    SingleInstanceLock second;
    // The refusal must work inside one process too. A POSIX fcntl record lock belongs to the
    // process and would be granted again here.
    QVERIFY(!second.acquire(file));
    QVERIFY(!second.held());
    // Another process sees the lock too.
    QCOMPARE(in_child([&] { return SingleInstanceLock().acquire(file) ? 0 : 7; }), 7);
    first.release();
    QVERIFY(second.acquire(file));
  }

  void a_crashed_holder_does_not_block_the_next_start() {
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "vemora.lock";
    // The child takes the lock and dies without releasing it.
    QCOMPARE(in_child([&] {
               // The lock lives on the heap and is not deleted, so no destructor releases it
               // before the child ends.
               auto* lock = new SingleInstanceLock;
               return lock->acquire(file) ? 0 : 3;
             }),
             0);
    // The file outlives its holder, so its mere existence must not count as a held lock.
    QVERIFY(fs::exists(file));
    SingleInstanceLock next;
    QVERIFY(next.acquire(file));
  }

  void a_lock_file_that_cannot_be_made_counts_as_acquired() {
    QTemporaryDir dir;
    const fs::path blocker = fs::path(dir.path().toStdString()) / "blocker";
    std::ofstream(blocker) << "x";
    SingleInstanceLock lock;
    // acquire() returns true although nothing is locked, so that a start is not blocked by an
    // unusable folder. Only held() tells the two cases apart.
    QVERIFY(lock.acquire(blocker / "vemora.lock"));
    QVERIFY(!lock.held());
  }

  void moving_keeps_one_owner() {
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "vemora.lock";
    SingleInstanceLock a;
    QVERIFY(a.acquire(file));
    SingleInstanceLock b(std::move(a));
    QVERIFY(b.held());
    // The object moved from must report that it holds nothing, while the lock itself stays taken
    // throughout the move.
    QVERIFY(!a.held());
    QVERIFY(!SingleInstanceLock().acquire(file));
  }

  void lock_file_lives_in_the_runtime_folder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QCOMPARE(QString::fromStdString(default_lock_file().string()),
             QString::fromUtf8(runtime) + "/Brenfold_Vemora_SingleInstance.lock");
  }
};

VEMORA_REGISTER_TEST(SingleInstanceLockTest);
#include "single_instance_lock_test.moc"
