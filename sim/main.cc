// SPDX-License-Identifier: BSD-3-Clause
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "sim/ack_service.h"
#include "sim/admin_routes.h"
#include "sim/loopback_server.h"
#include "sim/mpc_service.h"
#include "sim/neocp_service.h"
#include "sim/numbered_objects.h"
#include "sim/observation_store.h"
#include "sim/sbx_service.h"
#include "sim/update_service.h"
#include "sim/service_context.h"
#include "sim/sim_options.h"
#include "sim/wamo_service.h"

namespace {

namespace fs = std::filesystem;
using vemora::sim::SimError;

// Written under a temporary name and renamed, so a script that polls for the
// file never reads half a number.
void write_port_file(const std::string& path, int port) {
  // The temporary file lies in the same folder as the target, which lets the rename replace the
  // target in one step. The inner block closes the file before it is renamed.
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << port << "\n";
    if (!out) throw SimError(path + ": cannot write the port file");
  }
  // The error-code form is used so that a failure becomes a SimError, the type main reports; the
  // throwing form would raise a different exception.
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) throw SimError(path + ": cannot write the port file: " + ec.message());
}

// Sets everything up in dependency order, serves until a signal arrives, then cleans up. The
// server is declared after the objects its handlers refer to, so it is destroyed before them.
int run(const vemora::sim::SimOptions& options) {
  // Signals go to one waiting thread, never into the server's threads, so a
  // stop is an ordinary call instead of work inside a signal handler.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // Threads inherit the mask of the thread that starts them, so this must come before any thread
  // is created. The signals also have to be blocked for sigwait to receive them reliably.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  vemora::sim::ObservationStore store;
  if (options.data_dir) store = vemora::sim::ObservationStore::load_folder(*options.data_dir);

  const auto numbered = vemora::sim::NumberedCatalog::load(options.data_dir, options.latest_number);

  vemora::sim::FaultSwitch faults;
  vemora::sim::TrafficStats stats;
  vemora::sim::StatusClock clock;
  // Comes after the loaded store has been assigned, as that assignment replaces the store as a
  // whole.
  store.set_clock(&clock);
  vemora::sim::ServiceContext context{store, faults, stats, numbered, clock};
  vemora::sim::LoopbackServer server;
  vemora::sim::register_admin_routes(server, context);
  vemora::sim::register_wamo_service(server, context);
  vemora::sim::register_mpc_service(server, context, options.data_dir);
  vemora::sim::register_neocp_service(server, context, options.data_dir);
  vemora::sim::register_sbx_service(server, context, options.data_dir);
  vemora::sim::register_update_service(server, context);
  vemora::sim::register_ack_service(server, context);

  // Binding comes before the port file and the message, because with port 0 the real number is
  // known only now.
  const int port = server.bind_loopback(options.bind, options.port);
  if (options.port_file) write_port_file(*options.port_file, port);
  std::cout << "vemora_sim listening on http://" << vemora::sim::LOOPBACK_ADDRESS << ":" << port << " ("
            << store.size() << " observations)" << std::endl;

  std::atomic<bool> listening_done{false};
  std::thread stopper([&] {
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    // Called before the server is stopped, so that requests held up by a delay need not hold up
    // the shutdown.
    vemora::sim::interrupt_delays();
    // The signal may arrive before listen_after_bind is running, when a single stop could have no
    // effect. Stop is therefore repeated every 10 ms until listening has ended.
    while (!listening_done.load()) {
      server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const bool ok = server.listen_after_bind();
  listening_done = true;
  // If listening ended without a signal, the stopper still sits in sigwait and join would hang.
  // This wakes it, and since listening_done is already set it skips its loop. If a real signal had
  // woken it before, this one stays blocked and does nothing.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  if (options.port_file) {
    std::error_code ec;
    fs::remove(*options.port_file, ec);
  }
  std::cout << "vemora_sim stopped" << std::endl;
  // Exit status 1 means that listening failed; main uses 2 for errors reported as SimError.
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Bad options, unusable data files and a failed bind all arrive here as SimError.
  try {
    auto options = vemora::sim::parse_sim_options(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::cout << vemora::sim::sim_usage();
      return 0;
    }
    return run(options);
  } catch (const SimError& e) {
    std::cerr << "vemora_sim: " << e.what() << "\n" << vemora::sim::sim_usage();
    return 2;
  }
}
