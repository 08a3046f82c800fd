// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/context/background_jobs.h"

#include <algorithm>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace vemora::inspector {

// Called from the job's thread: the call is queued to the thread of the jobs object and passes
// through deliver(), which drops it if the job was cancelled or removed meanwhile.
void JobContext::post(std::function<void()> call) const {
  BackgroundJobs* jobs = jobs_;
  const JobId id = id_;
  // The jobs object outlives the thread (it joins it), and a call still
  // queued when it goes is dropped with it.
  QMetaObject::invokeMethod(
      jobs, [jobs, id, call = std::move(call)] { jobs->deliver(id, call, false); }, Qt::QueuedConnection);
}

BackgroundJobs::BackgroundJobs() = default;

// Every thread must be joined before the list goes, since destroying a joinable std::thread
// terminates the program.
BackgroundJobs::~BackgroundJobs() { end_all(); }

JobId BackgroundJobs::launch(QObject* owner, Body body) {
  // Each owner is connected once, however many jobs it starts. Its entry is erased when it is
  // destroyed, so a later object at the same address is watched anew. A job without an owner runs
  // until it finishes, is cancelled or end_all() is called.
  if (owner && watched_.insert(owner).second) {
    connect(owner, &QObject::destroyed, this, [this, owner] {
      end_jobs_of(owner);
      watched_.erase(owner);
    });
  }
  Job& job = jobs_.emplace_back();
  job.id = next_id_++;
  job.owner = owner;
  job.flag = std::make_shared<CancelFlag>();
  job.ended = std::make_shared<std::atomic<bool>>(false);
  const JobId id = job.id;
  // The thread shares the flag and the ended mark instead of touching its Job, because the list
  // belongs to the launching side and has no lock.
  job.thread = std::thread([this, id, flag = job.flag, ended = job.ended, body = std::move(body)]() mutable {
    std::function<void()> outcome;
    {
      ScopedCancelFlag scope(flag);
      outcome = body(JobContext(this, id, flag));
      body = nullptr;  // what the work captured goes on this thread
    }
    // Set before the outcome is queued, so running() turns false once the work is done, although
    // the entry stays until deliver() removes it.
    ended->store(true);
    QMetaObject::invokeMethod(
        this, [this, id, outcome = std::move(outcome)] { deliver(id, outcome, true); }, Qt::QueuedConnection);
  });
  return id;
}

BackgroundJobs::Job* BackgroundJobs::find(JobId id) {
  auto it = std::find_if(jobs_.begin(), jobs_.end(), [id](const Job& job) { return job.id == id; });
  return it == jobs_.end() ? nullptr : &*it;
}

// Looks the job up by id, since it may have been removed while the call was queued; such a call is
// ignored.
void BackgroundJobs::deliver(JobId id, const std::function<void()>& call, bool last) {
  auto it = std::find_if(jobs_.begin(), jobs_.end(), [id](const Job& job) { return job.id == id; });
  if (it == jobs_.end()) return;
  const bool dropped = it->dropped;
  if (last) {
    // The thread has handed over its outcome and is ending.
    if (it->thread.joinable()) it->thread.join();
    jobs_.erase(it);
  }
  // Runs after the entry is gone and no longer uses the iterator, so the call may itself launch or
  // end jobs.
  if (!dropped && call) call();
}

// Does not wait: the entry stays, marked as dropped, until the thread's last delivery joins and
// erases it.
void BackgroundJobs::cancel(JobId id) {
  if (Job* job = find(id)) {
    job->dropped = true;
    job->flag->cancel();
  }
}

// Blocks until the body returns, so a body has to heed its cancel flag. Erasing the entry is left
// to the caller.
void BackgroundJobs::end(std::list<Job>::iterator job) {
  job->dropped = true;
  job->flag->cancel();
  if (job->thread.joinable()) job->thread.join();
}

void BackgroundJobs::end_jobs_of(const QObject* owner) {
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    if (it->owner != owner) {
      ++it;
      continue;
    }
    end(it);
    it = jobs_.erase(it);
  }
}

void BackgroundJobs::end_all() {
  // All jobs are told to stop before the first is joined, so they wind down together: three that
  // need a second each take about one second, not three.
  for (auto& job : jobs_) job.flag->cancel();
  for (auto it = jobs_.begin(); it != jobs_.end(); it = jobs_.erase(it)) end(it);
}

bool BackgroundJobs::running(JobId id) const {
  return std::any_of(jobs_.begin(), jobs_.end(), [id](const Job& job) { return job.id == id && !job.ended->load(); });
}

}  // namespace vemora::inspector

namespace vemora::inspector {

BackgroundJobs& application_jobs() {
  // A child of the application object, so its jobs end when that goes.
  static QPointer<BackgroundJobs> jobs;
  // The QPointer turns null when the application object deletes its child, so no dangling pointer
  // is returned. The first call belongs on the application object's thread, because a QObject and
  // its parent must share one.
  if (!jobs) {
    jobs = new BackgroundJobs;
    jobs->setParent(QCoreApplication::instance());
  }
  return *jobs;
}

}  // namespace vemora::inspector
