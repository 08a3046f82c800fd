// SPDX-License-Identifier: BSD-3-Clause
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "audit/child_groups.h"

namespace vemora::audit {
namespace {

// Finds the children of this process through /proc and kills the groups of those that lead one and
// were started as the given program. end_child_process_groups lists the directory with the raw
// system call; for a numeric name, parent_and_group reads the stat file and started_as the command
// line. The helpers work in stack buffers. LinuxDirent64 mirrors the kernel's record, so its field
// order and types must stay.
struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

// Reads up to size-1 bytes of a small /proc file; -1 when it cannot be read.
long read_small_file(const char* path, char* buffer, long size) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  long total = 0;
  while (total < size - 1) {
    const ssize_t n = ::read(fd, buffer + total, static_cast<size_t>(size - 1 - total));
    // End of file and a read error both end the loop and keep what was read, so callers treat 0 as
    // failure too.
    if (n <= 0) break;
    total += n;
  }
  ::close(fd);
  buffer[total] = '\0';
  return total;
}

// Sets *end to the first character after the digits, so calls can be chained. Text without digits
// gives 0.
long parse_long(const char* text, const char** end) {
  long value = 0;
  while (*text == ' ') ++text;
  while (*text >= '0' && *text <= '9') value = value * 10 + (*text++ - '0');
  *end = text;
  return value;
}

// Parent and process group from /proc/<pid>/stat; the command name in
// parentheses may hold anything, so the fields are read after its last ')'.
bool parent_and_group(const char* pid_text, long* parent, long* group) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%s/stat", pid_text);
  char stat[1024];
  if (read_small_file(path, stat, sizeof stat) <= 0) return false;
  // In "77 (a) b) S 42 77" the last ')' is the one before S, which gives parent 42 and group 77.
  const char* close = std::strrchr(stat, ')');
  if (close == nullptr || close[1] != ' ' || close[2] == '\0' || close[3] != ' ') return false;
  const char* at = close + 4;  // past ") S "
  *parent = parse_long(at, &at);
  *group = parse_long(at, &at);
  return true;
}

bool started_as(const char* pid_text, const char* program) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%s/cmdline", pid_text);
  char cmdline[4096];
  if (read_small_file(path, cmdline, sizeof cmdline) <= 0) return false;
  // NUL bytes separate the arguments in cmdline, so strcmp sees the first one alone.
  return std::strcmp(cmdline, program) == 0;
}

}  // namespace

int end_child_process_groups(const char* program) {
  const int dir = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  const long self = static_cast<long>(::getpid());
  int ended = 0;
  alignas(LinuxDirent64) char entries[8192];
  for (;;) {
    const long n = ::syscall(SYS_getdents64, dir, entries, sizeof entries);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const LinuxDirent64*>(entries + at);
      // Records vary in length. Stepping on before the checks lets each continue below move to the
      // next entry.
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (name[0] < '1' || name[0] > '9') continue;
      long parent = 0;
      long group = 0;
      if (!parent_and_group(name, &parent, &group) || parent != self) continue;
      const char* end = nullptr;
      const long pid = parse_long(name, &end);
      // A child that does not lead a group may sit in this process's own group, so it is skipped.
      if (*end != '\0' || group != pid || !started_as(name, program)) continue;
      // The negative pid addresses the whole group, including programs the child started that
      // stayed in it.
      if (::kill(static_cast<pid_t>(-pid), SIGKILL) == 0) ++ended;
    }
  }
  ::close(dir);
  return ended;
}

}  // namespace vemora::audit
