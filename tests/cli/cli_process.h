// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/sim/sim_process.h"

namespace vemora::cli::testing {

using sim::testing::read_text;

// Starts a program as a child process and returns its exit code, both output texts and peak
// memory, with the paths, environments and CSV reader that callers need around such a run. run_cli
// hands the binary path to run_program, which forks, sends the child's streams to hidden files in
// the work directory and polls until the child ends or the limit passes. Those files are named
// after the program and truncated by each run, so two runs of one program must not overlap in the
// same work directory.
inline std::string cli_binary() { return std::string(VEMORA_BIN_DIR) + "/vemora_cli"; }
inline std::string demo_data() { return std::string(VEMORA_TEST_DATA_DIR) + "/../../examples/demo"; }
inline std::string cli_data(const std::string& name) { return std::string(VEMORA_TEST_DATA_DIR) + "/cli/" + name; }

// Every outside address the program may use, pointed at one simulator, so no
// loader falls back to a public default; the program root is `root`.
inline std::map<std::string, std::string> sim_environment(int port, const std::filesystem::path& root) {
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  return {{"VEMORA_ROOT", root.string()},
          {"VEMORA_WAMO_URL", base + "/api/wamo"},
          {"VEMORA_MPC_URL", base},
          {"VEMORA_MPC_ALT_URL", base + "/alt"},
          {"VEMORA_NEOCP_MIRROR_URL", base + "/neocp-mirror"},
          {"VEMORA_PROJECT_PLUTO_URL", base + "/projectpluto"},
          {"VEMORA_SBX_URL", base + "/sbx"}};
}

struct CliRun {
  int exit_code = -1;
  std::string out;
  std::string err;
  long max_resident_kib = 0;  // the child's peak memory
};

// A program of the build as a child process in `work_dir`, with the VEMORA_*
// and WAMO_* variables of the parent removed and `env` set instead; killed
// after `limit`. Standard input is `input` when given.
inline CliRun run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env, const std::filesystem::path& work_dir,
                          std::chrono::seconds limit = std::chrono::seconds(120),
                          const std::filesystem::path& input = {}) {
  const std::string stem = std::filesystem::path(program).filename().string();
  // The child opens these paths after its chdir, while the parent reads them from its own
  // directory, so `work_dir` must be absolute for both to mean the same file.
  const auto out_path = work_dir / ("." + stem + "_stdout");
  const auto err_path = work_dir / ("." + stem + "_stderr");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The child leaves through _exit, because exit would run the parent's atexit handlers and
    // flush its copied stdio buffers a second time. Status 126 means the setup failed, 127 that
    // execv did.
    if (::chdir(work_dir.c_str()) != 0) ::_exit(126);
    int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) ::_exit(126);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (!input.empty()) {
      const int in = ::open(input.c_str(), O_RDONLY);
      if (in < 0) ::_exit(126);
      ::dup2(in, 0);
    }
    // Unsetting comes before `env` is applied: a name in `env` gets its new value, and a listed
    // name missing from it stays unset instead of leaking in from the developer's shell.
    for (const char* name : {"VEMORA_WAMO_URL", "VEMORA_MPC_URL", "VEMORA_MPC_ALT_URL", "VEMORA_SBX_URL",
                             "VEMORA_NEOCP_MIRROR_URL", "VEMORA_PROJECT_PLUTO_URL", "VEMORA_ROOT", "WAMO_CACHE_DB",
                             "WAMO_ENABLE_CACHE", "WAMO_DISABLE_CACHE"}) {
      ::unsetenv(name);
    }
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers refer to the strings in `all`, which must not grow or change from here on;
    // execv needs the closing null pointer.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (::wait4(pid, &status, WNOHANG, &usage) != pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      // A timeout shares -1 with a death by signal; only the text in `out` tells them apart.
      return {-1, "timed out", "", 0};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child ended by a signal has no exit status and is reported as -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text(out_path), read_text(err_path), usage.ru_maxrss};
}

inline CliRun run_cli(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                      const std::filesystem::path& work_dir) {
  return run_program(cli_binary(), args, env, work_dir);
}

// Fields of a CSV text with CR LF records and doubled quotes.
inline std::vector<std::vector<std::string>> parse_csv(const std::string& text) {
  // `a,"b""c"` followed by CR LF gives one record with the fields a and b"c. A record is stored
  // only at its CR LF, so text after the last one is not returned, and a lone CR or LF stays part
  // of the field.
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      record.push_back(field);
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      record.push_back(field);
      field.clear();
      records.push_back(record);
      record.clear();
      ++i;
    } else {
      field += c;
    }
  }
  return records;
}

}  // namespace vemora::cli::testing
