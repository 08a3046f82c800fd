// SPDX-License-Identifier: BSD-3-Clause
#include "compare/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

// Starts programs with posix_spawn, either captured under a time limit or detached, handing on
// this process's environment. run_child connects the child's output to two pipes, then alternates
// between asking whether the child has ended and emptying the pipes. Afterwards it kills the
// group, reaps the child and collects the last output, in that order. Small owner types close
// descriptors and release the spawn settings on every way out, a throw included. Neither start
// function searches PATH; find_program does that beforehand.
extern char** environ;

namespace vemora::compare {
namespace {

// Sole owner of one descriptor, with -1 for none. A move leaves -1 behind, so each descriptor is
// closed once.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    // Without this check a self-move would close the descriptor and end up holding -1.
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

Pipe make_pipe() {
  int fds[2];
  // Close-on-exec keeps the original pipe ends out of the started program; only the copies that
  // dup2 puts on 1 and 2 survive, since dup2 does not carry the flag over.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw ChildStartError(std::string("pipe failed: ") + std::strerror(errno));
  return {Fd(fds[0]), Fd(fds[1])};
}

class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { ::posix_spawnattr_init(&attr_); }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attr_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  posix_spawnattr_t* get() { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

// Reads what is there; false once the stream has ended.
bool drain(int fd, std::string& into) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
      // A short read is taken to mean the pipe is empty for now, which saves one more call. A full
      // buffer may have more behind it, so the loop goes round again.
      if (static_cast<std::size_t>(n) < sizeof buffer) return true;
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    // Nothing to read at the moment still means open; any other error is treated like the end of
    // the stream.
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

// True when the child has ended; it stays a zombie (not reaped), so its
// process group id cannot be reused while we still signal the group.
bool has_ended(pid_t pid) {
  // Zeroed first because waitid with WNOHANG also returns 0 when nothing has ended; si_pid is then
  // 0 and the comparison below gives false.
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno == ECHILD;
  return info.si_pid == pid;
}

// Waits without a limit, so run_child kills the group first. An exit with status 3 gives 3, an end
// by SIGKILL gives -9.
int reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return -1;
}

}  // namespace

ChildResult run_child(const std::vector<std::string>& argv, const std::filesystem::path& work_dir,
                      std::chrono::milliseconds time_limit) {
  if (argv.empty()) throw ChildStartError("no program given");
  Pipe out = make_pipe();
  Pipe err = make_pipe();

  // The child carries these actions out in the order they were added, before it executes the
  // program.
  SpawnActions actions;
  ::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(actions.get(), out.write.get(), 1);
  ::posix_spawn_file_actions_adddup2(actions.get(), err.write.get(), 2);
  // The folder changes before the program is executed, so a relative argv[0] is looked up from
  // work_dir. An empty work_dir keeps the caller's folder.
  if (!work_dir.empty()) ::posix_spawn_file_actions_addchdir_np(actions.get(), work_dir.c_str());

  // Group 0 asks for a new group whose id is the child's own pid; the kill(-pid) at the end relies
  // on that.
  SpawnAttributes attributes;
  ::posix_spawnattr_setpgroup(attributes.get(), 0);
  // An ignored signal stays ignored across exec, so SIGPIPE is put back to its default for the
  // child.
  sigset_t defaults;
  ::sigemptyset(&defaults);
  ::sigaddset(&defaults, SIGPIPE);
  ::posix_spawnattr_setsigdefault(attributes.get(), &defaults);
  // Blocked signals are inherited as well; the child starts with none blocked.
  sigset_t no_mask;
  ::sigemptyset(&no_mask);
  ::posix_spawnattr_setsigmask(attributes.get(), &no_mask);
  ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // These pointers borrow from argv's strings, so argv must stay unchanged until the spawn. The
  // closing null marks the end of the list.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = -1;
  // posix_spawn returns the error number itself, so the message uses rc and not errno.
  const int rc = ::posix_spawn(&pid, args[0], actions.get(), attributes.get(), args.data(), environ);
  if (rc != 0) {
    throw ChildStartError("could not start " + argv[0] + ": " + std::strerror(rc));
  }
  // While the parent held a write end, its reads would never see the end of the stream.
  out.write.reset();
  err.write.reset();
  ::fcntl(out.read.get(), F_SETFL, O_NONBLOCK);
  ::fcntl(err.read.get(), F_SETFL, O_NONBLOCK);

  using Clock = std::chrono::steady_clock;
  // A negative limit becomes 0, and a limit of 0 ends as a time-out on the first pass.
  const auto deadline = Clock::now() + std::clamp<std::chrono::milliseconds>(
                                          time_limit, std::chrono::milliseconds(0), LONGEST_TIME_LIMIT);
  // Output a finished child left in a pipe held open by something it started
  // is collected for this long before the group is cleared away.
  constexpr auto LINGER = std::chrono::milliseconds(1000);
  std::optional<Clock::time_point> ended_at;
  ChildResult result;
  bool out_open = true;
  bool err_open = true;

  for (;;) {
    if (!ended_at && has_ended(pid)) ended_at = Clock::now();
    const auto now = Clock::now();
    // Tested before the normal endings, so a child first seen to have ended at or after the
    // deadline still counts as timed out.
    if (now >= deadline) {
      result.timed_out = true;
      break;
    }
    // Closed streams are not enough, since a child can close its output and go on working.
    if (!out_open && !err_open && ended_at) break;
    if (ended_at && now - *ended_at >= LINGER) break;

    pollfd fds[2];
    nfds_t n = 0;
    // A stream that has ended is left out, because poll would report its hang-up at once and the
    // loop would spin.
    if (out_open) fds[n++] = {out.read.get(), POLLIN, 0};
    if (err_open) fds[n++] = {err.read.get(), POLLIN, 0};
    // Short slices: the child's end is noticed by waitid, not by the pipes.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    // The cast cuts off fractions: with 0.4 ms left it gives 0, and the added 1 keeps poll from
    // returning at once. With 30 s left the wait is 50 ms.
    const int wait_ms = static_cast<int>(std::min<long long>(left + 1, 50));
    if (n == 0) {
      ::poll(nullptr, 0, wait_ms);
      continue;
    }
    // An interrupted poll carries on to the reads, which cannot block because both descriptors are
    // non-blocking.
    if (::poll(fds, n, wait_ms) < 0 && errno != EINTR) break;
    if (out_open) out_open = drain(out.read.get(), result.out);
    if (err_open) err_open = drain(err.read.get(), result.err);
  }

  ::kill(-pid, SIGKILL);
  const int code = reap(pid);
  // After a time-out exit_code keeps its 0, so callers must look at timed_out first.
  if (!result.timed_out) result.exit_code = code;
  // Collects what was written between the last read and the kill.
  if (out_open) drain(out.read.get(), result.out);
  if (err_open) drain(err.read.get(), result.err);
  return result;
}

void start_detached(const std::vector<std::string>& argv, std::chrono::milliseconds settle) {
  if (argv.empty()) throw ChildStartError("no program given");
  SpawnActions actions;
  ::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(actions.get(), 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(actions.get(), 2, "/dev/null", O_WRONLY, 0);
  // A session of its own detaches the program from our terminal and its signals.
  SpawnAttributes attributes;
  ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSID);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, args[0], actions.get(), attributes.get(), args.data(), environ);
  if (rc != 0) throw ChildStartError("could not start " + argv[0] + ": " + std::strerror(rc));
  // Still running when `settle` is over counts as a successful start.
  const auto deadline = std::chrono::steady_clock::now() + settle;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // An end by signal is reported as code -1, so it throws like a non-zero exit.
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      if (code != 0) throw ChildStartError(argv[0] + " exited with code " + std::to_string(code));
      return;
    }
    if (done < 0 && errno != EINTR) return;
    ::poll(nullptr, 0, 20);
  }
}

std::filesystem::path find_program(const std::string& name) {
  // Returned without checking that the file exists; a wrong path shows up when it is started.
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    // An empty entry, as in "/a::/b", is skipped and not read as the current folder.
    if (!dir.empty()) {
      std::filesystem::path candidate = std::filesystem::path(std::string(dir)) / name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return {};
}

}  // namespace vemora::compare
