// SPDX-License-Identifier: BSD-3-Clause
#include "audit/audit_worker.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <exception>
#include <utility>

#include "audit/child_groups.h"
#include "audit/runtime_paths.h"

namespace vemora::audit {
namespace {

// Runs one audit on a background thread and ends it on request. start() gives the thread copies of
// the settings and hooks and a share of the queue, pause flag and finished flag, so the thread
// does not depend on the AuditWorker object. _worker_main runs the audit and queues its progress
// and its end. stop() requests the end and kills child programs until the thread finishes or time
// runs out; freeze() comes after that and parks the thread in a signal handler for good.
constexpr auto END_POLL = std::chrono::milliseconds(20);
// Not used by Qt or the libraries we link.
constexpr int FREEZE_SIGNAL = SIGUSR2;

std::atomic<int> frozen_threads{0};

// Signal handler that does not return. The count tells freeze() that the thread has arrived;
// pause() comes back after a handled signal, hence the loop.
void stay_frozen(int) {
  frozen_threads.fetch_add(1);
  for (;;) ::pause();
}

}  // namespace

AuditWorker::AuditWorker(AuditHooks hooks)
    : hooks_(std::move(hooks)), cli_program_(runtime_paths().cli_path.string()), shared_(std::make_shared<Shared>()) {}

AuditWorker::~AuditWorker() {
  // Destroying a joinable std::thread terminates the process, so a worker that outlasts the grace
  // is detached. Its own shared_ptr keeps the shared state alive.
  if (!stop(std::chrono::milliseconds(500)) && thread_.joinable()) thread_.detach();
}

bool AuditWorker::alive() const { return !shared_->finished.load(); }

void AuditWorker::start(const AuditSettings& settings) {
  if (thread_.joinable()) thread_.join();
  shared_->pause.clear();
  // Reset before the thread exists, so alive() cannot report false between this call and the
  // thread's first step.
  shared_->finished.store(false);
  thread_ = std::thread([shared = shared_, settings, hooks = hooks_] { _worker_main(*shared, settings, hooks); });
}

void AuditWorker::_worker_main(Shared& shared, const AuditSettings& settings, const AuditHooks& hooks) {
  // Finished is set before the last message is queued, so the window never
  // sees the end of an audit while its worker still counts as alive.
  const auto finish = [&shared](std::optional<AuditMessage> last) {
    shared.finished.store(true);
    if (last) shared.queue.push(std::move(*last));
  };
  try {
    AuditResult result = run_backward_audit(
        settings,
        [&shared](const std::string& text) {
          shared.queue.push({AuditMessage::Kind::kStatus, text, std::nullopt});
        },
        &shared.pause, hooks);
    finish(AuditMessage{AuditMessage::Kind::kDone, {}, std::move(result)});
  } catch (const AuditStopped&) {
    // A requested stop is no error: it queues no last message, so the window gets neither kDone
    // nor kError for it.
    finish(std::nullopt);
  } catch (const std::exception& error) {
    finish(AuditMessage{AuditMessage::Kind::kError, error.what(), std::nullopt});
  } catch (...) {
    finish(AuditMessage{AuditMessage::Kind::kError, "Unbekannter Fehler", std::nullopt});
  }
}

bool AuditWorker::stop(std::chrono::milliseconds grace) {
  if (!thread_.joinable()) return true;
  shared_->pause.request_stop();
  const auto deadline = std::chrono::steady_clock::now() + grace;
  for (;;) {
    if (shared_->finished.load()) {
      thread_.join();
      return true;
    }
    // Repeated in each round, because the worker may start another program before it reaches its
    // next stop check.
    end_child_process_groups(cli_program_.c_str());
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(END_POLL);
  }
}

void AuditWorker::freeze() {
  if (thread_.joinable() && !shared_->finished.load()) {
    struct sigaction action {};
    action.sa_handler = stay_frozen;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(FREEZE_SIGNAL, &action, nullptr);
    // Starting a program blocks every signal until the program runs, so once
    // the thread is frozen any program it started is visible below.
    const int frozen_before = frozen_threads.load();
    if (::pthread_kill(thread_.native_handle(), FREEZE_SIGNAL) == 0) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
      // Waits for the handler's count to rise, but gives up when the worker finishes by itself or
      // 500 ms have passed.
      while (frozen_threads.load() == frozen_before && !shared_->finished.load() &&
             std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
  }
  end_child_process_groups(cli_program_.c_str());
}

}  // namespace vemora::audit
