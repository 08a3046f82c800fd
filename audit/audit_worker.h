// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "audit/audit_messages.h"
#include "audit/backward_audit.h"
#include "audit/pause_flag.h"

namespace vemora::audit {

// The one background audit of the window: a worker thread that runs the
// runner and only queues what it has to say, the message queue and the pause
// flag it shares with the window. The queue and flag outlive the window for
// as long as the thread holds them, so a late message never meets a freed
// object.
class AuditWorker {
 public:
  explicit AuditWorker(AuditHooks hooks);
  // Ends a running audit as stop() does; a worker that will not end in time
  // is left to the process's end.
  ~AuditWorker();
  AuditWorker(const AuditWorker&) = delete;
  AuditWorker& operator=(const AuditWorker&) = delete;

  bool alive() const;
  // Joins a finished earlier worker, clears the pause flag and starts one.
  // Must not be called while alive().
  void start(const AuditSettings& settings);

  PauseFlag& pause() { return shared_->pause; }
  AuditMessageQueue& messages() { return shared_->queue; }

  // Asks a running audit to stop and, until its thread has ended or `grace`
  // has passed, ends the process groups of the command-line program it runs.
  // True when no worker is left.
  bool stop(std::chrono::milliseconds grace);

  // For a worker that stop() could not end (waiting on a slow web service):
  // halts its thread where it stands, so it starts no further program, then
  // ends whatever program groups it left. Only the end of the process may
  // follow.
  void freeze();

 private:
  struct Shared {
    AuditMessageQueue queue;
    PauseFlag pause;
    std::atomic<bool> finished{true};
  };
  static void _worker_main(Shared& shared, const AuditSettings& settings, const AuditHooks& hooks);

  AuditHooks hooks_;
  std::string cli_program_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace vemora::audit
