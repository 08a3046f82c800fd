// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/base/temp_dir.h"

namespace vemora::sim::testing {

// Helpers that run the vemora_sim binary as a child process and talk to it over loopback HTTP. One
// path runs it until it exits by itself and hands back its exit code and output, for command lines
// it should refuse. The other keeps it running for the lifetime of an object: the constructor
// returns once the port file appears, requests then go to that port, and stopping reaps the child
// and keeps its exit status. Child output goes to a log file, which is read back for error
// messages and checks.
inline std::string sim_binary() { return std::string(VEMORA_BIN_DIR) + "/vemora_sim"; }
inline std::string sim_data(const std::string& name) { return std::string(VEMORA_TEST_DATA_DIR) + "/sim/" + name; }

// Binary mode keeps the bytes as written. A file that cannot be opened reads as an empty string,
// not an error.
inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    // The '\r' has to go before the emptiness test, so that a blank line in a CRLF file is dropped
    // too: "a\r\n\r\nb" gives "a" and "b".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The body the WAMO client sends: a JSON array with ", " between elements.
inline std::string client_body(const std::vector<std::string>& lines) {
  std::string body = "[";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) body += ", ";
    // dump() adds the quotes and escapes, so a, b becomes ["a", "b"]; an empty list gives [].
    body += nlohmann::json(lines[i]).dump();
  }
  return body + "]";
}

struct RunResult {
  // Real exit codes are 0 to 255, so -1 can stand for a timeout or death by signal.
  int exit_code = -1;
  std::string output;  // stdout and stderr together
};

// Runs vemora_sim to completion (for command lines it must refuse).
inline RunResult run_sim_to_exit(std::vector<std::string> args, const std::filesystem::path& log_file) {
  args.insert(args.begin(), sim_binary());
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // dup2 makes stderr share stdout's open file and offset, so the two streams append to one log
    // instead of overwriting each other.
    if (std::freopen(log_file.c_str(), "w", stdout) != nullptr) ::dup2(::fileno(stdout), 2);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // execv needs a null pointer as the end mark. If it fails, the child leaves with 127 and never
    // returns into the test code.
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // WNOHANG returns 0 while the child runs, which lets the loop watch its deadline.
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return {-1, "timed out"};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(log_file);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
}

using vemora::testing_support::TempDir;

// The real vemora_sim binary as a child process on a free loopback port.
class SimProcess {
 public:
  explicit SimProcess(std::vector<std::string> args) {
    port_file_ = temp_.path() / "port";
    log_file_ = temp_.path() / "log";
    // Port 0 lets the system pick a free port, so simulators can run side by side; the port file
    // tells which one it was. The caller's options follow these.
    args.insert(args.begin(), {sim_binary(), "--port", "0", "--port-file", port_file_.string()});
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      std::FILE* log = std::freopen(log_file_.c_str(), "w", stdout);
      if (log != nullptr) ::dup2(::fileno(stdout), 2);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (std::filesystem::exists(port_file_)) {
        port_ = std::stoi(read_text(port_file_));
        return;
      }
      int status = 0;
      // A child that has already exited ends the wait at once, with its log in the message,
      // instead of using up the 20 seconds.
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        throw std::runtime_error("vemora_sim exited early: " + read_text(log_file_));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw std::runtime_error("vemora_sim did not write its port file");
  }

  ~SimProcess() { stop(); }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // Keeps its value after stop(), so a test can still compare the port with the log.
  int port() const { return port_; }
  std::string log() const { return read_text(log_file_); }
  bool port_file_exists() const { return std::filesystem::exists(port_file_); }

  // SIGTERM and wait; the exit status, or -1 when it had to be killed.
  int stop() {
    // Makes a second call harmless, such as the destructor's after an explicit stop(). It also
    // keeps -1 away from kill(), where it would address every process the user may signal.
    if (pid_ <= 0) return exit_status_;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // Once reaped, the pid may be reused by the system, so it must not be signalled again.
        pid_ = -1;
        exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exit_status_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    exit_status_ = -1;
    return exit_status_;
  }

  // Each call builds a new client that reads nothing but port_, which stop() leaves alone. The
  // timeout applies to connecting and to reading separately.
  httplib::Client client(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    httplib::Client cli("127.0.0.1", port_);
    cli.set_connection_timeout(timeout);
    cli.set_read_timeout(timeout);
    return cli;
  }

  // A WAMO request as the real client sends it: a GET carrying a JSON array.
  httplib::Result wamo(const std::vector<std::string>& lines,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    return wamo_body(client_body(lines), timeout);
  }

  // Takes the body as it is, so a test can also send text that is not a JSON array. The request is
  // filled by hand because it is a GET with a body.
  httplib::Result wamo_body(const std::string& body, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    auto cli = client(timeout);
    httplib::Request req;
    req.method = "GET";
    req.path = "/api/wamo";
    req.headers = {{"User-Agent", "wamo-local/1.0 (+local usage)"},
                   {"Accept", "application/json"},
                   {"Content-Type", "application/json"}};
    req.body = body;
    return cli.send(req);
  }

  // Throws on a missing answer or any status but 200, so callers get parsed JSON or an exception.
  nlohmann::json admin_get(const std::string& path) const {
    auto res = client().Get(path.c_str());
    if (!res || res->status != 200) throw std::runtime_error("admin GET failed: " + path);
    return nlohmann::json::parse(res->body);
  }

  // Returns the raw result, because some tests expect a refusal and check its status and text.
  httplib::Result admin_post(const std::string& path, const nlohmann::json& body) const {
    return client().Post(path.c_str(), body.dump(), "application/json");
  }

  // Throws if the fault is not accepted, so a test cannot carry on without the fault it relies on.
  void set_fault(const nlohmann::json& settings) const {
    auto res = admin_post("/admin/fault", settings);
    if (!res || res->status != 200) throw std::runtime_error("fault refused: " + settings.dump());
  }

 private:
  // Members are destroyed after the destructor body, so the child has been stopped before this
  // folder object goes.
  TempDir temp_;
  std::filesystem::path port_file_;
  std::filesystem::path log_file_;
  pid_t pid_ = -1;
  int port_ = 0;
  int exit_status_ = -1;
};

}  // namespace vemora::sim::testing
