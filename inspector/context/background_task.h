// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

namespace vemora::inspector {

// What a background job gave: its value, or the exception it ended with.
template <typename T>
struct TaskOutcome {
  std::optional<T> value;
  std::exception_ptr error;
};

// Runs `work` on a pool thread and hands its outcome to `done` on the
// user-interface thread. Transfers and file reads go through here so the
// window keeps painting while they run. `done` is dropped when `owner` is gone
// by then; `work` must therefore own everything it touches.
template <typename T>
void run_in_background(QObject* owner, std::function<T()> work, std::function<void(TaskOutcome<T>)> done) {
  QPointer<QObject> guard(owner);
  QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)]() mutable {
    auto outcome = std::make_shared<TaskOutcome<T>>();
    try {
      outcome->value.emplace(work());
    } catch (...) {
      outcome->error = std::current_exception();
    }
    // The application object outlives every window, so the call is always
    // delivered; the guard is read on the user-interface thread only.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard, done = std::move(done), outcome]() mutable {
          if (guard) done(std::move(*outcome));
        },
        Qt::QueuedConnection);
  });
}

}  // namespace vemora::inspector
