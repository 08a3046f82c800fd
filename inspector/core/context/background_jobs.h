// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include <QObject>

#include "base/cancellation.h"

namespace vemora::inspector {

// What a job gave: its value, or the exception it ended with.
template <typename T>
struct TaskOutcome {
  std::optional<T> value;
  std::exception_ptr error;
};

using JobId = std::uint64_t;

class BackgroundJobs;

// What a job may do from its own thread besides its work.
class JobContext {
 public:
  JobContext(BackgroundJobs* jobs, JobId id, std::shared_ptr<const CancelFlag> flag)
      : jobs_(jobs), id_(id), flag_(std::move(flag)) {}
  bool cancelled() const { return flag_->cancelled(); }
  // Runs `call` on the window thread, in the order posted and before the
  // job's outcome, unless the job is cancelled or its owner is gone by then.
  void post(std::function<void()> call) const;

 private:
  BackgroundJobs* jobs_;
  JobId id_;
  std::shared_ptr<const CancelFlag> flag_;
};

// The window's one way to work off its thread: transfers, file reads,
// report building and the WAMO runs all go through here. Each job runs on a
// thread of its own whose cancel flag its transfers and sleeps obey, and its
// outcome comes back on the window thread. A job belongs to an owner: when
// the owner goes, its jobs are cancelled and joined and what they still had
// to deliver is dropped; so the work must own everything it touches, and
// the window never leaves a thread behind when it closes.
class BackgroundJobs : public QObject {
  Q_OBJECT

 public:
  BackgroundJobs();
  // Cancels and joins every job.
  ~BackgroundJobs() override;

  template <typename T>
  JobId start(QObject* owner, std::function<T(const JobContext&)> work, std::function<void(TaskOutcome<T>)> done) {
    return launch(owner, [work = std::move(work), done = std::move(done)](const JobContext& context) mutable {
      auto outcome = std::make_shared<TaskOutcome<T>>();
      try {
        outcome->value.emplace(work(context));
      } catch (...) {
        outcome->error = std::current_exception();
      }
      return std::function<void()>([done = std::move(done), outcome]() mutable {
        if (done) done(std::move(*outcome));
      });
    });
  }
  template <typename T>
  JobId start(QObject* owner, std::function<T()> work, std::function<void(TaskOutcome<T>)> done) {
    return start<T>(
        owner, [work = std::move(work)](const JobContext&) { return work(); }, std::move(done));
  }

  // Calls the job off: its transfers and sleeps end early, nothing it posts
  // or returns is delivered any more, and its thread is joined once it ends.
  void cancel(JobId id);
  // Cancels the owner's jobs and waits for their threads.
  void end_jobs_of(const QObject* owner);
  void end_all();
  // The job's work has not returned yet; a cancelled job counts until it has.
  bool running(JobId id) const;
  std::size_t count() const { return jobs_.size(); }

 private:
  friend class JobContext;
  struct Job {
    JobId id = 0;
    const QObject* owner = nullptr;
    std::shared_ptr<CancelFlag> flag;
    std::shared_ptr<std::atomic<bool>> ended;  // set by the thread when its work is done
    bool dropped = false;
    std::thread thread;
  };
  using Body = std::function<std::function<void()>(const JobContext&)>;

  JobId launch(QObject* owner, Body body);
  void deliver(JobId id, const std::function<void()>& call, bool last);
  Job* find(JobId id);
  void end(std::list<Job>::iterator job);

  std::list<Job> jobs_;
  std::set<const QObject*> watched_;
  JobId next_id_ = 1;
};

// The jobs of the application itself, for work that may go on after its
// window has closed; they end with the application object.
BackgroundJobs& application_jobs();

// Items a job hands to the window one by one; the window takes them at its
// own pace.
template <typename T>
class Mailbox {
 public:
  void put(T item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
  }
  // The oldest item; false when there is none.
  bool take(T& item) {
    std::lock_guard lock(mutex_);
    if (items_.empty()) return false;
    item = std::move(items_.front());
    items_.pop_front();
    return true;
  }
  bool empty() const {
    std::lock_guard lock(mutex_);
    return items_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::deque<T> items_;
};

}  // namespace vemora::inspector
