// SPDX-License-Identifier: BSD-3-Clause
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QSignalSpy>
#include <QTest>

#include "base/time.h"
#include "inspector/core/context/background_jobs.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

namespace {

// Sleeps up to a minute unless the job is called off meanwhile.
std::string wait_for_cancel(std::atomic<bool>& started) {
  // Set before the sleep, so a test that waits for the flag cancels a job that is already running.
  started = true;
  // The sleep ends early on cancellation, and the check after it tells that case from a full
  // minute's sleep.
  vemora::sleep_for(std::chrono::seconds(60));
  return vemora::cancellation_requested() ? "cancelled" : "slept";
}

}  // namespace

// Runs small jobs on BackgroundJobs and watches what comes back to the thread that started them.
// The QTRY macros do the waiting: they keep the event loop turning, which deliveries to this
// thread depend on. Jobs that must be caught in mid-run share wait_for_cancel.
class BackgroundJobsTest : public QObject {
  Q_OBJECT

 private slots:
  void outcomes_come_back_on_the_window_thread() {
    struct Case {
      const char* name;
      std::function<std::string()> work;
      std::string value;
      std::string error;
    };
    const std::vector<Case> cases{
        {"a value", [] { return std::string("done"); }, "done", ""},
        {"an exception", []() -> std::string { throw std::runtime_error("no such file"); }, "", "no such file"},
    };
    for (const auto& c : cases) {
      BackgroundJobs jobs;
      QObject owner;
      std::vector<std::string> seen;
      const auto window = std::this_thread::get_id();
      bool on_window = false;
      const JobId id = jobs.start<std::string>(&owner, c.work, [&](TaskOutcome<std::string> outcome) {
        on_window = std::this_thread::get_id() == window;
        if (outcome.value) seen.push_back(*outcome.value);
        // The outcome carries the exception as a pointer, so it has to be thrown again here to
        // read its message.
        try {
          if (outcome.error) std::rethrow_exception(outcome.error);
        } catch (const std::exception& e) {
          seen.push_back(std::string("error: ") + e.what());
        }
      });
      QTRY_VERIFY(!seen.empty());
      QVERIFY2(on_window, c.name);
      QCOMPARE(seen.front(), c.error.empty() ? c.value : "error: " + c.error);
      QVERIFY(!jobs.running(id));
      QCOMPARE(jobs.count(), size_t(0));
    }
  }

  void posts_arrive_in_order_before_the_outcome() {
    BackgroundJobs jobs;
    QObject owner;
    std::vector<std::string> seen;
    jobs.start<int>(
        &owner,
        [&seen](const JobContext& job) {
          // `step` is captured by value because the posted function may run after the loop has
          // moved on. The posts run on the window thread, so `seen` needs no lock.
          for (const char* step : {"one", "two", "three"}) job.post([&seen, step] { seen.emplace_back(step); });
          return 3;
        },
        [&seen](TaskOutcome<int> outcome) { seen.push_back("outcome " + std::to_string(*outcome.value)); });
    // Three posts and the outcome make four entries.
    QTRY_COMPARE(seen.size(), size_t(4));
    QCOMPARE(seen, (std::vector<std::string>{"one", "two", "three", "outcome 3"}));
  }

  void a_cancelled_job_ends_early_and_delivers_nothing() {
    BackgroundJobs jobs;
    QObject owner;
    std::atomic<bool> started = false;
    std::atomic<bool> finished = false;
    bool delivered = false;
    const JobId id = jobs.start<std::string>(
        &owner,
        [&](const JobContext& job) {
          const std::string how = wait_for_cancel(started);
          // Posted after the cancellation, so it must be dropped just like the outcome.
          job.post([&delivered] { delivered = true; });
          // Set after the post, so once the test sees it, the post has already been tried.
          finished = how == "cancelled";
          return how;
        },
        [&delivered](TaskOutcome<std::string>) { delivered = true; });
    QTRY_VERIFY(started.load());
    QVERIFY(jobs.running(id));
    jobs.cancel(id);
    QTRY_VERIFY(finished.load());
    // Waiting for the count also runs the event loop, which would give a stray delivery the chance
    // to show up.
    QTRY_COMPARE(jobs.count(), size_t(0));
    QVERIFY(!delivered);
  }

  void an_owner_that_goes_takes_its_jobs_along() {
    BackgroundJobs jobs;
    auto owner = std::make_unique<QObject>();
    QObject other;
    std::atomic<bool> started = false;
    // A plain string is enough: the test reads it after the owner's end has joined the thread that
    // writes it.
    std::string how;
    jobs.start<int>(
        owner.get(),
        [&](const JobContext&) {
          how = wait_for_cancel(started);
          return 0;
        },
        {});
    bool other_done = false;
    // Belongs to another owner, so it has to finish normally when the first owner goes.
    jobs.start<int>(&other, [] { return 1; }, [&other_done](TaskOutcome<int>) { other_done = true; });
    QTRY_VERIFY(started.load());
    owner.reset();
    // Joined: the work has returned before the owner's end is over.
    QCOMPARE(how, std::string("cancelled"));
    QTRY_VERIFY(other_done);
  }

  void the_end_joins_every_thread() {
    std::atomic<bool> started = false;
    std::string how;
    {
      // At the end of the block `owner` is destroyed first, then `jobs`. `started` and `how` stand
      // outside because the thread writes to them until it is joined.
      BackgroundJobs jobs;
      QObject owner;
      jobs.start<int>(
          &owner,
          [&](const JobContext&) {
            how = wait_for_cancel(started);
            return 0;
          },
          {});
      QTRY_VERIFY(started.load());
    }
    QCOMPARE(how, std::string("cancelled"));
  }

  void a_mailbox_hands_items_over_in_order() {
    Mailbox<int> box;
    QVERIFY(box.empty());
    std::thread writer([&box] {
      for (int i = 0; i < 1000; ++i) box.put(i);
    });
    // Joined before the first take, so the 1000 items are in the box and no take can fail for
    // coming too early.
    writer.join();
    int item = -1;
    for (int expected = 0; expected < 1000; ++expected) {
      QVERIFY(box.take(item));
      QCOMPARE(item, expected);
    }
    // The box is used up: a further take reports false instead of waiting for an item.
    QVERIFY(!box.take(item));
    QVERIFY(box.empty());
  }
};

VEMORA_REGISTER_TEST(BackgroundJobsTest);
#include "background_jobs_test.moc"
