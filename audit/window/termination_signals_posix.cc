// SPDX-License-Identifier: BSD-3-Clause
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>

#include "audit/window/termination_signals.h"

namespace vemora::audit {
namespace {

// Carries termination signals to the GUI thread through a process-wide pipe: the handler writes
// one byte, a socket notifier wakes the event loop, and the lambda emits requested(). The first
// successful construction creates the pipe, and later instances reuse it.
std::array<int, 2> signal_pipe{-1, -1};
constexpr std::array<int, 3> TERMINATION_SIGNALS = {SIGTERM, SIGINT, SIGHUP};

void on_signal(int) {
  const char byte = 1;
  (void)!::write(signal_pipe[1], &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (signal_pipe[0] < 0 && ::pipe2(signal_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(signal_pipe[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    // The non-blocking read end stops this loop once empty, so signals that piled up give one
    // requested().
    while (::read(signal_pipe[0], bytes, sizeof bytes) > 0) {
    }
    emit requested();
  });
  // Handlers are installed after the pipe exists, so on_signal has a valid descriptor.
  struct sigaction action {};
  action.sa_handler = on_signal;
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : TERMINATION_SIGNALS) ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  for (int number : TERMINATION_SIGNALS) ::signal(number, SIG_DFL);
}

}  // namespace vemora::audit
