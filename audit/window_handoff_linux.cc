// SPDX-License-Identifier: BSD-3-Clause
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "audit/window_handoff.h"
#include "base/program_root.h"

namespace vemora::audit {
namespace {

// argv of this process, from the kernel's copy: NUL-separated.
std::vector<std::string> own_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    // A last piece without a closing NUL runs to the end. For "a\0\0b\0" the loop yields "a", ""
    // and "b", so empty arguments keep their place.
    if (end == std::string::npos) end = all.size();
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

}  // namespace

int hand_over_to_window(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  if (::access(program.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "vemora_backward_audit_gui: the window needs %s (package vemora-gui) beside this program; "
                 "use --headless\n", WINDOW_PROGRAM_NAME);
    return EXIT_AUDIT_USAGE;
  }
  // The pointers borrow from `arguments`, which must stay unchanged until execv has copied the
  // strings.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  // execv finds the end of the list by this null. Buffered output is flushed next, because a
  // successful exec discards the stdio buffers.
  argv.push_back(nullptr);
  (void)std::fflush(nullptr);
  ::execv(program.c_str(), argv.data());
  // Reached when execv failed, since on success it does not return.
  std::fprintf(stderr, "vemora_backward_audit_gui: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
  return EXIT_AUDIT_ERROR;
}

WindowFn window_handoff() {
  return [](const AuditArguments&, const AuditHooks&) {
    std::vector<std::string> arguments = own_arguments();
    const std::filesystem::path program = executable_dir() / WINDOW_PROGRAM_NAME;
    // An unreadable command line gives an empty list, and front() below needs an element.
    if (arguments.empty()) arguments.push_back(program.string());
    // The first argument becomes the window program's path; the user's options follow unchanged.
    arguments.front() = program.string();
    return hand_over_to_window(program, arguments);
  };
}

}  // namespace vemora::audit
